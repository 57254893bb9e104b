// The one installed driver. Until something else is installed the simulated
// units answer every call.
#include "platform/vintrel/driver.h"
#include "platform/vintrel/sim/make_simulator.h"
#include "platform/seams/installed_driver.h"

namespace vintrel {

namespace {
using Installed = mca::InstalledDriver<Driver, sim::Simulator, &sim::makeSimulator>;
} // namespace

Driver& driver() { return Installed::driver(); }

void installDriver(std::unique_ptr<Driver> driver) { Installed::install(std::move(driver)); }

namespace sim {
Simulator& simulator() { return Installed::simulator(); }
} // namespace sim

} // namespace vintrel
