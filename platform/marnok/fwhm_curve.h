#pragma once
// The peak search's FWHM curve in channels and how it is learnt from the
// widths of clear singlets (the rule is step 2 of peak_search.h).
//
// A detector's resolution adds in quadrature: electronic noise (constant),
// counting statistics (grows with the energy) and, in a scintillator, a
// term that grows with the energy squared (non-uniform light collection).
// With the channel x an affine function of the energy the curve is
//     FWHM(x)^2 = p + q x + r x^2,   q >= 0, r >= 0,
// so a germanium detector's width follows sqrt(x) with an offset and a
// scintillator's grows nearly in proportion to x at the top of its
// spectrum. The search keeps the simpler a sqrt(x) + b wherever it holds
// every strong singlet, and takes this form where it does not.
//
// A line is never broader than one above it, so a singlet that is gives
// the curve no point: broader by kCurveBroadened than any singlet above it
// (a backscatter bump, a Compton maximum, lines unresolved), or, below the
// most significant singlet when that is strong, broader than it by one
// error of both widths (a scintillator's bump and Compton maximum are
// about as broad in channels as the photopeak above them).

#include <cmath>
#include <algorithm>
#include <utility>
#include <vector>

namespace marnok::detail {

// Relative agreement of a singlet's width with a curve.
constexpr double kCurveAgreement = 0.15;
// A singlet narrower than a curve by more than this share of it speaks
// against the curve (a line is never narrower than the detector).
constexpr double kCurveBelied = 0.3;
// A singlet this many times broader than one above it is broadened; the
// one above must be kCurveWitnessWidth channels wide at least (a spike of a
// channel or two is no line).
constexpr double kCurveBroadened = 1.5, kCurveWitnessWidth = 2.0;
// The relative error of a fitted width that no significance removes (line
// shapes, unresolved neighbours, the background's shape).
constexpr double kCurveWidthFloor = 0.03;
// A further term of the curve is kept when it lowers the weighted sum of
// squares by at least this much.
constexpr double kCurveTermGain = 9.0;

// Strong singlets that the a sqrt(x) + b curve must agree with to be kept.
constexpr double kCurveStrongSignificance = 50.0;

struct FwhmCurve {
    double p = 1, q = 0, r = 0; // FWHM^2 = p + q x + r x^2, channels
    bool rootForm = false;      // FWHM = a sqrt(x) + b instead
    double a = 0, b = 1;
    double at(double ch) const
    {
        const double x = std::max(ch, 0.0);
        if (rootForm)
            return std::max(a * std::sqrt(x) + b, 0.5);
        return std::max(std::sqrt(std::max(p + (q + r * x) * x, 0.0)), 0.5);
    }
};

struct CurvePoint {
    double x;            // channel of the singlet
    double fwhm;         // its fitted FWHM, channels
    double significance; // its net / error
};

// The curve through the points (step 2 of peak_search.h): none gives the
// estimated FWHM everywhere; the curve is at least a channel wide from
// `lowest` (the window's start) on.
FwhmCurve learnFwhmCurve(const std::vector<CurvePoint>& pts, double estimated, double lowest);

} // namespace marnok::detail
