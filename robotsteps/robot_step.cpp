/*
 * Looks a step up by name, then runs its window until the event loop ends, turning an exception
 * into a plain message.
 */
#include "robotsteps/robot_step.h"

#include "platform/seams/guarded_application.h"
#include "platform/seams/prompts.h"
#include "robotsteps/robot_step_config.h"
#include "robotsteps/robot_step_form.h"

#include <QApplication>
#include <exception>

namespace robotsteps {

int RunRobotStep(QStringView name)
{
    const RobotStepConfig* step = findRobotStep(name);
    if (!step) {
        mca::showPlain(QStringLiteral("Unknown robot step program \"%1\".").arg(name));
        return 1;
    }
    QApplication::setApplicationName(QString::fromLatin1(step->name));
    try {
        // The form lives inside the try block, so it is already destroyed when a handler shows its
        // message.
        TForm1 Form1(*step);
        Form1.show();
        QApplication::exec();
    } catch (const std::exception& e) {
        mca::showPlain(mca::exceptionText(&e));
    } catch (...) {
        mca::showPlain(mca::exceptionText(nullptr));
    }
    return 0;
}

int RobotStepMain(const char* name, int argc, char** argv)
{
    // Must exist before RunRobotStep, which creates widgets and runs the event loop.
    mca::GuardedApplication app(argc, argv);
    return RunRobotStep(QString::fromLatin1(name));
}

} // namespace robotsteps
