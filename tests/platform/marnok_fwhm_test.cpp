// CalcFwhmCal on Gaussians of known width on a sloping background, with
// counting noise, and on ranges where nothing rises above the edge line.

#include "platform/marnok/marnok.h"
#include "tests/platform/synthetic_spectra.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kFwhmPerSigma = 2.3548200450309493;

TEST(MarnokCalcFwhmCal, GaussiansOfSigma2To20WithinTwoPercent)
{
    // Centres off the channel grid, so the top falls between channels; the ROI
    // reaches 5 sigma each side, where the tails are gone.
    struct Case {
        double sigma, centre;
    } cases[] = {{2.0, 1000.5}, {2.0, 1000.0}, {2.5, 1500.3}, {3.0, 2000.7}, {4.0, 2500.25},
                 {5.0, 3000.5}, {7.5, 3500.1}, {10.0, 4000.6}, {15.0, 5000.4}, {20.0, 6000.5}};
    uint32_t seed = 11;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sigma " << c.sigma << " at " << c.centre);
        // Height 50000 counts above a background of about 250 falling 0.01
        // per channel: counting noise then moves a crossing by well under a
        // tenth of a channel.
        const double area = 50000.0 * c.sigma * std::sqrt(2 * M_PI);
        const auto s = synth::counted(synth::gaussianOnLine(c.centre, c.sigma, area, 260.0, -0.01), seed++);
        const int low = int(std::floor(c.centre - 5 * c.sigma)), high = int(std::ceil(c.centre + 5 * c.sigma));
        const double fwhm = CalcFwhmCal(s.data(), low, high);
        EXPECT_NEAR(fwhm / (kFwhmPerSigma * c.sigma), 1.0, 0.02);
        // The same range given the other way round.
        EXPECT_FLOAT_EQ(CalcFwhmCal(s.data(), high, low), float(fwhm));
    }
}

TEST(MarnokCalcFwhmCal, NoiselessTriangleIsExact)
{
    // Counts 0,10,20,...,100,...,10,0 above a line of 50: half height 50 is
    // crossed exactly at 5 channels from the top on each side.
    std::vector<int32_t> s(8192, 50);
    for (int d = -10; d <= 10; ++d)
        s[std::size_t(100 + d)] = 50 + 10 * (10 - std::abs(d));
    EXPECT_FLOAT_EQ(CalcFwhmCal(s.data(), 90, 110), 10.0f);
}

TEST(MarnokCalcFwhmCal, NothingAboveTheLineGivesZeroOrLess)
{
    std::vector<int32_t> flat(8192, 40);
    std::vector<int32_t> dip(8192, 40);
    dip[505] = 10;
    std::vector<int32_t> ramp(8192);
    for (int i = 0; i < 8192; ++i)
        ramp[std::size_t(i)] = 3 * i;
    std::vector<int32_t> peak(8192, 0);
    peak[500] = 1000;
    struct Case {
        const char* what;
        const std::vector<int32_t>* s;
        int low, high;
    } cases[] = {
        {"flat", &flat, 500, 510},
        {"a dip", &dip, 500, 510},
        {"a straight ramp", &ramp, 100, 200},
        {"two channels", &peak, 500, 501},
        {"one channel", &peak, 500, 500},
        {"wholly beyond the spectrum", &peak, 9000, 9100},
        {"wholly below channel 0", &peak, -20, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_LE(CalcFwhmCal(c.s->data(), c.low, c.high), 0.0f);
    }
    EXPECT_EQ(CalcFwhmCal(nullptr, 0, 100), 0.0f);
    // A lone channel above an empty line: the half height is reached one
    // channel either side of it.
    EXPECT_FLOAT_EQ(CalcFwhmCal(peak.data(), 495, 505), 1.0f);
}

} // namespace
