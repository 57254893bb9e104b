// Where the search window starts. A window that begins below the
// discriminator starts where the counts have risen, also when its first
// channel holds a stray count of the discriminator's soft threshold.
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
        Builder b(d);
        b.source(r.source(), 1e5);
        b.background(80 * d.gain, 0.5 * d.gain);
        Spectrum s = b.count(r.seed);
        ASSERT_EQ(d.discriminator, 8);
        ASSERT_EQ(s.counts[5], 1);
        ASSERT_EQ(s.counts[4], 0);
        peaktest::Search q;
        q.channels = r.channels;
        q.start = 5;
        q.stop = r.channels - 6;
        const std::vector<double> stray = peaktest::positions(peaktest::find(s.counts, q));
        s.counts[5] = 0;
        const std::vector<double> empty = peaktest::positions(peaktest::find(s.counts, q));
        ASSERT_EQ(stray.size(), empty.size());
        for (std::size_t i = 0; i < stray.size(); ++i)
            EXPECT_NEAR(stray[i], empty[i], 1e-3) << "peak " << i;
    }
}

} // namespace
