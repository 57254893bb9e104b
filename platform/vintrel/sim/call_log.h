#pragma once
// The log of the calls made to the simulated units, capped to the most
// recent records.

#include "platform/seams/capped_call_log.h"
#include "platform/vintrel/sim/sim_control.h"

namespace vintrel::sim {

using CallLog = mca::CappedCallLog<CallRecord, int16_t, &CallRecord::unit>;

} // namespace vintrel::sim
