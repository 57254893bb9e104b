// TrendStatusBlock codec: every field of TrendStatus written and read one by
// one, little-endian, at the offsets of trend_status_block.h. Texts, reserved
// bytes and the padding byte are copied as they stand, so a block read and
// written again comes back byte for byte.

#include "core/trend_status_block.h"

#include "core/block_bytes.h"

#include <cstring>

namespace mca {

namespace {

using namespace trendblock;
using blockbytes::Reader;
using blockbytes::Writer;

// Checks at compile time that a field's offset plus its width in TrendStatus gives the offset of
// the next field, for example Identifier 0 + 50 = HeaderFlag 50. The bare name is the trendblock
// offset, while sizeof looks at the struct member of the same name, so widening a member or moving
// one offset alone stops the build. Alignment gaps inside the struct play no part, since only
// member widths are added.
#define TREND_NEXT(field, next) \
    static_assert(field + sizeof(TrendStatus::field) == next, "trend block offset of " #next)
TREND_NEXT(Identifier, HeaderFlag);
TREND_NEXT(HeaderFlag, RoiMode);
TREND_NEXT(RoiMode, SliceAxis);
TREND_NEXT(SliceAxis, Preset);
TREND_NEXT(Preset, SliceCount);
TREND_NEXT(SliceCount, WindowTop);
TREND_NEXT(WindowTop, WindowLeft);
TREND_NEXT(WindowLeft, EngCoefA);
TREND_NEXT(EngCoefA, EngCoefB);
TREND_NEXT(EngCoefB, EngCoefC);
TREND_NEXT(EngCoefC, Reserved76);
TREND_NEXT(Reserved76, StopMode);
TREND_NEXT(StopMode, StartDate);
TREND_NEXT(StartDate, RoiLow);
// The three ROI arrays start at 94, 294 and 494 and end at 694, which is 200 bytes each. With
// 16-bit elements these checks hold only while kRoiCount is 100.
TREND_NEXT(RoiLow, RoiHigh);
TREND_NEXT(RoiHigh, RoiColor);
TREND_NEXT(RoiColor, MeasMode);
TREND_NEXT(MeasMode, TimeUnit);
TREND_NEXT(TimeUnit, Reserved698);
TREND_NEXT(Reserved698, NowStyle);
TREND_NEXT(NowStyle, AcqState);
TREND_NEXT(AcqState, DevicePreset);
TREND_NEXT(DevicePreset, Reserved708);
TREND_NEXT(Reserved708, LiveTime);
TREND_NEXT(LiveTime, RealTime);
TREND_NEXT(RealTime, Reserved720);
TREND_NEXT(Reserved720, VertScaleCode);
TREND_NEXT(VertScaleCode, Reserved732);
TREND_NEXT(Reserved732, Reserved750);
TREND_NEXT(Reserved750, Reserved752);
TREND_NEXT(Reserved752, Reserved754);
TREND_NEXT(Reserved754, SliceAxisCopy);
TREND_NEXT(SliceAxisCopy, Reserved758);
TREND_NEXT(Reserved758, RoiDisplay);
TREND_NEXT(RoiDisplay, FrameDisplay);
TREND_NEXT(FrameDisplay, AutoScale);
TREND_NEXT(AutoScale, UnitText);
TREND_NEXT(UnitText, Comment);
TREND_NEXT(Comment, Reserved838);
TREND_NEXT(Reserved838, Reserved842);
TREND_NEXT(Reserved842, Reserved856);
TREND_NEXT(Reserved856, ClearMode);
// The single byte of ClearMode at 864 puts the 16-bit Reserved865 on an odd offset. Ordinary
// alignment would leave a gap there in the struct, so the record cannot be copied to the block in
// one piece and has to go field by field.
TREND_NEXT(ClearMode, Reserved865);
TREND_NEXT(Reserved865, ReservedText871);
TREND_NEXT(ReservedText871, Reserved887);
TREND_NEXT(Reserved887, Reserved889);
TREND_NEXT(Reserved889, Reserved891);
TREND_NEXT(Reserved891, Reserved895);
TREND_NEXT(Reserved895, SavePath);
TREND_NEXT(SavePath, LineStyle);
TREND_NEXT(LineStyle, SelectedRoi);
TREND_NEXT(SelectedRoi, FlagChars);
TREND_NEXT(FlagChars, StepInterval);
TREND_NEXT(StepInterval, DisplayInterval);
TREND_NEXT(DisplayInterval, SliceSave);
TREND_NEXT(SliceSave, ColorIndex);
TREND_NEXT(ColorIndex, Reserved988);
TREND_NEXT(Reserved988, RightButtonMode);
TREND_NEXT(RightButtonMode, ShowToggle);
TREND_NEXT(ShowToggle, LogDecades);
TREND_NEXT(LogDecades, Reserved993);
TREND_NEXT(Reserved993, Reserved1001);
TREND_NEXT(Reserved1001, Reserved1002);
TREND_NEXT(Reserved1002, Reserved1006);
TREND_NEXT(Reserved1006, ResultName);
TREND_NEXT(ResultName, Padding);
#undef TREND_NEXT
// Closes the chain: ResultName 1007 + 16 = 1023, and the one padding byte brings the total to
// 1024.
static_assert(Padding + 1 == kSize);
// Up to the clear mode the trend block has the spectrum block's positions.
static_assert(ClearMode == block::McsMode && Comment == block::Comment && RoiLow == block::RoiLow);

} // namespace

// In each line the bare name is the offset and t.name the value, so the order of the lines does
// not affect the result. A new or resized field needs matching changes in the struct, the offsets,
// the TREND_NEXT chain, this function, decodeTrendBlock and kSliceRanges. The static checks cover
// the offsets and the ranges, but not whether a field is written or read here.
TrendStatusBytes encodeTrendBlock(const TrendStatus& t)
{
    // The fields fill the block without gaps, so each of these zeros is overwritten. A field left
    // out below would show up as zero bytes in the output, with no build error.
    TrendStatusBytes b{};
    Writer w(b.data());
    w.text(Identifier, t.Identifier);
    w.i16(HeaderFlag, t.HeaderFlag);
    w.i16(RoiMode, t.RoiMode);
    w.u16(SliceAxis, t.SliceAxis);
    w.u16(Preset, t.Preset);
    w.u16(SliceCount, t.SliceCount);
    w.i16(WindowTop, t.WindowTop);
    w.i16(WindowLeft, t.WindowLeft);
    w.f32(EngCoefA, t.EngCoefA);
    w.f32(EngCoefB, t.EngCoefB);
    w.f32(EngCoefC, t.EngCoefC);
    w.i16(Reserved76, t.Reserved76);
    w.i16(StopMode, t.StopMode);
    w.many(StartDate, t.StartDate);
    w.many(RoiLow, t.RoiLow);
    w.many(RoiHigh, t.RoiHigh);
    w.many(RoiColor, t.RoiColor);
    w.i16(MeasMode, t.MeasMode);
    w.i16(TimeUnit, t.TimeUnit);
    w.i16(Reserved698, t.Reserved698);
    w.i16(NowStyle, t.NowStyle);
    w.i16(AcqState, t.AcqState);
    w.i32(DevicePreset, t.DevicePreset);
    w.i32(Reserved708, t.Reserved708);
    w.i32(LiveTime, t.LiveTime);
    w.i32(RealTime, t.RealTime);
    w.many(Reserved720, t.Reserved720);
    w.i16(VertScaleCode, t.VertScaleCode);
    w.many(Reserved732, t.Reserved732);
    w.i16(Reserved750, t.Reserved750);
    w.i16(Reserved752, t.Reserved752);
    w.i16(Reserved754, t.Reserved754);
    w.i16(SliceAxisCopy, t.SliceAxisCopy);
    w.i16(Reserved758, t.Reserved758);
    w.i16(RoiDisplay, t.RoiDisplay);
    w.i16(FrameDisplay, t.FrameDisplay);
    w.i16(AutoScale, t.AutoScale);
    w.text(UnitText, t.UnitText);
    w.text(Comment, t.Comment);
    w.f32(Reserved838, t.Reserved838);
    w.many(Reserved842, t.Reserved842);
    w.many(Reserved856, t.Reserved856);
    w.ch(ClearMode, t.ClearMode);
    w.many(Reserved865, t.Reserved865);
    w.text(ReservedText871, t.ReservedText871);
    w.i16(Reserved887, t.Reserved887);
    w.i16(Reserved889, t.Reserved889);
    w.i32(Reserved891, t.Reserved891);
    w.ch(Reserved895, t.Reserved895);
    w.text(SavePath, t.SavePath);
    w.ch(LineStyle, t.LineStyle);
    w.i16(SelectedRoi, t.SelectedRoi);
    w.text(FlagChars, t.FlagChars);
    w.i32(StepInterval, t.StepInterval);
    w.i32(DisplayInterval, t.DisplayInterval);
    w.i16(SliceSave, t.SliceSave);
    w.text(ColorIndex, t.ColorIndex);
    w.ch(Reserved988, t.Reserved988);
    w.ch(RightButtonMode, t.RightButtonMode);
    w.ch(ShowToggle, t.ShowToggle);
    w.i16(LogDecades, t.LogDecades);
    w.text(Reserved993, t.Reserved993);
    w.ch(Reserved1001, t.Reserved1001);
    w.i32(Reserved1002, t.Reserved1002);
    w.ch(Reserved1006, t.Reserved1006);
    w.text(ResultName, t.ResultName);
    // Stored directly as a raw byte at 1023, the last position of the block.
    b[Padding] = t.Padding;
    return b;
}

// The mirror of encodeTrendBlock: same offsets, same widths. No length is passed, so the caller
// must supply at least 1024 readable bytes; the last one is touched through Padding at 1023.
TrendStatus decodeTrendBlock(const uint8_t* bytes)
{
    TrendStatus t{};
    Reader r(bytes);
    // Texts keep their full fixed width, so a field filled to its last character has no
    // terminating zero. Code using these arrays as strings must limit the length to the array
    // size.
    r.text(Identifier, t.Identifier);
    t.HeaderFlag = r.i16(HeaderFlag);
    t.RoiMode = r.i16(RoiMode);
    t.SliceAxis = r.u16(SliceAxis);
    t.Preset = r.u16(Preset);
    t.SliceCount = r.u16(SliceCount);
    t.WindowTop = r.i16(WindowTop);
    t.WindowLeft = r.i16(WindowLeft);
    t.EngCoefA = r.f32(EngCoefA);
    t.EngCoefB = r.f32(EngCoefB);
    t.EngCoefC = r.f32(EngCoefC);
    t.Reserved76 = r.i16(Reserved76);
    t.StopMode = r.i16(StopMode);
    r.many(StartDate, t.StartDate);
    r.many(RoiLow, t.RoiLow);
    r.many(RoiHigh, t.RoiHigh);
    r.many(RoiColor, t.RoiColor);
    t.MeasMode = r.i16(MeasMode);
    t.TimeUnit = r.i16(TimeUnit);
    t.Reserved698 = r.i16(Reserved698);
    t.NowStyle = r.i16(NowStyle);
    t.AcqState = r.i16(AcqState);
    t.DevicePreset = r.i32(DevicePreset);
    t.Reserved708 = r.i32(Reserved708);
    t.LiveTime = r.i32(LiveTime);
    t.RealTime = r.i32(RealTime);
    r.many(Reserved720, t.Reserved720);
    t.VertScaleCode = r.i16(VertScaleCode);
    r.many(Reserved732, t.Reserved732);
    t.Reserved750 = r.i16(Reserved750);
    t.Reserved752 = r.i16(Reserved752);
    t.Reserved754 = r.i16(Reserved754);
    t.SliceAxisCopy = r.i16(SliceAxisCopy);
    t.Reserved758 = r.i16(Reserved758);
    t.RoiDisplay = r.i16(RoiDisplay);
    t.FrameDisplay = r.i16(FrameDisplay);
    t.AutoScale = r.i16(AutoScale);
    r.text(UnitText, t.UnitText);
    r.text(Comment, t.Comment);
    t.Reserved838 = r.f32(Reserved838);
    r.many(Reserved842, t.Reserved842);
    r.many(Reserved856, t.Reserved856);
    t.ClearMode = r.ch(ClearMode);
    r.many(Reserved865, t.Reserved865);
    r.text(ReservedText871, t.ReservedText871);
    t.Reserved887 = r.i16(Reserved887);
    t.Reserved889 = r.i16(Reserved889);
    t.Reserved891 = r.i32(Reserved891);
    t.Reserved895 = r.ch(Reserved895);
    r.text(SavePath, t.SavePath);
    t.LineStyle = r.ch(LineStyle);
    t.SelectedRoi = r.i16(SelectedRoi);
    r.text(FlagChars, t.FlagChars);
    t.StepInterval = r.i32(StepInterval);
    t.DisplayInterval = r.i32(DisplayInterval);
    t.SliceSave = r.i16(SliceSave);
    r.text(ColorIndex, t.ColorIndex);
    t.Reserved988 = r.ch(Reserved988);
    t.RightButtonMode = r.ch(RightButtonMode);
    t.ShowToggle = r.ch(ShowToggle);
    t.LogDecades = r.i16(LogDecades);
    r.text(Reserved993, t.Reserved993);
    t.Reserved1001 = r.ch(Reserved1001);
    t.Reserved1002 = r.i32(Reserved1002);
    t.Reserved1006 = r.ch(Reserved1006);
    r.text(ResultName, t.ResultName);
    t.Padding = bytes[Padding];
    return t;
}

namespace {

// Names the encoded block that a range is copied from: the trend header's or the spectrum
// record's.
enum class From { Trend, Mca };
// One copy instruction for encodeSliceHeader. A range may span several neighbouring fields when
// they share a source and lie in the same order there: RoiLow with 600 bytes also carries RoiHigh
// and RoiColor, 3 x 200.
struct SliceRange {
    std::size_t at;     // offset in the slice header
    std::size_t size;
    From from;
    // Kept apart from at because the spectrum block has its own field positions, which need not
    // match beyond the clear mode. In the rows taken from the trend header, source and at are
    // equal.
    std::size_t source; // offset in the source's own block
};

// The slice header, range by range: T from the trend header, M from the
// live slot's spectrum record (its SpcStatusBlock offsets).
constexpr SliceRange kSliceRanges[] = {
    {Identifier, 50, From::Mca, block::Identifier},
    {HeaderFlag, 2, From::Mca, block::McaNo},
    {RoiMode, 2, From::Trend, RoiMode},
    {SliceAxis, 2, From::Mca, block::PhaChannels},
    {Preset, 4, From::Trend, Preset}, // Preset, SliceCount
    {WindowTop, 4, From::Trend, WindowTop}, // WindowTop, WindowLeft
    {EngCoefA, 12, From::Mca, block::EngCoefA},
    {Reserved76, 2, From::Mca, block::Reserved76},
    {StopMode, 2, From::Trend, StopMode},
    {StartDate, 14, From::Trend, StartDate},
    {RoiLow, 600, From::Trend, RoiLow},
    {MeasMode, 26, From::Trend, MeasMode}, // MeasMode .. RealTime
    {Reserved720, 46, From::Mca, block::Reserved720}, // .. AutoScale
    {UnitText, 8, From::Mca, block::EngUnit},
    {Comment, 64, From::Mca, block::Comment},
    {Reserved838, 26, From::Mca, block::PeakSensitivity}, // .. FwhmCoefB
    {ClearMode, 1, From::Trend, ClearMode},
    {Reserved865, 6, From::Mca, block::Lld}, // Lld, Uld, Zero
    {ReservedText871, 16, From::Mca, block::PortCode},
    {Reserved887, 2, From::Mca, block::McsChannels},
    {Reserved889, 2, From::Mca, block::McsTimeUnit},
    {Reserved891, 4, From::Mca, block::PresetSweeps},
    {Reserved895, 1, From::Trend, Reserved895},
    {SavePath, 64, From::Mca, block::Reserved898},
    {LineStyle, 1, From::Trend, LineStyle},
    {SelectedRoi, 2, From::Mca, block::CurRoi},
    {FlagChars, 4, From::Mca, block::StateChars},
    {StepInterval, 4, From::Mca, block::DataReadTime},
    {DisplayInterval, 4, From::Mca, block::RefreshInterval},
    {SliceSave, 2, From::Trend, SliceSave},
    {ColorIndex, 11, From::Trend, ColorIndex},
    {Reserved988, 1, From::Mca, block::RefreshBeep},
    {RightButtonMode, 1, From::Mca, block::RightButtonMode},
    {ShowToggle, 1, From::Mca, block::ConfirmClear},
    {LogDecades, 2, From::Mca, block::LogDecades},
    {Reserved993, 8, From::Trend, Reserved993},
    {Reserved1001, 1, From::Mca, block::ConnectFlag},
    {Reserved1002, 4, From::Trend, Reserved1002},
    {Reserved1006, 1, From::Mca, block::ImageWrite},
    {ResultName, 16, From::Trend, ResultName},
    {Padding, 1, From::Trend, Padding},
};

// The ranges cover the header once, in order.
constexpr bool coversHeader()
{
    // The end of the bytes covered so far, and so the offset at which the next range has to start.
    std::size_t at = 0;
    for (const SliceRange& r : kSliceRanges) {
        // A larger offset means a gap, a smaller one an overlap or a row out of order. For
        // example, RoiLow 94 + 600 = 694 must meet MeasMode, and MeasMode 694 + 26 = 720 must meet
        // Reserved720.
        if (r.at != at)
            return false;
        at += r.size;
    }
    // The loop alone would accept a table that stops early, so the final sum must also reach 1024.
    return at == kSize;
}
// Evaluated at compile time, so a wrong size or a missing row stops the build. Only the
// destination side is checked: the source offsets and the choice of block are taken as the table
// gives them.
static_assert(coversHeader());

} // namespace

// Encodes both records completely, then assembles the result from byte ranges of the two. Working
// on bytes lets a spectrum field land in a trend position with a different name or meaning:
// HeaderFlag receives the spectrum's McaNo. Decoding the result with decodeTrendBlock therefore
// yields spectrum values in such fields. The times come from the trend header, as LiveTime and
// RealTime lie within the MeasMode range, while the comment comes from the spectrum record.
TrendStatusBytes encodeSliceHeader(const TrendStatus& trend, const SpcStatus& mca)
{
    const TrendStatusBytes t = encodeTrendBlock(trend);
    const SpcStatusBytes m = encodeStatusBlock(mca);
    // Filled completely by the loop, because coversHeader proves that the ranges leave no byte
    // out.
    TrendStatusBytes out{};
    for (const SliceRange& r : kSliceRanges) {
        const uint8_t* src = r.from == From::Trend ? t.data() : m.data();
        // The Comment row, for instance, copies 64 bytes from offset 774 of the spectrum block to
        // offset 774 here. The covering check also keeps the writes within out, as no range can
        // end beyond 1024.
        std::memcpy(out.data() + r.at, src + r.source, r.size);
    }
    return out;
}

} // namespace mca
