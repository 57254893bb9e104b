#pragma once
// Creates a simulator in its start-up state (driver.cpp installs it).

#include "platform/vintrel/sim/sim_control.h"

#include <memory>

namespace vintrel::sim {
std::unique_ptr<Simulator> makeSimulator();
}
