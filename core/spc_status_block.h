#pragma once
// SpcStatusBlock: the packed 1024-byte little-endian form of SpcStatus. It is
// the whole settings file and the header of every native spectrum file.
// Written and read field by field at the offsets below.

#include "core/spc_status.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace mca {

namespace block {
constexpr std::size_t kSize = 1024;
constexpr std::size_t Identifier = 0, McaNo = 50, ModuleType = 52, PhaChannels = 54, Reserved56 = 56,
                      EngCoefA = 64, EngCoefB = 68, EngCoefC = 72, Reserved76 = 76, StartDate = 80,
                      RoiLow = 94, RoiHigh = 294, RoiColor = 494, MeasMode = 694, PhaTimeUnit = 696,
                      DwellTime = 698, StopMode = 700, AcqState = 702, PresetTime = 704, Reserved708 = 708,
                      LiveTime = 712, RealTime = 716, Reserved720 = 720, VertScaleCode = 730,
                      Reserved732 = 732, Reserved734 = 734, Reserved750 = 750, RoiDisplay = 760,
                      FrameDisplay = 762, AutoScale = 764, EngUnit = 766, Comment = 774, PeakSensitivity = 838,
                      PeakParams = 842, FwhmCoefA = 856, FwhmCoefB = 860, McsMode = 864, Lld = 866, Uld = 868,
                      Zero = 870, PortCode = 872, McsChannels = 888, McsTimeUnit = 890, PresetSweeps = 892,
                      JobPathOpt = 896, Reserved898 = 898, LineMode = 962, CurRoi = 964, StateChars = 966,
                      DataReadTime = 970, RefreshInterval = 974, AdcStep = 978, ColorIndex = 980,
                      RefreshBeep = 1000, RightButtonMode = 1001, ConfirmClear = 1002, LogDecades = 1003,
                      LinkWait = 1005, ConnectFlag = 1009, ImageWrite = 1010, Reserved1011 = 1011,
                      Reserved1013 = 1013, SweepFactor = 1015, Thresh = 1019, VertScroll = 1021, Padding = 1022;
} // namespace block

using SpcStatusBytes = std::array<uint8_t, block::kSize>;

// The block of a record; the two padding bytes are 0.
SpcStatusBytes encodeStatusBlock(const SpcStatus& s);
// The record of a block, every field taken as it stands (no range checks).
SpcStatus decodeStatusBlock(const uint8_t* bytes);
inline SpcStatus decodeStatusBlock(const SpcStatusBytes& b) { return decodeStatusBlock(b.data()); }

} // namespace mca
