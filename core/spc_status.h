#pragma once
// The status and settings record of one spectrum (and the settings template).
// Fields in record order with their exact widths; the byte layout on disk is
// SpcStatusBlock's business (spc_status_block.h), never this struct's.

#include <cstdint>

namespace mca {

constexpr int kChannels = 8192;   // counts per spectrum slot
constexpr int kRoiCount = 100;    // ROI table entries (0 unused, ROIs 1-99)

struct SpcStatus {
    char Identifier[50];
    int16_t McaNo;
    int16_t ModuleType;
    uint16_t PhaChannels;
    int16_t Reserved56[4];
    float EngCoefA, EngCoefB, EngCoefC;
    int16_t Reserved76[2];
    int16_t StartDate[7];          // year, month, day, 0, hour, minute, second
    uint16_t RoiLow[kRoiCount];
    uint16_t RoiHigh[kRoiCount];
    uint16_t RoiColor[kRoiCount];
    int16_t MeasMode;              // 1 PHA, 2 MCS
    int16_t PhaTimeUnit;           // 0..3: factor 1, 10, 100, 255
    int16_t DwellTime;
    int16_t StopMode;              // 0 real, 1 live
    int16_t AcqState;
    int32_t PresetTime;
    int32_t Reserved708;
    int32_t LiveTime, RealTime;    // MCS: LiveTime holds the sweeps
    int16_t Reserved720[5];
    int16_t VertScaleCode;         // 99 logarithmic
    int16_t Reserved732;
    int16_t Reserved734[8];
    int16_t Reserved750[5];
    int16_t RoiDisplay;
    int16_t FrameDisplay;
    int16_t AutoScale;
    char EngUnit[8];
    char Comment[64];
    float PeakSensitivity;
    int16_t PeakParams[7];         // FWHM, start, stop, recognise, max peaks, further, filter width
    float FwhmCoefA, FwhmCoefB;
    int16_t McsMode;               // 0 MCSS, 1 MCSR, 2 RMCS
    int16_t Lld, Uld, Zero;
    char PortCode[16];
    uint16_t McsChannels;
    int16_t McsTimeUnit;
    int32_t PresetSweeps;
    int16_t JobPathOpt;
    char Reserved898[64];
    int16_t LineMode;
    int16_t CurRoi;
    char StateChars[4];
    int32_t DataReadTime;
    int32_t RefreshInterval;
    int16_t AdcStep;
    int16_t ColorIndex[10];
    char RefreshBeep;
    char RightButtonMode;
    char ConfirmClear;
    int16_t LogDecades;
    int32_t LinkWait;
    char ConnectFlag;
    char ImageWrite;
    char Reserved1011[2];
    int16_t Reserved1013;
    int32_t SweepFactor;
    int16_t Thresh;
    char VertScroll;
};

} // namespace mca
