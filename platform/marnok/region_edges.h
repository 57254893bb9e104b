#pragma once
// What of the peak search's fitted regions sits on an edge of the
// continuum, not on a line (peak_search.h step 5), judged on every region
// as fitted before any is changed: the sidebands beside a region or a
// member that step, the weak member a break left on a Compton maximum, and
// a lone peak whose low side rises as a Compton maximum's does.

#include "platform/marnok/search_region.h"

#include <functional>
#include <vector>

namespace marnok::detail {

// What of region r sits on a step (its members as fitted before any was
// told to be an edge): nothing when its sidebands do not step; all of it
// when they do and the step explains its strongest member too (a single
// member; one not kStandsOut times higher than every other; or one whose
// own sidebands, the other members taken away, step by kEdgeDrop of its
// height); else the outer members whose own sidebands step. A sideband
// that lies on counts no fit took up (X-rays beside the region, the
// discriminator's rise) steps beside the weak member on that side, not
// beside a photopeak grouped with it. A sideband that holds one of
// `untaken` (untakenLines) lies on a line's counts, not on the continuum:
// the region is not judged a step.
std::vector<FitComponent> stepOffenders(const int32_t* spectrum, int lo, int hi, const Region& r,
                                        const std::vector<Region>& all, const std::vector<double>& untaken);

// The lines that no region's fit took up (channels): the candidates of a
// region that moved off its own lines, no member of any region (as fitted,
// before any was told to be an edge) within half the curve's FWHM of them.
// A region moved off its lines when every member it kept lies within half
// the curve's FWHM of a member of another region: a hidden companion put on
// a stronger neighbour that another region holds took its own lines'
// counts, and its members were dropped (Th-232's 727.33 keV beside 583.19
// keV on a scintillator: the region holds 583.19 keV once more, and the
// 727 / 795 keV lines are in no fit). A region dropped whole as a bump or
// an edge took its candidates for no lines, and one that kept a member of
// its own judged its other candidates: neither gives any.
std::vector<double> untakenLines(const std::vector<Region>& all, const std::function<double(double)>& sigmaAt);

// Whether region r is a break of the continuum with a single weak member
// (net / error below kStepSignificance) left standing where the continuum
// falls: a Compton maximum's rise taken by the break and its top by a
// Gaussian. The member is judged as it was fitted on the break, by its
// sidebands (the other regions' peaks taken away): they must not drop
// towards high channels by kEdgeDrop of its height.
bool restOfEdge(const int32_t* spectrum, int lo, int hi, const Region& r, const std::vector<Region>& all);

// The member of region r that its break left as the top of a Compton
// maximum beside other members, or -1: the break replaced the maximum's rise
// (the member below this one) and stands within kStepAbove of its widths;
// net / error from kLowSideSignificance up to kStepSignificance (a stronger
// one the member test judged; a weaker one its sidebands cannot tell from a
// line); no other member within kSidebandNear of its widths above it, so
// that its sidebands lie clear. Its sidebands, the other members taken away,
// must drop towards high channels as restOfEdge's do.
int topLeftOnBreak(const int32_t* spectrum, int lo, int hi, const Region& r, const std::vector<Region>& all);

// Whether the lone peak of region r (net / error kLowSideSignificance or
// more, or any when a break of the region stands beneath it: the region
// holds an edge already) is a Compton maximum, judged over a
// window that reaches kLowSideSigmas of the curve's widths below it (to the
// search window's start, or three widths above the nearest peak below, and
// at least kLowSideLeast widths) and kRegionSigmas above, on a straight
// line: there a break with no peak, kStepBelow..kStepAbove widths above it
// and dropping towards high channels, fits better by kStepDeviance than a
// Gaussian of free width (k 0.2..8). A Compton maximum's low side rises over
// several widths and its high side drops with the resolution; a photopeak's
// low flank is back on the continuum within three widths, where a break's
// ramp cannot follow it.
bool comptonMaximum(const int32_t* spectrum, int lo, int hi, const Region& r, const std::vector<Region>& all,
                    const std::function<double(double)>& sigmaAt);

} // namespace marnok::detail
