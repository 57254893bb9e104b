// The edge tests on the peak search's fitted regions (region_edges.h).

#include "platform/marnok/region_edges.h"
#include "platform/marnok/gaussian.h"
#include "platform/marnok/peak_search.h"
#include "platform/marnok/sideband.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace marnok::detail {

namespace {

// The channels kSidebandNear..kSidebandFar widths below `first` and above
// `last`: the region's two sidebands.
struct SidebandChannels {
    ChannelRange below, above;
};
SidebandChannels sidebandChannels(const FitComponent& first, const FitComponent& last, int lo, int hi)
{
    const double b = first.position, bw = first.width, a = last.position, aw = last.width;
    return {channelsBetween(b - kSidebandFar * bw, b - kSidebandNear * bw, lo, hi),
            channelsBetween(a + kSidebandNear * aw, a + kSidebandFar * aw, lo, hi)};
}

// The mean counts kSidebandNear..kSidebandFar widths below `first` and above
// `last`, the other regions' peaks taken away, and also the other members of
// region r when `member` names one: whether they differ by more than
// kEdgeDrop of `height` (and three of their errors), a step; with `falling`,
// only one that drops towards high channels, as at a Compton edge.
bool sidebandsStep(const int32_t* spectrum, int lo, int hi, const Region& r, const std::vector<Region>& all,
                   const FitComponent& first, const FitComponent& last, double height, const FitComponent* member,
                   bool falling = false)
{
    std::vector<std::span<const FitComponent>> lists;
    for (const Region& o : all)
        if (&o != &r && o.unbroken.ok)
            lists.emplace_back(o.unbroken.components);
    if (member)
        lists.emplace_back(r.unbroken.components);
    const TakenAway others = TakenAway::lists(lists, member);
    const SidebandChannels sides = sidebandChannels(first, last, lo, hi);
    const Sideband below = sideband(spectrum, sides.below, others);
    const Sideband above = sideband(spectrum, sides.above, others);
    const int nl = below.n, nr = above.n;
    if (nl < 2 || nr < 2)
        return false;
    const double l = below.mean, rr = above.mean;
    const double drop = falling ? l - rr : std::fabs(l - rr);
    const double sd = std::sqrt(std::max(l, 1.0) / nl + std::max(rr, 1.0) / nr);
    return drop > kEdgeDrop * height && drop > 3 * sd;
}

// The counts beside a region, its fitted peaks' neighbours taken away: an
// edge leaves much more on one side than on the other.
bool stepsAcross(const int32_t* spectrum, int lo, int hi, const Region& r, const std::vector<Region>& all,
                 const std::vector<double>& untaken)
{
    // As fitted before any member was told to be an edge.
    const FitResult& f = r.unbroken;
    double height = 0;
    for (const FitComponent& c : f.components)
        height = std::max(height, heightOf(c));
    const FitComponent &first = f.components.front(), &last = f.components.back();
    // A sideband on a line that no fit took up holds that line's counts.
    const SidebandChannels sides = sidebandChannels(first, last, lo, hi);
    for (double x : untaken)
        if ((x >= sides.below.from && x <= sides.below.to) || (x >= sides.above.from && x <= sides.above.to))
            return false;
    return sidebandsStep(spectrum, lo, hi, r, all, first, last, height, nullptr);
}

// Whether x lies within half the curve's FWHM of a member of a region of
// `all` other than `except` (as fitted before any member was told to be an
// edge).
bool nearMember(const std::vector<Region>& all, const Region* except, double x,
                const std::function<double(double)>& sigmaAt)
{
    const double reach = 0.5 * kFwhmPerSigma * sigmaAt(x);
    for (const Region& q : all)
        if (&q != except && q.unbroken.ok)
            for (const FitComponent& m : q.unbroken.components)
                if (std::fabs(m.position - x) < reach)
                    return true;
    return false;
}

} // namespace

std::vector<FitComponent> stepOffenders(const int32_t* spectrum, int lo, int hi, const Region& r,
                                        const std::vector<Region>& all, const std::vector<double>& untaken)
{
    const std::vector<FitComponent>& cs = r.unbroken.components;
    if (!stepsAcross(spectrum, lo, hi, r, all, untaken))
        return {};
    if (cs.size() < 2)
        return cs;
    std::size_t strongest = 0;
    for (std::size_t i = 1; i < cs.size(); ++i)
        if (heightOf(cs[i]) > heightOf(cs[strongest]))
            strongest = i;
    auto steps = [&](std::size_t i) {
        return sidebandsStep(spectrum, lo, hi, r, all, cs[i], cs[i], heightOf(cs[i]), &cs[i]);
    };
    for (std::size_t i = 0; i < cs.size(); ++i)
        if (i != strongest && heightOf(cs[strongest]) < kStandsOut * heightOf(cs[i]))
            return cs;
    if (steps(strongest))
        return cs;
    std::vector<FitComponent> out;
    for (std::size_t i : {std::size_t(0), cs.size() - 1})
        if (i != strongest && steps(i))
            out.push_back(cs[i]);
    return out;
}

std::vector<double> untakenLines(const std::vector<Region>& all, const std::function<double(double)>& sigmaAt)
{
    std::vector<double> out;
    for (const Region& r : all) {
        if (!r.unbroken.ok)
            continue;
        bool movedOff = true;
        for (const FitComponent& m : r.unbroken.components)
            movedOff = movedOff && nearMember(all, &r, m.position, sigmaAt);
        if (!movedOff)
            continue;
        for (double x : r.starts)
            if (!nearMember(all, nullptr, x, sigmaAt))
                out.push_back(x);
    }
    return out;
}

bool restOfEdge(const int32_t* spectrum, int lo, int hi, const Region& r, const std::vector<Region>& all)
{
    if (r.spec.steps.empty() || !r.fit.ok || r.fit.components.size() != 1 || r.fit.significance(0) >= kStepSignificance)
        return false;
    Region onBreak = r;
    onBreak.unbroken = r.fit;
    const FitComponent& c = onBreak.unbroken.components[0];
    return sidebandsStep(spectrum, lo, hi, onBreak, all, c, c, heightOf(c), nullptr, true);
}

int topLeftOnBreak(const int32_t* spectrum, int lo, int hi, const Region& r, const std::vector<Region>& all)
{
    if (r.spec.steps.empty() || !r.fit.ok || r.fit.components.size() < 2)
        return -1;
    const BackgroundStep& e = r.spec.steps.back();
    int top = -1;
    for (std::size_t i = 0; i < r.fit.components.size(); ++i) {
        const FitComponent& c = r.fit.components[i];
        const double z = r.fit.significance(i);
        if (z < kLowSideSignificance || z >= kStepSignificance || !(c.position > r.replaced) ||
            std::fabs(c.position - e.position) > kStepAbove * e.width)
            continue;
        bool clear = true;
        for (const FitComponent& o : r.fit.components)
            clear = clear && !(o.position > c.position && o.position - c.position < kSidebandNear * c.width);
        if (clear && (top < 0 || std::fabs(c.position - e.position) <
                                     std::fabs(r.fit.components[std::size_t(top)].position - e.position)))
            top = int(i);
    }
    if (top < 0)
        return -1;
    Region onBreak = r;
    onBreak.unbroken = r.fit;
    const FitComponent& c = onBreak.unbroken.components[std::size_t(top)];
    return sidebandsStep(spectrum, lo, hi, onBreak, all, c, c, heightOf(c), &c, true) ? top : -1;
}

bool comptonMaximum(const int32_t* spectrum, int lo, int hi, const Region& r, const std::vector<Region>& all,
                    const std::function<double(double)>& sigmaAt)
{
    if (!r.fit.ok || r.fit.components.size() != 1 ||
        (r.spec.steps.empty() && r.fit.significance(0) < kLowSideSignificance))
        return false;
    const FitComponent& c = r.fit.components[0];
    const double x = c.position, s = sigmaAt(x);
    double from = std::max(double(lo), x - kLowSideSigmas * s);
    for (const Region& o : all) {
        if (&o == &r || !o.fit.ok)
            continue;
        for (const FitComponent& q : o.fit.components)
            if (q.position < x && q.position + 3 * q.width > from)
                from = q.position + 3 * q.width;
    }
    if (x - from < kLowSideLeast * s)
        return false;
    FitSpec f;
    f.from = int(std::floor(from));
    f.to = std::min(hi, int(std::ceil(x + kRegionSigmas * s)));
    f.backgroundTerms = 2;
    // A break dropping towards high channels leaves more counts on its low
    // side than beyond the top: a peak on a level continuum is no edge.
    {
        const Sideband below = sideband(spectrum, f.from, int(std::floor(x - 3 * s)), TakenAway{});
        const Sideband above = sideband(spectrum, int(std::ceil(x + 2.5 * s)), f.to, TakenAway{});
        if (below.n < 2 || above.n < 2)
            return false;
        const double drop = below.mean - above.mean;
        if (!(drop > 3 * std::sqrt(below.variance + above.variance)))
            return false;
    }
    // A Gaussian whose deviance is no more than the channels' degrees of
    // freedom (and kStepDeviance) fits as well as Poisson counts allow: no
    // break beats it by kStepDeviance but by chance. The region's own
    // Gaussian on its straight line, carried over the wider window, is one
    // of those the free fit below chooses from: when it fits so well, so
    // would the free one.
    const double enough = (f.to - f.from + 1) - 5 + kStepDeviance;
    if (r.spec.steps.empty() && r.spec.backgroundTerms == 2 && r.fit.devianceOver(spectrum, f.from, f.to) < enough)
        return false;
    FitSpec free = f;
    free.kMin = 0.2;
    free.kMax = 8.0;
    free.kStart = std::clamp(c.width / s, 0.2, 8.0);
    const FitResult g = fitPeaks(spectrum, free, {{x, c.area, s}});
    if (!g.ok || g.deviance < enough)
        return false;
    for (double at = kStepBelow; at <= kStepAbove + 1e-9; at += 0.5) {
        FitSpec b = f;
        b.kMin = b.kMax = 1;
        b.steps.push_back({x + at * s, s, 0, 0});
        const FitResult e = fitPeaks(spectrum, b, {});
        if (e.ok && e.steps.back().height > 0 && e.deviance < g.deviance - kStepDeviance)
            return true;
    }
    return false;
}

} // namespace marnok::detail
