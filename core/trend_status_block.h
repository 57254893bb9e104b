#pragma once
// TrendStatusBlock: the packed 1024-byte little-endian form of TrendStatus,
// the file ROIMCS.INF and (mixed with the slice's spectrum record) the header
// of a trend slice spectrum. Written and read field by field at the offsets
// below.

#include "core/spc_status_block.h"
#include "core/trend_status.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace mca {

namespace trendblock {
constexpr std::size_t kSize = 1024;
constexpr std::size_t Identifier = 0, HeaderFlag = 50, RoiMode = 52, SliceAxis = 54, Preset = 56, SliceCount = 58,
                      WindowTop = 60, WindowLeft = 62, EngCoefA = 64, EngCoefB = 68, EngCoefC = 72,
                      Reserved76 = 76, StopMode = 78, StartDate = 80, RoiLow = 94, RoiHigh = 294, RoiColor = 494,
                      MeasMode = 694, TimeUnit = 696, Reserved698 = 698, NowStyle = 700, AcqState = 702,
                      DevicePreset = 704, Reserved708 = 708, LiveTime = 712, RealTime = 716, Reserved720 = 720,
                      VertScaleCode = 730, Reserved732 = 732, Reserved750 = 750, Reserved752 = 752,
                      Reserved754 = 754, SliceAxisCopy = 756, Reserved758 = 758, RoiDisplay = 760,
                      FrameDisplay = 762, AutoScale = 764, UnitText = 766, Comment = 774, Reserved838 = 838,
                      Reserved842 = 842, Reserved856 = 856, ClearMode = 864, Reserved865 = 865,
                      ReservedText871 = 871, Reserved887 = 887, Reserved889 = 889, Reserved891 = 891,
                      Reserved895 = 895, SavePath = 896, LineStyle = 960, SelectedRoi = 961, FlagChars = 963,
                      StepInterval = 967, DisplayInterval = 971, SliceSave = 975, ColorIndex = 977,
                      Reserved988 = 988, RightButtonMode = 989, ShowToggle = 990, LogDecades = 991,
                      Reserved993 = 993, Reserved1001 = 1001, Reserved1002 = 1002, Reserved1006 = 1006,
                      ResultName = 1007, Padding = 1023;
} // namespace trendblock

using TrendStatusBytes = std::array<uint8_t, trendblock::kSize>;

// The block of a record, the padding byte included.
TrendStatusBytes encodeTrendBlock(const TrendStatus& t);
// The record of a block, every field as it stands (no range checks).
TrendStatus decodeTrendBlock(const uint8_t* bytes);
inline TrendStatus decodeTrendBlock(const TrendStatusBytes& b) { return decodeTrendBlock(b.data()); }

// The header of a native slice spectrum: each range of the block taken from
// the trend header (its TrendStatusBlock bytes) or from the spectrum record
// of the live slot (its SpcStatusBlock bytes), as the slice layout says.
TrendStatusBytes encodeSliceHeader(const TrendStatus& trend, const SpcStatus& mca);

} // namespace mca
