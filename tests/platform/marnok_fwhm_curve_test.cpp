// The peak search's FWHM curve: learnt from singlet widths it follows a
// germanium detector (sqrt with an offset) and a scintillator (nearly in
// proportion to the channel at the top) across the whole window, leaves
// bumps and doublets out, and on realistic scintillator Th-232 spectra it
// holds the width of the 2614 keV peak, which the search then finds.

#include "platform/marnok/fwhm_curve.h"
#include "platform/marnok/peak_search.h"
#include "tests/platform/gamma_spectra.h"
#include "tests/platform/peak_find_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace gammasim;
using marnok::detail::CurvePoint;
using marnok::detail::FwhmCurve;
using marnok::detail::learnFwhmCurve;

// FWHM^2 = p + q x + r x^2 at x.
double widthOf(double p, double q, double r, double x) { return std::sqrt(p + q * x + r * x * x); }

struct CurveCase {
    const char* name;
    double p, q, r;                                // the detector's true curve
    std::vector<std::pair<double, double>> points; // channel, significance
    std::vector<std::pair<double, double>> wrong;  // channel, factor on the true width (bumps, doublets)
    double lowest, checkTo;                        // the curve must hold from lowest to checkTo
};

class CurveFromSinglets : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveFromSinglets, HoldsAcrossTheWindow)
{
    const CurveCase& c = GetParam();
    std::vector<CurvePoint> pts;
    // The widths scatter by +-2 % as fitted widths do.
    double wobble = 0.02;
    for (const auto& [x, z] : c.points) {
        pts.push_back({x, widthOf(c.p, c.q, c.r, x) * (1 + wobble), z});
        wobble = -wobble;
    }
    for (const auto& [x, factor] : c.wrong)
        pts.push_back({x, widthOf(c.p, c.q, c.r, x) * factor, 40});
    const FwhmCurve k = learnFwhmCurve(pts, 5, c.lowest);
    EXPECT_GE(k.q, 0);
    EXPECT_GE(k.r, 0);
    for (double x = c.lowest; x <= c.checkTo; x += (c.checkTo - c.lowest) / 16) {
        const double truth = widthOf(c.p, c.q, c.r, x);
        EXPECT_NEAR(k.at(x) / truth, 1.0, 0.05) << "at channel " << x << ": " << k.at(x) << " against " << truth;
    }
}

const CurveCase kCurveCases[] = {
    // A scintillator of 2048 channels, 2.3 keV per channel (Th-232): the
    // most significant singlet is low (238 keV), most singlets are low, one
    // strong one sits at 2614 keV; a sqrt curve through the low ones is 40 %
    // narrow there.
    {"scintillator_strong_line_at_the_top",
     0, 0.98, 1.5e-3,
     {{33, 25}, {38, 30}, {97, 260}, {140, 30}, {247, 120}, {390, 90}, {1123, 137}},
     {},
     20, 2040},
    // The same detector with a backscatter bump (2.5 times wider) and an
    // unresolved doublet (1.4 times wider) among the singlets.
    {"scintillator_with_a_bump_and_a_doublet",
     0, 0.98, 1.5e-3,
     {{33, 25}, {38, 30}, {97, 260}, {140, 30}, {247, 120}, {390, 90}, {1123, 137}},
     {{80, 2.5}, {600, 1.4}},
     20, 2040},
    // Germanium, 8192 channels at 0.2 keV: noise and statistics, no square
    // term; the curve must not bend above its highest singlet.
    {"germanium_extrapolated_above_its_singlets",
     20.25, 0.0091, 0,
     {{300, 40}, {600, 200}, {1800, 60}, {3300, 25}, {5900, 150}, {6600, 130}},
     {{1200, 1.5}},
     300, 8190},
    // Same-width peaks (a synthetic spectrum or a narrow window): flat.
    {"flat", 36, 0, 0, {{200, 30}, {500, 50}, {900, 20}}, {}, 20, 1000},
};

INSTANTIATE_TEST_SUITE_P(Detectors, CurveFromSinglets, ::testing::ValuesIn(kCurveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CurveFromSinglets, FewSingletsFallBack)
{
    // None: the estimated FWHM everywhere.
    const FwhmCurve none = learnFwhmCurve({}, 7, 20);
    EXPECT_DOUBLE_EQ(none.at(30), 7);
    EXPECT_DOUBLE_EQ(none.at(3000), 7);
    // One: as sqrt(x) through it.
    const FwhmCurve one = learnFwhmCurve({{400, 10, 50}}, 5, 20);
    EXPECT_NEAR(one.at(400), 10, 1e-9);
    EXPECT_NEAR(one.at(1600), 20, 1e-9);
    // Widths that narrow with energy: no detector does that; the curve
    // stays flat rather than falling.
    const FwhmCurve down = learnFwhmCurve({{100, 12, 50}, {400, 10, 50}, {900, 8, 50}}, 5, 20);
    EXPECT_GE(down.at(2000), down.at(100));
}

// Singlets as the first pass fits them on scintillator and germanium
// spectra, with the broad ones a curve must not follow: a backscatter bump
// and a Compton maximum as broad as the photopeaks above them in channels.
// The curve there must stay well below the bump's width (the bump, fitted
// over its whole extent, then shows twice the curve's width or more), while
// it holds the photopeaks and the narrower lines. A pulser's peak, narrower
// than the detector, above them all must not take the photopeaks out.
struct BroadCase {
    const char* name;
    std::vector<CurvePoint> points;
    double lowest;
    double bumpAt, bumpFwhm;                   // the broad singlet (none at 0)
    std::vector<std::pair<double, double>> lines; // channel, FWHM it must hold within 15 %
};

class CurveLeavesBumpsOut : public ::testing::TestWithParam<BroadCase> {};

TEST_P(CurveLeavesBumpsOut, BroadSingletsGiveItNoPoint)
{
    const BroadCase& c = GetParam();
    const FwhmCurve curve = learnFwhmCurve(c.points, 5, c.lowest);
    if (c.bumpAt > 0)
        EXPECT_LT(curve.at(c.bumpAt), c.bumpFwhm / 1.5);
    for (const auto& [x, fwhm] : c.lines)
        EXPECT_NEAR(curve.at(x) / fwhm, 1.0, 0.15) << "at channel " << x;
}

const BroadCase kBroadCases[] = {
    // NaI Co-60, 1024 channels: the 1173 and 1332 keV peaks, the bump at
    // 212 keV as broad as they are, the 511 keV line narrower between them,
    // the Compton maximum. A flat curve would gather the bump.
    {"nai_co60",
     {{304.7, 15.69, 191.3}, {346.4, 17.6, 219.7}, {54.9, 15.32, 74.4}, {132.8, 8.97, 18.4}, {239.6, 23.26, 31.3}},
     19,
     54.9,
     15.32,
     {{304.7, 15.69}, {346.4, 17.6}}},
    // NaI Cs-137: the 662 keV peak, the lead X-rays narrow below, the
    // Compton maximum and the bump about as broad as the photopeak.
    {"nai_cs137", {{217.8, 14.42, 275.3}, {26.3, 6.77, 8.4}, {149.0, 19.39, 43.5}, {62.4, 16.26, 32.8}}, 17, 62.4, 16.26,
     {{217.8, 14.42}, {26.3, 6.77}}},
    // NaI Cs-137, 1024 channels: the Compton maximum and the bump a little
    // broader than the photopeak above them, nothing else; a flat curve
    // through the photopeak would gather both.
    {"nai1024_cs137_flat", {{178.7, 12.25, 274.3}, {123.1, 13.80, 27.2}, {50.2, 14.38, 28.2}}, 12, 50.2, 14.38,
     {{178.7, 12.25}}},
    // Germanium Co-60 with a pulser at the top, half as broad as the
    // photopeaks.
    {"ge_co60_pulser_above",
     {{301.7, 3.31, 9.3}, {1729.3, 6.49, 12.2}, {3896.8, 6.04, 137.4}, {4418.2, 6.31, 131.5}, {7500, 3.1, 60}},
     39,
     0,
     0,
     {{3896.8, 6.04}, {4418.2, 6.31}}},
};

INSTANTIATE_TEST_SUITE_P(Spectra, CurveLeavesBumpsOut, ::testing::ValuesIn(kBroadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Realistic scintillator Th-232 spectra, as the calibration sees them: a
// random detector, the source at a random strength, the room's background.
struct Th232Case {
    const char* name;
    int channels;
    double minFound; // share of the seeds whose 2614 keV peak is found
    double minHeld;  // share whose curve is within 15 % of its width there
};

class ScintillatorTopLine : public ::testing::TestWithParam<Th232Case> {};

TEST_P(ScintillatorTopLine, CurveFollowsTheWidthAndThePeakIsFound)
{
    const Th232Case& c = GetParam();
    constexpr int kSeeds = 100;
    int found = 0, widthHeld = 0, eligible = 0;
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        Detector d;
        const Spectrum s = calibrationSpectrum(th232(), Kind::Scintillation, c.channels, seed, d);
        const double ch = d.channelOf(2614.51), truth = d.fwhmChannels(2614.51);
        if (ch + 3 * truth > c.channels - 6)
            continue;
        ++eligible;

        peaktest::Search q;
        q.channels = c.channels;
        q.stop = c.channels - 6;
        const marnok::PeakFindRecord r = peaktest::find(s.counts, q);
        bool hit = false;
        for (double p : peaktest::positions(r))
            hit = hit || std::fabs(p - ch) <= 0.25 * truth;
        found += hit ? 1 : 0;

        marnok::PeakFindParams params = peaktest::recordFor(q).params;
        const marnok::detail::SearchResult sr = marnok::detail::searchPeaks(s.counts.data(), params);
        const double at = sr.curve.at(ch);
        const bool held = std::fabs(at / truth - 1) <= 0.15;
        widthHeld += held ? 1 : 0;
        if ((!hit || !held) && std::getenv("CURVE_SHOW"))
            std::printf("  %s seed %u: 2614 keV at %.1f, true FWHM %.1f, curve %.1f, %s\n", c.name, seed, ch, truth,
                        at, hit ? "found" : "missed");
    }
    std::printf("[ top line ] %s: %d spectra, 2614 keV found in %d, curve within 15 %% of its width in %d\n", c.name,
                eligible, found, widthHeld);
    ASSERT_GT(eligible, 50);
    EXPECT_GE(found, c.minFound * eligible);
    EXPECT_GE(widthHeld, c.minHeld * eligible);
}

const Th232Case kTh232Cases[] = {
    {"nai2048", 2048, 0.99, 0.96},
    {"nai1024", 1024, 0.99, 0.96},
};

INSTANTIATE_TEST_SUITE_P(Th232, ScintillatorTopLine, ::testing::ValuesIn(kTh232Cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
