#pragma once
// The peak search's step 6 (peak_search.h): the corner of the counts' rise
// at the window's start is not a line.
//
// When the window starts where the counts have risen (peak_search.h step
// 0), a component within kRiseClear of its FWHM above the window's first
// channel, weaker than kStepSignificance and whose width is off the
// curve's by more than kRiseWidth of it, is the rise levelling off, not
// a line (a line is as wide as the curve and stands on counts that
// continue below it, which the window does not show there): dropped,
// the other members keeping their fit. One of the curve's width there,
// in a region whose window begins at the window's start, is judged
// without that first channel: a discriminator's threshold is soft, so
// the channel where the window starts may hold only part of the level
// after it, and a Gaussian's low flank takes that shortfall for a line
// (the rise's corner, on the level continuum below a stronger line).
// Its region is refitted, every member starting at the curve's width,
// from the next channel: a line stands out as before; the corner falls
// below the sensitivity and is dropped, the other members keeping their
// fit. A fit that fails leaves it. (A component that keeps its
// significance but is then held at the window's new first channel is
// left too: so is the upper flank of a line the discriminator cuts,
// a real line reported at the window's start.)
// A component within kRiseClear of its FWHM above the window's first
// channel and weaker than kStepSignificance whose counts do not fall as a
// line's must is the corner too, whatever its width: a line's counts fall
// from its top (their mean over kRiseTop of its FWHM to either side) to its
// upper flank (their mean from kRiseFlankNear to kRiseFlankFar of its FWHM
// above it) by what its fitted Gaussian falls from its top to that flank's
// middle. Where they fall by less than kRiseFall of that, staying level or
// rising into the line above, the component is the level continuum at the
// start that the region's background, bent down beneath that line, leaves
// standing (Eu-152's 121.78 keV Compton continuum below the 40 keV X-rays,
// Ba-133's 81 keV continuum below the 31 keV X-ray, Th-232's below 77 keV):
// dropped, the other members keeping their fit. Both means leave out the
// window's first channel, which a soft threshold leaves short; a component
// held within half a channel of it is a cut line's upper flank and is not
// judged.

#include "platform/marnok/fwhm_curve.h"
#include "platform/marnok/search_region.h"

#include <cstdint>
#include <vector>

namespace marnok::detail {

constexpr double kRiseClear = 1.0, kRiseWidth = 0.25;
constexpr double kRiseTop = 0.25, kRiseFlankNear = 0.5, kRiseFlankFar = 1.0, kRiseFall = 0.25;

// Drops from every region the rise's corner, as above; lo: the window's
// start, where the counts have risen; sensitivity: the significance a peak
// needs.
void dropOnRise(const int32_t* spectrum, int lo, const FwhmCurve& curve, double sensitivity, std::vector<Region>& regions);

} // namespace marnok::detail
