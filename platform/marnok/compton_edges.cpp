// A strong line's Compton edge, with the energy known: the peaks found
// there must prove to be lines (the rule is stated in compton_edges.h).

#include "platform/marnok/compton_edges.h"
#include "platform/marnok/gaussian.h"

#include <algorithm>
#include <cmath>

namespace marnok::detail {

namespace {

// The region's fit settings over a window from..to: its background terms
// kept, or more where the window is long.
FitSpec windowOf(double from, double to, int lo, int hi, double sigma, const FitSpec& like)
{
    const FitSpec around = regionAround(from, to, lo, hi, sigma);
    FitSpec f = like;
    f.from = around.from;
    f.to = around.to;
    f.backgroundTerms = std::max(like.backgroundTerms, around.backgroundTerms);
    return f;
}

// Whether component i of region q proves to be a line at a strong line's
// Compton edge: the peaks in the window with it against the others on a
// break of the continuum at the edge's channel (or up to a width beside it,
// above the peak), with the line's backscatter bump where it lies on the
// edge; the peaks with it must fit better by kEdgeLineOverBreak. The window
// is the region's, widened to reach kRegionSigmas widths above the edge;
// every peak found inside it (of any region) is in both models. A member
// line (one that shares its region) judges only where the peaks describe
// the window (deviance per channel kEdgeMemberFit or less).
bool beatsBreak(const int32_t* spectrum, int lo, int hi, const std::vector<FittedRegion>& regions, std::size_t q,
                std::size_t i, double edge, double sigma, double bump, double bumpSigma, bool member)
{
    const FitResult& fit = *regions[q].fit;
    const FitSpec& region = regions[q].spec;
    const FitComponent& c = fit.components[i];
    FitSpec w = windowOf(region.from, std::max<double>(region.to, edge + kRegionSigmas * sigma), lo, hi, sigma, region);
    std::vector<FitComponent> all{}, others;
    for (std::size_t r = 0; r < regions.size(); ++r) {
        const FitResult& f = *regions[r].fit;
        if (!f.ok)
            continue;
        for (std::size_t j = 0; j < f.components.size(); ++j) {
            FitComponent m = f.components[j];
            if (m.position < w.from || m.position > w.to)
                continue;
            m.width /= f.k; // the curve's width at it; the fit scales it again
            all.push_back(m);
            if (r != q || j != i)
                others.push_back(m);
        }
    }
    w.kStart = std::clamp(fit.k, w.kMin, w.kMax);
    const FitResult members = fitPeaks(spectrum, w, all);
    if (!members.ok || (member && members.deviance > kEdgeMemberFit * (w.to - w.from + 1)))
        return true; // nothing to judge by
    // A break the region already holds at this edge (the search took the
    // maximum's rise or top for one) may be that edge: the break is tried
    // beside it and in its stead, moved to each place tried (with it kept,
    // a second break at the edge only shares the drop with it). Its own
    // place is tried as well.
    const double span = kEdgeAbove * kFwhmPerSigma * sigma;
    auto atEdge = [&](const BackgroundStep& e) { return std::fabs(e.position - edge) <= span; };
    const bool held = std::any_of(w.steps.begin(), w.steps.end(), atEdge);
    std::vector<double> places;
    for (double at = -1.0; at <= 1.0 + 1e-9; at += 0.5)
        places.push_back(edge + at * sigma);
    for (const BackgroundStep& e : w.steps)
        if (atEdge(e))
            places.push_back(e.position);
    // A line whose backscatter place lies within a width of its edge (about
    // 200-330 keV) puts its bump on the edge: the break carries it.
    std::vector<FitComponent> rest = others;
    if (bump >= w.from && bump <= w.to && std::fabs(bump - edge) <= kEdgeBumpNear * kFwhmPerSigma * sigma)
        rest.push_back({bump, 0, kEdgeBumpWidth * bumpSigma});
    double bestBreak = 1e300;
    for (const double place : places) {
        if (place < c.position + 0.25 * sigma)
            continue;
        for (int moved = 0; moved <= int(held); ++moved) {
            FitSpec b = w;
            if (moved)
                std::erase_if(b.steps, atEdge);
            b.steps.push_back({place, sigma, 0, 0});
            FitResult g;
            if (rest.empty()) {
                b.kMin = b.kMax = 1;
                g = fitPeaks(spectrum, b, {});
            } else {
                g = fitPeaks(spectrum, b, rest);
            }
            if (g.ok && g.steps.back().height > 0)
                bestBreak = std::min(bestBreak, g.deviance);
        }
    }
    return bestBreak - members.deviance >= kEdgeLineOverBreak;
}

} // namespace

double channelOfEnergy(const EnergyScale& energy, double e, int lo, int hi)
{
    double a = lo, b = hi;
    if (!(energy.at(a) <= e && e <= energy.at(b)))
        return -1;
    for (int it = 0; it < 60; ++it) {
        const double m = 0.5 * (a + b);
        (energy.at(m) < e ? a : b) = m;
    }
    return 0.5 * (a + b);
}

std::vector<StrongLine> strongLines(int lo, int hi, const FwhmCurve& curve, const EnergyScale& energy,
                                    const std::vector<FittedRegion>& regions)
{
    std::vector<StrongLine> lines;
    if (!energy.known() || !(energy.at(hi) > energy.at(lo)))
        return lines;
    // The scale must rise over the whole window (a quadratic may turn).
    const double turn = energy.a != 0 ? -energy.b / (2 * energy.a) : -1e300;
    if (turn > lo && turn < hi)
        return lines;
    auto sigmaAt = [&](double x) { return curve.at(x) / kFwhmPerSigma; };
    for (const FittedRegion& r : regions) {
        const FitResult& f = *r.fit;
        if (!f.ok)
            continue;
        for (std::size_t i = 0; i < f.components.size(); ++i) {
            const FitComponent& c = f.components[i];
            if (f.significance(i) < kEdgeLineSignificance ||
                std::fabs(c.width / sigmaAt(c.position) - 1) > kEdgeLineWidth)
                continue;
            // Its region holds nothing more than a third of it (alone), or
            // what it holds above that lies apart from it (a clean member).
            const double apart = kEdgeLineApart * curve.at(c.position);
            bool alone = true, clean = true;
            for (std::size_t j = 0; j < f.components.size(); ++j) {
                const bool weak = j == i || f.components[j].area * kEdgeLineAlone <= c.area;
                alone = alone && weak;
                clean = clean && (weak || std::fabs(f.components[j].position - c.position) >= apart);
            }
            const double e = energy.at(c.position);
            if (!(e > 0))
                continue;
            const double ec = e / (1 + kElectronRestKeV / (2 * e));
            const double edge = channelOfEnergy(energy, ec, lo, hi);
            if (edge >= 0)
                lines.push_back({c.area, edge, channelOfEnergy(energy, e - ec, lo, hi), alone, clean});
        }
    }
    return lines;
}

void dropAtComptonEdges(const int32_t* spectrum, int lo, int hi, const FwhmCurve& curve, const EnergyScale& energy,
                       std::vector<FittedRegion>& regions)
{
    auto sigmaAt = [&](double x) { return curve.at(x) / kFwhmPerSigma; };
    const std::vector<StrongLine> lines = strongLines(lo, hi, curve, energy, regions);
    if (lines.empty())
        return;

    struct Drop {
        std::size_t region, component;
    };
    std::vector<Drop> drops;
    for (std::size_t q = 0; q < regions.size(); ++q) {
        const FitResult& f = *regions[q].fit;
        if (!f.ok)
            continue;
        for (std::size_t i = 0; i < f.components.size(); ++i) {
            const FitComponent& c = f.components[i];
            bool judged = false, line = true;
            for (const StrongLine& l : lines) {
                const double w = curve.at(l.edge);
                if (!l.clean || l.net < (l.alone ? kEdgeLineStronger : kEdgeMemberStronger) * c.area ||
                    c.position < l.edge - kEdgeBelow * w || c.position > l.edge + kEdgeAbove * w)
                    continue;
                judged = true;
                line = line && beatsBreak(spectrum, lo, hi, regions, q, i, l.edge, w / kFwhmPerSigma, l.bump,
                                          l.bump >= 0 ? sigmaAt(l.bump) : 0.0, !l.alone);
            }
            if (judged && !line)
                drops.push_back({q, i});
        }
    }
    // Highest index first, so that the others keep theirs.
    std::sort(drops.begin(), drops.end(), [](const Drop& a, const Drop& b) {
        return a.region != b.region ? a.region < b.region : a.component > b.component;
    });
    for (const Drop& d : drops)
        regions[d.region].fit->removeComponent(d.component);
}

} // namespace marnok::detail
