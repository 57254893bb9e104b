// Which energy scale a strong line's Compton edge bears out: a drop of the
// continuum at the edge one scale places bears it out against a scale that
// puts the edge 0.75 widths lower; a drop between two places closer than
// the drop's usual displacement above its edge, or the flank of a line the
// search did not find, bears out neither.

#include "platform/marnok/compton_edges.h"
#include "platform/marnok/edge_tie_break.h"
#include "platform/marnok/gaussian.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using namespace marnok::detail;

constexpr double kFwhm = 40, kSigma = kFwhm / marnok::kFwhmPerSigma; // channels, everywhere
constexpr double kLine = 742;                                        // the strong line's channel
constexpr double kGain = 0.5;                                        // keV per channel

double edgeOf(const LineScale& s)
{
    const double e = s.gain * kLine + s.offset;
    return (comptonEdgeKeV(e) - s.offset) / s.gain;
}

// The offset of a scale of kGain whose edge for the line lies at channel x.
LineScale scaleWithEdgeAt(double x)
{
    double lo = -200, hi = 200;
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        (edgeOf({kGain, mid}) < x ? hi : lo) = mid;
    }
    return {kGain, 0.5 * (lo + hi)};
}

double normalCdf(double x)
{
    return 0.5 * std::erfc(-x / std::sqrt(2.0));
}

struct TieCase {
    const char* name;
    double second;      // the other scale's edge, widths from the first's
    double drop;        // where the continuum drops, widths from the first's edge (NaN: no drop)
    double unfound;     // a line the search did not find, widths from the first's edge (NaN: none)
    bool first, other;  // borne out: the first against the other, the other against the first
};

class EdgeTieBreak : public ::testing::TestWithParam<TieCase> {};

TEST_P(EdgeTieBreak, DropBearsOutTheScaleThatPlacesTheEdgeThere)
{
    const TieCase& c = GetParam();
    const LineScale first{kGain, -15};
    const double e0 = edgeOf(first);
    const LineScale other = scaleWithEdgeAt(e0 + c.second * kSigma);
    ASSERT_NEAR(edgeOf(other), e0 + c.second * kSigma, 0.01);

    // The line on a continuum of 2000 counts per channel that drops to 500,
    // smeared by the detector's width, and a flat 50 beyond; Poisson counts.
    std::vector<int32_t> counts(8192, 0);
    std::mt19937 g(11);
    for (int ch = 20; ch < 2048; ++ch) {
        double m = 50 + 1e5 * std::exp(-0.5 * std::pow((ch - kLine) / kSigma, 2)) / (std::sqrt(2 * M_PI) * kSigma);
        m += std::isnan(c.drop) ? 1000 : 500 + 1500 * normalCdf((e0 + c.drop * kSigma - ch) / kSigma);
        if (!std::isnan(c.unfound))
            m += 1e5 * std::exp(-0.5 * std::pow((ch - e0 - c.unfound * kSigma) / kSigma, 2)) / (std::sqrt(2 * M_PI) * kSigma);
        counts[std::size_t(ch)] = std::poisson_distribution<int32_t>(m)(g);
    }
    SearchResult found;
    found.curve.p = kFwhm * kFwhm;
    FoundPeak line;
    line.position = kLine;
    line.net = 1e5;
    line.netSigma = 400;
    line.significance = 250;
    line.fwhm = kFwhm;
    found.peaks.push_back(line);

    EXPECT_EQ(edgeBearsOut(counts.data(), 20, 2042, found, first, {other}), c.first);
    EXPECT_EQ(edgeBearsOut(counts.data(), 20, 2042, found, other, {first}), c.other);
}

INSTANTIATE_TEST_SUITE_P(
    Drops, EdgeTieBreak,
    ::testing::Values(TieCase{"AtTheFirstsEdge", -0.75, 0.0, NAN, true, false},
                      // A drop 0.35 widths above its edge (as a continuum's rise
                      // towards it puts it) and a second scale 0.25 widths higher.
                      TieCase{"DisplacedBetweenCloseEdges", 0.25, 0.35, NAN, false, false},
                      // No drop; a strong line the search missed, 1.75 widths
                      // below where the second scale puts the edge, whose
                      // upper flank a break there takes for a drop.
                      TieCase{"FlankOfAnUnfoundLine", -0.75, NAN, -2.5, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
