// One source, built four times: ROBOT_STEP_NAME names the program.
#include "robotsteps/robot_step.h"

int main(int argc, char** argv) { return robotsteps::RobotStepMain(ROBOT_STEP_NAME, argc, argv); }
