#pragma once
// The log of the calls made to the simulated boards, capped to the most
// recent records.

#include "platform/seams/capped_call_log.h"
#include "platform/selvik/sim/sim_control.h"

namespace selvik::sim {

using CallLog = mca::CappedCallLog<CallRecord, int32_t, &CallRecord::board>;

} // namespace selvik::sim
