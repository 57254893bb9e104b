/*
 * Sums a ROI's counts and subtracts a background estimated from three channels on either side. The
 * second CalcRoiArea looks the ROI up in the displayed slot and hands that slot's counts to the
 * first.
 */
#include "display/roi_area.h"

#include "display/display_state.h"

#include <algorithm>

namespace kespa {

namespace {

// Background of one side: b = the count two channels out, or the mean of b
// and its neighbours when both lie within three standard deviations of it.
double sideBackground(const int32_t* n, int channels, int64_t centre, int64_t inner, int64_t outer)
{
    auto at = [&](int64_t ch) { return double(n[std::clamp<int64_t>(ch, 0, channels - 1)]); };
    const double b = at(centre), a = at(inner), c = at(outer);
    // With b = 100 the limit is 900: neighbours 120 and 90 are averaged in (103.3), while a
    // neighbour of 130 leaves b alone. b = 0 always returns 0.
    if ((b - a) * (b - a) >= 9 * b || (b - c) * (b - c) >= 9 * b)
        return b;
    return (b + a + c) / 3;
}

} // namespace

RoiArea CalcRoiArea(const int32_t* counts, int channels, int32_t low, int32_t high)
{
    RoiArea area;
    if (!counts || channels <= 0)
        return area;
    int64_t lo = low, hi = high;
    if (lo > hi)
        std::swap(lo, hi);
    if (hi < 0 || lo >= channels)
        return area;
    lo = std::max<int64_t>(lo, 0);
    hi = std::min<int64_t>(hi, channels - 1);

    int64_t sum = 0;
    for (int64_t ch = lo; ch <= hi; ++ch)
        sum += counts[ch];
    const double left = sideBackground(counts, channels, lo - 2, lo - 1, lo - 3);
    const double right = sideBackground(counts, channels, hi + 2, hi + 1, hi + 3);
    area.gross = double(sum);
    // Counts of 1000 over 5 channels with backgrounds 100 and 120 leave 1000 - 110 x 5 = 450; the
    // result can be negative.
    area.net = area.gross - (left + right) / 2 * double(hi - lo + 1);
    return area;
}

float CalcRoiArea(const TComData& d, int roi, float& gross)
{
    // Set first so that the early returns leave gross at 0.
    gross = 0;
    if (roi < 1 || roi >= mca::kRoiCount)
        return 0;
    const int slot = DisplayedSlot(d);
    const SpcStatus& s = d.Status[slot];
    if (s.RoiHigh[roi] == 0)
        return 0;
    const RoiArea a = CalcRoiArea(d.Slots[slot].data(), mca::kChannels, s.RoiLow[roi], s.RoiHigh[roi]);
    gross = float(a.gross);
    return float(a.net);
}

} // namespace kespa
