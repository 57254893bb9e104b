#pragma once
// The top of a fitted peak, for the energy calibration: its position taken
// again from the channels near its maximum alone.
//
// A weak line that lies unresolved beside a peak (a scintillator's 81 keV
// peak takes in 79.6 keV and the shield's lead K X-rays, 75.0 and 84.9 keV,
// within half a FWHM) moves a Gaussian fitted over the whole peak to the
// centroid of the blend. The top of the blend lies nearer the strong line:
// a companion of share f at d widths pulls the centroid by f d, the maximum
// only by f d exp(-d^2 / 2), less the farther it lies.
//
//   background  through the mean counts of the two sidebands
//               kTopSidebandNear..kTopSidebandFar widths beyond the fitted
//               position, every fitted peak taken away (its own tails too);
//               both sidebands must lie inside the window. Between them the
//               counts differ by the continuum's slope and by the peak's own
//               step (a photopeak's scatter before the crystal leaves a shelf
//               below it that ends with the peak's shape: the share of its
//               counts above x, erfc((x - position) / (width sqrt 2)) / 2);
//               two sidebands cannot tell the two apart. The background is
//               kTopStepShare of the step through the two means plus the
//               rest of the straight line through them: a step of share t of
//               the peak's height moves the top by about -0.3 t widths under
//               a straight line, -0.15 t under this mean; a straight slope
//               whose level falls by D across the sidebands (no step) moves
//               it by about +0.15 D / height widths (+0.3 under the step
//               alone). A scintillator's 81 keV Ba-133 peak on its step: its
//               top 0.10 keV low under a straight line, 0.05 under the mean;
//   top         the channels within kTopWidths widths of the position; net
//               counts y = counts - background - the other fitted peaks;
//   fit         ln y = a + b u + c u^2, u = (x - centre) / width, weighted
//               least squares with weights y^2 / counts (the variance of ln y
//               under Poisson counts); the top is at u = -b / (2c), c < 0.
//               Centred on the new top and fitted again, kTopRounds in all;
//   error       of the top from the fit's covariance, at least the fitted
//               position's error.
// Refused (the fitted position stands): fewer than kTopMinChannels channels
// of positive net counts, no maximum (c >= 0), or a top more than
// kTopMaxShift widths from the fitted position.

#include "platform/marnok/peak_fit.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace marnok::detail {

constexpr double kTopWidths = 1.5;
constexpr double kTopSidebandNear = 2.5, kTopSidebandFar = 3.5;
constexpr double kTopStepShare = 0.5;
constexpr int kTopRounds = 3;
constexpr int kTopMinChannels = 5;
constexpr double kTopMaxShift = 0.5;

struct PeakTop {
    double position = 0; // channel
    double sigma = 0;    // its error, channels
};

// The top of peaks[index] (position, net area, width = its standard
// deviation in channels) among the fitted peaks of the search window lo..hi;
// positionSigma is the fit's error of its position.
std::optional<PeakTop> peakTop(const int32_t* spectrum, int lo, int hi, const std::vector<FitComponent>& peaks,
                               std::size_t index, double positionSigma);

} // namespace marnok::detail
