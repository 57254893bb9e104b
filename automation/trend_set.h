#pragma once
// One data set of the ROI trend window: its header, its trend table (16 ROI
// curves by 16384 slices) and, per curve, whether it has data and whether it
// is shown. Set 0 "Monitor" is filled by a run, set 1 "MEM" from a result
// file.

#include "core/trend_status.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kespa {

using mca::TrendStatus;

struct TrendSet {
    TrendStatus Header{};
    std::vector<int32_t> Table = std::vector<int32_t>(std::size_t(mca::kTrendCurves) * mca::kTrendSlices, 0);
    int32_t HasData[mca::kTrendCurves] = {};
    uint8_t Shown[mca::kTrendCurves] = {};

    int32_t& At(int curve, int slice) { return Table[std::size_t(curve) * mca::kTrendSlices + std::size_t(slice)]; }
    int32_t At(int curve, int slice) const { return Table[std::size_t(curve) * mca::kTrendSlices + std::size_t(slice)]; }
    // A curve is measured when its ROI (curve + 1) has a high channel above 0.
    bool Measured(int curve) const { return Header.RoiHigh[curve + 1] > 0; }
};

} // namespace kespa
