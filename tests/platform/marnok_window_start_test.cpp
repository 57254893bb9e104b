// Where the search window starts. A window that begins below the
// discriminator starts where the counts have risen, also when its first
// channel holds a stray count of the discriminator's soft threshold, and
// what lies at that start is no line unless its counts place it.
//
// A search window whose start cuts the counts: a line a channel or two
// above the start is no candidate (none may touch the window's edge) and no
// fit takes it up, so the sideband that judges a region's step must not lie
// on it. NaI, 1024 channels, the room's background (seed 22 of the
// realistic calibration runs): the 186 keV line sits at channel 22, and
// with the window from channel 20 the lower sideband of the 238-352 keV
// region lay on it; the region stood as a step of like-height members and
// was dropped whole, and Peak Find lost the 609 keV line with it. From
// channel 25 on (the sideband left out) all were found.

#include "platform/marnok/marnok.h"
#include "platform/marnok/peak_search.h"
#include "tests/platform/gamma_spectra.h"
#include "tests/platform/peak_find_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace gammasim;

bool foundNear(const std::vector<double>& positions, const Detector& d, double keV)
{
    for (double p : positions)
        if (std::fabs(p - d.channelOf(keV)) <= 0.25 * d.fwhmChannels(keV))
            return true;
    return false;
}

TEST(WindowStart, LineAtTheStartLeavesTheRegionAboveIt)
{
    Detector d;
    const Spectrum s = calibrationSpectrum(naturalBackground(), Kind::Scintillation, 1024, 22, d);
    ASSERT_NEAR(d.channelOf(186.2), 22.3, 0.5);
    for (int start : {20, 21, 22, 23, 25}) {
        SCOPED_TRACE("start " + std::to_string(start));
        // Auto Calib's search.
        std::vector<double> calib;
        for (const auto& pk :
             marnok::detail::searchPeaks(s.counts.data(), peaktest::calibrationParams(1024, start), false).peaks)
            calib.push_back(pk.position);
        EXPECT_TRUE(foundNear(calib, d, 238.63));
        EXPECT_TRUE(foundNear(calib, d, 351.93));
        // Peak Find with the program's defaults but the start.
        peaktest::Search q;
        q.channels = 1024;
        q.start = start;
        q.stop = 1018;
        const std::vector<double> found = peaktest::positions(peaktest::find(s.counts, q));
        for (double e : {238.63, 351.93, 609.31, 1460.82})
            EXPECT_TRUE(foundNear(found, d, e)) << e << " keV";
    }
}

// Scintillators whose discriminator at channel 8 leaves one count in
// channel 5, the window's start (the realistic edge-count runs: Th-232 and
// the background at 2048 channels, Eu-152 at 1024). Searched with that
// count, the window took in the discriminator's rise and reported its corner
// as a line (25.6, 47.5 and 24.8 keV); the count taken away, the search
// starts past the rise. It must find the same peaks either way.
TEST(WindowStart, StrayCountBelowTheDiscriminatorChangesNothing)
{
    const struct {
        const char* what;
        int channels;
        Source (*source)();
        double top;
        uint32_t seed;
    } rows[] = {
        {"NaI 2048 Th-232", 2048, &th232, 2614.51, 23},
        {"NaI 2048 background", 2048, &naturalBackground, 2614.51, 51},
        {"NaI 1024 Eu-152", 1024, &eu152, 1408.01, 23},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        std::mt19937 g(r.seed * 31u + 17u);
        const Detector d = randomDetector(Kind::Scintillation, r.channels, r.top, g);
        Spectrum s = roomSpectrum(d, r.source(), r.seed);
        ASSERT_EQ(d.discriminator, 8);
        ASSERT_EQ(s.counts[5], 1);
        ASSERT_EQ(s.counts[4], 0);
        const peaktest::Search q = peaktest::wholeSpectrum(r.channels);
        const std::vector<double> stray = peaktest::positions(peaktest::find(s.counts, q));
        s.counts[5] = 0;
        const std::vector<double> empty = peaktest::positions(peaktest::find(s.counts, q));
        ASSERT_EQ(stray.size(), empty.size());
        for (std::size_t i = 0; i < stray.size(); ++i)
            EXPECT_NEAR(stray[i], empty[i], 1e-3) << "peak " << i;
    }
}

// The spectrum of a realistic edge-count run (the NoEdges cases: a
// scintillator set for the source's top line, its room background).
Spectrum edgeCountRun(Source (*source)(), int channels, double top, uint32_t seed, Detector& d)
{
    std::mt19937 g(seed * 31u + 17u);
    d = randomDetector(Kind::Scintillation, channels, top, g);
    return roomSpectrum(d, source(), seed);
}

// Searched from channel 5, below the discriminator, the window starts on
// the channel where the counts have risen to half the level after it; with
// the threshold soft, that channel holds 80 % of it. Below Eu-152's 40 keV
// X-rays (and Th-232's 75-87 keV) the counts are a level continuum (121.78
// keV's Compton continuum, which ends under the X-rays), and a Gaussian of
// the curve's width at the start took the first channel's shortfall for a
// line of net / error 8-13 (19-23 keV; 50 keV). The X-rays above stay
// found, and so do the lines that sit on the discriminator, whose regions
// are judged the same way: Cs-137's 32 keV X-ray, and Th-232's 77 keV
// X-ray a channel above the start of its region (which begins a channel
// after the window's: a refit from the channel after that would cut into
// its top). Where the level counts run on into the X-ray, that refit still
// kept the Gaussian (net / error 8-15, 0.2-0.7 FWHM above the start): the
// counts that do not fall from it as its shape says now tell (21 of 25
// such peaks over 1000 Eu-152 runs per size were reported before).
TEST(WindowStart, CornerOfTheRiseIsNoLineALineThereStays)
{
    const struct {
        const char* what;
        Source (*source)();
        int channels;
        double top;
        uint32_t seed;
        double line; // keV: the lowest line, found; nothing reported below it
        bool corner; // a corner of the rise below it (else the line sits on it)
    } rows[] = {
        {"NaI 2048 Eu-152, corner fitted alone", &eu152, 2048, 1408.01, 1, 39.9, true},
        {"NaI 2048 Eu-152, corner fitted alone", &eu152, 2048, 1408.01, 31, 39.9, true},
        {"NaI 1024 Eu-152, corner beside the X-ray", &eu152, 1024, 1408.01, 23, 39.9, true},
        {"NaI 1024 Eu-152, corner beside the X-ray", &eu152, 1024, 1408.01, 25, 39.9, true},
        {"NaI 2048 Th-232, corner among the X-rays", &th232, 2048, 2614.51, 58, 77.11, true},
        {"NaI 2048 Eu-152, level counts rising into the X-ray", &eu152, 2048, 1408.01, 6, 39.9, true},
        {"NaI 2048 Eu-152, level counts rising into the X-ray", &eu152, 2048, 1408.01, 57, 39.9, true},
        {"NaI 2048 Eu-152, level counts rising into the X-ray", &eu152, 2048, 1408.01, 58, 39.9, true},
        {"NaI 1024 Eu-152, level counts rising into the X-ray", &eu152, 1024, 1408.01, 8, 39.9, true},
        {"NaI 1024 Eu-152, level counts rising into the X-ray", &eu152, 1024, 1408.01, 16, 39.9, true},
        {"NaI 2048 Th-232, level counts below the X-rays", &th232, 2048, 2614.51, 99, 77.11, true},
        {"NaI 2048 Cs-137, X-ray on the discriminator", &cs137, 2048, 1400, 39, 32.19, false},
        {"NaI 2048 Cs-137, X-ray on the discriminator", &cs137, 2048, 1400, 81, 32.19, false},
        {"NaI 1024 Cs-137, X-ray on the discriminator", &cs137, 1024, 1400, 30, 32.19, false},
        {"NaI 1024 Cs-137, X-ray on the discriminator", &cs137, 1024, 1400, 43, 32.19, false},
        {"NaI 2048 Th-232, X-ray on the discriminator", &th232, 2048, 2614.51, 200, 77.11, false},
        {"NaI 1024 Eu-152, X-ray on the discriminator, its top a channel above the start", &eu152, 1024, 1408.01, 743,
         45.4, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.what) + ", seed " + std::to_string(r.seed));
        Detector d;
        const Spectrum s = edgeCountRun(r.source, r.channels, r.top, r.seed, d);
        const peaktest::Search q = peaktest::wholeSpectrum(r.channels);
        const std::vector<double> found = peaktest::positions(peaktest::find(s.counts, q));
        const double at = d.channelOf(r.line), w = d.fwhmChannels(r.line);
        if (!r.corner)
            ASSERT_LT(at, d.discriminator + w); // the line sits on the discriminator
        EXPECT_TRUE(foundNear(found, d, r.line));
        for (double p : found)
            EXPECT_GE(p, at - w) << "a peak at channel " << p << " (" << d.energyAt(p) << " keV), the discriminator at "
                                 << d.discriminator;
    }
}

// Ba-133 in a scintillator: 81 keV's Compton continuum is level up to its
// edge at 19.5 keV and drops there, below the 31 / 35 keV X-rays. Where the
// discriminator starts the window just below that edge, the window shows
// the continuum's top and its drop; the region's Gaussian took them for a
// line of net / error 8-12 (16-17 keV, 0.5-1.3 FWHM above the start, where
// the window leaves its counts no lower sideband). The X-rays and the lines
// above stay found. So do the lines at the window's start that the same
// judgement must leave: X-rays the discriminator cuts (Cs-137's 32 keV, the
// lead X-rays, Th-232's 87 keV, Eu-152's 40 / 45 keV, whose fit at the curve's
// width misses their window by far), each reported within a FWHM, as are
// Ba-133's 81, 276.4, 302.85 and 356.01 keV. Beneath the X-rays (the
// region's lowest member, below a stronger one) the top needs a smaller
// margin of the break (seeds 66 and 628 kept it before); the lead X-ray
// alone at the start (Cs-137) and the upper of two lead X-rays at the start
// (Eu-152's 84.9 keV above 74.97 keV), which the break beats by as much,
// stay.
TEST(WindowStart, ContinuumTopBelowItsEdgeIsNoLineALineThereStays)
{
    auto withinFwhm = [](const std::vector<double>& positions, const Detector& d, double keV) {
        for (double p : positions)
            if (std::fabs(d.energyAt(p) - keV) < d.fwhmKeV(keV))
                return true;
        return false;
    };
    const struct {
        const char* what;
        Source (*source)();
        int channels;
        double top;
        uint32_t seed;
        double line;    // keV: found within a FWHM
        double clearTo; // keV: no peak reported from the window's start to here (0: no such check)
    } rows[] = {
        {"NaI 2048 Ba-133, 0.55 FWHM above the start", &ba133, 2048, 356.01, 86, 30.97, 24.0},
        {"NaI 2048 Ba-133, 0.66 FWHM above the start", &ba133, 2048, 356.01, 39, 30.97, 24.0},
        {"NaI 2048 Ba-133, 1.28 FWHM above the start", &ba133, 2048, 356.01, 19, 30.97, 24.0},
        {"NaI 1024 Ba-133, 1.11 FWHM above the start", &ba133, 1024, 356.01, 84, 30.97, 24.0},
        {"NaI 1024 Ba-133, 1.07 FWHM above the start", &ba133, 1024, 356.01, 55, 30.97, 24.0},
        {"NaI 1024 Ba-133, level counts rising into the X-ray", &ba133, 1024, 356.01, 98, 30.97, 24.0},
        {"NaI 1024 Ba-133, level counts rising into the X-ray", &ba133, 1024, 356.01, 113, 30.97, 24.0},
        {"NaI 2048 Ba-133, level counts rising into the X-ray", &ba133, 2048, 356.01, 85, 30.97, 24.0},
        {"NaI 2048 Ba-133, level counts rising into the X-ray", &ba133, 2048, 356.01, 467, 30.97, 24.0},
        {"NaI 2048 Ba-133, beneath the X-rays, 0.8 FWHM above the start", &ba133, 2048, 356.01, 66, 30.97, 24.0},
        {"NaI 1024 Ba-133, beneath the X-rays", &ba133, 1024, 356.01, 628, 30.97, 24.0},
        {"NaI 2048 Cs-137, X-rays at the start", &cs137, 2048, 1400, 813, 32.19, 0},
        {"NaI 1024 Cs-137, lead X-ray at the start", &cs137, 1024, 1400, 750, 74.97, 0},
        {"NaI 1024 Th-232, 87 keV X-ray at the start", &th232, 1024, 2614.51, 670, 87.3, 0},
        {"NaI 1024 Eu-152, X-rays at the start fitted at half their width", &eu152, 1024, 1408.01, 340, 45.4, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.what) + ", seed " + std::to_string(r.seed));
        Detector d;
        const Spectrum s = edgeCountRun(r.source, r.channels, r.top, r.seed, d);
        const std::vector<double> found =
            peaktest::positions(peaktest::find(s.counts, peaktest::wholeSpectrum(r.channels)));
        EXPECT_TRUE(withinFwhm(found, d, r.line)) << r.line << " keV";
        for (double p : found)
            EXPECT_FALSE(d.energyAt(p) < r.clearTo) << "a peak at " << d.energyAt(p) << " keV (channel " << p
                                                    << "), the discriminator at " << d.discriminator;
    }
    // Both lead X-ray peaks at the start stay, the K-alpha (74.97 keV) and
    // the K-beta above it (84.9 / 87.3 keV): two peaks below 121.78 keV.
    for (uint32_t seed : {269u, 820u}) {
        Detector d;
        const Spectrum s = edgeCountRun(&eu152, 1024, 1408.01, seed, d);
        int below = 0;
        for (double p : peaktest::positions(peaktest::find(s.counts, peaktest::wholeSpectrum(1024))))
            below += d.energyAt(p) < 105.0;
        EXPECT_EQ(below, 2) << "seed " << seed;
    }
    // Every other Ba-133 line of the window is still found there.
    for (uint32_t seed : {86u, 39u, 19u}) {
        Detector d;
        const Spectrum s = edgeCountRun(&ba133, 2048, 356.01, seed, d);
        const std::vector<double> found = peaktest::positions(peaktest::find(s.counts, peaktest::wholeSpectrum(2048)));
        for (double e : {81.0, 276.4, 302.85, 356.01})
            EXPECT_TRUE(withinFwhm(found, d, e)) << e << " keV, seed " << seed;
    }
}

} // namespace
