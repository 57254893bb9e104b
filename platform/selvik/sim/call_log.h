#pragma once
// The log of the calls made to the simulated boards. A job may poll an input
// for hours, so the log keeps only the most recent records: never fewer than
// kKeep once that many were made, never more than kKeep plus kSlack.

#include "platform/selvik/sim/sim_control.h"

#include <string>
#include <vector>

namespace selvik::sim {

class CallLog {
public:
    static constexpr size_t kKeep = 100000;
    static constexpr size_t kSlack = 25000;

    void add(CallRecord record);
    void clear() { records_.clear(); }
    const std::vector<CallRecord>& records() const { return records_; }
    // Names of the records, of one board only when board >= 0.
    std::vector<std::string> names(int32_t board) const;
    int count(const std::string& function) const;

private:
    std::vector<CallRecord> records_;
};

} // namespace selvik::sim
