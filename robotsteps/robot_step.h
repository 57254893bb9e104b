#pragma once
// Entry of the robot step programs: one source, built once per step; the
// build passes the step's name.

#include <QStringView>

namespace robotsteps {

// Creates the application and runs the step of that name until its window
// closes. Command-line arguments are not used. Returns the exit code: 0 when
// the window closed (by itself or by hand) and also after an error that was
// shown to the user; 1 only for a name no step has (a build fault).
int RobotStepMain(const char* name, int argc, char** argv);

// The same on an existing QApplication: shows the window and runs the event
// loop until the window has closed.
int RunRobotStep(QStringView name);

} // namespace robotsteps
