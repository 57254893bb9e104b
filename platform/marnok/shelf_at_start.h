#pragma once
// The peak search's step 6 (peak_search.h): the top of a Compton continuum
// at the window's start is not a line.
//
// A low strong line's Compton continuum (Ba-133's 81 keV: 0..19.5 keV) is
// level up to its edge, where it drops with the resolution. Where the
// window starts where the counts have risen (step 0) just below that edge,
// the window shows the continuum's level top and its drop, and a region's
// Gaussian of the curve's width on its polynomial background takes them for
// a line (the line above, the 31 keV X-ray, bends the background down
// beneath it). Its counts cannot judge it: the window's start leaves it no
// lower sideband (peak_counts.h judgedFromAbove), and the upper one lies
// below the drop. So a member of net / error below kStepSignificance that
// the counts judge from above alone is judged by its shape instead: a
// break of the continuum with no peak on it (peak_fit.h: a step and a
// ramp, both free, dropping towards high channels, smeared by the curve's
// width), placed kShelfAbove to kStepAbove of the curve's widths above the
// member and kStepClear widths from every other, the others refitted on
// it, that describes the region better by kShelfDeviance than the member
// does (both fitted in the region's window, the members starting at the
// curve's width) is the continuum's top before its edge: the member is
// dropped, the others keeping their fit. A line's counts fall from its top
// at once, so a break that far above it leaves its top and upper flank
// undescribed: the upper flank of a line the discriminator cuts (a break
// placed on that flank would take it as well, so none is tried nearer)
// stays, and so does a line clear of the start, which the counts judge.
// The members must describe the window, their deviance at most kShelfFit
// per channel: where they miss it by far, a break wins by that miss, not
// by the member's shape (Eu-152's 40 / 45 keV X-rays cut by the
// discriminator and fitted at half their width miss by 55 per channel;
// Ba-133's 31 / 35 keV X-rays, fitted as one peak, by 2-6). kShelfDeviance
// is twice the margin a further component needs (kStepDeviance): the break
// and the member are two models of like freedom, neither within the other,
// and in 12000 realistic scintillator spectra four lines the discriminator
// cuts, fitted over a few channels at the start, lost to such a break by
// 17-27 (81 keV's tops lose by 17-120). A member that is the lowest of
// its region, with a stronger member above it, needs only
// kShelfBelowLineDeviance (the margin a further component needs): nothing
// but the continuum lies between it and the window's start, and the line
// above (the X-rays) bends the region's background down beneath it, which
// is what made a line of the top; 81 keV's tops beneath the X-rays lost
// by 17-31 as well, and went only in part. The lines the break beat by
// that much lie otherwise: the lead X-ray alone in a short window at the
// start (Cs-137's 74.97 keV, by 17), the upper of two (Eu-152's 84.9 keV
// above 74.97 keV, by 23). A member held at its window's first channel is
// a cut line's upper flank and is not judged.

#include "platform/marnok/fwhm_curve.h"
#include "platform/marnok/peak_search.h"
#include "platform/marnok/search_region.h"

#include <cstdint>
#include <vector>

namespace marnok::detail {

constexpr double kShelfAbove = 2.0, kShelfFit = 8.0, kShelfDeviance = 2 * kStepDeviance;
constexpr double kShelfBelowLineDeviance = kStepDeviance;

// Drops from every region such a continuum's top; lo: the window's start,
// where the counts have risen.
void dropShelvesAtStart(const int32_t* spectrum, int lo, const FwhmCurve& curve, std::vector<Region>& regions);

} // namespace marnok::detail
