#pragma once
// Whether a fitted peak is a blend, for the energy calibration: an
// unresolved line beside it that the counts themselves show.
//
// The search keeps a further member of a region only where its residual is
// largest and the members stay apart; a line 0.8-0.9 FWHM beside a stronger
// one (Ba-133's 276.4 keV beside 302.85 keV in a scintillator, a third of
// its counts) is then fitted as one peak with it, its position pulled
// towards the weaker line (the pair's centroid lies share x distance, 7 keV,
// from the line; the fitted peak 1.3-3.8 keV, its top 0.5-3.8 keV).
//
//   window      the peak's position +- (kRegionSigmas of its widths +
//               kBlendReach of its FWHM), inside the search window, on a
//               straight line (a parabola beyond 14 widths), as the
//               search's regions (peak_fit.h);
//   peaks       every found peak whose position lies within three of its
//               widths of the window, started where the search left it,
//               each of the curve's width times one shared scale
//               (kRegionScaleMin..Max), all fitted afresh;
//   companion   one more Gaussian started kBlendStart FWHM below the peak,
//               and in a second fit above it. It stands when the better of
//               the two lowers the deviance by kAddDeviance (a chance gain of
//               that size has p < 1e-3 for its two parameters), its area is
//               positive with net / error at least kAddSignificance, it ends
//               within kBlendReach FWHM of the peak and the peak stays
//               within half a FWHM of where it was: the tests a region's
//               further member passes, the distance between them aside;
//   pull        of the companion that stands: its share of the pair's counts
//               times its distance from the peak, in channels: how far the
//               pair's centroid lies from the peak, the most a single
//               Gaussian fitted through the pair sits towards the companion
//               (its top, peak_top.h, by about that times exp(-d^2 / 2), d
//               in widths, where its sidebands lie clear of the companion).
// A peak whose window cannot be fitted, or with no companion that stands,
// is no blend (pull 0).

#include "platform/marnok/fwhm_curve.h"
#include "platform/marnok/peak_fit.h"

#include <cstdint>
#include <vector>

namespace marnok::detail {

constexpr double kBlendReach = 1.2;
constexpr double kBlendStart = 0.9;

struct BlendPeak {
    double position = 0; // channel
    double area = 0;     // net counts
    double fwhm = 0;     // channels, as fitted
};

// The pull (channels, >= 0) of the companion that the counts of lo..hi show
// beside peaks[index]; 0 when none stands.
double blendPull(const int32_t* spectrum, int lo, int hi, const std::vector<BlendPeak>& peaks, std::size_t index,
                 const FwhmCurve& curve);

} // namespace marnok::detail
