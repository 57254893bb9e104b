#pragma once
// Faults a test asks a simulated device library to show: per board or unit
// (0: every one) and per function by its library name ("*": every function),
// once or until cleared.

#include <optional>
#include <string>
#include <vector>

namespace mca {

template <class Kind, class Device>
class SimFaultTable {
public:
    void add(Device device, const std::string& function, Kind kind, bool once)
    {
        faults_.push_back({device, function, kind, once});
    }
    void clear() { faults_.clear(); }
    bool empty() const { return faults_.empty(); }

    // The fault a call of `function` on `device` shows, if any; the earliest
    // injected match wins, and a one-time fault is used up by it.
    std::optional<Kind> take(Device device, const char* function)
    {
        for (auto it = faults_.begin(); it != faults_.end(); ++it) {
            if ((it->device == 0 || it->device == device) && (it->function == "*" || it->function == function)) {
                const Kind kind = it->kind;
                if (it->once)
                    faults_.erase(it);
                return kind;
            }
        }
        return std::nullopt;
    }

private:
    struct Fault {
        Device device;
        std::string function;
        Kind kind;
        bool once;
    };
    std::vector<Fault> faults_;
};

} // namespace mca
