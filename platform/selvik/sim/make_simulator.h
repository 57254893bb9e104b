#pragma once
// Creates a simulator in its start-up state (driver.cpp installs it).

#include "platform/selvik/sim/sim_control.h"

#include <memory>

namespace selvik::sim {
std::unique_ptr<Simulator> makeSimulator();
}
