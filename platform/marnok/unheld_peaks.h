#pragma once
// The peak search's step 6 (peak_search.h): the counts' word on the peaks
// it fitted, a close pair held together.
//
// The counts must hold every peak: its net from the counts alone (the
// sidebands beside its ROI give the background, the other fitted peaks
// taken away; peak_counts.h) must reach half its fitted net or fall
// short of it by no more than three of its errors. A peak the counts do
// not hold is dropped; the other members of its region keep their fit
// (a refit without it would leave them what it took up, often the flank
// of a neighbour at the window's edge).
// Two members of one region closer than kHeldTogether of the curve's
// FWHM (a member's fitted width over the region's scale k; the nearest
// member so close is its mate), neither below kHeldTogetherShare of
// the other's net, share most of their peak ranges, and the counts
// cannot tell how the two divide: a line 0.9-1.2 FWHM beside a stronger
// one (Ba-133's 276.4 keV, 1 : 2.6 beside 302.85 keV) gets a range whose
// sidebands lie on its neighbour's flank and on the continuum's shape
// beyond (a Compton edge), and its net from the counts alone falls far
// short of its fit, or below zero. In Peak Find's search such a member
// that the counts do not hold alone is held when they hold the pair:
// over the two ranges joined (sidebands of the broader's length beyond
// them), the other peaks taken away, against the two fitted nets
// summed - one test, the same for both. Those sidebands lie beyond the
// region, where the continuum may bend (356 keV's Compton edge below
// 276.4 keV, 356 / 383.85 keV's flanks above 302.85 keV) and the line
// through them runs far above the counts under the pair; so the weaker
// member of a pair whose stronger one the counts hold alone is also
// held when the pair's counts hold it within the region's window, the
// region's fitted background (its polynomial and any break) taken away
// first and a straight line through the residuals of the sidebands left
// inside the window laid on that shape (peak_counts.h). A member with more than one
// neighbour closer than kHeldInRow of that FWHM is judged alone (a row
// of members is also the fit's shape for a continuum's maximum; the
// mate may lie a little further, since the weaker member's FWHM is the
// narrower, and 276.4 keV fitted a few keV low lies 1.1-1.2 of its own
// FWHM below 302.85 keV in a third of the runs), and so is one of a region
// whose shared scale k sits at kRegionScaleMin or kRegionScaleMax: there
// the shapes are held where the counts would take them, and so is their
// division of the counts (the 351.93 keV Compton maximum fitted 0.94
// FWHM above the background's 186.2 keV at k 0.9). The pair is the fit's to
// split: it was kept only by the tests of the search's step 4 (kAddDeviance,
// kAddSignificance, kAddApart); a single line where the curve runs a
// little narrow (6-9 % at 300-360 keV on NaI Ba-133) is not split,
// since the region's shared scale k takes the curve's shortfall up and
// leaves no residual for a further member. The calibration's search
// judges each member alone: a blend it keeps as one peak is weighed by
// its companion's pull (peak_blend.h), and a member held only by its
// neighbour's counts moved its lines.

#include "platform/marnok/search_region.h"

#include <cstdint>
#include <vector>

namespace marnok::detail {

// Two members of a region closer than this many of the curve's FWHM, of
// comparable nets (neither below the share of the other's), share their
// counts: the counts may hold them as a pair.
constexpr double kHeldTogether = 1.2, kHeldInRow = 1.1, kHeldTogetherShare = 0.25;

// Drops from every region the members the counts do not hold, as above;
// lo..hi: the search window; together: Peak Find's search, whose close
// pairs may be held as a pair (the calibration's judges each member alone).
void dropUnheld(const int32_t* spectrum, int lo, int hi, std::vector<Region>& regions, bool together);

} // namespace marnok::detail
