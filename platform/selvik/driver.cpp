// The one installed driver. Until something else is installed the simulated
// boards answer every call.
#include "platform/selvik/driver.h"
#include "platform/selvik/sim/make_simulator.h"

namespace selvik {

namespace {
std::unique_ptr<Driver>& installed()
{
    static std::unique_ptr<Driver> driver;
    return driver;
}
} // namespace

Driver& driver()
{
    std::unique_ptr<Driver>& d = installed();
    if (!d)
        d = sim::makeSimulator();
    return *d;
}

void installDriver(std::unique_ptr<Driver> driver) { installed() = std::move(driver); }

namespace sim {
Simulator& simulator()
{
    std::unique_ptr<Driver>& d = installed();
    if (auto* s = dynamic_cast<Simulator*>(d.get()))
        return *s;
    std::unique_ptr<Simulator> fresh = makeSimulator();
    Simulator& s = *fresh;
    d = std::move(fresh);
    return s;
}
} // namespace sim

} // namespace selvik
