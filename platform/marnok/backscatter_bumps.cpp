// A strong line's backscatter bump, with the energy known or where several
// lines' bumps meet without it: the peaks found on it must prove to be lines
// (the rules are stated in backscatter_bumps.h).

#include "platform/marnok/backscatter_bumps.h"
#include "platform/marnok/gaussian.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace marnok::detail {

namespace {

// The peaks in the window with component i of region q against the others
// alone, both on a bump of width `bumpSigma` started at the peak; the fall
// in D that the peak brings (negative: the fit with it failed). The window
// is the region's, widened to reach kRegionSigmas bump widths beyond the
// peak and the bump's place; every peak found inside it (of any region) is
// in both models.
double bumpMargin(const int32_t* spectrum, int lo, int hi, const std::vector<FittedRegion>& regions, std::size_t q,
                  std::size_t i, double bumpPlace, double sigma, double bumpSigma)
{
    const FitResult& fit = *regions[q].fit;
    const FitSpec& region = regions[q].spec;
    const FitComponent& c = fit.components[i];
    const double reach = kRegionSigmas * bumpSigma;
    FitSpec w = windowOf(std::min<double>(region.from, std::min(c.position, bumpPlace) - reach),
                         std::max<double>(region.to, std::max(c.position, bumpPlace) + reach), lo, hi, sigma, region);
    w.kStart = std::clamp(fit.k, w.kMin, w.kMax);
    // The peaks in the window (the curve's widths: the fit scales them
    // again), the judged one at `at`, the bump last.
    std::size_t at = SIZE_MAX;
    std::vector<FitComponent> all = peaksInWindow(regions, w.from, w.to, q, i, at);
    if (at == SIZE_MAX)
        return -1; // the window does not hold the peak: nothing to judge by
    all.push_back({c.position, 0, bumpSigma});
    auto unscaled = [](const FitResult& f) {
        std::vector<FitComponent> v = f.components;
        for (FitComponent& m : v)
            m.width /= f.k;
        return v;
    };
    auto without = [&](std::vector<FitComponent> v) {
        v.erase(v.begin() + long(at));
        return v;
    };
    auto better = [](const FitResult& f, const FitResult& than) {
        return f.ok && (!than.ok || f.deviance < than.deviance - 1e-6);
    };
    FitResult with = fitPeaks(spectrum, w, all);
    FitResult out = fitPeaks(spectrum, w, without(all));
    for (int round = 0; round < kBumpRefits; ++round) {
        bool moved = false;
        if (out.ok) {
            std::vector<FitComponent> v = unscaled(out);
            v.insert(v.begin() + long(at), all[at]);
            FitResult f = fitPeaks(spectrum, w, v);
            if (better(f, with)) {
                with = std::move(f);
                moved = true;
            }
        }
        if (with.ok) {
            FitResult f = fitPeaks(spectrum, w, without(unscaled(with)));
            if (better(f, out)) {
                out = std::move(f);
                moved = true;
            }
        }
        if (!moved)
            break;
    }
    if (!with.ok || !out.ok)
        return -1; // nothing to judge by
    return out.deviance - with.deviance;
}

// Whether a strong line's bump judges component c: it lies clear below the
// line's edge, the line holds kBumpLineStronger times c's net or more, and
// c lies within kBumpNear of the curve's FWHM of it.
bool bumpJudges(const StrongLine& l, const FitComponent& c, const FwhmCurve& curve)
{
    return !l.blend && l.bump >= 0 && l.bump <= l.edge - kEdgeBumpNear * curve.at(l.edge) && l.net >= kBumpLineStronger * c.area &&
           std::fabs(c.position - l.bump) <= kBumpNear * curve.at(l.bump);
}

// Whether component i of region q proves to be a line on every bump of
// `lines` that judges it (a fit that failed keeps it).
bool provesOnBumps(const int32_t* spectrum, int lo, int hi, const FwhmCurve& curve, const std::vector<StrongLine>& lines,
                   const std::vector<FittedRegion>& regions, std::size_t q, std::size_t i)
{
    const FitComponent& c = regions[q].fit->components[i];
    const double sigma = curve.at(c.position) / kFwhmPerSigma;
    for (const StrongLine& l : lines) {
        if (!bumpJudges(l, c, curve))
            continue;
        const double margin = bumpMargin(spectrum, lo, hi, regions, q, i, l.bump, sigma, kEdgeBumpWidth * sigma);
        // A fit with the peak worse than the one without it failed.
        if (margin < kBumpLineOverBump && margin >= 0)
            return false;
    }
    return true;
}

// Whether the window that reaches kBumpNear of the curve's FWHM below a
// peak at `at` for a bump there ends kBumpStartClear widths or more above
// the search window's start lo (below that it lies on the discriminator's
// rise, which no model here describes).
bool belowWindowClear(const FwhmCurve& curve, int lo, double at)
{
    const double fwhm = curve.at(at), sigma = fwhm / kFwhmPerSigma;
    return at - kBumpNear * fwhm - kRegionSigmas * kEdgeBumpWidth * sigma >= lo + kBumpStartClear * sigma;
}

// Whether component i of region q proves to be a line on the bumps piled
// on it where the gain is not known: the bumps' places then lie anywhere
// within kBumpNear of the curve's FWHM of the peak, so it must prove in the
// windows that reach that far below it, to the peak alone and that far
// above it, whatever gain put the bumps there (a fit that failed keeps it).
// The window reaching below is left out where it is not clear of the
// search window's start (belowWindowClear).
bool provesOnPile(const int32_t* spectrum, int lo, int hi, const FwhmCurve& curve,
                  const std::vector<FittedRegion>& regions, std::size_t q, std::size_t i)
{
    const double at = regions[q].fit->components[i].position;
    const double fwhm = curve.at(at), sigma = fwhm / kFwhmPerSigma, bumpSigma = kEdgeBumpWidth * sigma;
    for (const double aside : {-kBumpNear, 0.0, kBumpNear}) {
        const double place = at + aside * fwhm;
        if (aside < 0 && !belowWindowClear(curve, lo, at))
            continue;
        const double margin = bumpMargin(spectrum, lo, hi, regions, q, i, place, sigma, bumpSigma);
        if (margin < kBumpLineOverBump && margin >= 0)
            return false;
    }
    return true;
}

} // namespace

void dropAtBackscatter(const int32_t* spectrum, int lo, int hi, const FwhmCurve& curve, const EnergyScale& energy,
                       std::vector<FittedRegion>& regions)
{
    const std::vector<StrongLine> lines = strongLines(lo, hi, curve, energy, regions);
    std::vector<ComponentDrop> drops;
    for (std::size_t q = 0; q < regions.size(); ++q) {
        const FitResult& f = *regions[q].fit;
        if (!f.ok)
            continue;
        for (std::size_t i = 0; i < f.components.size(); ++i)
            if (!provesOnBumps(spectrum, lo, hi, curve, lines, regions, q, i))
                drops.push_back({q, i});
    }
    removeDropped(regions, std::move(drops));
}

void dropAtPiledBumps(const int32_t* spectrum, int lo, int hi, const FwhmCurve& curve, const ShownScale& shown,
                      std::vector<FittedRegion>& regions)
{
    // The strong lines' channels and nets (the scale is only a placeholder).
    const std::vector<StrongLine> strong = strongLines(lo, hi, curve, EnergyScale{0, 1, 0}, regions);
    std::vector<ComponentDrop> drops;
    for (std::size_t q = 0; q < regions.size(); ++q) {
        const FitResult& f = *regions[q].fit;
        if (!f.ok)
            continue;
        for (std::size_t i = 0; i < f.components.size(); ++i) {
            const FitComponent& c = f.components[i];
            for (const StrongLine& s : strong) {
                if (s.blend || s.position <= c.position || s.net < kBumpLineStronger * c.area)
                    continue;
                // The gain that puts this line's bump on the peak, b = x / (1 +
                // 2 g x / m); a pair of another peak may allow it.
                const double g = 0.5 * kElectronRestKeV * (1 / c.position - 1 / s.position);
                const bool allowed = std::any_of(shown.pairs.begin(), shown.pairs.end(), [&](const ShownScale::Pair& p) {
                    return p.maximum != c.position && g >= p.from * (1 - kBumpGainSlack) &&
                           g <= p.to * (1 + kBumpGainSlack);
                });
                const std::vector<StrongLine> lines = strongLines(lo, hi, curve, EnergyScale{0, g, 0}, regions);
                const auto piled = std::count_if(lines.begin(), lines.end(),
                                                 [&](const StrongLine& l) { return bumpJudges(l, c, curve); });
                // A pair of two real lines allows a gain a few times off:
                // the strong lines' edges must drop where it puts them. With
                // no pair, the edges alone must show the gain, and more of
                // the lines' bumps meet on the peak: three edges, or two
                // that are the steepest drop far to either side; or two
                // bumps and two edges where the peak lies high enough above
                // the window's start to be judged in every window.
                if (piled < (allowed ? kBumpsPiled : kBumpsPiledFar))
                    continue;
                const int edges = edgesShownAt(spectrum, lo, hi, curve, regions, lines, c.position);
                if (edges < (allowed ? kBumpEdgesShown : kBumpEdgesFar))
                    continue;
                const bool shownAlone =
                    allowed || (piled >= kBumpsPiledAlone &&
                                (edges >= kBumpEdgesAlone ||
                                 edgesShownAt(spectrum, lo, hi, curve, regions, lines, c.position,
                                              kBumpSteepReach) >= kBumpEdgesSteepest));
                if (!shownAlone && !belowWindowClear(curve, lo, c.position))
                    continue;
                if (!provesOnPile(spectrum, lo, hi, curve, regions, q, i))
                    drops.push_back({q, i});
                break; // judged once: the verdict does not depend on the gain
            }
        }
    }
    removeDropped(regions, std::move(drops));
}

} // namespace marnok::detail
