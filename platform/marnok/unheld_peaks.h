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
// A weak line in the valley between a stronger line's Compton edge and
// that line (Th-232's 463 keV above 583.19 keV's edge at 405 keV, below
// 510.77 / 583.19 keV; the background's 511 keV below 583.19 / 609.31
// keV and its 295.22 keV below 351.93 keV) has its upper sideband on the stronger members' flanks and its
// lower one on the Compton continuum below the edge, far above the
// valley: the straight line through them runs above the counts under it
// and its net from the counts alone falls short of its fit, or below
// zero. In Peak Find's search such a member the counts did not hold is
// held when the counts hold it on its region's fitted shape (within the
// region's window, the region's fitted background taken away first, as
// for the weaker member of a pair above), where it is a line in that
// valley: net / error of kLowSideSignificance or more (a weaker one the
// fit's own background decides), both sidebands inside the search window,
// the other members of its region putting more than kValleyAbove of its
// net into its upper sideband (a Compton maximum of a line above lies in
// another region), and less than kValleyMost of its net (there a few percent of the neighbour's
// shape on the curve's width is the member's whole net: a backscatter
// bump beside a strong low line). Those members are judged last, after
// every other rule of the search (step 6's Compton edges and bumps among
// them) has judged the rest without them, as it did before, and they
// change no other judgement.

#include "platform/marnok/search_region.h"

#include <cstdint>
#include <vector>

namespace marnok::detail {

// Two members of a region closer than this many of the curve's FWHM, of
// comparable nets (neither below the share of the other's), share their
// counts: the counts may hold them as a pair.
constexpr double kHeldTogether = 1.2, kHeldInRow = 1.1, kHeldTogetherShare = 0.25;
// A member in the valley below stronger members of its region: their fitted
// counts in its upper sideband exceed its own net by kValleyAbove and stay
// below kValleyMost times its net.
constexpr double kValleyAbove = 1.0, kValleyMost = 20.0;

// A member dropped by dropUnheld, as it was fitted.
struct UnheldMember {
    std::size_t region;
    FitComponent member;
    double areaSigma, positionSigma;
};
// Drops from every region the members the counts do not hold, as above;
// lo..hi: the search window; together: Peak Find's search, whose close
// pairs may be held as a pair (the calibration's judges each member alone);
// `dropped`, when given, gets each member dropped.
void dropUnheld(const int32_t* spectrum, int lo, int hi, std::vector<Region>& regions, bool together,
                std::vector<UnheldMember>* dropped = nullptr);

// Puts back, into the regions as they now stand, the members of `dropped`
// that are lines in the valley below stronger members of their region, as
// above (Peak Find's search, after every other rule).
void holdInValleys(const int32_t* spectrum, int lo, int hi, std::vector<Region>& regions,
                   const std::vector<UnheldMember>& dropped);

} // namespace marnok::detail
