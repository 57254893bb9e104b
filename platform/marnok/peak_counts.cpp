// A fitted peak's net area from the counts around it (rules in peak_counts.h).

#include "platform/marnok/peak_counts.h"
#include "platform/marnok/gaussian.h"
#include "platform/marnok/sideband.h"

#include <algorithm>
#include <cmath>

namespace marnok::detail {

namespace {

// Whether band b of more than three channels, beyond the peak range on the
// side `outwards` (-1 below, +1 above), rises away from the peak more
// steeply than `chord` by more than kBendSigmas of the difference's error.
bool bendsUp(const Sideband& b, int outwards, double chord, double chordVariance)
{
    return b.n > 3 && outwards * (b.slope - chord) > kBendSigmas * std::sqrt(b.slopeVariance + chordVariance);
}

} // namespace

CountsNet countsNet(const int32_t* spectrum, int lo, int hi, const FitComponent& peak,
                    const std::vector<FitComponent>& allOthers)
{
    const double fwhm = kFwhmPerSigma * peak.width;
    return countsNet(spectrum, lo, hi, peak, allOthers, peak.position - kHeldRoi * fwhm, peak.position + kHeldRoi * fwhm);
}

CountsNet countsNet(const int32_t* spectrum, int lo, int hi, const FitComponent& peak,
                    const std::vector<FitComponent>& allOthers, double from, double to,
                    const FitResult* continuum)
{
    CountsNet out;
    const double fwhm = kFwhmPerSigma * peak.width;
    const int first = std::max(lo, int(std::lround(from)));
    const int last = std::min(hi, int(std::lround(to)));
    if (last < first)
        return out;
    const int side = std::max(3, int(std::lround(1.5 * fwhm)));
    // Only the others that reach the channels looked at (8 of their widths).
    std::vector<FitComponent> others;
    for (const FitComponent& o : allOthers) {
        const double reach = 8 * std::sqrt(o.width * o.width + 1.0 / 12.0);
        if (o.position + reach > first - side && o.position - reach < last + side)
            others.push_back(o);
    }
    TakenAway taken = TakenAway::all(others);
    taken.background = continuum;
    Sideband left = sideband(spectrum, std::max(lo, first - side), first - 1, taken);
    Sideband right = sideband(spectrum, last + 1, std::min(hi, last + side), taken);
    const bool useLeft = left.n >= 2, useRight = right.n >= 2;
    // A sideband near the window's edge may lie on the flank of a peak the
    // edge cuts off: it is taken nearer the peak while it bends up outwards.
    const bool nearStart = first - lo < 2 * side, nearEnd = hi - last < 2 * side;
    while (useLeft && useRight && (nearStart || nearEnd)) {
        const double d = right.middle - left.middle;
        const double chord = (right.mean - left.mean) / d;
        const double chordVariance = (left.variance + right.variance) / (d * d);
        const bool leftBends = nearStart && bendsUp(left, -1, chord, chordVariance);
        const bool rightBends = nearEnd && bendsUp(right, +1, chord, chordVariance);
        if (!leftBends && !rightBends)
            break;
        if (leftBends)
            left = sideband(spectrum, first - std::max(3, left.n / 2), first - 1, taken);
        if (rightBends)
            right = sideband(spectrum, last + 1, last + std::max(3, right.n / 2), taken);
    }
    // Without the sideband above, the one below alone stands above the
    // continuum under the peak (a spectrum falls with energy) and would take
    // a true peak's net away: the counts cannot judge.
    if (!useRight)
        return out;

    const int n = last - first + 1;
    // The line through the sidebands' means at their middles, at the middle
    // of the peak range, and the weights it gives each side.
    double wl = useLeft ? 1.0 : 0.0, wr = useRight ? 1.0 : 0.0;
    if (useLeft && useRight) {
        wr = (0.5 * (first + last) - left.middle) / (right.middle - left.middle);
        wl = 1 - wr;
    }
    const double background = n * (wl * left.mean + wr * right.mean);
    const Sideband range = sideband(spectrum, first, last, taken);
    out.judged = true;
    out.net = range.sum - background;
    out.sigma = std::sqrt(range.counts + double(n) * n * (wl * wl * left.variance + wr * wr * right.variance));
    return out;
}

bool judgedFromAbove(int lo, const FitComponent& peak)
{
    const double fwhm = kFwhmPerSigma * peak.width;
    return int(std::lround(peak.position - kHeldRoi * fwhm)) - lo < 2;
}

bool countsHold(const int32_t* spectrum, int lo, int hi, const FitComponent& peak,
                const std::vector<FitComponent>& others)
{
    const double fwhm = kFwhmPerSigma * peak.width;
    return countsHold(spectrum, lo, hi, peak, others, peak.position - kHeldRoi * fwhm, peak.position + kHeldRoi * fwhm);
}

bool countsHold(const int32_t* spectrum, int lo, int hi, const FitComponent& peak,
                const std::vector<FitComponent>& others, double from, double to, const FitResult* continuum)
{
    const CountsNet c = countsNet(spectrum, lo, hi, peak, others, from, to, continuum);
    return !c.judged || netHolds(c, peak.area);
}

bool netHolds(const CountsNet& c, double area)
{
    return c.net >= kHeldShare * area || area - c.net <= kHeldSigmas * std::max(c.sigma, 1.0);
}

} // namespace marnok::detail
