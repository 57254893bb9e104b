/*
 * Keeps injected faults in the order they were added and hands a call the first one that matches
 * both its board and its function.
 */
#include "platform/selvik/sim/fault_table.h"

namespace selvik::sim {

void FaultTable::add(int32_t board, const std::string& function, FaultKind kind, bool once)
{
    faults_.push_back({board, function, kind, once});
}

std::optional<FaultKind> FaultTable::take(int32_t board, const char* function)
{
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if ((it->board == kEveryBoard || it->board == board) && (it->function == "*" || it->function == function)) {
            // Copied out first, because the erase destroys the entry.
            const FaultKind kind = it->kind;
            if (it->once)
                faults_.erase(it);
            return kind;
        }
    }
    return std::nullopt;
}

} // namespace selvik::sim
