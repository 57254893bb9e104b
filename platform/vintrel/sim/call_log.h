#pragma once
// The log of the calls made to the simulated units. A station polls for
// hours, so the log keeps only the most recent records: it never holds fewer
// than kKeep records once that many were made, and never more than kKeep
// plus kSlack.

#include "platform/vintrel/sim/sim_control.h"

#include <string>
#include <vector>

namespace vintrel::sim {

class CallLog {
public:
    static constexpr size_t kKeep = 100000;
    static constexpr size_t kSlack = 25000;

    void add(CallRecord record);
    void clear() { records_.clear(); }
    const std::vector<CallRecord>& records() const { return records_; }
    // Names of the records, of one unit only when unit >= 0.
    std::vector<std::string> names(int16_t unit) const;
    int count(const std::string& function) const;

private:
    std::vector<CallRecord> records_;
};

} // namespace vintrel::sim
