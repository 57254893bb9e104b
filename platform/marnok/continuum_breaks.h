#pragma once
// Breaks of the continuum for the peak search's regions (peak_search.h
// step 5). A Compton edge is a break of the continuum (peak_fit.h), which a
// region's Gaussians of the curve's width take for a peak or two where the
// continuum rises to the edge and drops (the Compton maximum). The break is
// tried smoothed by the curve's width, from kStepBelow to kStepAbove widths
// above the member it would replace (a Compton maximum lies below its
// edge), dropping towards high channels.

#include "platform/marnok/peak_fit.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace marnok::detail {

// Whether one break of the background, no peak on it, describes a whole
// multiplet as well: the rise and fall of a Compton maximum fitted as two
// Gaussians or more. The members' 2 n + 1 parameters (positions, areas,
// the shared width scale) against the break's three (place, step, ramp)
// must buy more than chance would give their 2 (n - 1) more: kStepDeviance
// for two members, more for each further one.
bool wholeAsBreak(const int32_t* spectrum, const FitSpec& region, const FitResult& f,
                  const std::function<double(double)>& sigmaAt);

// The region refitted with one break of the continuum at `place`, smoothed
// by s, beneath the peaks `others` (none: the background alone, the width
// scale held at 1). `spec` gets the break added. Nothing is fitted (the
// result not ok) where the place lies within kStepClear widths of one of
// the others: the break would take part of that peak.
FitResult fitBreakAt(const int32_t* spectrum, FitSpec& spec, double place, double s,
                     const std::vector<FitComponent>& others);

// Members first..last of a multiplet (adjacent, ascending) replaced by one
// break placed above the last, the others refitted on it; margin is how much
// better the members fit than the best such break (deviance). A break
// beneath another member would take part of that peak: it keeps kStepClear
// widths from the others.
struct StepTrial {
    double margin = 1e300;
    FitSpec spec;  // the region's with the break added
    FitResult fit; // the others on that background
};

StepTrial asBreak(const int32_t* spectrum, const FitSpec& region, const FitResult& f, std::size_t first,
                  std::size_t last, const std::function<double(double)>& sigmaAt);

// A second member that a break describes nearly as well, in a region whose
// break already replaced one: the rise and the top of one Compton maximum
// fitted as two peaks, the break having taken the rise. The members of the
// unbroken fit from the one replaced to this one are replaced by one break
// above the upper, the others refitted on it. It is taken when it fits
// within kStepDeviance of the region as it stands (the first break and this
// member) and, against the unbroken fit, within the bound wholeAsBreak sets
// for as many members as the run holds. A run that would take every member
// is the whole multiplet's test, already made.
StepTrial asTopOfBreak(const int32_t* spectrum, const FitSpec& unbrokenSpec, const FitResult& unbroken,
                       double replaced, double member, const FitResult& current,
                       const std::function<double(double)>& sigmaAt);

} // namespace marnok::detail
