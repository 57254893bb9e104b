// The counts beside a peak with fitted peaks taken away (sideband.h): each
// choice of peaks leaves what it should in a band between two peaks, and the
// band's errors come from its raw counts.

#include "platform/marnok/sideband.h"
#include "tests/platform/model_counts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using marnok::detail::channelsBetween;
using marnok::detail::FitComponent;
using marnok::detail::FitResult;
using marnok::detail::nearCountsAt;
using marnok::detail::sideband;
using marnok::detail::TakenAway;

constexpr double kLevel = 50;
const FitComponent kLow{1000, 60000, 5}, kHigh{1030, 40000, 5};

// The mean of what `peak` puts into from..to.
double meanOf(const FitComponent& peak, int from, int to)
{
    double sum = 0;
    for (int ch = from; ch <= to; ++ch)
        sum += nearCountsAt(peak, ch);
    return sum / (to - from + 1);
}

TEST(MarnokSideband, EachChoiceOfPeaksLeavesItsOwnShareBetweenThem)
{
    const std::vector<int32_t> s = modeltest::modelCounts(kLevel, {kLow, kHigh});
    const int from = 1008, to = 1022; // on both peaks' flanks
    const std::vector<FitComponent> both{kLow, kHigh};
    const std::vector<FitComponent> low{kLow}, high{kHigh};
    const std::span<const FitComponent> separate[] = {low, high};
    FitResult fit;
    fit.components = both;
    fit.b[0] = kLevel; // flat, about channel 0

    struct Case {
        const char* what;
        TakenAway taken;
        double expected;
    } cases[] = {
        {"nothing", TakenAway{}, kLevel + meanOf(kLow, from, to) + meanOf(kHigh, from, to)},
        {"both", TakenAway::all(both), kLevel},
        {"both, in two lists", TakenAway::lists(separate, nullptr), kLevel},
        {"the lists but the upper peak", TakenAway::lists(separate, &separate[1][0]),
         kLevel + meanOf(kHigh, from, to)},
        {"the background and the upper peak", TakenAway::allBut(fit, fit.components[0]), meanOf(kLow, from, to)},
    };
    for (const Case& c : cases) {
        const auto b = sideband(s.data(), from, to, c.taken);
        EXPECT_EQ(b.n, to - from + 1) << c.what;
        EXPECT_DOUBLE_EQ(b.middle, 1015) << c.what;
        // Only the counts' rounding is left.
        EXPECT_NEAR(b.mean, c.expected, 0.5) << c.what;
        EXPECT_DOUBLE_EQ(b.sum, b.mean * b.n) << c.what;
    }
    // Between the two peaks the counts fall towards the weaker one; with
    // them taken away the band is flat.
    EXPECT_LT(sideband(s.data(), from, to, TakenAway{}).slope, -10);
    EXPECT_NEAR(sideband(s.data(), from, to, TakenAway::all(both)).slope, 0, 0.1);
}

TEST(MarnokSideband, ErrorsComeFromTheRawCountsWithEmptyChannels)
{
    // Two empty channels, then two of four counts; the peak taken away
    // changes the mean, never the errors.
    const std::vector<int32_t> s{0, 0, 4, 4};
    const std::vector<FitComponent> peak{{2.5, 10, 1}};
    for (const TakenAway& taken : {TakenAway{}, TakenAway::all(peak)}) {
        const auto b = sideband(s.data(), 0, 3, taken);
        EXPECT_EQ(b.counts, 8);
        EXPECT_EQ(b.empty, 2);
        EXPECT_DOUBLE_EQ(b.variance, 8.0 / 16);
        EXPECT_DOUBLE_EQ(b.flooredVariance(), 10.0 / 16);
        // dx = -1.5 .. 1.5, sum dx^2 = 5; sum dx^2 max(count, 1) = 2.25 + 0.25 + 4 (0.25 + 2.25).
        EXPECT_DOUBLE_EQ(b.slopeVariance, (2.5 + 10.0) / 25);
    }
    EXPECT_DOUBLE_EQ(sideband(s.data(), 0, 3, TakenAway{}).slope, 8.0 / 5);

    // No channels: nothing to average, no division by zero.
    const auto none = sideband(s.data(), 2, 1, TakenAway{});
    EXPECT_EQ(none.n, 0);
    EXPECT_EQ(none.mean, 0);
    EXPECT_EQ(none.middle, 0);
    EXPECT_EQ(none.flooredVariance(), 0);
}

TEST(MarnokSideband, FractionalBandsTakeTheWholeChannelsInsideTheWindow)
{
    struct Case {
        double a, b;
        int lo, hi, from, to;
    } cases[] = {
        {10.2, 14.8, 0, 100, 11, 14},
        {14.8, 10.2, 0, 100, 11, 14}, // given downwards
        {10.0, 14.0, 0, 100, 10, 14}, // whole channels stay in
        {-3.5, 5.5, 0, 3, 0, 3},      // cut to the window
        {10.2, 10.8, 0, 100, 11, 10}, // no whole channel
    };
    for (const Case& c : cases) {
        const auto r = channelsBetween(c.a, c.b, c.lo, c.hi);
        EXPECT_EQ(r.from, c.from) << c.a << ".." << c.b;
        EXPECT_EQ(r.to, c.to) << c.a << ".." << c.b;
    }
}

} // namespace
