#pragma once
// Placeholder: the timed robot step window, replaced by its owner.
namespace robotsteps {
int RobotStepMain(const char* name, int argc, char** argv);
}
