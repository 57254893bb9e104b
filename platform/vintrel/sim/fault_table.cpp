/*
 * Keeps requested faults in the order added and answers a call with the first one that matches its
 * unit and function.
 */
#include "platform/vintrel/sim/fault_table.h"

namespace vintrel::sim {

void FaultTable::add(int16_t unit, const std::string& function, FaultKind kind, bool once)
{
    faults_.push_back({unit, function, kind, once});
}

std::optional<FaultKind> FaultTable::take(int16_t unit, const char* function)
{
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if ((it->unit == 0 || it->unit == unit) && (it->function == "*" || it->function == function)) {
            // Copied first, because erasing a one-time fault invalidates the iterator.
            const FaultKind kind = it->kind;
            if (it->once)
                faults_.erase(it);
            return kind;
        }
    }
    return std::nullopt;
}

} // namespace vintrel::sim
