// The module question at start: the two choices, and a selection that
// survives every way of closing the window.
#include "core/radio_group.h"
#include "core/tfrmselmca.h"
#include "tests/support/scripted_prompts.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using kespa::TfrmSelMCA;
using testsupport::control;

namespace {

TEST(SelMcaDialog, DesignedContent)
{
    TfrmSelMCA dlg;
    EXPECT_EQ(dlg.windowTitle(), "Select MCA");
    auto* group = control<mca::RadioGroup>(dlg, "rgrpMCA");
    // Stops here if the group was not found, because the lines below use the pointer.
    ASSERT_TRUE(group);
    EXPECT_EQ(group->title(), "Select use MCA module");
    EXPECT_EQ(group->items(), QStringList({"TARVEX", "TARVEX( + MCS)"}));
    EXPECT_EQ(group->itemIndex(), 0);
    EXPECT_TRUE(control<QPushButton>(dlg, "btnOK")->isDefault());
    EXPECT_TRUE(dlg.windowFlags() & Qt::WindowStaysOnTopHint);
    // The title bar offers no close button, but Escape and a close from code still work. The next
    // test goes through them.
    EXPECT_FALSE(dlg.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_GE(dlg.width(), 145);
    EXPECT_GE(dlg.height(), 100);
}

TEST(SelMcaDialog, EveryWayOfClosingKeepsTheSelection)
{
    for (int way = 0; way < 4; ++way) {
        SCOPED_TRACE(way);
        TfrmSelMCA dlg;
        dlg.show();
        // Index 1 differs from the designed 0, so a dialog that reset its group on closing would
        // be caught.
        dlg.rgrpMCA->setItemIndex(1);
        if (way == 0)
            dlg.btnOK->click();
        else if (way == 1)
            QTest::keyClick(&dlg, Qt::Key_Escape);
        else if (way == 2)
            dlg.close();
        else
            dlg.reject();
        EXPECT_FALSE(dlg.isVisible());
        // The selection is the answer of this dialog. Callers read it from the group and need not
        // ask how the window was closed.
        EXPECT_EQ(dlg.rgrpMCA->itemIndex(), 1);
    }
}

TEST(SelMcaDialog, ScriptedChoiceIsReadBack)
{
    testsupport::ScriptedPrompts prompts;
    prompts.answerDialog([](QDialog& d) {
        // The click comes from inside the running dialog, which then ends as rejected. The caller
        // must still read 1 instead of the 0 it set beforehand.
        control<mca::RadioGroup>(d, "rgrpMCA")->button(1)->click();
        return QDialog::Rejected; // closed without OK
    });
    TfrmSelMCA dlg;
    dlg.rgrpMCA->setItemIndex(0);
    mca::execDialog(dlg);
    EXPECT_EQ(dlg.rgrpMCA->itemIndex(), 1);
    // True only when the queued answer was used, so the dialog did run.
    EXPECT_TRUE(prompts.done());
}

} // namespace
