// ROI areas: gross sum, net area above a straight background joining the
// ROI's edge channels, and the net area's standard deviation.

#include "platform/marnok/marnok.h"
#include "platform/marnok/roi_channels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

void put(float* out, double value)
{
    if (out)
        *out = static_cast<float>(value);
}

} // namespace

float CalcAreaNet(const int32_t* spectrum, int32_t low, int32_t high, float* gross, float* net,
                  float* netSigma)
{
    put(gross, 0);
    put(net, 0);
    put(netSigma, 0);
    if (!spectrum)
        return 0;

    if (!marnok::detail::clipToSpectrum(low, high))
        return 0; // wholly outside the spectrum: nothing to sum

    int64_t sum = 0;
    for (int32_t ch = low; ch <= high; ++ch)
        sum += spectrum[ch];

    const int64_t width = int64_t(high) - low + 1;
    const int64_t edges = int64_t(spectrum[low]) + spectrum[high];
    // Background under the ROI: the trapezoid below the straight line from
    // the low edge channel to the high edge channel.
    const double background = double(edges) * double(width) / 2.0;
    const double netArea = double(sum) - background;

    // Poisson variance of net = G - (N/2)(nL + nH), where the edge channels
    // are part of the gross sum G:
    //   var = G + (N/2)^2 (nL + nH) - 2 (N/2)(nL + nH)
    //       = G + (N^2/4 - N)(nL + nH)
    // (gross variance, plus the background's, less twice their covariance).
    // A single-channel ROI has net 0 exactly, so no spread either.
    double variance = 0;
    if (width > 1) {
        const double n = double(width);
        variance = double(sum) + (n * n / 4.0 - n) * double(edges);
    }
    const double sigma = variance > 0 ? std::sqrt(variance) : 0.0;

    put(gross, double(sum));
    put(net, netArea);
    put(netSigma, sigma);
    return static_cast<float>(netArea);
}
