#pragma once
// The counts' own word on a fitted peak, for the peak search: its net area
// taken from the counts around it, without the fit's background.
//
//   peak range  P, the channels position +- 1.5 FWHM (its ROI before
//               neighbours share edges), N channels;
//   sidebands   L and R, the next max(3, 1.5 FWHM) channels beyond P on
//               either side; a side with fewer than two channels inside the
//               search window is left out; without R the peak is not judged
//               (held): L alone stands above the continuum under the peak,
//               since a spectrum falls with energy, and would take a true
//               peak's net away (a broad scintillator line at the top of
//               the window);
//   counts      each channel less the fitted peaks of every other component
//               (neighbours, other regions), so a sideband on a neighbour
//               keeps only its background;
//   cut flank   a peak just beyond the window's start or end is in no fit,
//               and its flank reaches into the window: a sideband on it is
//               not background and stands far above the continuum under
//               the peak. A lower sideband that begins less than one
//               sideband length above the window's start (an upper one that
//               ends less than one below its end) is tested while both
//               sidebands are there: it bends up when its own least-squares
//               slope rises away from the peak more steeply than the line
//               through both sidebands' means, by more than kBendSigmas of
//               the difference's error (Poisson, from the raw counts). A
//               straight background does not bend; the flank of a peak
//               (convex) does by many errors, and so may a strongly curved
//               continuum. A bending sideband of more than three channels
//               is cut to its inner half (at least three channels, those
//               nearest the peak) and tested again, until it no longer
//               bends: the background is taken nearer the peak, where the
//               flank has fallen. It is never left out: the other sideband
//               alone would judge a step as a peak (a Compton edge just
//               above a cut-off X-ray peak, its lower sideband on the
//               X-ray's flank, the upper one below the step). Sidebands
//               away from the window's edges are not tested: a neighbour
//               there is the fit's to find, and a fitted one is taken away
//               above;
//   background  the straight line through the mean of each sideband at its
//               middle, summed over P (one sideband: its mean, flat);
//               given a region's fit (a close pair judged within its
//               window, unheld_peaks.h), that fit's background is
//               taken away from every channel first, and the line laid on
//               its shape corrects only its level and tilt;
//   net         the counts summed over P less that background; its variance
//               the raw counts of P plus the background's, from the raw
//               counts of the sidebands (Poisson).
//
// A fit can make a peak the counts do not hold: a background line settled
// by the channels on one side of a peak runs under a +1 sigma wobble beside
// a dip and gives it several times the net the counts hold. The fit and
// this estimate measure the same net, the fit with the smaller error (the
// counts' variance takes in the fit's, so the difference of the two varies
// less than the counts' net does): a true peak's fitted net exceeds the
// counts' by kHeldSigmas of the counts' error in fewer than one peak of a
// thousand.
// A strong peak's fitted net may be off by a few percent (its width held to
// the detector's curve) and so by many such errors; a peak is therefore
// held while the counts give at least kHeldShare of its fitted net, far
// beyond such a bias and far above what a misfitted background makes of a
// wobble. Not held: the counts' net is below kHeldShare of the fitted net
// and below it by more than kHeldSigmas of its error.

#include "platform/marnok/peak_fit.h"

#include <cstdint>
#include <vector>

namespace marnok::detail {

constexpr double kHeldSigmas = 3.0;
constexpr double kHeldShare = 0.5;
// The peak range reaches this many FWHM to either side of a peak.
constexpr double kHeldRoi = 1.5;
// A straight sideband bends by chance in fewer than one of 30000; a false
// bend costs only a shorter sideband.
constexpr double kBendSigmas = 4.0;

struct CountsNet {
    bool judged = false; // false: no sideband inside the window
    double net = 0;      // counts
    double sigma = 0;    // its error, counts
};

// The counts' net of the Gaussian `peak` (position, width = its standard
// deviation in channels) within the search window lo..hi; `others` are the
// other fitted components, taken away first.
CountsNet countsNet(const int32_t* spectrum, int lo, int hi, const FitComponent& peak,
                    const std::vector<FitComponent>& others);

// The same over the peak range from..to (channels, within the window) in
// place of the position +- 1.5 FWHM; the sidebands keep their length. With
// `continuum`, that fit's background is taken away first as well, so the
// straight line through the sidebands is laid on its shape.
CountsNet countsNet(const int32_t* spectrum, int lo, int hi, const FitComponent& peak,
                    const std::vector<FitComponent>& others, double from, double to,
                    const FitResult* continuum = nullptr);

// Whether the window's start lo leaves `peak` no lower sideband (fewer than
// two channels between lo and its peak range): the counts judge it by the
// upper sideband alone, a level that a continuum falling with energy, or
// dropping at an edge above the peak, holds below the counts under it.
bool judgedFromAbove(int lo, const FitComponent& peak);

// Whether a judged net `c` holds a fitted net area `area`, as above.
bool netHolds(const CountsNet& c, double area);

// Whether the counts hold `peak` with its fitted net area (peak.area), as
// above. A peak the counts cannot judge (no sideband) is held.
bool countsHold(const int32_t* spectrum, int lo, int hi, const FitComponent& peak,
                const std::vector<FitComponent>& others);
bool countsHold(const int32_t* spectrum, int lo, int hi, const FitComponent& peak,
                const std::vector<FitComponent>& others, double from, double to,
                const FitResult* continuum = nullptr);

} // namespace marnok::detail
