#pragma once
// The one installed driver of a device library. Until something else is
// installed a simulator made by makeSimulator answers every call; simulator()
// puts a fresh one in place when another driver was installed, so tests
// always reach the simulated hardware.

#include <memory>
#include <utility>

namespace mca {

template <class Driver, class Simulator, std::unique_ptr<Simulator> (*makeSimulator)()>
class InstalledDriver {
public:
    static Driver& driver()
    {
        std::unique_ptr<Driver>& d = slot();
        if (!d)
            d = makeSimulator();
        return *d;
    }

    static void install(std::unique_ptr<Driver> driver) { slot() = std::move(driver); }

    static Simulator& simulator()
    {
        std::unique_ptr<Driver>& d = slot();
        if (auto* s = dynamic_cast<Simulator*>(d.get()))
            return *s;
        std::unique_ptr<Simulator> fresh = makeSimulator();
        Simulator& s = *fresh;
        d = std::move(fresh);
        return s;
    }

private:
    static std::unique_ptr<Driver>& slot()
    {
        static std::unique_ptr<Driver> driver;
        return driver;
    }
};

} // namespace mca
