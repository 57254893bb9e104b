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

bool strongLine(const SearchResult& found, std::size_t i)
{
    const FoundPeak& pk = found.peaks[i];
    const double c = found.curve.at(pk.position);
    return pk.net > 0 && pk.significance >= kEdgeLineSignificance && std::fabs(pk.fwhm - c) <= kEdgeLineWidth * c;
}

namespace {

// A straight line over a..b, the model an edge's break is weighed against.
FitSpec straightOver(int a, int b)
{
    FitSpec line;
    line.from = a;
    line.to = b;
    line.backgroundTerms = 2;
    return line;
}

// That straight line with one break of the continuum at `at`, smoothed by
// sigma, fitted.
FitResult breakOn(const int32_t* spectrum, const FitSpec& line, double at, double sigma)
{
    FitSpec with = line;
    with.steps.push_back({at, sigma, 0, 0});
    return fitPeaks(spectrum, with, {});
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

// The standard deviation, in channels, over which the edge at channel
// `edge` drops under scale s: the detector's alone for a smeared edge, with
// the edge's own spread for a sharp one.
double dropSigma(const FwhmCurve& curve, const LineScale& s, double edge, EdgeKind kind)
{
    const double detector = curve.at(edge) / kFwhmPerSigma;
    if (kind == EdgeKind::Smeared)
        return detector;
    return std::hypot(detector, kSharpEdgeSpread * (s.gain * edge + s.offset) / s.gain);
}

enum class Verdict { Unjudged, Yes, No };

// A sharp edge that two scales place 2 kSharpEdgeLeast widths or more
// apart, each judged in a window of its own (kSharpEdgeWindow of its width
// either side, or half the distance to the other if less; clear): a break
// there is a drop that lowers the deviance of the straight line alone by
// kAddDeviance or more and describes the window at the first's edge, and
// at the other's none, or one of at most kSharpEdgeOtherDrop of its height
// (a weaker line's edge may lie there).
Verdict sharpApart(const int32_t* spectrum, int lo, int hi, const SearchResult& found, std::size_t judged,
                   const LineScale (&both)[2], const double (&edges)[2], const double (&widths)[2])
{
    // Each window reaches halfway to the other edge at most.
    const double apart = std::fabs(edges[1] - edges[0]);
    double firstDrop = 0;
    for (int k = 0; k < 2; ++k) {
        const double reach = std::min(kSharpEdgeWindow * widths[k], 0.5 * apart);
        const int a = std::max(lo, int(std::floor(edges[k] - reach)));
        const int b = std::min(hi, int(std::ceil(edges[k] + reach)));
        if (!clearWindow(found, judged, both, a, b))
            return Verdict::Unjudged;
        const FitSpec line = straightOver(a, b);
        const FitResult none = fitPeaks(spectrum, line, {});
        const FitResult f = breakOn(spectrum, line, edges[k], widths[k]);
        if (!none.ok || !f.ok)
            return Verdict::Unjudged;
        const bool drop = f.steps.front().height > 0 && none.deviance - f.deviance >= kAddDeviance;
        if (k == 0 && !(drop && f.deviance <= kEdgeMemberFit * (b - a + 1)))
            return Verdict::No;
        if (k == 1 && drop && f.steps.front().height > kSharpEdgeOtherDrop * firstDrop)
            return Verdict::No;
        firstDrop = f.steps.front().height;
    }
    return Verdict::Yes;
}

// Whether the judged line's edge bears out `first` against `other`.
// Lines marked in `skipped` are not judged.
Verdict bearsOut(const int32_t* spectrum, int lo, int hi, const SearchResult& found, const LineScale& first,
                 const LineScale& other, EdgeKind kind, std::vector<char>& skipped)
{
    const FwhmCurve& curve = found.curve;
    const LineScale both[2] = {first, other};
    // The strong line of most counts whose edge both scales place well
    // inside the window.
    std::optional<std::size_t> judged;
    double edges[2] = {0, 0};
    for (std::size_t i = 0; i < found.peaks.size(); ++i) {
        if (skipped[i] || !strongLine(found, i) || (judged && found.peaks[i].net <= found.peaks[*judged].net))
            continue;
        const auto e0 = edgeOf(first, found.peaks[i].position), e1 = edgeOf(other, found.peaks[i].position);
        if (!e0 || !e1)
            continue;
        // A sharp edge is judged only on a line whose edge both scales
        // place where the detector leaves it sharp.
        if (kind == EdgeKind::Sharp && (smearedEdge(curve, first, *e0) || smearedEdge(curve, other, *e1)))
            continue;
        const double low = std::min(*e0, *e1), high = std::max(*e0, *e1);
        if (low >= lo + kTieEdgeClear * curve.at(low) && high <= hi - kTieEdgeClear * curve.at(high)) {
            judged = i;
            edges[0] = *e0;
            edges[1] = *e1;
        }
    }
    if (!judged)
        return Verdict::Unjudged;
    skipped[*judged] = 1;
    // A smeared edge is judged with the detector's width, a sharp one with
    // its own spread: which it is, the detector's width at it tells.
    if (smearedEdge(curve, first, edges[0]) != (kind == EdgeKind::Smeared))
        return Verdict::Unjudged;
    const double widths[2] = {dropSigma(curve, first, edges[0], kind), dropSigma(curve, other, edges[1], kind)};
    // The edges must lie apart by more than the drop a continuum shows is
    // displaced from its edge (its rise towards it, scatter beyond it).
    const double sigma = kind == EdgeKind::Smeared ? curve.at(0.5 * (edges[0] + edges[1])) / kFwhmPerSigma
                                                   : std::max(widths[0], widths[1]);
    if (std::fabs(edges[1] - edges[0]) < kTieEdgeApart * sigma)
        return Verdict::Unjudged;
    if (kind == EdgeKind::Sharp && std::fabs(edges[1] - edges[0]) >= 2 * kSharpEdgeLeast * sigma)
        return sharpApart(spectrum, lo, hi, found, *judged, both, edges, widths);
    const int a = std::max(lo, int(std::floor(std::min(edges[0], edges[1]) - kTieEdgeWindow * sigma)));
    const int b = std::min(hi, int(std::ceil(std::max(edges[0], edges[1]) + kTieEdgeWindow * sigma)));
    if (!clearWindow(found, *judged, both, a, b))
        return Verdict::Unjudged;

    const FitSpec line = straightOver(a, b);
    const FitResult none = fitPeaks(spectrum, line, {});
    if (!none.ok)
        return Verdict::Unjudged;
    double deviance[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        const FitResult f = breakOn(spectrum, line, edges[k], widths[k]);
        if (!f.ok)
            return Verdict::Unjudged;
        // The continuum must drop where the first scale puts the edge, and
        // that model must describe the window (a line the search did not
        // find there makes a drop on its flank).
        if (k == 0 && !(f.steps.front().height > 0 && none.deviance - f.deviance >= kAddDeviance &&
                        f.deviance <= kEdgeMemberFit * (b - a + 1)))
            return Verdict::No;
        deviance[k] = f.deviance;
    }
    if (!(deviance[1] - deviance[0] >= kTieEdgeMargin))
        return Verdict::No;
    if (kind == EdgeKind::Sharp) {
        // Where the counts put the drop themselves: the same break, its
        // place scanned over the window in steps of half its width, where
        // it is a drop that fits best. (A step with its place free, fitted
        // from the middle, settles on the continuum's rise below a sharp
        // edge.)
        double bestAt = -1, bestDeviance = 0;
        const double stride = 0.5 * std::min(widths[0], widths[1]);
        for (double at = a + widths[0]; at <= b - widths[0]; at += stride) {
            const FitResult f = breakOn(spectrum, line, at, widths[0]);
            if (f.ok && f.steps.front().height > 0 && (bestAt < 0 || f.deviance < bestDeviance)) {
                bestAt = at;
                bestDeviance = f.deviance;
            }
        }
        if (bestAt < 0)
            return Verdict::No;
        return std::fabs(bestAt - edges[1]) - std::fabs(bestAt - edges[0]) >=
                       std::max(kTieEdgeNearer * std::fabs(edges[1] - edges[0]), 2 * stride)
                   ? Verdict::Yes
                   : Verdict::No;
    }
    // Where the counts put the drop themselves: a step of the curve's
    // width, its place free, on the straight line.
    FitSpec free = line;
    free.shape = Shape::Step;
    free.kMin = free.kMax = free.kStart = 1.0;
    const double middle = 0.5 * (edges[0] + edges[1]);
    const FitResult step = fitPeaks(spectrum, free, {{middle, 0, curve.at(middle) / kFwhmPerSigma}});
    if (!step.ok)
        return Verdict::Unjudged;
    const double at = step.components.front().position;
    const double nearer = std::fabs(at - edges[1]) - std::fabs(at - edges[0]);
    return nearer >= std::max(kTieEdgeNearer * std::fabs(edges[1] - edges[0]), 3 * step.positionSigma.front())
               ? Verdict::Yes
               : Verdict::No;
}


// A line whose Compton edge edgesBearOut's model breaks the continuum at,
// and the edge each scale places for it.
struct EdgeOfLine {
    std::size_t peak;
    double edges[2];
    bool inModel = false;
};

} // namespace

bool edgesBearOut(const int32_t* spectrum, int lo, int hi, const SearchResult& found, const LineScale& first,
                  const LineScale& other)
{
    const FwhmCurve& curve = found.curve;
    const LineScale both[2] = {first, other};
    auto sigmaAt = [&](double ch) { return curve.at(ch) / kFwhmPerSigma; };
    // The lines: found peaks that stand out, as wide as a line or lines fitted
    // as one, whose edges both scales place inside the search window.
    std::vector<EdgeOfLine> lines;
    for (std::size_t i = 0; i < found.peaks.size(); ++i) {
        const FoundPeak& pk = found.peaks[i];
        const double c = curve.at(pk.position);
        if (!(pk.net > 0 && pk.significance >= kEdgeLineSignificance && pk.fwhm >= (1 - kEdgeLineWidth) * c &&
              pk.fwhm <= kEdgeSetBlendWidth * c))
            continue;
        const auto e0 = edgeOf(first, pk.position), e1 = edgeOf(other, pk.position);
        if (!e0 || !e1)
            continue;
        const double low = std::min(*e0, *e1), high = std::max(*e0, *e1);
        if (low >= lo + kTieEdgeClear * curve.at(low) && high <= hi - kTieEdgeClear * curve.at(high))
            lines.push_back({i, {*e0, *e1}});
    }
    // The judged line: the one of most counts whose edges the two scales
    // place apart, its photopeak and its edge as broad as a scintillator
    // makes them under both.
    std::optional<std::size_t> judged;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const FoundPeak& pk = found.peaks[lines[n].peak];
        const double* e = lines[n].edges;
        bool broad = true;
        for (int k = 0; k < 2; ++k)
            broad = broad && smearedEdge(curve, both[k], e[k]) && smearedEdge(curve, both[k], pk.position);
        if (!broad || std::fabs(e[1] - e[0]) < kTieEdgeApart * sigmaAt(0.5 * (e[0] + e[1])))
            continue;
        if (!judged || pk.net > found.peaks[lines[*judged].peak].net)
            judged = n;
    }
    if (!judged)
        return false;
    // The model: the judged line's edges, and those of every line of
    // 1 / kEdgeSetWeaker of its counts or more with an edge within
    // kEdgeSetReach deviations of the window (it joins, and the window grows
    // to hold both its edges kTieEdgeWindow deviations inside). A found peak
    // within three of its widths of the window is fitted with it, and the
    // window holds it whole; one stronger than 1 / kEdgeSetWeaker of the
    // judged line leaves no verdict (a break beside it would only mend how
    // its shape is fitted).
    const double judgedNet = found.peaks[lines[*judged].peak].net;
    lines[*judged].inModel = true;
    double a = std::min(lines[*judged].edges[0], lines[*judged].edges[1]);
    double b = std::max(lines[*judged].edges[0], lines[*judged].edges[1]);
    int from = 0, to = 0;
    double peaksFrom = hi, peaksTo = lo; // the found peaks' reach
    std::vector<FitComponent> peaks;
    for (bool grown = true; grown;) {
        grown = false;
        from = int(std::floor(std::min(a - kTieEdgeWindow * sigmaAt(a), peaksFrom)));
        to = int(std::ceil(std::max(b + kTieEdgeWindow * sigmaAt(b), peaksTo)));
        for (EdgeOfLine& l : lines) {
            if (l.inModel || found.peaks[l.peak].net * kEdgeSetWeaker < judgedNet)
                continue;
            for (double e : l.edges)
                if (e >= from - kEdgeSetReach * sigmaAt(e) && e <= to + kEdgeSetReach * sigmaAt(e))
                    l.inModel = true;
            if (l.inModel) {
                a = std::min({a, l.edges[0], l.edges[1]});
                b = std::max({b, l.edges[0], l.edges[1]});
                grown = true;
            }
        }
        if (grown)
            continue;
        peaks.clear();
        for (const FoundPeak& pk : found.peaks) {
            const double reach = 3 * pk.fwhm / kFwhmPerSigma;
            if (pk.position >= from - reach && pk.position <= to + reach) {
                if (pk.net * kEdgeSetWeaker > judgedNet)
                    return false;
                peaks.push_back({pk.position, pk.net, pk.fwhm / kFwhmPerSigma});
                if (pk.position - reach < from || pk.position + reach > to) {
                    peaksFrom = std::min(peaksFrom, pk.position - reach);
                    peaksTo = std::max(peaksTo, pk.position + reach);
                    grown = true;
                }
            }
        }
    }
    if (from < lo || to > hi)
        return false;
    const FitSpec line = straightOver(from, to);
    const FitResult none = fitPeaks(spectrum, line, peaks);
    if (!none.ok)
        return false;
    // Each scale's model at its edges and with them displaced upward by up
    // to kEdgeSetDisplaced of the detector's deviation (the drop a continuum
    // shows lies at or a little above its edge): the best of these.
    double deviance[2] = {0, 0};
    int breaks = 0;
    for (int k = 0; k < 2; ++k) {
        std::optional<FitResult> best;
        for (int d = 0; d < kEdgeSetDisplacements; ++d) {
            const double shift = kEdgeSetDisplaced * d / (kEdgeSetDisplacements - 1);
            FitSpec with = line;
            for (const EdgeOfLine& l : lines)
                if (l.inModel)
                    with.steps.push_back({l.edges[k] + shift * sigmaAt(l.edges[k]),
                                          dropSigma(curve, both[k], l.edges[k], EdgeKind::Smeared), 0, 0});
            breaks = int(with.steps.size());
            FitResult f = fitPeaks(spectrum, with, peaks);
            if (f.ok && (!best || f.deviance < best->deviance))
                best = std::move(f);
        }
        if (!best)
            return false;
        deviance[k] = best->deviance;
        if (k == 0) {
            // Every edge of the first scale is a drop, together they lower
            // the deviance by kAddDeviance each, and they describe the
            // window (a line the search did not find makes a drop on its
            // flank).
            for (const BackgroundStep& st : best->steps)
                if (!(st.height > 0))
                    return false;
            if (!(none.deviance - best->deviance >= kAddDeviance * breaks &&
                  best->deviance <= kEdgeMemberFit * (to - from + 1)))
                return false;
        }
    }
    return deviance[1] - deviance[0] >= kTieEdgeMargin;
}

bool smearedEdge(const FwhmCurve& curve, const LineScale& s, double edge)
{
    return curve.at(edge) * s.gain >= kTieEdgeWidthShare * (s.gain * edge + s.offset);
}

std::optional<bool> strongestEdgeSmeared(const SearchResult& found, const LineScale& s)
{
    std::optional<std::size_t> strongest;
    for (std::size_t i = 0; i < found.peaks.size(); ++i)
        if (strongLine(found, i) && edgeOf(s, found.peaks[i].position) &&
            (!strongest || found.peaks[i].net > found.peaks[*strongest].net))
            strongest = i;
    if (!strongest)
        return std::nullopt;
    return smearedEdge(found.curve, s, *edgeOf(s, found.peaks[*strongest].position));
}

bool sharpDetector(const SearchResult& found, double zeroReach)
{
    for (std::size_t i = 0; i < found.peaks.size(); ++i) {
        const double x = found.peaks[i].position;
        if (strongLine(found, i) && x > zeroReach && found.curve.at(x) < kSharpDetectorShare * (x - zeroReach))
            return true;
    }
    return false;
}

bool edgeBearsOut(const int32_t* spectrum, int lo, int hi, const SearchResult& found, const LineScale& first,
                  const std::vector<LineScale>& others, EdgeKind kind)
{
    for (const LineScale& other : others) {
        // A smeared edge: the strongest clear line's alone. A sharp one: the
        // strongest line that can be judged, of kSharpEdgeLines at most.
        std::vector<char> skipped(found.peaks.size(), 0);
        Verdict v = Verdict::Unjudged;
        const int lines = kind == EdgeKind::Sharp ? kSharpEdgeLines : 1;
        for (int tries = 0; v == Verdict::Unjudged && tries < lines; ++tries)
            v = bearsOut(spectrum, lo, hi, found, first, other, kind, skipped);
        if (v != Verdict::Yes)
            return false;
    }
    return true;
}

} // namespace marnok::detail
