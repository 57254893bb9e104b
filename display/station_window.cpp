/*
 * Defines the one shared pointer behind the header's extern declaration, initially null.
 */
#include "display/station_window.h"

namespace kespa {

StationWindow* MainStation = nullptr;

} // namespace kespa
