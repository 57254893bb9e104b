// The top of a Compton continuum at the window's start (shelf_at_start.h).

#include "platform/marnok/shelf_at_start.h"
#include "platform/marnok/continuum_breaks.h"
#include "platform/marnok/gaussian.h"
#include "platform/marnok/peak_counts.h"
#include "platform/marnok/peak_search.h"

#include <algorithm>
#include <cmath>

namespace marnok::detail {

namespace {

// Whether member i of region r is a continuum's top: some break kShelfAbove
// to kStepAbove widths above it describes the region better by `margin`
// than the member does.
bool shelfTop(const int32_t* spectrum, const FwhmCurve& curve, const Region& r, std::size_t i, double margin)
{
    auto sigmaAt = [&](double x) { return curve.at(x) / kFwhmPerSigma; };
    std::vector<FitComponent> members, others;
    for (const FitComponent& c : r.fit.components)
        members.push_back({c.position, c.area, sigmaAt(c.position)});
    for (std::size_t j = 0; j < members.size(); ++j)
        if (j != i)
            others.push_back(members[j]);
    const FitResult withIt = fitPeaks(spectrum, r.spec, members);
    if (!withIt.ok || withIt.deviance > kShelfFit * (r.spec.to - r.spec.from + 1))
        return false;
    const double x = members[i].position, s = members[i].width;
    for (double at = kShelfAbove; at <= kStepAbove + 1e-9; at += 0.5) {
        FitSpec spec = r.spec;
        const FitResult g = fitBreakAt(spectrum, spec, x + at * s, s, others);
        if (g.ok && g.steps.back().height > 0 && g.deviance < withIt.deviance - margin)
            return true;
    }
    return false;
}

// Whether member i is the lowest of its fit and a stronger member lies above
// it: only the continuum lies between it and the window's start, and the
// line above bends the background down beneath it.
bool belowAStrongerMember(const FitResult& f, std::size_t i)
{
    const FitComponent& c = f.components[i];
    bool stronger = false;
    for (const FitComponent& o : f.components) {
        if (o.position < c.position)
            return false;
        stronger = stronger || (o.position > c.position && o.area > c.area);
    }
    return stronger;
}

} // namespace

void dropShelvesAtStart(const int32_t* spectrum, int lo, const FwhmCurve& curve, std::vector<Region>& regions)
{
    for (Region& r : regions) {
        FitResult& f = r.fit;
        for (std::size_t i = 0; f.ok && i < f.components.size();) {
            // A member held at its window's first channel is the upper flank
            // of a line the discriminator cuts.
            const FitComponent& c = f.components[i];
            if (f.significance(i) < kStepSignificance && c.position > r.spec.from + 0.5 && judgedFromAbove(lo, c) &&
                shelfTop(spectrum, curve, r, i, belowAStrongerMember(f, i) ? kShelfBelowLineDeviance : kShelfDeviance)) {
                f.removeComponent(i);
                continue;
            }
            ++i;
        }
    }
}

} // namespace marnok::detail
