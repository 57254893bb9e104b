// The peak search: candidates from the smoothed second difference, a FWHM
// curve learnt from the clear singlets, regions fitted as multiplets, edges
// told from peaks (the rules are stated in peak_search.h).

#include "platform/marnok/peak_search.h"
#include "platform/marnok/backscatter_bumps.h"
#include "platform/marnok/gaussian.h"
#include "platform/marnok/peak_candidates.h"
#include "platform/marnok/peak_counts.h"
#include "platform/marnok/peak_fit.h"
#include "platform/marnok/sideband.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace marnok::detail {

namespace {

constexpr int kMaxKept = kPeakEntries - 1; // entry 0 is no ROI
constexpr int kSecondPassNarrowestBox = 3;

// A single Gaussian of free width around x, the window following the width.
FitResult freeSinglet(const int32_t* spectrum, int lo, int hi, double x, double sigma)
{
    FitResult best;
    for (int round = 0; round < 3; ++round) {
        const double half = std::max(kRegionSigmas * sigma, 4.0);
        FitSpec f = regionAround(x - half, x + half, lo, hi, sigma);
        f.kMin = 0.25;
        f.kMax = 4.0;
        const FitResult r = fitPeaks(spectrum, f, {{x, 0, sigma}});
        if (!r.ok)
            break;
        best = r;
        const double s2 = r.components[0].width;
        const bool settled = std::fabs(s2 / sigma - 1) < 0.05 && std::fabs(r.components[0].position - x) < 0.3 * sigma;
        x = r.components[0].position;
        sigma = s2;
        if (settled)
            break;
    }
    return best;
}

// Step 5's shape tests for one component: true when it is an edge or a bump.
bool isEdge(const int32_t* spectrum, const FitSpec& region, const FitComponent& c, double curveSigma,
            const FitResult& asFitted, bool broadIsEdge = true, bool stepTest = true)
{
    FitSpec free = region;
    free.kMin = 0.2;
    free.kMax = 8.0;
    free.kStart = std::clamp(c.width / curveSigma, 0.2, 8.0);
    const FitResult g = fitPeaks(spectrum, free, {{c.position, c.area, curveSigma}});
    if (g.ok) {
        if ((broadIsEdge && g.k > kBroad) || g.k < kNarrow)
            return true;
    }
    if (!stepTest)
        return false;
    FitSpec step = region;
    step.shape = Shape::Step;
    step.kMin = 0.2;
    step.kMax = 3.0;
    double bestStep = 1e300;
    const FitResult st = fitPeaks(spectrum, step, {{c.position, 0, curveSigma}});
    if (st.ok)
        bestStep = st.deviance;
    const double peakDev = std::min(asFitted.deviance, g.ok ? g.deviance : 1e300);
    return bestStep <= peakDev;
}

// A single Gaussian of free width (k from 0.2 to 8 of sigma, the curve's)
// at x, its window following the width: kRegionSigmas of it to either side.
// A bump's wings reach beyond a window sized for a peak of the curve's
// width, the background there takes them up and the Gaussian comes out
// narrow.
FitResult followingFree(const int32_t* spectrum, int lo, int hi, double x, double area, double sigma)
{
    FitResult best;
    double w = sigma;
    for (int round = 0; round < 4; ++round) {
        const double half = std::max(kRegionSigmas * w, 4.0);
        FitSpec f = regionAround(x - half, x + half, lo, hi, w);
        f.kMin = 0.2;
        f.kMax = 8.0;
        f.kStart = std::clamp(w / sigma, 0.2, 8.0);
        const FitResult r = fitPeaks(spectrum, f, {{x, area, sigma}});
        if (!r.ok)
            break;
        best = r;
        const double w2 = r.components[0].width;
        const bool settled = std::fabs(w2 / w - 1) < 0.05;
        x = r.components[0].position;
        area = r.components[0].area;
        w = w2;
        if (settled)
            break;
    }
    return best;
}

struct Region {
    FitResult fit;
    FitSpec spec;
    FitResult unbroken; // before a member was told to be an edge
    double replaced = 0; // where the member stood that the region's break replaced
};

// Whether the counts beside component i, the fitted background and the
// other components taken away, differ from one side to the other by more
// than kEdgeDrop of its height: it sits on an edge.
bool lopsided(const int32_t* spectrum, int lo, int hi, const FitResult& f, std::size_t i)
{
    const FitComponent& c = f.components[i];
    const TakenAway rest = TakenAway::allBut(f, c);
    const double p = c.position, w = c.width;
    const Sideband l = sideband(spectrum, channelsBetween(p - 4.5 * w, p - 2.5 * w, lo, hi), rest);
    const Sideband r = sideband(spectrum, channelsBetween(p + 2.5 * w, p + 4.5 * w, lo, hi), rest);
    if (l.n < 2 || r.n < 2)
        return false;
    const double height = heightOf(c), step = std::fabs(l.mean - r.mean);
    return step > kEdgeDrop * height && step > 3 * std::sqrt(l.flooredVariance() + r.flooredVariance());
}

// The window fitted, widened where it reaches less than kRegionSigmas of
// their widths beyond the outer components (ascending).
FitSpec windowAround(const FitSpec& window, const std::vector<FitComponent>& comps, int lo, int hi,
                     const std::function<double(double)>& sigmaAt)
{
    const double s0 = sigmaAt(comps.front().position), s1 = sigmaAt(comps.back().position);
    FitSpec f = regionAround(std::min<double>(window.from, comps.front().position - kRegionSigmas * s0),
                             std::max<double>(window.to, comps.back().position + kRegionSigmas * s1), lo, hi,
                             0.5 * (s0 + s1));
    f.kMin = window.kMin;
    f.kMax = window.kMax;
    return f;
}

// Step 5's breaks: a Compton edge is a break of the continuum (peak_fit.h),
// which a region's Gaussians of the curve's width take for a peak or two
// where the continuum rises to the edge and drops (the Compton maximum). The
// break is tried smoothed by the curve's width, from kStepBelow to
// kStepAbove widths above the member it would replace (a Compton maximum
// lies below its edge), dropping towards high channels.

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

// Whether one break of the background, no peak on it, describes a whole
// multiplet as well: the rise and fall of a Compton maximum fitted as two
// Gaussians or more. The members' 2 n + 1 parameters (positions, areas,
// the shared width scale) against the break's three (place, step, ramp)
// must buy more than chance would give their 2 (n - 1) more: kStepDeviance
// for two members, more for each further one.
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

// Members first..last of a multiplet (adjacent, ascending) replaced by one
// break placed above the last, the others refitted on it; margin is how much
// better the members fit than the best such break (deviance). A break
// beneath another member would take part of that peak: it keeps kStepClear
// widths from the others.
struct StepTrial {
    double margin = 1e300;
    FitSpec spec;  // the region's with the break added
    FitResult fit; // the others on that background
};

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
        bool clear = true;
        for (const FitComponent& o : others)
            clear = clear && std::fabs(x + at * s - o.position) >= kStepClear * std::max(s, o.width);
        if (!clear)
            continue;
        FitSpec spec = region;
        spec.steps.push_back({x + at * s, s, 0, 0});
        FitResult g;
        if (others.empty()) {
            spec.kMin = spec.kMax = 1; // the background alone
            g = fitPeaks(spectrum, spec, {});
        } else {
            g = fitPeaks(spectrum, spec, others);
        }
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

// The member nearest channel x.
std::size_t memberNearest(const FitResult& f, double x)
{
    std::size_t n = 0;
    for (std::size_t j = 1; j < f.components.size(); ++j)
        if (std::fabs(f.components[j].position - x) < std::fabs(f.components[n].position - x))
            n = j;
    return n;
}

// A second member that a break describes nearly as well, in a region whose
// break already replaced one: the rise and the top of one Compton maximum
// fitted as two peaks, the break having taken the rise. The members of the
// unbroken fit from the one replaced to this one are replaced by one break
// above the upper, the others refitted on it. It is taken when it fits
// within kStepDeviance of the region as it stands (the first break and this
// member) and, against the unbroken fit, within the bound wholeAsBreak sets
// for as many members as the run holds. A run that would take every member
// is the whole multiplet's test, already made.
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

// Step 4 and 5 over one group of candidates (positions: all of them, which
// set the window; starts: those that start a component); the components kept.
Region fitRegion(const int32_t* spectrum, int lo, int hi, const std::vector<double>& positions,
                 const std::vector<double>& starts, const FwhmCurve& curve, double sensitivity, bool companions)
{
    auto sigmaAt = [&](double x) { return curve.at(x) / kFwhmPerSigma; };
    const double s0 = sigmaAt(positions.front()), s1 = sigmaAt(positions.back());
    Region out;
    FitSpec spec = regionAround(positions.front() - kRegionSigmas * s0, positions.back() + kRegionSigmas * s1, lo, hi,
                                0.5 * (s0 + s1));
    spec.kMin = kRegionScaleMin;
    spec.kMax = kRegionScaleMax;
    out.spec = spec;
    std::vector<FitComponent> comps;
    for (double x : starts)
        comps.push_back({x, 0, sigmaAt(x)});
    const FitSpec* current = &spec;
    auto refit = [&](const std::vector<FitComponent>& cs) {
        std::vector<FitComponent> start = cs;
        for (FitComponent& c : start)
            c.width = sigmaAt(c.position);
        return fitPeaks(spectrum, *current, start);
    };

    FitResult fit = refit(comps);
    // Drop what does not stand out, weakest first; merge what coincides.
    auto prune = [&](FitResult& f) {
        while (f.ok && !f.components.empty()) {
            int weakest = -1;
            double low = sensitivity;
            for (std::size_t i = 0; i < f.components.size(); ++i) {
                const double z = f.components[i].area > 0 ? f.significance(i) : -1.0;
                if (z < low) {
                    low = z;
                    weakest = int(i);
                }
            }
            for (std::size_t i = 0; weakest < 0 && i + 1 < f.components.size(); ++i) {
                const FitComponent &a = f.components[i], &b = f.components[i + 1];
                if (std::fabs(b.position - a.position) < 0.25 * kFwhmPerSigma * a.width)
                    weakest = f.significance(i) < f.significance(i + 1) ? int(i) : int(i + 1);
            }
            if (weakest < 0)
                return;
            std::vector<FitComponent> rest = f.components;
            rest.erase(rest.begin() + weakest);
            if (rest.empty()) {
                f = FitResult{};
                return;
            }
            f = refit(rest);
        }
    };
    auto sortComps = [](FitResult& f) {
        std::vector<std::size_t> idx(f.components.size());
        for (std::size_t i = 0; i < idx.size(); ++i)
            idx[i] = i;
        std::sort(idx.begin(), idx.end(),
                  [&](std::size_t a, std::size_t b) { return f.components[a].position < f.components[b].position; });
        FitResult g = f;
        for (std::size_t i = 0; i < idx.size(); ++i) {
            g.components[i] = f.components[idx[i]];
            g.areaSigma[i] = f.areaSigma[idx[i]];
            g.positionSigma[i] = f.positionSigma[idx[i]];
        }
        f = g;
    };
    // Components in order of position, the weak ones pruned; false when the
    // fit failed.
    auto settle = [&](FitResult& f) {
        if (!f.ok)
            return false;
        sortComps(f);
        prune(f);
        if (!f.ok)
            return false;
        sortComps(f);
        return true;
    };
    if (!settle(fit))
        return out;
    // A component that moved towards the window's edge (or a neighbour
    // dropped there) would leave its background to be settled by the
    // channels on one side only: the window grows to keep kRegionSigmas
    // widths beyond the outer components.
    for (int round = 0; round < 3; ++round) {
        const FitSpec around = windowAround(spec, fit.components, lo, hi, sigmaAt);
        if (around.from == spec.from && around.to == spec.to)
            break;
        spec = around;
        fit = refit(fit.components);
        if (!settle(fit))
            return out;
    }
    // One component: edges and bumps are told before it may be split.
    if (fit.components.size() == 1 &&
        isEdge(spectrum, spec, fit.components[0], sigmaAt(fit.components[0].position), fit, false, false))
        return out;

    // A weak component (net / error below kStepSignificance) on the low side
    // of a member kShoulderShare times its net or more, within kShoulderApart
    // of its FWHM, that a step of the background beneath that member (a
    // break at its place and width, dropping towards high channels)
    // describes within kAddDeviance, is the member's step, not a peak.
    auto shoulderOf = [&](const FitResult& tried, std::size_t added) {
        if (!companions || tried.significance(added) >= kStepSignificance)
            return false;
        const FitComponent& a = tried.components[added];
        for (std::size_t i = 0; i < tried.components.size(); ++i) {
            const FitComponent& m = tried.components[i];
            if (i == added || m.area < kShoulderShare * a.area || m.position <= a.position ||
                m.position - a.position > kShoulderApart * kFwhmPerSigma * m.width)
                continue;
            std::vector<FitComponent> rest = tried.components;
            rest.erase(rest.begin() + std::ptrdiff_t(added));
            FitSpec stepped = *current;
            stepped.steps.push_back({m.position, m.width, 0, 0});
            const FitSpec* keep = current;
            current = &stepped;
            const FitResult s = refit(rest);
            current = keep;
            if (s.ok && s.steps.back().height > 0 && s.deviance <= tried.deviance + kAddDeviance)
                return true;
        }
        return false;
    };
    // Further components where the residual stands out; returns how many
    // were kept.
    auto grow = [&](FitResult& fit, const FitSpec& spec, int most, double addZ) {
        int added = 0;
    while (int(fit.components.size()) < kMaxComponents && added < most) {
        const int n = spec.to - spec.from + 1;
        std::vector<double> resid(static_cast<std::size_t>(n)), model(static_cast<std::size_t>(n));
        for (int j = 0; j < n; ++j) {
            const double m = fit.modelAt(spec.from + j);
            model[std::size_t(j)] = m;
            resid[std::size_t(j)] = spectrum[spec.from + j] - m;
        }
        double bestR = 0, bestX = 0, bestSum = 0;
        for (int j = 0; j < n; ++j) {
            const double x = spec.from + j;
            const int h = std::max(1, int(std::lround(sigmaAt(x))));
            double r = 0, v = 0;
            for (int d = -h; d <= h; ++d)
                if (j + d >= 0 && j + d < n) {
                    r += resid[std::size_t(j + d)];
                    v += std::max(model[std::size_t(j + d)], 1.0);
                }
            const double zr = r / std::sqrt(v);
            if (zr > bestR) {
                bestR = zr;
                bestX = x;
                bestSum = r;
            }
        }
        if (bestR < 2.5)
            break;
        std::vector<FitComponent> more = fit.components;
        more.push_back({bestX, bestSum, sigmaAt(bestX)});
        FitResult tried = refit(more);
        if (!tried.ok || fit.deviance - tried.deviance < kAddDeviance)
            break;
        bool allStand = true;
        for (std::size_t i = 0; i < tried.components.size(); ++i)
            allStand = allStand && tried.components[i].area > 0 &&
                       tried.significance(i) >= std::max(sensitivity, i + 1 == tried.components.size() ? addZ : 0.0);
        if (!allStand)
            break;
        sortComps(tried);
        bool apart = true;
        for (std::size_t i = 0; i + 1 < tried.components.size(); ++i)
            apart = apart && tried.components[i + 1].position - tried.components[i].position >=
                                 kAddApart * kFwhmPerSigma * tried.components[i].width;
        if (!apart)
            break;
        // A component put on an edge is no peak.
        std::size_t added_at = 0;
        for (std::size_t i = 0; i < tried.components.size(); ++i)
            if (std::fabs(tried.components[i].position - bestX) < std::fabs(tried.components[added_at].position - bestX))
                added_at = i;
        if (lopsided(spectrum, lo, hi, tried, added_at))
            break;
        if (shoulderOf(tried, added_at))
            break;
        fit = tried;
        ++added;
    }
        return added;
    };
    grow(fit, spec, kMaxComponents, kAddSignificance);
    // A hidden companion up to two FWHM beside the outer members lies
    // beyond the region: the region widened to kMultipletSigmas widths
    // keeps it when one more component is significant there.
    {
        FitSpec wide = regionAround(fit.components.front().position - kMultipletSigmas * fit.components.front().width,
                                    fit.components.back().position + kMultipletSigmas * fit.components.back().width,
                                    lo, hi, 0.5 * (s0 + s1));
        wide.kMin = spec.kMin;
        wide.kMax = spec.kMax;
        wide.backgroundTerms = 3; // a wide region's background bends (the step under a peak)
        if (companions && (wide.from < spec.from || wide.to > spec.to)) {
            current = &wide;
            FitResult wider = refit(fit.components);
            if (wider.ok) {
                sortComps(wider);
                if (grow(wider, wide, 1, kCompanionSignificance) > 0) {
                    spec = wide;
                    fit = wider;
                }
            }
            current = &spec;
        }
    }


    // One component, or several, that one broad Gaussian describes as well:
    // a bump.
    {
        double area = 0, mean = 0;
        for (const FitComponent& c : fit.components) {
            area += std::max(c.area, 0.0);
            mean += std::max(c.area, 0.0) * c.position;
        }
        mean = area > 0 ? mean / area : 0.5 * (spec.from + spec.to);
        FitSpec free = spec;
        free.kMin = 0.2;
        free.kMax = 8.0;
        free.kStart = 1.5;
        const FitResult g = fitPeaks(spectrum, free, {{mean, area, sigmaAt(mean)}});
        if (g.ok && g.k > kBroad && (fit.components.size() == 1 || g.deviance <= fit.deviance + kAddDeviance))
            return out;
        if (fit.components.size() == 1) {
            const FitComponent& c = fit.components[0];
            const FitResult h = followingFree(spectrum, lo, hi, c.position, c.area, sigmaAt(c.position));
            if (h.ok && h.k > kBroad)
                return out;
        }
        // A step that fits as well as the peaks: an edge.
        FitSpec step = spec;
        step.shape = Shape::Step;
        step.kMin = 0.2;
        step.kMax = 3.0;
        const FitResult st = fitPeaks(spectrum, step, {{mean, 0, sigmaAt(mean)}});
        if (st.ok && st.deviance <= fit.deviance)
            return out;
    }
    // Each member of a multiplet on its own, the others taken away: a member
    // much broader than the curve is a bump.
    if (fit.components.size() > 1) {
        std::vector<int32_t> rest(spectrum, spectrum + 8192);
        for (std::size_t i = 0; i < fit.components.size(); ++i) {
            for (int ch = spec.from; ch <= spec.to; ++ch) {
                double others = 0;
                for (std::size_t j = 0; j < fit.components.size(); ++j) {
                    if (j == i)
                        continue;
                    others += countsAt(fit.components[j], ch);
                }
                rest[std::size_t(ch)] = int32_t(std::max(0.0, std::round(spectrum[ch] - others)));
            }
            FitSpec free = spec;
            free.kMin = 0.2;
            free.kMax = 8.0;
            const FitComponent& c = fit.components[i];
            const FitResult g = fitPeaks(rest.data(), free, {{c.position, c.area, sigmaAt(c.position)}});
            for (int ch = spec.from; ch <= spec.to; ++ch)
                rest[std::size_t(ch)] = spectrum[ch];
            if (g.ok && g.k > kBroad) {
                std::vector<FitComponent> keep = fit.components;
                keep.erase(keep.begin() + long(i));
                fit = refit(keep);
                if (!settle(fit))
                    return out;
                i = std::size_t(-1);
                if (fit.components.size() < 2)
                    break;
            }
        }
    }
    out.unbroken = fit;
    // A multiplet that one break describes as well is an edge; a member that
    // a break describes nearly as well is one, the break staying in the
    // region's background beneath the others (one break beneath peaks; a
    // second only when it leaves no peak, and a second member so described
    // is the top of the first one's maximum: asTopOfBreak). A weak member is
    // left alone: its counts cannot tell its sides from a break's. The
    // calibration's search does without (a member taken away moves the peaks
    // beside it).
    if (companions && fit.components.size() > 1) {
        if (wholeAsBreak(spectrum, spec, fit, sigmaAt))
            return out;
        const FitResult unbroken = fit;
        const FitSpec unbrokenSpec = spec;
        double replaced = 0; // where the member stood that the break replaced
        while (!fit.components.empty()) {
            StepTrial worst;
            std::size_t worstMember = 0;
            for (std::size_t i = 0; i < fit.components.size(); ++i) {
                if (fit.significance(i) < kStepSignificance)
                    continue;
                StepTrial t = asBreak(spectrum, spec, fit, i, i, sigmaAt);
                if (t.margin < worst.margin) {
                    worst = std::move(t);
                    worstMember = i;
                }
            }
            if (!(worst.margin < kStepDeviance))
                break;
            if (worst.fit.components.empty())
                return out;
            if (!spec.steps.empty()) {
                worst = asTopOfBreak(spectrum, unbrokenSpec, unbroken, replaced, fit.components[worstMember].position,
                                     fit, sigmaAt);
                if (worst.fit.components.empty())
                    break;
            }
            const bool second = !spec.steps.empty();
            replaced = fit.components[worstMember].position;
            out.replaced = replaced;
            spec = worst.spec;
            fit = worst.fit;
            if (!settle(fit))
                return out;
            if (second)
                break;
        }
    }
    out.fit = fit;
    out.spec = spec;
    return out;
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
    const double b = first.position, bw = first.width, a = last.position, aw = last.width;
    const Sideband below = sideband(spectrum, channelsBetween(b - kSidebandFar * bw, b - kSidebandNear * bw, lo, hi), others);
    const Sideband above = sideband(spectrum, channelsBetween(a + kSidebandNear * aw, a + kSidebandFar * aw, lo, hi), others);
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
bool stepsAcross(const int32_t* spectrum, int lo, int hi, const Region& r, const std::vector<Region>& all)
{
    // As fitted before any member was told to be an edge.
    const FitResult& f = r.unbroken;
    double height = 0;
    for (const FitComponent& c : f.components)
        height = std::max(height, heightOf(c));
    return sidebandsStep(spectrum, lo, hi, r, all, f.components.front(), f.components.back(), height, nullptr);
}

// What of region r sits on a step (its members as fitted before any was
// told to be an edge): nothing when its sidebands do not step; all of it
// when they do and the step explains its strongest member too (a single
// member; one not kStandsOut times higher than every other; or one whose
// own sidebands, the other members taken away, step by kEdgeDrop of its
// height); else the outer members whose own sidebands step. A sideband
// that lies on counts no fit took up (X-rays beside the region, the
// discriminator's rise) steps beside the weak member on that side, not
// beside a photopeak grouped with it.
std::vector<FitComponent> stepOffenders(const int32_t* spectrum, int lo, int hi, const Region& r,
                                        const std::vector<Region>& all)
{
    const std::vector<FitComponent>& cs = r.unbroken.components;
    if (!stepsAcross(spectrum, lo, hi, r, all))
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

// Whether region r is a break of the continuum with a single weak member
// (net / error below kStepSignificance) left standing where the continuum
// falls: a Compton maximum's rise taken by the break and its top by a
// Gaussian. The member is judged as it was fitted on the break, by its
// sidebands (the other regions' peaks taken away): they must not drop
// towards high channels by kEdgeDrop of its height.
bool restOfEdge(const int32_t* spectrum, int lo, int hi, const Region& r, const std::vector<Region>& all)
{
    if (r.spec.steps.empty() || !r.fit.ok || r.fit.components.size() != 1 || r.fit.significance(0) >= kStepSignificance)
        return false;
    Region onBreak = r;
    onBreak.unbroken = r.fit;
    const FitComponent& c = onBreak.unbroken.components[0];
    return sidebandsStep(spectrum, lo, hi, onBreak, all, c, c, heightOf(c), nullptr, true);
}

// The member of region r that its break left as the top of a Compton
// maximum beside other members, or -1: the break replaced the maximum's rise
// (the member below this one) and stands within kStepAbove of its widths;
// net / error from kLowSideSignificance up to kStepSignificance (a stronger
// one the member test judged; a weaker one its sidebands cannot tell from a
// line); no other member within kSidebandNear of its widths above it, so
// that its sidebands lie clear. Its sidebands, the other members taken away,
// must drop towards high channels as restOfEdge's do.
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

// Whether the lone peak of region r (net / error kLowSideSignificance or
// more, or any when a break of the region stands beneath it: the region
// holds an edge already) is a Compton maximum, judged over a
// window that reaches kLowSideSigmas of the curve's widths below it (to the
// search window's start, or three widths above the nearest peak below, and
// at least kLowSideLeast widths) and kRegionSigmas above, on a straight
// line: there a break with no peak, kStepBelow..kStepAbove widths above it
// and dropping towards high channels, fits better by kStepDeviance than a
// Gaussian of free width (k 0.2..8). A Compton maximum's low side rises over
// several widths and its high side drops with the resolution; a photopeak's
// low flank is back on the continuum within three widths, where a break's
// ramp cannot follow it.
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

// Takes the component at the place of `c` (within half its width) out of
// the fit, if it is there; the others keep their fit.
void removeComponentAt(FitResult& f, const FitComponent& c)
{
    if (!f.ok)
        return;
    for (std::size_t i = 0; i < f.components.size(); ++i)
        if (std::fabs(f.components[i].position - c.position) < 0.5 * c.width) {
            f.removeComponent(i);
            return;
        }
    if (f.components.empty())
        f = FitResult{};
}

// Every fitted component but component i of region r, and but its member
// `also` when that names one.
std::vector<FitComponent> othersOf(const std::vector<Region>& regions, std::size_t r, std::size_t i,
                                   std::size_t also = std::size_t(-1))
{
    std::vector<FitComponent> others;
    for (std::size_t q = 0; q < regions.size(); ++q) {
        if (!regions[q].fit.ok)
            continue;
        const std::vector<FitComponent>& cs = regions[q].fit.components;
        for (std::size_t j = 0; j < cs.size(); ++j)
            if (q != r || (j != i && j != also))
                others.push_back(cs[j]);
    }
    return others;
}

// Whether component i of region r, whose window begins at the window's start
// lo, refitted with the others from lo + 1, falls below the sensitivity
// (dropOnRise).
bool cornerOfRise(const int32_t* spectrum, int lo, const FwhmCurve& curve, double sensitivity, const Region& r,
                  std::size_t i)
{
    if (r.spec.from != lo)
        return false;
    FitSpec later = r.spec;
    later.from = lo + 1;
    std::vector<FitComponent> start = r.fit.components;
    for (FitComponent& c : start) {
        c.width = curve.at(c.position) / kFwhmPerSigma;
        c.position = std::max(c.position, double(later.from));
    }
    const FitResult g = fitPeaks(spectrum, later, start);
    if (!g.ok || g.components.size() != start.size())
        return false;
    return g.significance(i) < sensitivity;
}

// A window that starts where the counts have risen above the discriminator
// shows nothing below its first channel, and the rise's last channels (the
// counts levelling off) make a component there, fitted off the curve's
// width. A weak one within kRiseClear of its FWHM of that channel, its
// width off the curve's by more than kRiseWidth, is dropped, the other
// members keeping their fit; a line of the curve's width stays.
// A weak one of the curve's width there, in a region whose window begins
// there, is judged without that first channel: the threshold is soft, and
// the channel where the window starts may hold only part of the level after
// it, a shortfall a Gaussian's low flank takes for a line. Refitted from
// the next channel, a line keeps its significance; the rise's corner loses
// the channel that made it and falls below the sensitivity: dropped, the
// other members keeping their fit.
void dropOnRise(const int32_t* spectrum, int lo, const FwhmCurve& curve, double sensitivity, std::vector<Region>& regions)
{
    for (Region& r : regions) {
        FitResult& f = r.fit;
        for (std::size_t i = 0; f.ok && i < f.components.size();) {
            const FitComponent& c = f.components[i];
            const double w = curve.at(c.position);
            if (!(c.position - lo < kRiseClear * w && f.significance(i) < kStepSignificance)) {
                ++i;
                continue;
            }
            if (std::fabs(kFwhmPerSigma * c.width / w - 1) > kRiseWidth ||
                cornerOfRise(spectrum, lo, curve, sensitivity, r, i)) {
                f.removeComponent(i);
                continue;
            }
            ++i;
        }
    }
}

// Whether member i of region r and its mate of comparable net (its nearest
// member, closer than kHeldTogether of the curve's FWHM) are held by the counts
// together (see dropUnheld).
bool heldAsPair(const int32_t* spectrum, int lo, int hi, const std::vector<Region>& regions, std::size_t r,
                std::size_t i)
{
    const FitResult& f = regions[r].fit;
    // A region whose shared scale sits at a bound has shapes the counts do
    // not follow: its split of them is not to be trusted.
    if (f.k <= kRegionScaleMin + 1e-6 || f.k >= kRegionScaleMax - 1e-6)
        return false;
    const FitComponent& c = f.components[i];
    // Its mate is the nearest member within kHeldTogether of the curve's
    // FWHM; a further one within kHeldInRow makes a row.
    const double fwhm = kFwhmPerSigma * c.width / std::max(f.k, 1e-9);
    std::size_t mate = 0, near = 0;
    double nearest = kHeldTogether * fwhm;
    for (std::size_t j = 0; j < f.components.size(); ++j) {
        const double apart = std::fabs(f.components[j].position - c.position);
        if (j == i)
            continue;
        if (apart < nearest) {
            nearest = apart;
            mate = j;
        }
        if (apart < kHeldInRow * fwhm)
            ++near;
    }
    if (nearest >= kHeldTogether * fwhm || near > 1)
        return false;
    const FitComponent& m = f.components[mate];
    if (std::min(m.area, c.area) < kHeldTogetherShare * std::max(m.area, c.area))
        return false;
    const FitComponent& low = c.position < m.position ? c : m;
    const FitComponent& high = c.position < m.position ? m : c;
    FitComponent pair = low;
    pair.area = c.area + m.area;
    pair.width = std::max(c.width, m.width); // the sidebands' length
    const double from = low.position - kHeldRoi * kFwhmPerSigma * low.width;
    const double to = high.position + kHeldRoi * kFwhmPerSigma * high.width;
    const std::vector<FitComponent> others = othersOf(regions, r, i, mate);
    if (countsHold(spectrum, lo, hi, pair, others, from, to))
        return true;
    // The joined range's sidebands reach beyond the region, where the
    // continuum may bend (a Compton edge below, a further line's flank
    // above) and a straight line through them runs far above the counts
    // under the pair. The weaker member of a stronger one the counts hold
    // alone is held when the counts hold the pair within the region's
    // window, on the shape of the background its fit found there.
    if (c.area > m.area || !countsHold(spectrum, lo, hi, m, othersOf(regions, r, mate)))
        return false;
    const int fitFrom = int(std::lround(f.centre - f.halfWidth)), fitTo = int(std::lround(f.centre + f.halfWidth));
    const CountsNet shaped =
        countsNet(spectrum, std::max(lo, fitFrom), std::min(hi, fitTo), pair, others, from, to, &f);
    return shaped.judged && netHolds(shaped, pair.area);
}

// A peak the counts do not hold (peak_counts.h) is dropped; the other
// members of its region keep their fit (a refit without it would leave what
// it took up, often a neighbour's flank at the window's edge, to them).
void dropUnheld(const int32_t* spectrum, int lo, int hi, std::vector<Region>& regions, bool together)
{
    for (std::size_t r = 0; r < regions.size(); ++r) {
        FitResult& f = regions[r].fit;
        for (std::size_t i = 0; f.ok && i < f.components.size();) {
            // A member of comparable net closer than kHeldTogether of the
            // curve's FWHM shares its counts with this one, and they cannot
            // tell how the two divide: a member the counts do not hold alone
            // is held when they hold the pair, over the two peak ranges
            // joined, against the sum of the two fitted nets (one test, the
            // same for both). A member with more than one neighbour within
            // kHeldInRow is judged alone (a row of members is the fit's shape for
            // a continuum's maximum as well as for lines).
            if (countsHold(spectrum, lo, hi, f.components[i], othersOf(regions, r, i)) ||
                (together && heldAsPair(spectrum, lo, hi, regions, r, i))) {
                ++i;
                continue;
            }
            f.removeComponent(i);
        }
    }
}

} // namespace

int32_t checkSearchParams(const PeakFindParams& p)
{
    if (p.channelCount < 1 || p.channelCount > 8192)
        return -2;
    if (p.startChannel < 0 || p.startChannel >= p.stopChannel || p.stopChannel >= p.channelCount)
        return -3;
    if (p.estimatedFwhm < 1)
        return -4;
    if (!(p.sensitivity > 0) || !std::isfinite(p.sensitivity))
        return -5;
    return 0;
}

// Where the counts start: a window that begins below a discriminator (its
// first channel empty, or holding fewer than kStrayShare of the mean of the
// kRiseChannels after it) starts past the empty channels and past the
// channels of the counts' rise at it (those below half the mean of the
// kRiseChannels after them, at most kRiseChannels; a stray count is the
// first of them). Fitted across that edge, a peak's Gaussian takes
// the corner for a peak.
static int countsStart(const int32_t* spectrum, int start, int stop)
{
    // The first channel empty, or holding a stray count against those after
    // it (a discriminator's soft threshold leaves one a few channels below
    // it): the window begins below the discriminator.
    int c = start;
    double next = 0;
    for (int j = 1; j <= kRiseChannels && c + j <= stop; ++j)
        next += spectrum[c + j];
    if (spectrum[c] > 0 && spectrum[c] >= kStrayShare * next / kRiseChannels)
        return start;
    while (c < stop && spectrum[c] <= 0)
        ++c;
    for (int rise = 0; rise < kRiseChannels && c + kRiseChannels <= stop; ++rise, ++c) {
        double next = 0;
        for (int j = 1; j <= kRiseChannels; ++j)
            next += spectrum[c + j];
        if (spectrum[c] >= 0.5 * next / kRiseChannels)
            break;
    }
    // Enough channels stay for the search's widths.
    return stop - c >= 16 ? c : start;
}

SearchResult searchPeaks(const int32_t* spectrum, const PeakFindParams& p, bool companions, const EnergyScale& energy)
{
    SearchResult out;
    const int hi = p.stopChannel;
    const int lo = countsStart(spectrum, p.startChannel, hi);
    const int passes = std::clamp(p.filterWidth, 1, kMaxPasses);
    const int recognized = std::max(p.recognizedChannels, 1);
    const double sensitivity = p.sensitivity;
    const double threshold = kCandidateShare * sensitivity;
    const double sigmaEst = p.estimatedFwhm / kFwhmPerSigma;

    // First pass: the estimated width; singlets of free width give the curve.
    // The estimated width may be far off: the first pass looks at 1, 2, 4
    // and 8 times it (and half of it), the strongest candidates of each.
    std::vector<Candidate> first;
    for (double scale : {0.5, 1.0, 2.0, 4.0, 8.0}) {
        const double s = sigmaEst * scale;
        if (s < 0.6 || s * 8 > hi - lo)
            continue;
        std::vector<Candidate> c =
            findCandidates(spectrum, lo, hi, passes, recognized, kFirstPassThreshold, [&](double) { return s; }, 1);
        std::sort(c.begin(), c.end(), [](const Candidate& a, const Candidate& b) { return a.significance > b.significance; });
        if (c.size() > kFirstPassPerWidth)
            c.resize(kFirstPassPerWidth);
        for (const Candidate& k : c)
            first.push_back({k.position, s});
    }
    struct Singlet {
        double x, sigma, z;
        FitResult fit;
    };
    std::vector<Singlet> singlets;
    for (const Candidate& c : first) {
        bool seen = false;
        for (const Singlet& o : singlets)
            seen = seen || std::fabs(o.x - c.position) < 0.5 * o.sigma;
        if (seen)
            continue;
        const FitResult f = freeSinglet(spectrum, lo, hi, c.position, c.significance);
        if (!f.ok || f.components[0].area <= 0)
            continue;
        const double z = f.significance(0);
        if (z < kCurveSignificance)
            continue;
        const double x = f.components[0].position, s = f.components[0].width;
        bool same = false;
        for (Singlet& o : singlets)
            if (std::fabs(o.x - x) < 0.5 * std::min(o.sigma, s)) {
                same = true;
                // Two fits of one place: the narrower is the line, the
                // broader took in its surroundings too (a wide start beside
                // a Compton edge).
                if (s < o.sigma)
                    o = {x, s, z, f};
            }
        if (!same)
            singlets.push_back({x, s, z, f});
    }
    std::vector<CurvePoint> pts;
    for (const Singlet& a : singlets) {
        bool clear = true;
        for (const Singlet& b : singlets)
            if (&a != &b && b.sigma < 2 * a.sigma && std::fabs(a.x - b.x) < 4 * std::max(a.sigma, b.sigma))
                clear = false;
        if (!clear)
            continue;
        const double half = kRegionSigmas * a.sigma;
        const FitSpec region = regionAround(a.x - half, a.x + half, lo, hi, a.sigma);
        if (isEdge(spectrum, region, a.fit.components[0], a.sigma, a.fit))
            continue;
        pts.push_back({a.x, kFwhmPerSigma * a.sigma, a.z});
    }
    out.curve = learnFwhmCurve(pts, p.estimatedFwhm, lo);
    const FwhmCurve curve = out.curve;
    auto sigmaAt = [&](double x) { return curve.at(x) / kFwhmPerSigma; };

    // The significance a peak needs: as unlikely by chance anywhere in the
    // window (one trial per FWHM) as a `sensitivity`-sigma fluctuation at
    // one place.
    const double trials = std::max(1.0, (hi - lo + 1) / curve.at(0.5 * (lo + hi)));
    const double chance = 0.5 * std::erfc(sensitivity / std::sqrt(2.0)) / trials;
    double required = sensitivity;
    {
        double a = sensitivity, b = sensitivity + 10;
        for (int it = 0; it < 60; ++it) {
            const double m = 0.5 * (a + b);
            (0.5 * std::erfc(m / std::sqrt(2.0)) > chance ? a : b) = m;
        }
        required = 0.5 * (a + b);
    }

    // Second pass with the width following the curve; regions fitted. Its
    // kernels smooth at least by boxes of three: the bare second difference
    // leaves a peak of a channel's width one channel of its lobe, too few for
    // the run the candidate needs.
    std::vector<Candidate> second =
        findCandidates(spectrum, lo, hi, passes, recognized, threshold, sigmaAt, kSecondPassNarrowestBox);
    if (second.size() > kMaxSecondPassCandidates) {
        std::stable_sort(second.begin(), second.end(),
                         [](const Candidate& a, const Candidate& b) { return a.significance > b.significance; });
        second.resize(kMaxSecondPassCandidates);
        std::sort(second.begin(), second.end(), [](const Candidate& a, const Candidate& b) { return a.position < b.position; });
    }
    // A region none of whose candidates stands out of the filter by
    // kWorthFitting (or the candidate threshold, at a high sensitivity) holds
    // only chance candidates: it is not fitted. In the others a candidate
    // below kStartsComponent widens the window but starts no component.
    const double worthFitting = std::max(threshold, kWorthFitting);
    std::vector<Region> regions;
    for (std::size_t i = 0; i < second.size();) {
        std::vector<double> group{second[i].position};
        std::vector<double> starts;
        if (second[i].significance >= kStartsComponent)
            starts.push_back(second[i].position);
        bool worth = second[i].significance >= worthFitting;
        std::size_t j = i + 1;
        while (j < second.size() && group.size() < kMaxRegionCandidates &&
               second[j].position - group.back() < kGroupSigmas * std::max(sigmaAt(group.back()), sigmaAt(second[j].position))) {
            worth = worth || second[j].significance >= worthFitting;
            if (second[j].significance >= kStartsComponent)
                starts.push_back(second[j].position);
            group.push_back(second[j++].position);
        }
        regions.push_back(worth ? fitRegion(spectrum, lo, hi, group, starts, curve, required, companions) : Region{});
        i = j;
    }

    // Judged on every region as fitted before any is changed. Where the
    // window's start or stop cuts the counts, a line within a few channels of
    // that edge is no candidate (none touches the edge) and no fit takes it
    // up: the sidebands that judge a step keep kHiddenReach widths from such
    // an edge, or they lie on that line.
    const int hi1 = std::min(hi + 1, p.channelCount - 1);
    const int bandLo = lo == p.startChannel && lo > 0 && spectrum[lo - 1] > 0
                           ? lo + int(std::ceil(kHiddenReach * sigmaAt(lo)))
                           : lo;
    const int bandHi = hi1 > hi && spectrum[hi1] > 0 ? hi - int(std::ceil(kHiddenReach * sigmaAt(hi))) : hi;
    std::vector<std::vector<FitComponent>> onEdge(regions.size());
    for (std::size_t r = 0; r < regions.size(); ++r)
        if (regions[r].fit.ok && regions[r].unbroken.ok) {
            onEdge[r] = stepOffenders(spectrum, bandLo, bandHi, regions[r], regions);
            if (onEdge[r].empty() && (restOfEdge(spectrum, bandLo, bandHi, regions[r], regions) ||
                                      (companions && comptonMaximum(spectrum, lo, hi, regions[r], regions, sigmaAt))))
                onEdge[r] = regions[r].fit.components;
            if (companions && onEdge[r].empty()) {
                const int top = topLeftOnBreak(spectrum, bandLo, bandHi, regions[r], regions);
                if (top >= 0)
                    onEdge[r] = {regions[r].fit.components[std::size_t(top)]};
            }
        }
    for (std::size_t r = 0; r < regions.size(); ++r) {
        if (!onEdge[r].empty() && onEdge[r].size() == regions[r].unbroken.components.size())
            regions[r].fit = FitResult{};
        for (const FitComponent& e : onEdge[r])
            removeComponentAt(regions[r].fit, e);
    }
    dropUnheld(spectrum, lo, hi, regions, companions);
    if (lo > p.startChannel)
        dropOnRise(spectrum, lo, curve, required, regions);
    if (companions) {
        std::vector<FittedRegion> fitted;
        for (Region& r : regions)
            fitted.push_back({&r.fit, r.spec});
        // The record's calibration, where the spectrum bears it out: the
        // continuum drops at an edge it places, and what it would drop
        // there sits where a Compton maximum may.
        bool byRecord = risesOver(energy, lo, hi) && scaleShowsAnEdge(spectrum, lo, hi, curve, energy, fitted);
        EdgeDrops atEdges;
        if (byRecord) {
            atEdges = judgeAtComptonEdges(spectrum, lo, hi, curve, energy, fitted);
            byRecord = atEdges.bearOut();
        }
        if (byRecord) {
            removeDropped(fitted, std::move(atEdges.drops));
            dropAtBackscatter(spectrum, lo, hi, curve, energy, fitted);
        } else {
            const ShownScale shown = scaleFromMaxima(spectrum, lo, hi, curve, fitted);
            for (const ShownMaximum& m : shown.maxima)
                dropAtComptonEdges(spectrum, lo, hi, curve, EnergyScale{0, m.gain, 0}, fitted, &m);
            dropAtPiledBumps(spectrum, lo, hi, curve, shown, fitted);
        }
    }

    struct Kept {
        FoundPeak peak;
        int region;
    };
    std::vector<Kept> kept;
    for (std::size_t r = 0; r < regions.size(); ++r) {
        const FitResult& f = regions[r].fit;
        if (!f.ok)
            continue;
        for (std::size_t i = 0; i < f.components.size(); ++i) {
            const FitComponent& c = f.components[i];
            FoundPeak pk;
            pk.position = c.position;
            pk.positionSigma = f.positionSigma[i];
            pk.net = c.area;
            pk.netSigma = f.areaSigma[i];
            pk.significance = f.significance(i);
            pk.fwhm = kFwhmPerSigma * c.width;
            pk.multiplet = int(f.components.size()) - 1;
            const double half = std::max(1.5 * pk.fwhm, 1.0);
            pk.left = std::clamp(int(std::lround(pk.position - half)), lo, hi);
            pk.right = std::clamp(int(std::lround(pk.position + half)), lo, hi);
            kept.push_back({pk, int(r)});
        }
    }
    // A region widened for a companion may reach a peak that another
    // region fitted on its own: the one fitted with its neighbours stays.
    {
        std::vector<char> drop(kept.size(), 0);
        for (std::size_t a = 0; a < kept.size(); ++a)
            for (std::size_t b = 0; b < kept.size(); ++b) {
                if (a == b || kept[a].region == kept[b].region || drop[a] || drop[b])
                    continue;
                const FoundPeak &x = kept[a].peak, &y = kept[b].peak;
                if (std::fabs(x.position - y.position) >= 0.5 * std::max(x.fwhm, y.fwhm))
                    continue;
                const bool aStays = x.multiplet > y.multiplet || (x.multiplet == y.multiplet && x.significance >= y.significance);
                drop[aStays ? b : a] = 1;
            }
        std::vector<Kept> rest;
        for (std::size_t a = 0; a < kept.size(); ++a)
            if (!drop[a])
                rest.push_back(kept[a]);
        kept.swap(rest);
    }
    const int keep = std::clamp(p.maximumPeaks > 0 ? p.maximumPeaks : kMaxKept, 1, kMaxKept);
    if (int(kept.size()) > keep) {
        std::stable_sort(kept.begin(), kept.end(),
                         [](const Kept& a, const Kept& b) { return a.peak.significance > b.peak.significance; });
        kept.resize(std::size_t(keep));
    }
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.peak.position < b.peak.position; });
    // Recount the members that stayed of each region.
    for (Kept& k : kept) {
        int n = 0;
        for (const Kept& o : kept)
            n += o.region == k.region ? 1 : 0;
        k.peak.multiplet = n - 1;
    }

    // ROI edges between neighbours.
    for (std::size_t n = 0; n + 1 < kept.size(); ++n) {
        FoundPeak& l = kept[n].peak;
        FoundPeak& r = kept[n + 1].peak;
        if (l.right < r.left)
            continue;
        if (kept[n].region == kept[n + 1].region) {
            const FitResult& f = regions[std::size_t(kept[n].region)].fit;
            const int from = int(std::floor(l.position)) + 1, to = int(std::ceil(r.position)) - 1;
            int valley = int(std::lround(0.5 * (l.position + r.position)));
            double least = 1e300;
            for (int ch = from; ch <= to; ++ch) {
                const double m = f.modelAt(ch);
                if (m < least) {
                    least = m;
                    valley = ch;
                }
            }
            valley = std::clamp(valley, l.left, r.right);
            l.right = valley;
            r.left = valley;
        } else {
            const int mid = int(std::floor(0.5 * (l.position + r.position)));
            l.right = std::max(l.left, std::min(l.right, mid));
            r.left = std::min(r.right, std::max(r.left, mid + 1));
        }
    }
    for (Kept& k : kept) {
        const FitResult& f = regions[std::size_t(k.region)].fit;
        double bg = 0;
        for (int ch = k.peak.left; ch <= k.peak.right; ++ch)
            bg += std::max(0.0, f.background(ch));
        k.peak.background = bg;
        out.peaks.push_back(k.peak);
    }
    return out;
}

} // namespace marnok::detail
