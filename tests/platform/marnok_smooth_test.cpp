// CalcSmooth: an impulse gives each kernel, the end channels keep their
// counts, results are rounded, and bad arguments change nothing.

#include "platform/marnok/marnok.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

TEST(MarnokCalcSmooth, ImpulseGivesEachKernelAndLeavesTheEndsAlone)
{
    struct Case {
        int points;
        std::vector<int64_t> weights;
        int64_t norm;
    } cases[] = {
        {3, {1, 2, 1}, 4},
        {5, {-3, 12, 17, 12, -3}, 35},
        {7, {-2, 3, 6, 7, 6, 3, -2}, 21},
        {9, {-21, 14, 39, 54, 59, 54, 39, 14, -21}, 231},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        const int half = (c.points - 1) / 2;
        const int32_t scale = 1000;
        std::vector<int32_t> s(8192, 0);
        s[500] = int32_t(c.norm) * scale;
        // Marks at both ends, which must stay.
        for (int i = 0; i < half; ++i) {
            s[std::size_t(i)] = 7 + i;
            s[std::size_t(1023 - i)] = 9 + i;
        }
        s[1500] = 12345; // beyond the channel count: not touched
        ASSERT_EQ(CalcSmooth(s.data(), c.points, 1024), 0);
        for (int d = -half; d <= half; ++d)
            EXPECT_EQ(s[std::size_t(500 + d)], c.weights[std::size_t(d + half)] * scale) << "offset " << d;
        EXPECT_EQ(s[std::size_t(500 - half - 1)], 0);
        EXPECT_EQ(s[std::size_t(500 + half + 1)], 0);
        for (int i = 0; i < half; ++i) {
            EXPECT_EQ(s[std::size_t(i)], 7 + i);
            EXPECT_EQ(s[std::size_t(1023 - i)], 9 + i);
        }
        EXPECT_EQ(s[1500], 12345);
    }
}

TEST(MarnokCalcSmooth, ResultsAreRoundedAndHeldInThirtyTwoBits)
{
    // 1-2-1 / 4: 0.25 -> 0, 0.5 -> 1, 0.75 -> 1, -0.5 -> -1 (halves away from zero).
    std::vector<int32_t> s = {0, 2, 0, 0, 1, 1, 0, 0, 0, -2, 0, 0};
    ASSERT_EQ(CalcSmooth(s.data(), 3, int32_t(s.size())), 0);
    EXPECT_EQ(s, (std::vector<int32_t>{0, 1, 1, 0, 1, 1, 0, 0, -1, -1, -1, 0}));

    // The 9-point kernel's positive weights sum to more than its norm.
    std::vector<int32_t> big(9, INT32_MAX);
    big[0] = big[8] = 0;
    ASSERT_EQ(CalcSmooth(big.data(), 9, 9), 0);
    EXPECT_EQ(big[4], INT32_MAX);
}

TEST(MarnokCalcSmooth, OtherPointsOrCountsAreRefusedUnchanged)
{
    std::vector<int32_t> s(8192);
    for (int i = 0; i < 8192; ++i)
        s[std::size_t(i)] = (i * 37) % 101;
    const auto before = s;
    struct Case {
        int points, count;
    } cases[] = {{1, 1024}, {2, 1024}, {4, 1024}, {11, 1024}, {-3, 1024}, {5, 0}, {5, -1}, {5, 8193}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " points, " << c.count << " channels");
        EXPECT_EQ(CalcSmooth(s.data(), c.points, c.count), -1);
        EXPECT_EQ(s, before);
    }
    EXPECT_EQ(CalcSmooth(nullptr, 5, 1024), -1);
    // Fewer channels than the kernel: every channel is an end channel.
    EXPECT_EQ(CalcSmooth(s.data(), 9, 8), 0);
    EXPECT_EQ(s, before);
    // The whole memory.
    EXPECT_EQ(CalcSmooth(s.data(), 9, 8192), 0);
    EXPECT_EQ(s[8191], before[8191]);
}

} // namespace
