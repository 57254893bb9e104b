// The peak search: candidates from the smoothed second difference, a FWHM
// curve learnt from the clear singlets, regions fitted as multiplets, edges
// told from peaks (the rules are stated in peak_search.h).

#include "platform/marnok/peak_search.h"
#include "platform/marnok/backscatter_bumps.h"
#include "platform/marnok/corner_of_rise.h"
#include "platform/marnok/shelf_at_start.h"
#include "platform/marnok/gaussian.h"
#include "platform/marnok/peak_candidates.h"
#include "platform/marnok/peak_fit.h"
#include "platform/marnok/region_edges.h"
#include "platform/marnok/region_fit.h"
#include "platform/marnok/search_region.h"
#include "platform/marnok/unheld_peaks.h"

#include <algorithm>
#include <cmath>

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
    // A sideband on a line that no region's fit took up shows no step.
    const std::vector<double> untaken = untakenLines(regions, sigmaAt);
    std::vector<std::vector<FitComponent>> onEdge(regions.size());
    for (std::size_t r = 0; r < regions.size(); ++r)
        if (regions[r].fit.ok && regions[r].unbroken.ok) {
            onEdge[r] = stepOffenders(spectrum, bandLo, bandHi, regions[r], regions, untaken);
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
    std::vector<UnheldMember> unheld;
    dropUnheld(spectrum, lo, hi, regions, companions, companions ? &unheld : nullptr);
    if (lo > p.startChannel) {
        dropOnRise(spectrum, lo, curve, required, regions);
        if (companions)
            dropShelvesAtStart(spectrum, lo, curve, regions);
    }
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
            atEdges = judgeAtComptonEdges(spectrum, lo, hi, curve, energy, fitted, nullptr, BumpStarts::Place);
            byRecord = atEdges.bearOut();
        }
        if (byRecord) {
            removeDropped(fitted, std::move(atEdges.drops));
            dropAtBackscatter(spectrum, lo, hi, curve, energy, fitted);
            // The bump started at the edge, last (below).
            dropAtComptonEdges(spectrum, lo, hi, curve, energy, fitted, nullptr, BumpStarts::Edge);
        } else {
            const ShownScale shown = scaleFromMaxima(spectrum, lo, hi, curve, fitted);
            for (const ShownMaximum& m : shown.maxima)
                if (m.steps == 0)
                    dropAtComptonEdges(spectrum, lo, hi, curve, EnergyScale{0, m.gain, 0}, fitted, &m,
                                       BumpStarts::Place);
            dropAtPiledBumps(spectrum, lo, hi, curve, shown, fitted);
            // The low lines' maxima judged in steps, and the bump started at
            // the edge, last: the bumps are judged on what the surer
            // judgements left; then the low lines' maxima that only their
            // own pair judges.
            for (const ShownMaximum& m : shown.maxima)
                dropAtComptonEdges(spectrum, lo, hi, curve, EnergyScale{0, m.gain, 0}, fitted, &m,
                                   m.steps > 0 ? BumpStarts::Both : BumpStarts::Edge);
            for (const ShownMaximum& m : shown.byOwnPair)
                dropAtComptonEdges(spectrum, lo, hi, curve, EnergyScale{0, m.gain, 0}, fitted, &m, BumpStarts::Both);
        }
    }

    // A line in the valley below stronger members of its region that the
    // counts did not hold is held on its region's fitted shape, last: the
    // Compton edges and bumps were judged without it, as before.
    holdInValleys(spectrum, lo, hi, regions, unheld);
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
