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

} // namespace
