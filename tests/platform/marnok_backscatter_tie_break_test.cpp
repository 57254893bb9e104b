// Which energy scale the strong lines' backscatter bumps bear out: a bump
// where one scale places it bears that scale out against one that places
// it elsewhere; no bump, or bumps at both places, bear out neither.

#include "platform/marnok/backscatter_tie_break.h"
#include "platform/marnok/gaussian.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using namespace marnok::detail;

constexpr double kFwhm = 6;     // channels: a germanium crystal's at 0.2 keV per channel
constexpr double kLine = 1780;  // the strong line's channel: 356 keV under the first scale
constexpr double kElectron = 511.0;

// The channel where scale s places the line's backscatter bump, and its
// standard deviation there (5 % of the bump's energy).
double bumpAt(const LineScale& s)
{
    const double e = s.gain * kLine + s.offset;
    return (e / (1 + 2 * e / kElectron) - s.offset) / s.gain;
}
double bumpSigma(const LineScale& s)
{
    const double e = s.gain * kLine + s.offset;
    return 0.05 * e / (1 + 2 * e / kElectron) / s.gain;
}

struct BumpCase {
    const char* name;
    double atFirst, atOther; // the bump's counts at each scale's place
    bool first, other;       // borne out: the first against the other, the other against the first
};

class BackscatterTieBreak : public ::testing::TestWithParam<BumpCase> {};

TEST_P(BackscatterTieBreak, BumpBearsOutTheScaleThatPlacesItThere)
{
    const BumpCase& c = GetParam();
    // The right scale and one 1.12 times steeper, 46 keV higher, that puts
    // the line at 445 keV: its bump lies about 225 channels lower.
    const LineScale first{0.2, 0}, other{0.224, 46};
    ASSERT_GT(bumpAt(first) - bumpAt(other), 200);

    // The line on a falling continuum, the bumps as asked; Poisson counts.
    std::vector<int32_t> counts(8192, 0);
    std::mt19937 g(5);
    auto gauss = [](double x, double at, double sigma, double area) {
        return area * std::exp(-0.5 * std::pow((x - at) / sigma, 2)) / (std::sqrt(2 * M_PI) * sigma);
    };
    const double s = kFwhm / marnok::kFwhmPerSigma;
    for (int ch = 40; ch < 4000; ++ch) {
        double m = 20 + 600 * std::exp(-ch / 1500.0) + gauss(ch, kLine, s, 2e5);
        m += gauss(ch, bumpAt(first), bumpSigma(first), c.atFirst) + gauss(ch, bumpAt(other), bumpSigma(other), c.atOther);
        counts[std::size_t(ch)] = std::poisson_distribution<int32_t>(m)(g);
    }
    SearchResult found;
    found.curve.p = kFwhm * kFwhm;
    FoundPeak line;
    line.position = kLine;
    line.net = 2e5;
    line.netSigma = 450;
    line.significance = line.net / line.netSigma;
    line.fwhm = kFwhm;
    found.peaks.push_back(line);

    EXPECT_EQ(bumpsBearOut(counts.data(), 40, 3990, found, first, other), c.first);
    EXPECT_EQ(bumpsBearOut(counts.data(), 40, 3990, found, other, first), c.other);
}

INSTANTIATE_TEST_SUITE_P(
    Bumps, BackscatterTieBreak,
    ::testing::Values(BumpCase{"AtTheFirstsPlace", 6000, 0, true, false}, BumpCase{"None", 0, 0, false, false},
                      // A weaker bump at the other's place too: the first's
                      // still fits better, but a bump that shows at both
                      // places is no evidence for either.
                      BumpCase{"AtBothPlaces", 6000, 3000, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
