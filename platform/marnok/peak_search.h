#pragma once
// The peak search shared by CalcControlPeakFind and CalcEngCalib (the
// algorithm is stated in marnok.h at CalcControlPeakFind).

#include "platform/marnok/peak_find_record.h"

#include <cstdint>
#include <vector>

namespace marnok::detail {

struct FoundPeak {
    double position = 0;     // channel, a fraction of a channel
    double significance = 0; // the largest -S / sqrt(F) of its run
    double width = 0;        // standard deviation found from the lobe, channels
    double positionVariance = 0; // of the lobe's centroid, from the counts' Poisson spread
    int32_t left = 0, right = 0;
    int neighbours = 0;      // ROI edges shared with neighbours
    float gross = 0, net = 0, netSigma = 0, fwhm = 0; // CalcAreaNet and CalcFwhmCal over the ROI
};

// 0 when the parameters can be searched with, else the negative result.
int32_t checkSearchParams(const PeakFindParams& p);
// The peaks, ascending by position (at most min(maximum peaks, 99)); the
// parameters must have passed checkSearchParams.
std::vector<FoundPeak> searchPeaks(const int32_t* spectrum, const PeakFindParams& p);

} // namespace marnok::detail
