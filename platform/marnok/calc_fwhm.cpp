// FWHM of a peak above the straight line joining its ROI's edge channels.

#include "platform/marnok/marnok.h"
#include "platform/marnok/roi_channels.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Where the flank crosses `half` between its outer channel (height a, at 0)
// and the next inner one (b, at 1), c being the one after that (or < 0). The
// parabola through the three logarithms places the crossing exactly on a
// Gaussian; straight-line interpolation serves where it cannot.
double crossing(double a, double b, double c, double half)
{
    const double linear = b != a ? (half - a) / (b - a) : 0.0;
    if (a <= 0 || b <= 0 || c <= 0)
        return linear;
    const double l0 = std::log(a), l1 = std::log(b), l2 = std::log(c), target = std::log(half);
    const double qa = 0.5 * (l2 - 2 * l1 + l0), qb = l1 - l0 - qa; // q(t) = qa t^2 + qb t + l0
    if (std::fabs(qa) < 1e-12)
        return qb != 0 ? std::clamp((target - l0) / qb, 0.0, 1.0) : linear;
    const double disc = qb * qb - 4 * qa * (l0 - target);
    if (disc < 0)
        return linear;
    const double r = std::sqrt(disc);
    for (double t : {(-qb + r) / (2 * qa), (-qb - r) / (2 * qa)})
        if (t >= 0 && t <= 1)
            return t;
    return linear;
}

} // namespace

float CalcFwhmCal(const int32_t* spectrum, int32_t low, int32_t high)
{
    if (!spectrum)
        return 0;
    if (!marnok::detail::clipToSpectrum(low, high))
        return 0;
    const int n = high - low + 1;
    if (n < 3)
        return 0;

    // Height above the edge line, channel by channel.
    const double left = spectrum[low];
    const double slope = (double(spectrum[high]) - left) / double(n - 1);
    std::vector<double> h(static_cast<std::size_t>(n));
    int top = 0;
    for (int i = 0; i < n; ++i) {
        h[std::size_t(i)] = double(spectrum[low + i]) - (left + slope * i);
        if (h[std::size_t(i)] > h[std::size_t(top)])
            top = i;
    }
    double height = h[std::size_t(top)];
    if (height <= 0)
        return 0;

    // The top of a Gaussian rarely sits on a channel: the parabola through
    // the logarithms of the three top channels finds its height.
    if (top > 0 && top < n - 1) {
        const double a = h[std::size_t(top - 1)], b = height, c = h[std::size_t(top + 1)];
        if (a > 0 && c > 0) {
            const double la = std::log(a), lb = std::log(b), lc = std::log(c);
            const double curvature = la - 2 * lb + lc; // <= 0, b being the largest
            if (curvature < 0) {
                const double offset = 0.5 * (la - lc) / curvature; // within +-0.5
                height = std::exp(lb - 0.25 * (la - lc) * offset);
            }
        }
    }
    const double half = height / 2;

    // Left flank: the first channel at or below half height, walking out.
    int i = top;
    while (i > 0 && h[std::size_t(i)] > half)
        --i;
    double xl = i;
    if (h[std::size_t(i)] <= half && i < top)
        xl = i + crossing(h[std::size_t(i)], h[std::size_t(i + 1)], i + 2 <= top ? h[std::size_t(i + 2)] : -1, half);
    int j = top;
    while (j < n - 1 && h[std::size_t(j)] > half)
        ++j;
    double xr = j;
    if (h[std::size_t(j)] <= half && j > top)
        xr = j - crossing(h[std::size_t(j)], h[std::size_t(j - 1)], j - 2 >= top ? h[std::size_t(j - 2)] : -1, half);
    return float(std::max(0.0, xr - xl));
}
