// SpcStatusBlock codec: every field of SpcStatus written and read one by one,
// little-endian, at the offsets of spc_status_block.h. Texts and reserved
// bytes are copied as they stand, so a block read and written again comes back
// byte for byte (the two padding bytes aside, which are always written as 0).

#include "core/spc_status_block.h"

#include "core/block_bytes.h"

namespace mca {

namespace {

using namespace block;
using blockbytes::Reader;
using blockbytes::Writer;

// The offsets follow one another with no gaps: each field starts where the
// previous one ends, and the last field ends at the padding.
#define MCA_NEXT(field, next) \
    static_assert(field + sizeof(SpcStatus::field) == next, "block offset of " #next)
// The bare name is the offset in namespace block and SpcStatus::field is the member, so each line
// ties the offset table to the member's width: 0 + 50 = 50 here. Widening a member or moving an
// offset stops the build instead of silently shifting the rest of the block.
MCA_NEXT(Identifier, McaNo);
MCA_NEXT(McaNo, ModuleType);
MCA_NEXT(ModuleType, PhaChannels);
MCA_NEXT(PhaChannels, Reserved56);
MCA_NEXT(Reserved56, EngCoefA);
MCA_NEXT(EngCoefA, EngCoefB);
MCA_NEXT(EngCoefB, EngCoefC);
MCA_NEXT(EngCoefC, Reserved76);
MCA_NEXT(Reserved76, StartDate);
MCA_NEXT(StartDate, RoiLow);
// The table sizes come from kRoiCount: 94 + 100 * 2 = 294. A different count therefore fails here,
// because it would change the format of the stored block.
MCA_NEXT(RoiLow, RoiHigh);
MCA_NEXT(RoiHigh, RoiColor);
MCA_NEXT(RoiColor, MeasMode);
MCA_NEXT(MeasMode, PhaTimeUnit);
MCA_NEXT(PhaTimeUnit, DwellTime);
MCA_NEXT(DwellTime, StopMode);
MCA_NEXT(StopMode, AcqState);
MCA_NEXT(AcqState, PresetTime);
MCA_NEXT(PresetTime, Reserved708);
MCA_NEXT(Reserved708, LiveTime);
MCA_NEXT(LiveTime, RealTime);
MCA_NEXT(RealTime, Reserved720);
MCA_NEXT(Reserved720, VertScaleCode);
MCA_NEXT(VertScaleCode, Reserved732);
MCA_NEXT(Reserved732, Reserved734);
MCA_NEXT(Reserved734, Reserved750);
MCA_NEXT(Reserved750, RoiDisplay);
MCA_NEXT(RoiDisplay, FrameDisplay);
MCA_NEXT(FrameDisplay, AutoScale);
MCA_NEXT(AutoScale, EngUnit);
MCA_NEXT(EngUnit, Comment);
// 774 + 64 = 838 is not a multiple of 4. Where float is aligned to 4 bytes, the struct in memory
// has a gap before PeakSensitivity that the block does not have, so copying the struct as a whole
// would misplace this field and those after it.
MCA_NEXT(Comment, PeakSensitivity);
MCA_NEXT(PeakSensitivity, PeakParams);
MCA_NEXT(PeakParams, FwhmCoefA);
MCA_NEXT(FwhmCoefA, FwhmCoefB);
MCA_NEXT(FwhmCoefB, McsMode);
MCA_NEXT(McsMode, Lld);
MCA_NEXT(Lld, Uld);
MCA_NEXT(Uld, Zero);
MCA_NEXT(Zero, PortCode);
MCA_NEXT(PortCode, McsChannels);
MCA_NEXT(McsChannels, McsTimeUnit);
MCA_NEXT(McsTimeUnit, PresetSweeps);
MCA_NEXT(PresetSweeps, JobPathOpt);
MCA_NEXT(JobPathOpt, Reserved898);
MCA_NEXT(Reserved898, LineMode);
MCA_NEXT(LineMode, CurRoi);
MCA_NEXT(CurRoi, StateChars);
MCA_NEXT(StateChars, DataReadTime);
MCA_NEXT(DataReadTime, RefreshInterval);
MCA_NEXT(RefreshInterval, AdcStep);
MCA_NEXT(AdcStep, ColorIndex);
MCA_NEXT(ColorIndex, RefreshBeep);
MCA_NEXT(RefreshBeep, RightButtonMode);
MCA_NEXT(RightButtonMode, ConfirmClear);
// Three single bytes at 1000 to 1002 leave this 16-bit field at the odd offset 1003, and LinkWait
// follows directly at 1005.
MCA_NEXT(ConfirmClear, LogDecades);
MCA_NEXT(LogDecades, LinkWait);
MCA_NEXT(LinkWait, ConnectFlag);
MCA_NEXT(ConnectFlag, ImageWrite);
MCA_NEXT(ImageWrite, Reserved1011);
MCA_NEXT(Reserved1011, Reserved1013);
MCA_NEXT(Reserved1013, SweepFactor);
MCA_NEXT(SweepFactor, Thresh);
MCA_NEXT(Thresh, VertScroll);
MCA_NEXT(VertScroll, Padding);
#undef MCA_NEXT
// The chain ends at 1022, so with the two padding bytes the fields fill exactly the 1024 bytes of
// SpcStatusBytes.
static_assert(Padding + 2 == kSize);

} // namespace

// Must stay the mirror of decodeStatusBlock, with the same offset and width for each field. A new
// field needs an offset, a link in the chain of assertions, a line here and a line there. The
// assertions check offsets and widths only: a field left out here compiles and is stored as zeros.
SpcStatusBytes encodeStatusBlock(const SpcStatus& s)
{
    SpcStatusBytes b{};
    Writer w(b.data());
    // As in the assertions, the first argument is the offset and the second the record's value.
    // The two names have to agree on each line, since a mix-up between fields of one type, such as
    // Lld and Uld, would compile and exchange their values in the file.
    w.text(Identifier, s.Identifier);
    w.i16(McaNo, s.McaNo);
    w.i16(ModuleType, s.ModuleType);
    w.u16(PhaChannels, s.PhaChannels);
    w.many(Reserved56, s.Reserved56);
    w.f32(EngCoefA, s.EngCoefA);
    w.f32(EngCoefB, s.EngCoefB);
    w.f32(EngCoefC, s.EngCoefC);
    w.many(Reserved76, s.Reserved76);
    w.many(StartDate, s.StartDate);
    w.many(RoiLow, s.RoiLow);
    w.many(RoiHigh, s.RoiHigh);
    w.many(RoiColor, s.RoiColor);
    w.i16(MeasMode, s.MeasMode);
    w.i16(PhaTimeUnit, s.PhaTimeUnit);
    w.i16(DwellTime, s.DwellTime);
    w.i16(StopMode, s.StopMode);
    w.i16(AcqState, s.AcqState);
    w.i32(PresetTime, s.PresetTime);
    w.i32(Reserved708, s.Reserved708);
    w.i32(LiveTime, s.LiveTime);
    w.i32(RealTime, s.RealTime);
    w.many(Reserved720, s.Reserved720);
    w.i16(VertScaleCode, s.VertScaleCode);
    w.i16(Reserved732, s.Reserved732);
    w.many(Reserved734, s.Reserved734);
    w.many(Reserved750, s.Reserved750);
    w.i16(RoiDisplay, s.RoiDisplay);
    w.i16(FrameDisplay, s.FrameDisplay);
    w.i16(AutoScale, s.AutoScale);
    w.text(EngUnit, s.EngUnit);
    w.text(Comment, s.Comment);
    w.f32(PeakSensitivity, s.PeakSensitivity);
    w.many(PeakParams, s.PeakParams);
    w.f32(FwhmCoefA, s.FwhmCoefA);
    w.f32(FwhmCoefB, s.FwhmCoefB);
    w.i16(McsMode, s.McsMode);
    w.i16(Lld, s.Lld);
    w.i16(Uld, s.Uld);
    w.i16(Zero, s.Zero);
    // The field takes 16 bytes (872 to 887), although portCodeValid looks at only the first five;
    // the rest is carried along with them.
    w.text(PortCode, s.PortCode);
    w.u16(McsChannels, s.McsChannels);
    w.i16(McsTimeUnit, s.McsTimeUnit);
    w.i32(PresetSweeps, s.PresetSweeps);
    w.i16(JobPathOpt, s.JobPathOpt);
    w.text(Reserved898, s.Reserved898);
    w.i16(LineMode, s.LineMode);
    w.i16(CurRoi, s.CurRoi);
    w.text(StateChars, s.StateChars);
    w.i32(DataReadTime, s.DataReadTime);
    w.i32(RefreshInterval, s.RefreshInterval);
    w.i16(AdcStep, s.AdcStep);
    w.many(ColorIndex, s.ColorIndex);
    w.ch(RefreshBeep, s.RefreshBeep);
    w.ch(RightButtonMode, s.RightButtonMode);
    w.ch(ConfirmClear, s.ConfirmClear);
    w.i16(LogDecades, s.LogDecades);
    w.i32(LinkWait, s.LinkWait);
    w.ch(ConnectFlag, s.ConnectFlag);
    w.ch(ImageWrite, s.ImageWrite);
    w.text(Reserved1011, s.Reserved1011);
    w.i16(Reserved1013, s.Reserved1013);
    w.i32(SweepFactor, s.SweepFactor);
    w.i16(Thresh, s.Thresh);
    w.ch(VertScroll, s.VertScroll);
    // Padding stays 0 (the array was value-initialised).
    return b;
}

// Takes a bare pointer and cannot check the length, so the caller must supply a whole block of
// kSize bytes. The reads are in the order of encodeStatusBlock, but each names its own offset, so
// the result does not depend on that order.
SpcStatus decodeStatusBlock(const uint8_t* bytes)
{
    // Zeroed first, so a member without a read line below would come out as 0 rather than
    // undefined.
    SpcStatus s{};
    Reader r(bytes);
    r.text(Identifier, s.Identifier);
    s.McaNo = r.i16(McaNo);
    s.ModuleType = r.i16(ModuleType);
    s.PhaChannels = r.u16(PhaChannels);
    r.many(Reserved56, s.Reserved56);
    s.EngCoefA = r.f32(EngCoefA);
    s.EngCoefB = r.f32(EngCoefB);
    s.EngCoefC = r.f32(EngCoefC);
    r.many(Reserved76, s.Reserved76);
    r.many(StartDate, s.StartDate);
    r.many(RoiLow, s.RoiLow);
    r.many(RoiHigh, s.RoiHigh);
    r.many(RoiColor, s.RoiColor);
    s.MeasMode = r.i16(MeasMode);
    s.PhaTimeUnit = r.i16(PhaTimeUnit);
    s.DwellTime = r.i16(DwellTime);
    s.StopMode = r.i16(StopMode);
    s.AcqState = r.i16(AcqState);
    s.PresetTime = r.i32(PresetTime);
    s.Reserved708 = r.i32(Reserved708);
    s.LiveTime = r.i32(LiveTime);
    s.RealTime = r.i32(RealTime);
    r.many(Reserved720, s.Reserved720);
    s.VertScaleCode = r.i16(VertScaleCode);
    s.Reserved732 = r.i16(Reserved732);
    r.many(Reserved734, s.Reserved734);
    r.many(Reserved750, s.Reserved750);
    s.RoiDisplay = r.i16(RoiDisplay);
    s.FrameDisplay = r.i16(FrameDisplay);
    s.AutoScale = r.i16(AutoScale);
    r.text(EngUnit, s.EngUnit);
    r.text(Comment, s.Comment);
    s.PeakSensitivity = r.f32(PeakSensitivity);
    r.many(PeakParams, s.PeakParams);
    s.FwhmCoefA = r.f32(FwhmCoefA);
    s.FwhmCoefB = r.f32(FwhmCoefB);
    s.McsMode = r.i16(McsMode);
    s.Lld = r.i16(Lld);
    s.Uld = r.i16(Uld);
    s.Zero = r.i16(Zero);
    r.text(PortCode, s.PortCode);
    s.McsChannels = r.u16(McsChannels);
    s.McsTimeUnit = r.i16(McsTimeUnit);
    s.PresetSweeps = r.i32(PresetSweeps);
    s.JobPathOpt = r.i16(JobPathOpt);
    r.text(Reserved898, s.Reserved898);
    s.LineMode = r.i16(LineMode);
    // Out-of-range values pass through unchanged: a stored 200 arrives as 200, although the ROI
    // tables have 100 entries. sanitizeSettings is the step that puts the fallback's value in its
    // place.
    s.CurRoi = r.i16(CurRoi);
    r.text(StateChars, s.StateChars);
    s.DataReadTime = r.i32(DataReadTime);
    s.RefreshInterval = r.i32(RefreshInterval);
    s.AdcStep = r.i16(AdcStep);
    r.many(ColorIndex, s.ColorIndex);
    s.RefreshBeep = r.ch(RefreshBeep);
    s.RightButtonMode = r.ch(RightButtonMode);
    s.ConfirmClear = r.ch(ConfirmClear);
    s.LogDecades = r.i16(LogDecades);
    s.LinkWait = r.i32(LinkWait);
    s.ConnectFlag = r.ch(ConnectFlag);
    s.ImageWrite = r.ch(ImageWrite);
    r.text(Reserved1011, s.Reserved1011);
    s.Reserved1013 = r.i16(Reserved1013);
    s.SweepFactor = r.i32(SweepFactor);
    s.Thresh = r.i16(Thresh);
    // The last byte read is at 1021; the padding has no member to go to, so its content is dropped
    // here.
    s.VertScroll = r.ch(VertScroll);
    return s;
}

} // namespace mca
