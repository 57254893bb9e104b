// Fitting one region of the peak search (region_fit.h).

#include "platform/marnok/region_fit.h"
#include "platform/marnok/continuum_breaks.h"
#include "platform/marnok/gaussian.h"
#include "platform/marnok/peak_search.h"
#include "platform/marnok/roi_channels.h"
#include "platform/marnok/sideband.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace marnok::detail {

namespace {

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

} // namespace

bool isEdge(const int32_t* spectrum, const FitSpec& region, const FitComponent& c, double curveSigma,
            const FitResult& asFitted, bool broadIsEdge, bool stepTest)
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

Region fitRegion(const int32_t* spectrum, int lo, int hi, const std::vector<double>& positions,
                 const std::vector<double>& starts, const FwhmCurve& curve, double sensitivity, bool companions)
{
    auto sigmaAt = [&](double x) { return curve.at(x) / kFwhmPerSigma; };
    const double s0 = sigmaAt(positions.front()), s1 = sigmaAt(positions.back());
    Region out;
    out.starts = starts;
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
        std::vector<int32_t> rest(spectrum, spectrum + kSpectrumChannels);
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

} // namespace marnok::detail
