#pragma once
// Which of two straight-line energy scales the strong lines' backscatter
// bumps bear out, for the automatic energy calibration on a germanium
// crystal, where two scales place every strong line's Compton edge alike
// and nothing else tells them apart.
//
// A line of energy E scattered back into the crystal from the shield
// behind it arrives with Eb = E / (1 + 2 E / m), m = 511 keV, a bump
// broader than the line by the range of angles (backscatter_bumps.h). Two
// scales that differ in gain and offset can put the edges Ec = E - Eb
// within a keV of each other while the bumps lie far apart: Ba-133's
// 81 / 356.01 keV on germanium, with the scale 1.12 times steeper that
// puts them on the 31 keV X-ray and the 276.4 keV peak, places 356 keV's
// edge 1-4 keV from the right one (the continuum's sharp drop cannot tell
// them apart) and the bumps of the 276-384 keV lines near 91-107 keV,
// against 138-149 keV. The first scale is borne out against the other
// when:
//  - the lines: the strong found peaks (net / error kEdgeLineSignificance
//    or more, as wide as the curve within kEdgeLineWidth) of
//    kBumpTieLineShare or more of the strongest such peak's net that both
//    scales put above m / 2 (below it a bump lies between the line and its
//    edge, on the continuum's rise); both scales must take the same lines,
//    at least one;
//  - one window for both: from the lowest bump place under either scale
//    less kBumpTieReach of its widest spread (below) to the highest plus as
//    much, wholly inside the search window, else no verdict; only the
//    continuum is fitted: every found peak's channels (kBumpTiePeakReach of
//    its standard deviation either side) are left out;
//  - each scale's model is a parabola, a break of the continuum (peak_fit.h
//    step and ramp, both free; sharp: the detector's width and
//    kSharpEdgeSpread of the edge's energy) at each line's Compton edge
//    that the scale places inside the window (both scales as many, else no
//    verdict), and the lines' bumps at its places, one area shared in
//    proportion to each line's net, each a Gaussian of kBumpTieSpreads x Eb
//    and the detector's width in quadrature (every spread tried, the best
//    taken: the angles the shield subtends are not known); a Poisson fit,
//    linear in every amplitude (iteratively reweighted);
//  - the first's bumps have a positive area and lower the deviance of its
//    model without them by kAddDeviance or more, the other's model fits
//    worse by kTieEdgeMargin or more, and the other's own bump area is
//    below kBumpTieOtherZ of its errors: a bump that shows at both places
//    is no evidence for either.
// The lines, the breaks and the free parameters are the same under both
// scales (the places are given), so the deviances compare directly.
// Measured on every realistic germanium case (seeds 1-1000, each
// judgement the calibration asked for; only the Ba-133 tables 81 / 356.01,
// 81 / 160.6 / 356.01, 81 / 223.2 / 356.01, 81 / 356.01 / 437 keV and
// Cs-137's 32.19 / 36.4 / 661.66 keV asked): the right scale is borne out
// against the 1.12 times steeper one by 17-129 of deviance in the two-line
// runs it decides (its bumps' own gain 27-120); no scale was borne out
// against a right one (where a wrong first fitted better, by 4.6 at most,
// the right one's bump showed at 5-9 errors). The limit: the bump is weak
// in germanium (4 % of a line's continuum in the test spectra) and its
// width depends on the shield, so where the margin is thin the
// calibration keeps refusing.

#include "platform/marnok/edge_tie_break.h"
#include "platform/marnok/peak_search.h"

#include <cstdint>

namespace marnok::detail {

constexpr double kBumpTieLineShare = 0.125;
constexpr double kBumpTieSpreads[] = {0.03, 0.05, 0.08};
constexpr double kBumpTieReach = 4.0;
constexpr double kBumpTieOtherZ = 3.0;
constexpr double kBumpTiePeakReach = 4.0;

// Whether the backscatter bumps of the strong lines bear out `first`
// against `other` (above); lo..hi the search window.
bool bumpsBearOut(const int32_t* spectrum, int lo, int hi, const SearchResult& found, const LineScale& first,
                  const LineScale& other);

} // namespace marnok::detail
