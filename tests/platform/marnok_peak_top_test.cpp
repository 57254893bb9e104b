// The top of a fitted peak (peak_top.h): a weak line unresolved beside a
// strong one pulls a Gaussian fitted over both towards their centroid; the
// top of the blend stays nearer the strong line, and a lone peak's top is
// its centre on a straight background, and nearly so on its own step.

#include "platform/marnok/peak_fit.h"
#include "platform/marnok/peak_top.h"
#include "tests/platform/model_counts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace marnok::detail;

constexpr double kCentre = 1000, kSigma = 12; // a scintillator's peak, channels

// A straight background about the peak's centre plus Gaussian lines.
std::vector<int32_t> spectrumOf(double level, double slope, const std::vector<FitComponent>& lines)
{
    return modeltest::modelCounts(level, lines, slope, kCentre);
}

// One Gaussian fitted over +-3.5 widths on a straight line, as the search
// fits a lone peak whose companion it cannot resolve.
FitComponent fitted(const std::vector<int32_t>& s, double& positionSigma)
{
    FitSpec spec;
    spec.from = int(kCentre - 3.5 * kSigma);
    spec.to = int(kCentre + 3.5 * kSigma);
    spec.kMin = 0.9;
    spec.kMax = 1.4;
    const FitResult r = fitPeaks(s.data(), spec, {{kCentre, 0, kSigma}});
    EXPECT_TRUE(r.ok);
    positionSigma = r.positionSigma.at(0);
    return r.components.at(0);
}

TEST(PeakTop, UnresolvedCompanionPullsTheTopLessThanTheFit)
{
    struct Case {
        const char* name;
        double share, apart; // the companion's area against the line's, its distance in widths (signed)
        double level, slope;
        double most; // the top's offset at most this share of the fit's
    } cases[] = {
        // The top is pulled by about exp(-d^2 / 2) of the centroid's pull,
        // and part of the rest goes into the fit's background.
        {"lead K alpha one width below (81 keV in NaI)", 0.06, -1.0, 200, -0.5, 0.9},
        {"one at 0.7 widths below on a steep continuum", 0.08, -0.7, 500, -3.0, 0.95},
        {"a weaker one half a width above", 0.05, 0.5, 200, 0.0, 0.98},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double area = 2e6;
        const std::vector<int32_t> s =
            spectrumOf(c.level, c.slope, {{kCentre, area, kSigma}, {kCentre + c.apart * kSigma, c.share * area, kSigma}});
        double sigma = 0;
        const FitComponent fit = fitted(s, sigma);
        const auto top = peakTop(s.data(), 20, 8000, {fit}, 0, sigma);
        ASSERT_TRUE(top.has_value());
        const double fitOff = fit.position - kCentre, topOff = top->position - kCentre;
        // The fit is pulled towards the companion, the top the same way by less.
        EXPECT_GT(fitOff * c.apart, 0.0);
        EXPECT_GT(topOff * c.apart, 0.0);
        EXPECT_LT(std::fabs(topOff), c.most * std::fabs(fitOff)) << "fit " << fitOff << ", top " << topOff;
        EXPECT_GE(top->sigma, sigma);
    }
}

TEST(PeakTop, LonePeakTopIsItsCentreOnAnyBackground)
{
    const struct {
        double level, slope, width;
    } cases[] = {{50, 0.0, kSigma}, {400, -4.0, kSigma}, {400, 3.0, kSigma}, {100, -1.0, 2.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "slope " << c.slope << ", width " << c.width);
        const double at = kCentre + 0.3;
        const std::vector<int32_t> s = spectrumOf(c.level, c.slope, {{at, 5e5, c.width}});
        const auto top = peakTop(s.data(), 20, 8000, {{at + 0.2 * c.width, 5e5, c.width}}, 0, 0.01);
        ASSERT_TRUE(top.has_value());
        EXPECT_NEAR(top->position, at, 0.02 * c.width);
    }
}

TEST(PeakTop, BackgroundAllowsForThePeaksOwnStepAtABoundedCostOnASlope)
{
    // A photopeak's shelf below it (its scatter before the crystal) ends with
    // the peak's own shape; a straight background through the sidebands
    // leaves part of it under the top's low half and reads the top about
    // 0.3 x the shelf's share of the height low. A straight continuum that
    // falls as much across the sidebands is what the mean of the two shapes
    // costs instead: about 0.15 x the fall's share, the other way.
    const struct {
        const char* name;
        double shelf, fall; // shares of the peak's height
        double most;        // widths off the centre at most
    } cases[] = {
        {"a shelf of 8 % of the height, flat continuum", 0.08, 0.0, 0.016},
        {"no shelf, continuum falling by a fifth across the sidebands", 0.0, 0.2, 0.04},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FitComponent line{kCentre, 5e5, kSigma};
        const double height = line.area / (std::sqrt(2 * M_PI) * kSigma);
        std::vector<int32_t> s = spectrumOf(100 + c.fall * height, -c.fall * height / (6 * kSigma), {line});
        for (int ch = 0; ch < 8192; ++ch)
            s[std::size_t(ch)] += int32_t(std::lround(
                c.shelf * height * 0.5 * std::erfc((ch - kCentre) / (kSigma * std::sqrt(2.0)))));
        const auto top = peakTop(s.data(), 20, 8000, {line}, 0, 0.01);
        ASSERT_TRUE(top.has_value());
        EXPECT_LT(std::fabs(top->position - kCentre), c.most * kSigma) << (top->position - kCentre) / kSigma;
    }
}

TEST(PeakTop, NeighbourInASidebandIsTakenAway)
{
    // A line as strong three widths above lies in the upper sideband: with
    // its fitted Gaussian taken away the background stays the continuum's.
    const FitComponent line{kCentre, 1e6, kSigma}, neighbour{kCentre + 3 * kSigma, 1e6, kSigma};
    const std::vector<int32_t> s = spectrumOf(100, 0, {line, neighbour});
    const auto top = peakTop(s.data(), 20, 8000, {line, neighbour}, 0, 0.01);
    ASSERT_TRUE(top.has_value());
    EXPECT_NEAR(top->position, kCentre, 0.05);
}

TEST(PeakTop, FittedPositionStandsWhereTheTopCannotBeTaken)
{
    const FitComponent line{kCentre, 1e6, kSigma};
    const std::vector<int32_t> s = spectrumOf(100, 0, {line});
    // A sideband beyond the search window.
    EXPECT_FALSE(peakTop(s.data(), int(kCentre - 3 * kSigma), 8000, {line}, 0, 0.01).has_value());
    EXPECT_FALSE(peakTop(s.data(), 20, int(kCentre + 3 * kSigma), {line}, 0, 0.01).has_value());
    // No maximum in the counts: a fitted peak where they are flat.
    const std::vector<int32_t> flat = spectrumOf(100, 0, {});
    EXPECT_FALSE(peakTop(flat.data(), 20, 8000, {line}, 0, 0.01).has_value());
    // A peak of one channel's width: too few channels for its top.
    const FitComponent spike{kCentre, 1e5, 0.5};
    const std::vector<int32_t> narrow = spectrumOf(100, 0, {spike});
    EXPECT_FALSE(peakTop(narrow.data(), 20, 8000, {spike}, 0, 0.01).has_value());
    // No such peak.
    EXPECT_FALSE(peakTop(s.data(), 20, 8000, {line}, 1, 0.01).has_value());
}

} // namespace
