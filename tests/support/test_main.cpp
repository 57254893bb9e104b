// Test programs run on the offscreen platform with a QApplication, silent beeps
// and no real boxes: a prompt that a test did not script fails the test.
#include "platform/seams/beep.h"
#include "tests/support/scripted_prompts.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    mca::setBeepSound([] {});
    testsupport::ScriptedPrompts unexpected; // fails any prompt no test scripted
    mca::Prompts::install(&unexpected);
    int rc = RUN_ALL_TESTS();
    mca::Prompts::install(nullptr);
    return rc;
}
