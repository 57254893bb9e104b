// The counts of a band of channels beside a peak, fitted peaks taken away
// (rules in sideband.h).

#include "platform/marnok/sideband.h"

#include <algorithm>
#include <cmath>

namespace marnok::detail {

namespace {

// The peak left in is matched by address, not by value, so `except` must point at the very element
// of the list; a copy would match nothing and the peak would be subtracted too.
double takenFrom(double v, std::span<const FitComponent> peaks, const FitComponent* except, int ch)
{
    for (const FitComponent& p : peaks)
        if (&p != except)
            v -= nearCountsAt(p, ch);
    return v;
}

} // namespace

Sideband sideband(const int32_t* spectrum, int from, int to, const TakenAway& taken)
{
    Sideband b;
    b.middle = 0.5 * (from + to);
    double sxx = 0, sxy = 0, sxxRaw = 0;
    for (int ch = from; ch <= to; ++ch, ++b.n) {
        double v = spectrum[ch];
        if (taken.background)
            v -= taken.background->background(ch);
        v = takenFrom(v, taken.peaks, taken.except, ch);
        for (std::span<const FitComponent> list : taken.more)
            v = takenFrom(v, list, taken.except, ch);
        const double dx = ch - b.middle;
        b.sum += v;
        b.counts += std::max(spectrum[ch], 0);
        b.empty += spectrum[ch] <= 0;
        sxx += dx * dx;
        // The dx sum to zero over the band, so v needs no mean taken off first: net counts 5, 7, 9
        // give sxy 4, sxx 2 and slope 2.
        sxy += dx * v;
        sxxRaw += dx * dx * std::max(spectrum[ch], 1);
    }
    if (b.n > 0) {
        b.mean = b.sum / b.n;
        b.variance = std::max(b.counts, 1.0) / (double(b.n) * b.n);
    } else {
        b.middle = 0;
    }
    if (b.n >= 3) {
        b.slope = sxy / sxx;
        b.slopeVariance = sxxRaw / (sxx * sxx);
    }
    return b;
}

// Edges 13.7 and 10.2 give 11..13 in either order; 10.2 and 10.8 hold no whole channel and give
// 11..10, for which sideband() returns n = 0.
ChannelRange channelsBetween(double a, double b, int lo, int hi)
{
    return {std::max(lo, int(std::ceil(std::min(a, b)))), std::min(hi, int(std::floor(std::max(a, b))))};
}

} // namespace marnok::detail
