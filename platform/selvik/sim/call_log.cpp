/*
 * Keeps the newest call records in a capped vector, which the queries scan from oldest to newest.
 */
#include "platform/selvik/sim/call_log.h"

#include <algorithm>

namespace selvik::sim {

void CallLog::add(CallRecord record)
{
    // At 125000 records the oldest go and 99999 stay, so the push below makes 100000. Trimming in
    // blocks avoids shifting the vector on each later add.
    if (records_.size() >= kKeep + kSlack)
        records_.erase(records_.begin(), records_.end() - std::ptrdiff_t(kKeep - 1));
    records_.push_back(std::move(record));
}

std::vector<std::string> CallLog::names(int32_t board) const
{
    std::vector<std::string> out;
    for (const CallRecord& r : records_)
        if (board < 0 || r.board == board)
            out.push_back(r.function);
    return out;
}

int CallLog::count(const std::string& function) const
{
    return int(std::count_if(records_.begin(), records_.end(),
                             [&](const CallRecord& r) { return r.function == function; }));
}

} // namespace selvik::sim
