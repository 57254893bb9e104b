#pragma once
// Gross and net area of a ROI for the printed ROI report (TMainForm::CalcRoiArea).
// The background of each side is the count two channels outside the ROI,
// averaged with its two neighbours unless one of them differs from it by
// three standard deviations or more ((b - n)^2 >= 9b); net = gross - the mean
// of the two backgrounds x the ROI's width. Counts are summed in 64 bits; a
// reversed pair is swapped, channels are cut to the spectrum, and the edge
// channels read for the background are held inside the spectrum (a ROI at
// channel 0 or at the last channel uses the end channel instead).

#include "core/comdata.h"

#include <cstdint>

namespace kespa {

struct RoiArea {
    double gross = 0;
    double net = 0;
};

// Areas of channels low..high of a spectrum of `channels` counts.
RoiArea CalcRoiArea(const int32_t* counts, int channels, int32_t low, int32_t high);

// TMainForm::CalcRoiArea: ROI `roi` of the displayed slot; returns the net
// area and stores the gross area. A ROI number outside 1..99 or a ROI whose
// high channel is 0 (unset) gives 0 and 0.
float CalcRoiArea(const TComData& d, int roi, float& gross);

} // namespace kespa
