// Which energy scale a strong line's Compton edge bears out (the rule is
// stated in edge_tie_break.h).

#include "platform/marnok/edge_tie_break.h"
#include "platform/marnok/compton_edges.h"
#include "platform/marnok/gaussian.h"
#include "platform/marnok/peak_fit.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace marnok::detail {

namespace {

bool strongLine(const SearchResult& found, std::size_t i)
{
    const FoundPeak& pk = found.peaks[i];
    const double c = found.curve.at(pk.position);
    return pk.net > 0 && pk.significance >= kEdgeLineSignificance && std::fabs(pk.fwhm - c) <= kEdgeLineWidth * c;
}

// The channel of the Compton edge that the scale places for a peak at
// channel x; none where the peak's energy is not positive.
std::optional<double> edgeOf(const LineScale& s, double x)
{
    const double e = s.gain * x + s.offset;
    if (!(e > 0) || !(s.gain > 0))
        return std::nullopt;
    return (comptonEdgeKeV(e) - s.offset) / s.gain;
}

// Whether the window a..b holds no found peak (nor within three of its
// widths) and no edge that either scale places for another strong line of
// 1 / kEdgeLineStronger of the judged one's net or more.
bool clearWindow(const SearchResult& found, std::size_t judged, const LineScale (&both)[2], int a, int b)
{
    for (std::size_t i = 0; i < found.peaks.size(); ++i) {
        const FoundPeak& pk = found.peaks[i];
        const double reach = 3 * pk.fwhm / kFwhmPerSigma;
        if (pk.position >= a - reach && pk.position <= b + reach)
            return false;
        if (i == judged || !strongLine(found, i) || pk.net * kEdgeLineStronger < found.peaks[judged].net)
            continue;
        for (const LineScale& s : both)
            if (const auto edge = edgeOf(s, pk.position); edge && *edge >= a && *edge <= b)
                return false;
    }
    return true;
}

// Whether the judged line's edge bears out `first` against `other`.
bool bearsOut(const int32_t* spectrum, int lo, int hi, const SearchResult& found, const LineScale& first,
              const LineScale& other)
{
    const FwhmCurve& curve = found.curve;
    const LineScale both[2] = {first, other};
    // The strong line of most counts whose edge both scales place well
    // inside the window.
    std::optional<std::size_t> judged;
    double edges[2] = {0, 0};
    for (std::size_t i = 0; i < found.peaks.size(); ++i) {
        if (!strongLine(found, i) || (judged && found.peaks[i].net <= found.peaks[*judged].net))
            continue;
        const auto e0 = edgeOf(first, found.peaks[i].position), e1 = edgeOf(other, found.peaks[i].position);
        if (!e0 || !e1)
            continue;
        const double low = std::min(*e0, *e1), high = std::max(*e0, *e1);
        if (low >= lo + kTieEdgeClear * curve.at(low) && high <= hi - kTieEdgeClear * curve.at(high)) {
            judged = i;
            edges[0] = *e0;
            edges[1] = *e1;
        }
    }
    if (!judged)
        return false;
    // The detector's width, not the edge's own spread, must smear it.
    if (curve.at(edges[0]) * first.gain < kTieEdgeWidthShare * (first.gain * edges[0] + first.offset))
        return false;
    // The edges must lie apart by more than the drop a continuum shows is
    // displaced from its edge (its rise towards it, scatter beyond it).
    const double sigma = curve.at(0.5 * (edges[0] + edges[1])) / kFwhmPerSigma;
    if (std::fabs(edges[1] - edges[0]) < kTieEdgeApart * sigma)
        return false;
    const int a = std::max(lo, int(std::floor(std::min(edges[0], edges[1]) - kTieEdgeWindow * sigma)));
    const int b = std::min(hi, int(std::ceil(std::max(edges[0], edges[1]) + kTieEdgeWindow * sigma)));
    if (!clearWindow(found, *judged, both, a, b))
        return false;

    FitSpec line;
    line.from = a;
    line.to = b;
    line.backgroundTerms = 2;
    const FitResult none = fitPeaks(spectrum, line, {});
    if (!none.ok)
        return false;
    double deviance[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        FitSpec with = line;
        with.steps.push_back({edges[k], curve.at(edges[k]) / kFwhmPerSigma, 0, 0});
        const FitResult f = fitPeaks(spectrum, with, {});
        if (!f.ok)
            return false;
        // The continuum must drop where the first scale puts the edge, and
        // that model must describe the window (a line the search did not
        // find there makes a drop on its flank).
        if (k == 0 && !(f.steps.front().height > 0 && none.deviance - f.deviance >= kAddDeviance &&
                        f.deviance <= kEdgeMemberFit * (b - a + 1)))
            return false;
        deviance[k] = f.deviance;
    }
    if (!(deviance[1] - deviance[0] >= kTieEdgeMargin))
        return false;
    // Where the counts put the drop themselves: a step of the curve's
    // width, its place free, on the straight line.
    FitSpec free = line;
    free.shape = Shape::Step;
    free.kMin = free.kMax = free.kStart = 1.0;
    const double middle = 0.5 * (edges[0] + edges[1]);
    const FitResult step = fitPeaks(spectrum, free, {{middle, 0, curve.at(middle) / kFwhmPerSigma}});
    if (!step.ok)
        return false;
    const double at = step.components.front().position;
    const double nearer = std::fabs(at - edges[1]) - std::fabs(at - edges[0]);
    return nearer >= std::max(kTieEdgeNearer * std::fabs(edges[1] - edges[0]), 3 * step.positionSigma.front());
}

} // namespace

bool edgeBearsOut(const int32_t* spectrum, int lo, int hi, const SearchResult& found, const LineScale& first,
                  const std::vector<LineScale>& others)
{
    for (const LineScale& other : others)
        if (!bearsOut(spectrum, lo, hi, found, first, other))
            return false;
    return true;
}

} // namespace marnok::detail
