#pragma once
// The log of the calls made to a simulated device library. A job may poll
// for hours, so the log keeps only the most recent records: never fewer than
// kKeep once that many were made, never more than kKeep plus kSlack.
//
// Record has a `function` name; `device` names its member that says which
// board or unit the call went to.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace mca {

template <class Record, class Device, Device Record::*device>
class CappedCallLog {
public:
    static constexpr size_t kKeep = 100000;
    static constexpr size_t kSlack = 25000;

    void add(Record record)
    {
        if (records_.size() >= kKeep + kSlack)
            records_.erase(records_.begin(), records_.end() - std::ptrdiff_t(kKeep - 1));
        records_.push_back(std::move(record));
    }
    void clear() { records_.clear(); }
    const std::vector<Record>& records() const { return records_; }

    // Names of the records, of one device only when `only` >= 0.
    std::vector<std::string> names(Device only) const
    {
        std::vector<std::string> out;
        for (const Record& r : records_)
            if (only < 0 || r.*device == only)
                out.push_back(r.function);
        return out;
    }

    int count(const std::string& function) const
    {
        return int(std::count_if(records_.begin(), records_.end(),
                                 [&](const Record& r) { return r.function == function; }));
    }

private:
    std::vector<Record> records_;
};

} // namespace mca
