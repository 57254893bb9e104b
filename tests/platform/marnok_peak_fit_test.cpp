// The peak search's Poisson fit: Gaussians of known place and area on a
// straight or bent background are recovered whatever their number (one
// component has a fitting of its own, many share one), a step's place and
// height likewise, and the errors are the counting errors.

#include "platform/marnok/peak_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using namespace marnok::detail;

constexpr double kSqrt2Pi = 2.5066282746310002;

struct Truth {
    double position, area, sigma;
};

// Counts of channel centres from..to: background b0 + b1 t + b2 t^2 (t as in
// the fit, -1..1 over the region) and the Gaussians, rounded to whole counts.
std::vector<int32_t> spectrumOf(int from, int to, const double (&b)[3], const std::vector<Truth>& peaks)
{
    std::vector<int32_t> s(8192, 0);
    const double centre = 0.5 * (from + to), half = 0.5 * (to - from);
    for (int ch = from; ch <= to; ++ch) {
        const double t = (ch - centre) / half;
        double m = b[0] + b[1] * t + b[2] * t * t;
        for (const Truth& p : peaks) {
            const double se2 = p.sigma * p.sigma + 1.0 / 12.0, d = ch - p.position;
            m += p.area * std::exp(-0.5 * d * d / se2) / (kSqrt2Pi * std::sqrt(se2));
        }
        s[std::size_t(ch)] = int32_t(std::lround(m));
    }
    return s;
}

TEST(MarnokPeakFit, GaussiansAreRecoveredWhateverTheirNumber)
{
    // 1 and 2 components (5 to 8 parameters), 5 (up to 32 parameters) and
    // 16 (more): each size is summed its own way.
    struct Case {
        int components;
        int terms;
        double apart; // channels between neighbours
    } cases[] = {{1, 2, 0}, {1, 3, 0}, {2, 2, 9}, {2, 3, 7}, {5, 2, 12}, {5, 3, 10}, {16, 3, 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.components << " components, " << c.terms << " background terms");
        const double sigma = 2.5;
        std::vector<Truth> truth;
        for (int i = 0; i < c.components; ++i)
            truth.push_back({1000.3 + c.apart * i + 0.17 * i, 2.0e5 * (1 + 0.3 * (i % 3)), sigma});
        FitSpec spec;
        spec.from = int(truth.front().position - 6 * sigma);
        spec.to = int(truth.back().position + 6 * sigma);
        spec.backgroundTerms = c.terms;
        spec.kMin = 0.8;
        spec.kMax = 1.25;
        const double b[3] = {500, -60, c.terms == 3 ? -40.0 : 0.0};
        const std::vector<int32_t> s = spectrumOf(spec.from, spec.to, b, truth);
        std::vector<FitComponent> start;
        for (const Truth& t : truth)
            start.push_back({t.position + 0.6, 0, sigma / 1.1}); // off in place and width
        const FitResult r = fitPeaks(s.data(), spec, start);
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(r.components.size(), truth.size());
        EXPECT_NEAR(r.k, 1.1, 0.01);
        for (std::size_t i = 0; i < truth.size(); ++i) {
            EXPECT_NEAR(r.components[i].position, truth[i].position, 0.02) << i;
            EXPECT_NEAR(r.components[i].area, truth[i].area, 0.005 * truth[i].area) << i;
            EXPECT_NEAR(r.components[i].width, sigma, 0.03) << i;
        }
        EXPECT_NEAR(r.background(r.centre), b[0], 0.02 * b[0]);
        // Rounding to whole counts is all that is left.
        EXPECT_LT(r.deviance, 0.2 * (spec.to - spec.from + 1));
    }
}

TEST(MarnokPeakFit, StepIsPlacedAndItsHeightFound)
{
    // A smoothed step down of 300 counts per channel at 2000.4 on 200.
    std::vector<int32_t> s(8192, 0);
    const double at = 2000.4, sigma = 3.0;
    for (int ch = 1960; ch <= 2040; ++ch)
        s[std::size_t(ch)] = int32_t(std::lround(200 + 300 * 0.5 * std::erfc((ch - at) / (std::sqrt(2.0) * sigma))));
    FitSpec spec;
    spec.from = 1960;
    spec.to = 2040;
    spec.shape = Shape::Step;
    spec.kMin = 0.2;
    spec.kMax = 3.0;
    const FitResult r = fitPeaks(s.data(), spec, {{1995, 0, 2.0}});
    ASSERT_TRUE(r.ok);
    EXPECT_NEAR(r.components[0].position, at, 0.05);
    EXPECT_NEAR(r.components[0].area, 300, 3);
    EXPECT_NEAR(r.components[0].width, sigma, 0.1);
}

TEST(MarnokPeakFit, AreaErrorIsTheCountingError)
{
    // Over many Poisson draws of one peak on a flat background, the spread
    // of the fitted area matches the error the fit states.
    const double area = 5000, sigma = 2.0, bg = 100;
    std::mt19937 g(7);
    double sum = 0, sum2 = 0, stated = 0;
    const int runs = 300;
    for (int run = 0; run < runs; ++run) {
        std::vector<int32_t> s(8192, 0);
        for (int ch = 470; ch <= 530; ++ch) {
            const double se2 = sigma * sigma + 1.0 / 12.0, d = ch - 500.0;
            const double m = bg + area * std::exp(-0.5 * d * d / se2) / (kSqrt2Pi * std::sqrt(se2));
            s[std::size_t(ch)] = std::poisson_distribution<int>(m)(g);
        }
        FitSpec spec;
        spec.from = 485;
        spec.to = 515;
        spec.kMin = spec.kMax = 1.0;
        const FitResult r = fitPeaks(s.data(), spec, {{500, 0, sigma}});
        ASSERT_TRUE(r.ok);
        sum += r.components[0].area;
        sum2 += r.components[0].area * r.components[0].area;
        stated += r.areaSigma[0];
    }
    const double mean = sum / runs, spread = std::sqrt(sum2 / runs - mean * mean);
    EXPECT_NEAR(mean, area, 3 * spread / std::sqrt(runs) + 0.01 * area);
    EXPECT_NEAR(stated / runs, spread, 0.15 * spread);
}

} // namespace
