#pragma once
// The header record of a ROI trend data set (the trend window's settings and
// the header of its slice spectra). Up to byte 863 its fields have the
// positions and widths of SpcStatus's; several carry the trend window's own
// meaning there, and from byte 864 on the fields are its own. The byte layout
// is TrendStatusBlock's business (trend_status_block.h).

#include "core/spc_status.h"

#include <cstdint>

namespace mca {

constexpr int kTrendCurves = 16;     // ROIs 1..16, curves 0..15
constexpr int kTrendSlices = 16384;  // columns of a trend table
constexpr int kTrendMaxSliceCount = 8192;

struct TrendStatus {
    char Identifier[50];
    int16_t HeaderFlag;
    int16_t RoiMode;               // 0 NET, 1 GROSS
    uint16_t SliceAxis;            // RoundChannels of the slice count
    uint16_t Preset;               // preset of one slice, in time units
    uint16_t SliceCount;
    int16_t WindowTop;
    int16_t WindowLeft;
    float EngCoefA, EngCoefB, EngCoefC;
    int16_t Reserved76;
    int16_t StopMode;              // 0 real, 1 live
    int16_t StartDate[7];          // year, month, day, (never set), hour, minute, second
    uint16_t RoiLow[kRoiCount];
    uint16_t RoiHigh[kRoiCount];
    uint16_t RoiColor[kRoiCount];
    int16_t MeasMode;
    int16_t TimeUnit;              // 0..3: factor 1, 10, 100, 255
    int16_t Reserved698;
    int16_t NowStyle;
    int16_t AcqState;              // 1 while a slice is acquired
    int32_t DevicePreset;
    int32_t Reserved708;
    int32_t LiveTime, RealTime;
    int16_t Reserved720[5];
    int16_t VertScaleCode;         // 99 logarithmic
    int16_t Reserved732[9];
    int16_t Reserved750;
    int16_t Reserved752;
    int16_t Reserved754;
    int16_t SliceAxisCopy;
    int16_t Reserved758;
    int16_t RoiDisplay;
    int16_t FrameDisplay;
    int16_t AutoScale;
    char UnitText[8];
    char Comment[64];
    float Reserved838;
    int16_t Reserved842[7];
    float Reserved856[2];
    char ClearMode;                // '0' continue, otherwise clear
    int16_t Reserved865[3];
    char ReservedText871[16];
    int16_t Reserved887;
    int16_t Reserved889;
    int32_t Reserved891;
    char Reserved895;
    char SavePath[64];
    char LineStyle;                // '1' lines, otherwise dots
    int16_t SelectedRoi;           // 1..16
    char FlagChars[4];
    int32_t StepInterval;          // 0.1 ms units; stored only
    int32_t DisplayInterval;       // ms
    int16_t SliceSave;             // 1: every slice's spectrum is saved
    char ColorIndex[11];
    char Reserved988;
    char RightButtonMode;
    char ShowToggle;
    int16_t LogDecades;
    char Reserved993[8];
    char Reserved1001;
    int32_t Reserved1002;
    char Reserved1006;
    char ResultName[16];
    uint8_t Padding;               // carried as read
};

} // namespace mca
