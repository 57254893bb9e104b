#pragma once
// Faults a test asks the simulated units to show: per unit (0: every unit)
// and per function by its library name ("*": every function), once or until
// cleared.

#include "platform/vintrel/sim/sim_control.h"

#include <optional>
#include <string>
#include <vector>

namespace vintrel::sim {

class FaultTable {
public:
    void add(int16_t unit, const std::string& function, FaultKind kind, bool once);
    void clear() { faults_.clear(); }
    bool empty() const { return faults_.empty(); }

    // The fault a call of `function` on `unit` shows, if any; the earliest
    // injected match wins, and a one-time fault is used up by it.
    std::optional<FaultKind> take(int16_t unit, const char* function);

private:
    struct Fault {
        int16_t unit;
        std::string function;
        FaultKind kind;
        bool once;
    };
    std::vector<Fault> faults_;
};

} // namespace vintrel::sim
