// Blends in the energy calibration: a line unresolved 0.8-0.9 FWHM beside
// a stronger one, fitted as one peak with it, shows in the counts as a
// companion that one more Gaussian takes up (peak_blend.h); a lone line,
// with or without counting noise, a width curve a little off or a resolved
// neighbour, shows none. The calibration holds such a blend by its pull and
// does not bend its curve through it: a scintillator's Ba-133 table
// 81 / 302.85 / 356.01 keV, where 302.85 keV is one peak with 276.4 keV.

#include "platform/marnok/eng_calib.h"
#include "platform/marnok/gaussian.h"
#include "platform/marnok/marnok.h"
#include "platform/marnok/peak_blend.h"
#include "platform/marnok/peak_fit.h"
#include "platform/marnok/peak_search.h"
#include "tests/platform/model_counts.h"
#include "tests/platform/peak_find_fixture.h"
#include "tests/platform/synthetic_spectra.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace marnok::detail;
using marnok::kFwhmPerSigma;

constexpr double kCentre = 1000, kSigma = 12; // a scintillator's peak, channels

// One Gaussian fitted over the lines as the search fits a peak it does not
// resolve (+-3.5 widths of the line, one shared width scale).
BlendPeak foundAs(const std::vector<int32_t>& s, double at)
{
    FitSpec spec = regionAround(at - 3.5 * kSigma, at + 3.5 * kSigma, 20, 8000, kSigma);
    spec.kMin = 0.9;
    spec.kMax = 1.4;
    const FitResult r = fitPeaks(s.data(), spec, {{at, 0, kSigma}});
    EXPECT_TRUE(r.ok);
    return {r.components.at(0).position, r.components.at(0).area, kFwhmPerSigma * r.components.at(0).width};
}

FwhmCurve flatCurve(double sigma)
{
    FwhmCurve c;
    c.p = std::pow(kFwhmPerSigma * sigma, 2);
    return c;
}

TEST(PeakBlend, CompanionWithinAFwhmPullsByItsShareTimesItsDistance)
{
    struct Case {
        const char* name;
        double share, apart; // companion's area against the line's; its distance in widths, signed
        bool noise;
        double curveSigma; // the width curve's, channels
        double neighbour;  // a resolved line this many widths above, found as a peak of its own (0: none)
        bool blend;
    } cases[] = {
        {"276.4 keV below 302.85 keV in NaI (1 : 2.6, 0.86 FWHM)", 0.39, -2.03, false, kSigma, 0, true},
        {"the same with counting noise", 0.39, -2.03, true, kSigma, 0, true},
        {"383.85 keV above 356.01 keV (1 : 8, 0.88 FWHM)", 0.13, 2.07, true, kSigma, 0, true},
        {"a lone line", 0, 0, false, kSigma, 0, false},
        {"a lone line with counting noise", 0, 0, true, kSigma, 0, false},
        {"a lone line, the curve 7 % narrow", 0, 0, true, 0.93 * kSigma, 0, false},
        {"a lone line with one two FWHM above", 0, 0, true, kSigma, 4.7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double area = 3e5;
        std::vector<FitComponent> lines = {{kCentre, area, kSigma}};
        if (c.share > 0)
            lines.push_back({kCentre + c.apart * kSigma, c.share * area, kSigma});
        if (c.neighbour > 0)
            lines.push_back({kCentre + c.neighbour * kSigma, area, kSigma});
        std::vector<int32_t> s = modeltest::modelCounts(200, lines, -0.05, kCentre);
        if (c.noise)
            s = synth::counted(std::vector<double>(s.begin(), s.end()), 11);
        // The blend is found as one peak at its centroid; the neighbour as its own.
        const double centroid = kCentre + c.share * c.apart * kSigma / (1 + c.share);
        std::vector<BlendPeak> found = {foundAs(s, centroid)};
        if (c.neighbour > 0)
            found.push_back(foundAs(s, kCentre + c.neighbour * kSigma));
        const double pull = blendPull(s.data(), 20, 8000, found, 0, flatCurve(c.curveSigma));
        if (!c.blend) {
            EXPECT_EQ(pull, 0.0);
            continue;
        }
        // share x distance of the pair, in channels
        const double expected = c.share / (1 + c.share) * std::fabs(c.apart) * kSigma;
        EXPECT_NEAR(pull, expected, 0.25 * expected);
    }
}

// A scintillator's Ba-133 lines on a flat continuum, 2048 channels at
// 0.35 keV per channel (FWHM 14 keV at 81 keV, 29 at 302.85, 31.5 at
// 356.01), E = gain ch + bend ch^2, with 276.4 keV beside 302.85 keV or
// not; and the peaks found as the search finds them on such spectra: 81 keV
// alone, 302.85 keV (with 276.4 keV, one peak at their centroid) and
// 356.01 keV as one region of two members of one shared width scale.
struct Ba133 {
    double gain = 0.35, bend = 0;
    std::vector<int32_t> counts;
    SearchResult found;
    double channelOf(double e) const
    {
        return bend == 0 ? e / gain : (-gain + std::sqrt(gain * gain + 4 * bend * e)) / (2 * bend);
    }
};

Ba133 ba133Lines(double bend, bool companion)
{
    Ba133 t;
    t.bend = bend;
    // The detector's FWHM^2 = 2.25 E + 0.0015 E^2 keV^2, in channels.
    t.found.curve.p = 0;
    t.found.curve.q = 2.25 / t.gain;
    t.found.curve.r = 0.0015;
    auto sigmaAt = [&](double ch) { return t.found.curve.at(ch) / kFwhmPerSigma; };
    const double c81 = t.channelOf(81.0), c302 = t.channelOf(302.85), c356 = t.channelOf(356.01);
    std::vector<FitComponent> lines = {{c81, 3e5, sigmaAt(c81)}, {c302, 1e5, sigmaAt(c302)}, {c356, 3e5, sigmaAt(c356)}};
    double blend = c302;
    if (companion) {
        const double c276 = t.channelOf(276.4);
        lines.push_back({c276, 0.39e5, sigmaAt(c276)});
        blend = (c302 + 0.39 * c276) / 1.39;
    }
    std::vector<double> mean(8192, 0.0);
    const std::vector<int32_t> m = modeltest::modelCounts(60, lines);
    std::copy(m.begin(), m.begin() + 2040, mean.begin());
    t.counts = synth::counted(mean, 5);
    auto fit = [&](double from, double to, const std::vector<double>& at) {
        FitSpec spec = regionAround(from, to, 20, 2042, sigmaAt(at.front()));
        spec.kMin = 0.9;
        spec.kMax = 1.4;
        std::vector<FitComponent> start;
        for (double x : at)
            start.push_back({x, 0, sigmaAt(x)});
        const FitResult r = fitPeaks(t.counts.data(), spec, start);
        EXPECT_TRUE(r.ok);
        for (std::size_t i = 0; i < r.components.size(); ++i) {
            FoundPeak pk;
            pk.position = r.components[i].position;
            pk.positionSigma = r.positionSigma[i];
            pk.net = r.components[i].area;
            pk.netSigma = r.areaSigma[i];
            pk.significance = r.significance(i);
            pk.fwhm = kFwhmPerSigma * r.components[i].width;
            pk.multiplet = int(at.size()) - 1;
            t.found.peaks.push_back(pk);
        }
    };
    fit(c81 - 3.5 * sigmaAt(c81), c81 + 3.5 * sigmaAt(c81), {c81});
    fit(blend - 3.5 * sigmaAt(blend), c356 + 3.5 * sigmaAt(c356), {blend, c356});
    return t;
}

TEST(PeakBlend, CalibrationDoesNotBendItsCurveThroughABlend)
{
    struct Case {
        const char* name;
        double bend;    // keV per channel squared
        bool companion; // 276.4 keV beside 302.85 keV
    } cases[] = {
        // A quadratic through the three points would interpolate the
        // blend's position: 302.85 keV placed as far off as the blend pulls
        // it, and 356.01 keV dragged the other way.
        {"302.85 keV one peak with 276.4 keV, a straight detector", 0, true},
        // Three lone lines show the bend (2 keV at 302.85 keV against the
        // chord through the others), and the quadratic follows it.
        {"three lone lines on a bent detector", 2e-5, false},
    };
    const float table[3] = {81.0f, 302.85f, 356.01f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ba133 t = ba133Lines(c.bend, c.companion);
        ASSERT_EQ(t.found.peaks.size(), 3u);
        float k[3] = {0, 0, 0};
        ASSERT_EQ(calibrateFromPeaks(t.counts.data(), peaktest::calibrationParams(2048), table, 3, t.found, k), 0);
        // Within 0.5 %; the blend's line is placed by the trusted lines
        // beside it, within 0.25 % (the quadratic through the blend put it
        // 1.6 keV, 0.52 %, high).
        for (float e : table) {
            const double ch = t.channelOf(e);
            const double tolerance = (c.companion && e == 302.85f ? 0.0025 : 0.005) * e;
            EXPECT_NEAR((double(k[0]) * ch + k[1]) * ch + k[2], e, tolerance) << e << " keV";
        }
    }
}

} // namespace
