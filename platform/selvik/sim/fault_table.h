#pragma once
// Faults a test asks the simulated boards to show (kEveryBoard: every board).

#include "platform/seams/sim_fault_table.h"
#include "platform/selvik/sim/sim_control.h"

namespace selvik::sim {

static_assert(kEveryBoard == 0, "the shared fault table takes 0 for every board");
using FaultTable = mca::SimFaultTable<FaultKind, int32_t>;

} // namespace selvik::sim
