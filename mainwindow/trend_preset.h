#pragma once
// The ROI trend run as the main window's preset label sees it.

#include "display/info_items.h"

namespace kespa {

// The trend window's preset while its run is on and it is shown; otherwise
// a run that is not measuring (the label shows the displayed slot's preset).
TrendRun TrendPresetRun();

} // namespace kespa
