#pragma once
// Where a strong line's backscatter bump makes a false peak, when the energy
// is known (Peak Find with a calibration in its record; the same strong
// lines and energy scale as compton_edges.h). A line of energy E scattered
// back into the detector from the shield behind it (about 180 degrees)
// arrives with
//     Eb = E - Ec,   Ec = E / (1 + m / (2 E)),   m = 511 keV,
// about 180-250 keV for most lines: a bump several times broader than the
// detector, spread further by the range of angles. In a scintillator the
// bumps of several lines meet (Th-232's 583, 911 and 969 keV ones about
// 190 keV; Ba-133's 303, 356 and 384 keV ones about 140 keV) and, on the
// falling continuum, rise to a top that a region's Gaussians of the
// curve's width take for a peak. Real lines sit on them too (the
// background's 186 keV on the bumps of 583 and 609 keV), so the place
// alone is no proof either way.
//  - A strong line here is one of compton_edges.h's, also when it shares its
//    region (a bump is broad: a line's share of a multiplet places it well
//    enough), and only when its bump lies more than kEdgeBumpNear of the
//    curve's FWHM at the edge below it (with a scintillator, lines above
//    about 300-330 keV; for lines of about 200-330 keV the bump lies on the
//    edge and the edge's break model carries it; below, it lies above the
//    edge, towards the line itself).
//  - A found peak whose net is at most 1 / kBumpLineStronger of such a
//    line's and that lies within kBumpNear of the curve's FWHM of the line's
//    Eb must prove that it is a line: over its region's window, widened to
//    reach kRegionSigmas bump widths beyond the peak and Eb, with every peak
//    found in that window in the model and a bump (a Gaussian of
//    kEdgeBumpWidth times the curve's width, started at the peak, place and
//    area free, the region's width scale applying to it), the peaks with it
//    must fit better by kBumpLineOverBump than the others alone on that
//    bump. Each model is fitted from the peaks as found and again from the
//    other model's optimum (the peak taken out or put back), up to
//    kBumpRefits times, and the better fit counts: with free places, a fit
//    of many peaks over a long window may end in a worse optimum from one
//    start. Where the model with the peak still fits worse than the one
//    without, the fit failed and there is nothing to judge by: the peak
//    stays. A line stands out of the bump by its narrow top; the top of a
//    sum of bumps on a falling continuum is as well the bump.
// A peak that does not prove it is dropped; the others of its region keep
// their fit. Everything is judged on the regions as the Compton-edge step
// left them, before any is dropped. Without the energy nothing here runs.
// The bump's width comes from the FWHM curve: where the curve is learnt far
// wider than the detector (a source with one clear line, as Cs-137 in 1024
// channels, or whose strong line is a blend), the bump is only a little
// broader than the curve, the bump model fits it worse, and it stays.
// Left alone: the search without a calibration. There the places of the
// bumps are not known, and every test of the width alone took the 186 keV
// line for a bump in a third of the background runs or more.

#include "platform/marnok/compton_edges.h"

#include <cstdint>
#include <vector>

namespace marnok::detail {

constexpr double kBumpNear = 1.0, kBumpLineStronger = kEdgeLineStronger;
constexpr int kBumpRefits = 3;
// The margin a further component of a region needs.
constexpr double kBumpLineOverBump = kAddDeviance;

// Drops the peaks that sit on a strong line's backscatter bump and do not
// prove to be lines (above); lo..hi the search window. Nothing is done
// unless the energy is known and rises over the window.
void dropAtBackscatter(const int32_t* spectrum, int lo, int hi, const FwhmCurve& curve, const EnergyScale& energy,
                       std::vector<FittedRegion>& regions);

} // namespace marnok::detail
