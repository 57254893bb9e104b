// Placeholder: replaced by the simulator's own sources.
#include "platform/vintrel/sim/sim_control.h"

namespace vintrel {
Driver& driver() { throw DeviceException("no driver"); }
void installDriver(std::unique_ptr<Driver>) {}
namespace sim {
Simulator& simulator() { throw DeviceException("no simulator"); }
}
} // namespace vintrel
