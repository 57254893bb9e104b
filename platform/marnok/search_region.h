#pragma once
// A region of the peak search (peak_search.h steps 4 and 5): a group of
// candidates fitted together, as the later rules see it.

#include "platform/marnok/peak_fit.h"

#include <vector>

namespace marnok::detail {

struct Region {
    FitResult fit;       // its members as they stand (not ok: nothing kept)
    FitSpec spec;        // the window fitted, with any break of its background
    FitResult unbroken;  // before a member was told to be an edge
    double replaced = 0; // where the member stood that the region's break replaced
    std::vector<double> starts; // the candidates that started its components (channels)
};

} // namespace marnok::detail
