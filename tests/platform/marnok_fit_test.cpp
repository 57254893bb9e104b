// CalcKaikiSquare: quadratics recovered over the whole channel range, the
// straight line of two distinct points, and NaN where no fit exists.

#include "platform/marnok/marnok.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Coefficients run from the highest power down: c[0] x² + c[1] x + c[2]. They start at zero, not
// NaN, so a call that writes nothing cannot pass the tests that expect NaN.
struct Fit {
    float c[3] = {0, 0, 0};
};

// The count is passed apart from the vectors so that tests can give counts that do not agree with
// them, such as 0 or -2.
Fit fit(const std::vector<float>& x, const std::vector<float>& y, int n)
{
    Fit f;
    CalcKaikiSquare(x.data(), y.data(), n, f.c);
    return f;
}

TEST(MarnokCalcKaikiSquare, QuadraticThroughPointsUpToChannel8191IsRecovered)
{
    // The third case has points only up to channel 2047 but is judged up to 8190 like the others,
    // so its curve is also checked far outside its data.
    struct Case {
        double c0, c1, c2;
        std::vector<float> x;
    } cases[] = {
        {1.0e-5, 0.25, 0.5, {10, 400, 1200, 2500, 4096, 5000, 6100, 7000, 7777, 8191}},
        {-2.0e-9, 0.25, 0.3, {487, 545, 662, 2646, 3591, 4692, 5329, 7343, 8191}},
        {2.0e-5, 0.95, 1.0, {0, 173, 686, 926, 1203, 1362, 1859, 2047}},
        {3.0e-7, 0.125, -2.0, {100, 8191, 4000}}, // exactly three points
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.c0 << " " << c.c1 << " " << c.c2);
        std::vector<float> y;
        for (float x : c.x)
            y.push_back(float((c.c0 * x + c.c1) * x + c.c2));
        const Fit f = fit(c.x, y, int(c.x.size()));
        // The fitted curve over channels 0..8191 stays within 1e-6 of the
        // largest energy of the true one.
        double worst = 0, top = 0;
        // The first case reaches about 2718.8 at channel 8190, the last one visited, so its curve
        // may be off by at most about 0.0027 anywhere.
        for (int ch = 0; ch <= 8191; ch += 7) {
            const double truth = (c.c0 * ch + c.c1) * ch + c.c2;
            // Widening c[0] to double makes the whole expression double, so the comparison adds no
            // float rounding of its own to the error of the fit.
            const double got = (double(f.c[0]) * ch + f.c[1]) * ch + f.c[2];
            worst = std::max(worst, std::fabs(got - truth));
            top = std::max(top, std::fabs(truth));
        }
        EXPECT_LE(worst, 1e-6 * top);
        EXPECT_NEAR(f.c[1], c.c1, 1e-6 * std::fabs(c.c1));
    }
}

TEST(MarnokCalcKaikiSquare, TwoDistinctChannelsGiveTheLine)
{
    // The slope is (750 - 250) / (3000 - 1000) = 0.25 and the line passes through the origin. Two
    // points cannot fix a curvature, so c[0] has to be exactly zero.
    const Fit two = fit({1000, 3000}, {250, 750}, 2);
    EXPECT_EQ(two.c[0], 0.0f);
    EXPECT_FLOAT_EQ(two.c[1], 0.25f);
    EXPECT_NEAR(two.c[2], 0.0f, 1e-4);
    // Repeated channels, two distinct: the line through the means.
    const Fit rep = fit({1000, 1000, 3000, 3000}, {249, 251, 749, 751}, 4);
    // The means are 250 at channel 1000 and 750 at channel 3000, so the same line as above must
    // come out.
    EXPECT_EQ(rep.c[0], 0.0f);
    EXPECT_FLOAT_EQ(rep.c[1], 0.25f);
    EXPECT_NEAR(rep.c[2], 0.0f, 1e-4);
}

TEST(MarnokCalcKaikiSquare, NoFitGivesNaN)
{
    // All 21 points lie on y = 0.25 x, so nothing but their number can be the reason for refusing
    // them; the first 20 are fitted at the end of the test.
    std::vector<float> x(21), y(21);
    for (int i = 0; i < 21; ++i) {
        x[std::size_t(i)] = float(100 * i);
        y[std::size_t(i)] = float(25 * i);
    }
    const float inf = INFINITY;
    struct Case {
        const char* what;
        std::vector<float> x, y;
        int n;
    } cases[] = {
        {"one point", {100}, {25}, 1},
        {"one distinct channel", {100, 100, 100}, {25, 26, 27}, 3},
        {"no points", {100}, {25}, 0},
        {"negative count", {100}, {25}, -2},
        {"21 points", x, y, 21},
        {"an infinite energy", {100, 200, 300}, {25, inf, 75}, 3},
        {"a NaN channel", {100, NAN, 300}, {25, 50, 75}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Fit f = fit(c.x, c.y, c.n);
        for (float v : f.c)
            EXPECT_TRUE(std::isnan(v));
    }
    // With a null input but a valid output, the three values must still be overwritten with NaN,
    // not left as they were.
    float out[3] = {1, 2, 3};
    CalcKaikiSquare(nullptr, y.data(), 5, out);
    EXPECT_TRUE(std::isnan(out[0]) && std::isnan(out[1]) && std::isnan(out[2]));
    CalcKaikiSquare(x.data(), y.data(), 20, nullptr); // nowhere to write: nothing happens
    // 20 points are allowed.
    const Fit twenty = fit(x, y, 20);
    EXPECT_FLOAT_EQ(twenty.c[1], 0.25f);
}

} // namespace
