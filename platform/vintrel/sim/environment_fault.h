#pragma once
// A persistent fault named in the environment, for trying the program's
// recovery by hand:
//
//   VINTREL_SIM_FAULT=[UNIT/]FUNCTION[:KIND][@SECONDS]
//
// makes every call of FUNCTION (a vintrel.h name, or "*") on unit UNIT (1-18;
// every unit when left out) show
// KIND ("exception", the default; "negative"; "short") from SECONDS of station
// clock after the simulator's reset on (0 when left out), until cleared.
// Anything else in the variable is ignored.

#include "platform/vintrel/sim/sim_control.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vintrel::sim {

struct EnvironmentFault {
    std::string function;
    int16_t unit = 0; // 0: every unit
    FaultKind kind = FaultKind::Exception;
    int64_t fromMs = 0; // station clock
};

// The fault of a variable's text, its start taken from nowMs.
std::optional<EnvironmentFault> parseEnvironmentFault(const char* text, int64_t nowMs);
// The fault of VINTREL_SIM_FAULT, if it names one.
std::optional<EnvironmentFault> environmentFault(int64_t nowMs);

} // namespace vintrel::sim
