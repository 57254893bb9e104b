#pragma once
// The channels of an ROI given to the area and FWHM routines: low..high, both
// included, of an 8192-channel spectrum. The edges may come either way round
// (they are ordered) and reach beyond the spectrum (they are cut to it).

#include <algorithm>
#include <cstdint>
#include <utility>

namespace marnok::detail {

constexpr int32_t kSpectrumChannels = 8192;

// Orders low and high and cuts them to the spectrum; false (nothing to
// compute) when the ROI lies wholly outside it.
inline bool clipToSpectrum(int32_t& low, int32_t& high)
{
    if (low > high)
        std::swap(low, high);
    if (high < 0 || low >= kSpectrumChannels)
        return false;
    low = std::max(low, int32_t(0));
    high = std::min(high, kSpectrumChannels - 1);
    return true;
}

} // namespace marnok::detail
