#pragma once
// Faults a test asks the simulated units to show (unit 0: every unit).

#include "platform/seams/sim_fault_table.h"
#include "platform/vintrel/sim/sim_control.h"

namespace vintrel::sim {

using FaultTable = mca::SimFaultTable<FaultKind, int16_t>;

} // namespace vintrel::sim
