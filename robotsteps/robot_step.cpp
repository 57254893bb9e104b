#include "robotsteps/robot_step.h"

#include "platform/seams/prompts.h"
#include "robotsteps/robot_step_config.h"
#include "robotsteps/robot_step_form.h"

#include <QApplication>
#include <exception>

namespace robotsteps {

namespace {

void showException(const std::exception* e)
{
    mca::showPlain(e ? QString::fromLocal8Bit(e->what()) : QStringLiteral("Unknown error."));
}

// An exception thrown by an event handler is shown and the program goes on,
// as the window's timer keeps it moving towards its end.
class StepApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            showException(&e);
        } catch (...) {
            showException(nullptr);
        }
        return false;
    }
};

} // namespace

int RunRobotStep(QStringView name)
{
    const RobotStepConfig* step = findRobotStep(name);
    if (!step) {
        mca::showPlain(QStringLiteral("Unknown robot step program \"%1\".").arg(name));
        return 1;
    }
    QApplication::setApplicationName(QString::fromLatin1(step->name));
    try {
        TForm1 Form1(*step);
        Form1.show();
        QApplication::exec();
    } catch (const std::exception& e) {
        showException(&e);
    } catch (...) {
        showException(nullptr);
    }
    return 0;
}

int RobotStepMain(const char* name, int argc, char** argv)
{
    StepApplication app(argc, argv);
    return RunRobotStep(QString::fromLatin1(name));
}

} // namespace robotsteps
