// CalcAreaNet: gross, net above the edge-channel line and the net's spread,
// on hand-computed spectra, and pairs that are reversed or leave the spectrum.

#include "platform/marnok/marnok.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace {

struct Areas {
    float gross = -1, net = -1, sigma = -1, result = -1;
};

Areas areas(const std::vector<int32_t>& s, int32_t low, int32_t high)
{
    Areas a;
    a.result = CalcAreaNet(s.data(), low, high, &a.gross, &a.net, &a.sigma);
    return a;
}

std::vector<int32_t> flatWithPeak()
{
    std::vector<int32_t> s(8192, 10);
    s[105] = 110; // one channel 100 counts above a flat background of 10
    return s;
}

std::vector<int32_t> ramp()
{
    std::vector<int32_t> s(8192);
    for (int i = 0; i < 8192; ++i)
        s[std::size_t(i)] = i;
    return s;
}

} // namespace

TEST(MarnokCalcAreaNet, PeakOnFlatBackground)
{
    // N = 11, gross 11 x 10 + 100 = 210, background (10 + 10) / 2 x 11 = 110.
    // var = 210 + (121/4 - 11) x 20 = 595.
    const Areas a = areas(flatWithPeak(), 100, 110);
    EXPECT_FLOAT_EQ(a.gross, 210.f);
    EXPECT_FLOAT_EQ(a.net, 100.f);
    EXPECT_FLOAT_EQ(a.result, 100.f);
    EXPECT_FLOAT_EQ(a.sigma, float(std::sqrt(595.0)));
}

TEST(MarnokCalcAreaNet, LinearBackgroundIsRemovedExactly)
{
    // Counts equal to the channel number: the edge line is the spectrum itself.
    const Areas a = areas(ramp(), 10, 20);
    EXPECT_FLOAT_EQ(a.gross, 165.f); // 10 + 11 + ... + 20
    EXPECT_FLOAT_EQ(a.net, 0.f);
    // var = 165 + (121/4 - 11) x 30 = 742.5
    EXPECT_FLOAT_EQ(a.sigma, float(std::sqrt(742.5)));
}

TEST(MarnokCalcAreaNet, SingleAndTwoChannelRoisHaveNoNetArea)
{
    const auto s = flatWithPeak();
    Areas one = areas(s, 105, 105);
    EXPECT_FLOAT_EQ(one.gross, 110.f);
    EXPECT_FLOAT_EQ(one.net, 0.f);
    EXPECT_FLOAT_EQ(one.sigma, 0.f);
    Areas two = areas(s, 105, 106);
    EXPECT_FLOAT_EQ(two.gross, 120.f);
    EXPECT_FLOAT_EQ(two.net, 0.f);
    EXPECT_FLOAT_EQ(two.sigma, 0.f);
}

TEST(MarnokCalcAreaNet, PairsReversedOrBeyondTheSpectrum)
{
    const auto s = ramp();
    struct Case {
        int32_t low, high;
        float gross, net;
    } cases[] = {
        {20, 10, 165.f, 0.f},                   // reversed: swapped
        {8190, 9000, 8190.f + 8191.f, 0.f},     // cut at the last channel
        {-3, 2, 0.f + 1.f + 2.f, 0.f},           // cut at channel 0
        {-5, -1, 0.f, 0.f},                     // wholly below
        {9000, 9100, 0.f, 0.f},                 // wholly above
        {INT32_MIN, INT32_MAX, float(8191.0 * 8192.0 / 2.0), 0.f}, // the whole spectrum
        {0, 0, 0.f, 0.f},                       // an unset ROI
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << ".." << c.high);
        const Areas a = areas(s, c.low, c.high);
        EXPECT_FLOAT_EQ(a.gross, c.gross);
        EXPECT_FLOAT_EQ(a.net, c.net);
    }
}

TEST(MarnokCalcAreaNet, SumsWithoutOverflowAndToleratesNullOutputs)
{
    std::vector<int32_t> s(8192, INT32_MAX);
    float gross = 0;
    CalcAreaNet(s.data(), 0, 8191, &gross, nullptr, nullptr);
    EXPECT_FLOAT_EQ(gross, float(8192.0 * double(INT32_MAX)));

    float g = -1, n = -1, sd = -1;
    EXPECT_EQ(CalcAreaNet(nullptr, 0, 10, &g, &n, &sd), 0.f);
    EXPECT_EQ(g, 0.f);
    EXPECT_EQ(n, 0.f);
    EXPECT_EQ(sd, 0.f);
}

TEST(MarnokCalcAreaNet, NegativeCountsGiveNoImaginarySpread)
{
    std::vector<int32_t> s(8192, -50); // a difference spectrum
    const Areas a = areas(s, 0, 9);
    EXPECT_FLOAT_EQ(a.gross, -500.f);
    EXPECT_FLOAT_EQ(a.net, 0.f);
    EXPECT_EQ(a.sigma, 0.f);
}
