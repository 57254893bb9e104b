// Breaks of the continuum in place of a region's members (continuum_breaks.h).

#include "platform/marnok/continuum_breaks.h"
#include "platform/marnok/peak_search.h"
#include "platform/marnok/sideband.h"

#include <algorithm>
#include <cmath>

namespace marnok::detail {

namespace {

// The counts at the two ends of a region's window (a width each, the fit's
// peaks taken away) must drop across it by kBreakShown of the break's height
// at least: a break that only imitates a peak beside another leaves the same
// level on both sides.
bool dropShown(const int32_t* spectrum, const FitSpec& spec, const FitResult& g, double s)
{
    const int n = std::max(2, int(std::lround(s)));
    if (spec.to - spec.from + 1 < 3 * n)
        return false;
    const TakenAway fitted = TakenAway::all(g.components);
    const Sideband l = sideband(spectrum, spec.from, spec.from + n - 1, fitted);
    const Sideband r = sideband(spectrum, spec.to - n + 1, spec.to, fitted);
    const double drop = l.mean - r.mean;
    return drop >= kBreakShown * g.steps.back().height && drop > 3 * std::sqrt(l.flooredVariance() + r.flooredVariance());
}

// The gain in deviance that `parameters` (even) more free parameters give
// by chance as rarely as kStepDeviance gives for two: under the simpler model
// the gain is chi^2 with that many degrees of freedom, whose tail is
// exp(-y) sum_{k < parameters / 2} y^k / k! at y = half the gain.
double chanceGain(int parameters)
{
    const int m = std::max(1, parameters / 2);
    const double tail = std::exp(-0.5 * kStepDeviance);
    double lo = 0, hi = 200;
    for (int it = 0; it < 60; ++it) {
        const double y = 0.5 * (lo + hi);
        double term = 1, sum = 1;
        for (int k = 1; k < m; ++k) {
            term *= y / k;
            sum += term;
        }
        (std::exp(-y) * sum > tail ? lo : hi) = y;
    }
    return lo + hi; // twice the midpoint
}

// The member nearest channel x.
std::size_t memberNearest(const FitResult& f, double x)
{
    std::size_t n = 0;
    for (std::size_t j = 1; j < f.components.size(); ++j)
        if (std::fabs(f.components[j].position - x) < std::fabs(f.components[n].position - x))
            n = j;
    return n;
}

} // namespace

bool wholeAsBreak(const int32_t* spectrum, const FitSpec& region, const FitResult& f,
                  const std::function<double(double)>& sigmaAt)
{
    const double bound = chanceGain(2 * (int(f.components.size()) - 1));
    for (const FitComponent& c : f.components) {
        const double s = sigmaAt(c.position);
        for (double at = kStepBelow; at <= kStepAbove + 1e-9; at += 0.5) {
            FitSpec spec = region;
            spec.steps.push_back({c.position + at * s, s, 0, 0});
            spec.kMin = spec.kMax = 1;
            const FitResult g = fitPeaks(spectrum, spec, {});
            if (g.ok && g.steps.back().height > 0 && g.deviance - f.deviance < bound)
                return true;
        }
    }
    return false;
}

FitResult fitBreakAt(const int32_t* spectrum, FitSpec& spec, double place, double s,
                     const std::vector<FitComponent>& others)
{
    for (const FitComponent& o : others)
        if (std::fabs(place - o.position) < kStepClear * std::max(s, o.width))
            return {};
    spec.steps.push_back({place, s, 0, 0});
    if (!others.empty())
        return fitPeaks(spectrum, spec, others);
    spec.kMin = spec.kMax = 1; // the background alone
    return fitPeaks(spectrum, spec, {});
}

StepTrial asBreak(const int32_t* spectrum, const FitSpec& region, const FitResult& f, std::size_t first,
                  std::size_t last, const std::function<double(double)>& sigmaAt)
{
    StepTrial best;
    const double x = f.components[last].position, s = sigmaAt(x);
    std::vector<FitComponent> others;
    for (std::size_t j = 0; j < f.components.size(); ++j)
        if (j < first || j > last)
            others.push_back({f.components[j].position, f.components[j].area, sigmaAt(f.components[j].position)});
    for (double at = kStepBelow; at <= kStepAbove + 1e-9; at += 0.5) {
        FitSpec spec = region;
        const FitResult g = fitBreakAt(spectrum, spec, x + at * s, s, others);
        if (!g.ok || !(g.steps.back().height > 0) || !dropShown(spectrum, spec, g, s))
            continue;
        if (g.deviance - f.deviance < best.margin) {
            best.margin = g.deviance - f.deviance;
            best.spec = spec;
            best.fit = g;
        }
    }
    return best;
}

StepTrial asTopOfBreak(const int32_t* spectrum, const FitSpec& unbrokenSpec, const FitResult& unbroken,
                       double replaced, double member, const FitResult& current,
                       const std::function<double(double)>& sigmaAt)
{
    const std::size_t a = memberNearest(unbroken, replaced), b = memberNearest(unbroken, member);
    const std::size_t first = std::min(a, b), last = std::max(a, b), k = last - first + 1;
    if (k < 2 || k >= unbroken.components.size())
        return {};
    StepTrial run = asBreak(spectrum, unbrokenSpec, unbroken, first, last, sigmaAt);
    if (run.fit.components.empty() || !(run.margin < chanceGain(2 * (int(k) - 1))) ||
        !(run.fit.deviance - current.deviance < kStepDeviance))
        return {};
    return run;
}

} // namespace marnok::detail
