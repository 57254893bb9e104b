#pragma once
// Test spectra drawn from the peak fit's own model, without counting noise:
// a straight background and Gaussians as the fit puts them into channels
// (countsAt), rounded to whole counts, none below zero, over 8192 channels.

#include "platform/marnok/peak_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace modeltest {

// level + slope (ch - pivot), plus the peaks.
inline std::vector<int32_t> modelCounts(double level, const std::vector<marnok::detail::FitComponent>& peaks,
                                        double slope = 0, double pivot = 0)
{
    std::vector<int32_t> s(8192);
    for (int ch = 0; ch < 8192; ++ch) {
        double v = level + slope * (ch - pivot);
        for (const marnok::detail::FitComponent& p : peaks)
            v += marnok::detail::countsAt(p, ch);
        s[std::size_t(ch)] = int32_t(std::lround(std::max(v, 0.0)));
    }
    return s;
}

} // namespace modeltest
