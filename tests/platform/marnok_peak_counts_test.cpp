// The counts' own net of a fitted peak (peak_counts.h): a true peak's net
// is found from its sidebands, with a neighbour in a sideband taken away,
// and a fitted peak the counts do not hold is told from one they hold.

#include "platform/marnok/peak_counts.h"
#include "tests/platform/model_counts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using marnok::detail::countsHold;
using marnok::detail::countsNet;
using marnok::detail::FitComponent;
using modeltest::modelCounts;

// Channels 2940..3070 of a spectrum Kespa counted on the simulated unit:
// about 10 counts per channel with a dip at 2985..2996 beside a +1 sigma
// wobble, where a fit once made a peak of 131 counts at 3004.9.
std::vector<int32_t> wobbleSpectrum()
{
    static const int32_t counts[] = {
        17, 9,  17, 8,  6,  12, 10, 8,  13, 11, 10, 14, 12, 10, 15, 7,  12, 9,  6,  12, 11, 8,  8,  5,  12, 10, 10,
        14, 13, 6,  9,  12, 15, 8,  6,  8,  10, 19, 14, 6,  8,  8,  10, 13, 10, 6,  12, 6,  4,  6,  9,  6,  9,  6,
        9,  7,  11, 13, 10, 16, 16, 5,  9,  11, 13, 13, 7,  14, 15, 12, 8,  9,  6,  4,  18, 9,  9,  4,  12, 9,  8,
        11, 9,  12, 9,  11, 9,  15, 17, 7,  15, 7,  9,  8,  9,  11, 10, 6,  8,  12, 11, 8,  6,  7,  8,  14, 10, 13,
        11, 8,  8,  11, 12, 12, 14, 11, 10, 9,  11, 9,  8,  15, 10, 7,  2,  10, 10, 8,  6,  15, 15,
    };
    std::vector<int32_t> s(8192, 10);
    std::copy(std::begin(counts), std::end(counts), s.begin() + 2940);
    return s;
}

TEST(MarnokPeakCounts, FittedPeaksAreHeldOnlyWhereTheCountsHoldThem)
{
    const FitComponent weak{3004.9, 131, 5.23};
    const FitComponent strong{1000, 80000, 10};
    const FitComponent small{1000, 2000, 4};
    // 2.5 FWHM beyond `small`, in its right sideband.
    const FitComponent neighbour{1000 + 2.3548 * 4 * 2.5, 100000, 4};
    struct Case {
        const char* what;
        std::vector<int32_t> spectrum;
        FitComponent claimed;
        std::vector<FitComponent> others;
        bool held;
    } cases[] = {
        {"a wobble beside a dip", wobbleSpectrum(), weak, {}, false},
        {"a true peak of that size", modelCounts(10, {weak}), weak, {}, true},
        {"a strong peak fitted 3 % high (eight of its errors)", modelCounts(50, {strong}), {1000, 82400, 10}, {}, true},
        {"a strong peak claimed three times over", modelCounts(50, {strong}), {1000, 240000, 10}, {}, false},
        {"a small peak, a strong neighbour in its sideband taken away", modelCounts(20, {small, neighbour}), small,
         {neighbour}, true},
        {"the same, the neighbour not taken away", modelCounts(20, {small, neighbour}), small, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(countsHold(c.spectrum.data(), 20, 8185, c.claimed, c.others), c.held);
    }
}

TEST(MarnokPeakCounts, NetOfATruePeakComesFromItsSidebands)
{
    const FitComponent small{1000, 2000, 4};
    const FitComponent neighbour{1000 + 2.3548 * 4 * 2.5, 100000, 4};
    const std::vector<int32_t> s = modelCounts(20, {small, neighbour});
    const auto c = countsNet(s.data(), 20, 8185, small, {neighbour});
    ASSERT_TRUE(c.judged);
    EXPECT_NEAR(c.net, 2000, 20);
    // The raw counts of the range and of the sidebands, the neighbour's among them.
    EXPECT_GT(c.sigma, std::sqrt(2000 + 29 * 20.0));

    // A peak range with one sideband inside the window uses that one; with
    // none it cannot be judged, and is held.
    const std::vector<int32_t> low = modelCounts(20, {{40, 2000, 4}});
    const auto oneSide = countsNet(low.data(), 26, 8185, {40, 2000, 4}, {});
    ASSERT_TRUE(oneSide.judged);
    EXPECT_NEAR(oneSide.net, 2000, 20);
    const auto none = countsNet(low.data(), 26, 54, {40, 2000, 4}, {});
    EXPECT_FALSE(none.judged);
    EXPECT_TRUE(countsHold(low.data(), 26, 54, {40, 200000, 4}, {}));
}

TEST(MarnokPeakCounts, PeakWithoutItsUpperSidebandIsNotJudged)
{
    // A broad scintillator peak near the top of the window on a continuum
    // falling by a third over its width: its range reaches the window's
    // end, and the flat left sideband alone would leave it a negative net.
    const FitComponent top{1858, 900, 50};
    std::vector<int32_t> s = modelCounts(0, {top});
    for (int ch = 0; ch < 8192; ++ch)
        s[std::size_t(ch)] += int32_t(std::lround(std::max(0.0, 60 - 0.03 * (ch - 1500))));
    const auto cut = countsNet(s.data(), 25, 2020, top, {});
    EXPECT_FALSE(cut.judged);
    EXPECT_TRUE(countsHold(s.data(), 25, 2020, top, {}));
    // With the window reaching past it the same peak is judged, and held.
    const auto whole = countsNet(s.data(), 25, 8185, top, {});
    ASSERT_TRUE(whole.judged);
    EXPECT_NEAR(whole.net, 900, 90);
}

TEST(MarnokPeakCounts, SidebandOnTheFlankOfAPeakCutOffByTheWindowIsNotBackground)
{
    // A scintillator's 81 keV line 3 FWHM above the 31 keV X-ray peak,
    // which the window's start (channel 20) cuts off, so no fit holds it:
    // the lower sideband lies on its flank.
    const FitComponent line{65, 90000, 6.15};
    const FitComponent xray{17.5, 250000, 4};
    const std::vector<int32_t> low = modelCounts(1000, {xray, line});
    const auto beside = countsNet(low.data(), 20, 8185, line, {});
    ASSERT_TRUE(beside.judged);
    EXPECT_NEAR(beside.net, 90000, 2000);

    // Mirrored at the window's end: the upper sideband on the flank of a
    // peak beyond it.
    const FitComponent highLine{2000 - 65, 90000, 6.15};
    const std::vector<int32_t> high = modelCounts(1000, {{2000 - 17.5, 250000, 4}, highLine});

    // The same pair well inside the window: the neighbour is the fit's to
    // find, and the counts judge the line against it as it stands.
    const FitComponent innerLine{265, 90000, 6.15};
    const std::vector<int32_t> inner = modelCounts(1000, {{217.5, 250000, 4}, innerLine});

    struct Case {
        const char* what;
        const std::vector<int32_t>& spectrum;
        int hi;
        FitComponent claimed;
        bool held;
    } cases[] = {
        {"beside a neighbour cut off by the start", low, 8185, line, true},
        {"the same line claimed three times over", low, 8185, {65, 270000, 6.15}, false},
        {"beside a neighbour cut off by the end", high, 2000 - 20, highLine, true},
        {"a neighbour inside the window left out of the fit", inner, 8185, innerLine, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(countsHold(c.spectrum.data(), 20, c.hi, c.claimed, {}), c.held);
    }
}

TEST(MarnokPeakCounts, PairOnABentContinuumIsJudgedOnTheFittedShape)
{
    // Two lines 1.1 FWHM apart on a continuum that bends up on both sides
    // (an edge below, a neighbour's flank above): the straight line through
    // the joined range's sidebands runs far above the counts under the
    // pair; laid on the region's fitted background it finds the pair's net.
    const FitComponent low{985, 8000, 10}, high{1010, 22000, 10};
    marnok::detail::FitResult region;
    region.ok = true;
    region.centre = 1000;
    region.halfWidth = 100;
    region.b[0] = 50;
    region.b[2] = 600; // 50 + 0.06 (ch - 1000)^2
    std::vector<int32_t> s = modelCounts(0, {low, high});
    for (int ch = 0; ch < 8192; ++ch)
        s[std::size_t(ch)] += int32_t(std::lround(region.background(ch)));
    FitComponent pair = low;
    pair.area = low.area + high.area;
    const double from = low.position - 1.5 * 2.3548 * low.width, to = high.position + 1.5 * 2.3548 * high.width;

    const auto straight = countsNet(s.data(), 20, 8185, pair, {}, from, to);
    ASSERT_TRUE(straight.judged);
    EXPECT_LT(straight.net, 0.5 * pair.area);
    EXPECT_FALSE(countsHold(s.data(), 20, 8185, pair, {}, from, to));

    const auto shaped = countsNet(s.data(), 900, 1100, pair, {}, from, to, &region);
    ASSERT_TRUE(shaped.judged);
    EXPECT_NEAR(shaped.net, pair.area, 300);
    EXPECT_TRUE(countsHold(s.data(), 900, 1100, pair, {}, from, to, &region));
    // The shape corrects only the background: a pair claimed three times
    // over is still not held.
    FitComponent inflated = pair;
    inflated.area = 3 * pair.area;
    EXPECT_FALSE(countsHold(s.data(), 900, 1100, inflated, {}, from, to, &region));
}

} // namespace
