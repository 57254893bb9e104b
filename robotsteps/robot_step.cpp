#include "robotsteps/robot_step.h"
namespace robotsteps {
int RobotStepMain(const char*, int, char**) { return 0; }
}
