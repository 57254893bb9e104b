#pragma once
// Faults a test asks the simulated boards to show: per board (kEveryBoard:
// every board) and per function by its library name ("*": every function),
// once or until cleared.

#include "platform/selvik/sim/sim_control.h"

#include <optional>
#include <string>
#include <vector>

namespace selvik::sim {

class FaultTable {
public:
    void add(int32_t board, const std::string& function, FaultKind kind, bool once);
    void clear() { faults_.clear(); }

    // The fault a call of `function` on `board` shows, if any; the earliest
    // injected match wins, and a one-time fault is used up by it.
    std::optional<FaultKind> take(int32_t board, const char* function);

private:
    struct Fault {
        int32_t board;
        std::string function;
        FaultKind kind;
        bool once;
    };
    std::vector<Fault> faults_;
};

} // namespace selvik::sim
