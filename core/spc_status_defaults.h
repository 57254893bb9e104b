#pragma once
// The default values of the settings template, in one place: SetDefaults puts
// them into the template, and the settings reader falls back to them when a
// file holds a value the program cannot use.

#include "core/spc_status.h"

#include <cstdint>

namespace mca::defaults {

constexpr char Identifier[] = "Vexane Co.";
constexpr char EngUnit[] = "keV";
constexpr char Comment[] = "Vexo:";
constexpr char PortCode[5] = {'0', 'A', '3', '0', '0'}; // COM1, 230400 baud, 8 bits, no parity, 1 stop bit
constexpr char StateChars[4] = {'0', '0', '0', '0'};

constexpr int16_t McaNo = 1;
constexpr uint16_t PhaChannels = 4096;
constexpr float EngCoefA = 0.0f, EngCoefB = 0.5f, EngCoefC = 0.0f;
constexpr int16_t MeasMode = 1;
constexpr int16_t PhaTimeUnit = 0;
constexpr int16_t DwellTime = 100;
constexpr int16_t StopMode = 1;
constexpr int32_t PresetTime = 1000;
constexpr int16_t Reserved720[5] = {8, 300, 512, 256, 2};
constexpr int16_t VertScaleCode = 99; // logarithmic
constexpr int16_t Reserved732 = 100;
constexpr int16_t Reserved750[5] = {0, 0, 0, 4096, 0};
constexpr int16_t RoiDisplay = 1, FrameDisplay = 1, AutoScale = 1;
constexpr float PeakSensitivity = 3.0f;
constexpr int16_t PeakParams[7] = {5, 20, int16_t(PhaChannels - 6), 2, 100, 1, 3};
constexpr int16_t Lld = 66, Uld = 4000, Zero = 267;
constexpr uint16_t McsChannels = 4096;
constexpr int16_t McsTimeUnit = 6; // "10sec"
constexpr int32_t PresetSweeps = 100;
constexpr int16_t CurRoi = 1;
constexpr int32_t RefreshInterval = 800;
constexpr int16_t AdcStep = 1;
constexpr int16_t ColorIndex[10] = {3, 7, 1, 1, 4, 3, 6, 1, 1, 4};
constexpr int16_t LogDecades = 6;
constexpr int32_t LinkWait = 16;
constexpr char Reserved1011[2] = {'1', '0'};
constexpr int16_t Reserved1013 = 110;
constexpr int32_t SweepFactor = 1;
constexpr int16_t Thresh = 1000;

// Colour of ROI n in a fresh table: entry 0 is no ROI, then a cycle of seven.
constexpr uint16_t roiColor(int n) { return n <= 0 ? 0 : uint16_t((n - 1) % 7); }

// Puts the defaults into a record. ModuleType, McsMode, ConfirmClear,
// ConnectFlag, StartDate and the reserved text are left as they are.
void applyTemplateDefaults(SpcStatus& s);

} // namespace mca::defaults
