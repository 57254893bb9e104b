// The peak search: candidates from the smoothed second difference, a FWHM
// curve learnt from the clear singlets, regions fitted as multiplets, edges
// told from peaks (the rules are stated in peak_search.h).

#include "platform/marnok/peak_search.h"
#include "platform/marnok/backscatter_bumps.h"
#include "platform/marnok/continuum_breaks.h"
#include "platform/marnok/corner_of_rise.h"
#include "platform/marnok/gaussian.h"
#include "platform/marnok/peak_candidates.h"
#include "platform/marnok/peak_fit.h"
#include "platform/marnok/region_edges.h"
#include "platform/marnok/search_region.h"
#include "platform/marnok/sideband.h"
#include "platform/marnok/unheld_peaks.h"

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
