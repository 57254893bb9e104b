// The one installed driver. Until something else is installed the simulated
// boards answer every call.
#include "platform/selvik/driver.h"
#include "platform/selvik/sim/make_simulator.h"
#include "platform/seams/installed_driver.h"

namespace selvik {

namespace {
using Installed = mca::InstalledDriver<Driver, sim::Simulator, &sim::makeSimulator>;
} // namespace

Driver& driver() { return Installed::driver(); }

void installDriver(std::unique_ptr<Driver> driver) { Installed::install(std::move(driver)); }

namespace sim {
Simulator& simulator() { return Installed::simulator(); }
} // namespace sim

} // namespace selvik
