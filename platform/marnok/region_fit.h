#pragma once
// One region of the peak search (peak_search.h steps 4 and 5): its group of
// candidates fitted as a multiplet on the curve's width, grown where the
// residual stands out and for a hidden companion, and told from a bump, a
// step or a break of the continuum (continuum_breaks.h) before the later
// rules judge it.

#include "platform/marnok/fwhm_curve.h"
#include "platform/marnok/search_region.h"

#include <cstdint>
#include <vector>

namespace marnok::detail {

// Step 5's shape tests for one component: true when it is an edge or a bump.
// The first pass judges the singlets that give the curve by it too.
bool isEdge(const int32_t* spectrum, const FitSpec& region, const FitComponent& c, double curveSigma,
            const FitResult& asFitted, bool broadIsEdge = true, bool stepTest = true);

// Step 4 and 5 over one group of candidates (positions: all of them, which
// set the window; starts: those that start a component); the components kept.
Region fitRegion(const int32_t* spectrum, int lo, int hi, const std::vector<double>& positions,
                 const std::vector<double>& starts, const FwhmCurve& curve, double sensitivity, bool companions);

} // namespace marnok::detail
