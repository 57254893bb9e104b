#pragma once
// Per-slot display state of the main window's plot, held by the data module.

#include <cstdint>

namespace mca {

struct DispParams {
    int32_t StartCh = 0;       // first displayed channel
    int32_t ChCount = 0;       // displayed channels, at most 8192
    int32_t Linear = 0;        // 1 linear vertical scale, 0 logarithmic
    int32_t FullScale = 0;     // linear full scale in counts
    int32_t ScrollStep = 0;    // step of the vertical scroll bar
    int32_t CursorCh = 0;      // channel under the cursor
    int32_t VertOffset = 0;    // count at the bottom edge (linear)
    float FullScaleReal = 0;   // the full scale as a float
};

} // namespace mca
