// ROIMCS.INF's block and the header of a native slice spectrum, byte by byte.

#include "core/spc_status_block.h"
#include "core/trend_status_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace mca;

namespace {

// Checks the 1024-byte trend block in three ways: known bytes decoded into named fields and
// encoded back, random bytes carried through unchanged, and a slice header merged from a trend
// record and a spectrum record. The sample block is laid down byte by byte through small helpers
// at literal offsets, so the expected layout is stated here independently of the codec under test.
// Numbers are little-endian, low byte first. The header tests look at encoded bytes by offset and
// do not decode them again.
void put16(TrendStatusBytes& b, std::size_t at, int v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void put32(TrendStatusBytes& b, std::size_t at, int32_t v)
{
    // The cast to unsigned comes before the shift, so a negative value is split by its bit
    // pattern. 0x3F000000 is stored as 00 00 00 3F.
    for (int i = 0; i < 4; ++i)
        b[at + std::size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
}
// Copies the characters without a terminator; the texts end correctly because the block was zeroed
// first.
void putText(TrendStatusBytes& b, std::size_t at, const char* t) { std::memcpy(b.data() + at, t, std::strlen(t)); }

// A ROIMCS.INF as a station writes it for a NET run of 5 slices of 10 s,
// stop on real time, Continue, slice spectra saved to /data/trend as run.dat.
TrendStatusBytes stationInf()
{
    // Zeroing is needed: it terminates the texts and fixes the value of the bytes that no line
    // below sets.
    TrendStatusBytes b{};
    putText(b, 0, "Vexane Co.");
    put16(b, 50, 1);     // HeaderFlag
    put16(b, 52, 0);     // RoiMode NET
    put16(b, 54, 64);    // SliceAxis
    put16(b, 56, 10);    // Preset
    put16(b, 58, 5);     // SliceCount
    put16(b, 60, 120);   // WindowTop
    put16(b, 62, 200);   // WindowLeft
    // The field is a float, so the bit pattern of 0.5 in IEEE single precision is written as an
    // integer.
    put32(b, 68, 0x3F000000); // EngCoefB 0.5
    put16(b, 78, 0);     // StopMode Real
    // Year, month, day, a slot left at 0, hour, minute, second. Seven 16-bit values fill bytes 80
    // to 93, right up to the RoiLow table at 94.
    const int date[7] = {2005, 3, 7, 0, 9, 5, 4};
    for (int i = 0; i < 7; ++i)
        put16(b, 80 + 2 * std::size_t(i), date[i]);
    // The three ROI tables start 200 bytes apart, room for 100 16-bit entries each, so entry 1
    // sits at the base plus 2.
    put16(b, 94 + 2, 100);  // RoiLow[1]
    put16(b, 294 + 2, 140); // RoiHigh[1]
    put16(b, 494 + 2, 3);   // RoiColor[1]
    put16(b, 694, 1);    // MeasMode
    put16(b, 696, 0);    // TimeUnit
    put16(b, 700, 1);    // NowStyle
    put32(b, 704, 50);   // DevicePreset
    put16(b, 730, 99);   // VertScaleCode
    put16(b, 756, 64);   // SliceAxisCopy
    put16(b, 760, 1);
    put16(b, 762, 1);
    put16(b, 764, 1);
    putText(b, 766, "V");
    putText(b, 774, "Vexo:");
    b[864] = '0';        // ClearMode Continue
    putText(b, 871, "0000");
    b[895] = '0';
    putText(b, 896, "/data/trend");
    b[960] = '0';        // LineStyle
    // The one-byte LineStyle before it puts this 16-bit value at an odd offset. The block is
    // packed, so offsets must not be rounded up for alignment.
    put16(b, 961, 1);    // SelectedRoi
    putText(b, 963, "0000");
    put32(b, 967, 300);  // StepInterval
    put32(b, 971, 1000); // DisplayInterval
    put16(b, 975, 1);    // SliceSave
    const char colors[11] = {3, 7, 1, 1, 4, 3, 6, 1, 1, 4, 10};
    std::memcpy(b.data() + 977, colors, 11);
    b[989] = '0';
    b[990] = '1';        // ShowToggle
    put16(b, 991, 6);    // LogDecades
    putText(b, 1007, "run.dat");
    // A nonzero last byte shows that the padding survives; a zero could not be told from padding
    // that was dropped.
    b[1023] = 0x5A;      // padding, carried
    return b;
}

} // namespace

// The field checks are needed beside the round trip: an encoder and a decoder sharing the same
// wrong offset would still reproduce the bytes.
TEST(TrendStatusBlock, StationFileReadsFieldByFieldAndWritesBackByteForByte)
{
    const TrendStatusBytes bytes = stationInf();
    const TrendStatus t = decodeTrendBlock(bytes);
    EXPECT_STREQ(t.Identifier, "Vexane Co.");
    EXPECT_EQ(t.HeaderFlag, 1);
    EXPECT_EQ(t.RoiMode, 0);
    EXPECT_EQ(t.SliceAxis, 64);
    EXPECT_EQ(t.Preset, 10);
    EXPECT_EQ(t.SliceCount, 5);
    EXPECT_EQ(t.WindowTop, 120);
    EXPECT_EQ(t.WindowLeft, 200);
    EXPECT_FLOAT_EQ(t.EngCoefB, 0.5f);
    EXPECT_EQ(t.StopMode, 0);
    EXPECT_EQ(t.StartDate[0], 2005);
    EXPECT_EQ(t.StartDate[6], 4);
    EXPECT_EQ(t.RoiLow[1], 100);
    EXPECT_EQ(t.RoiHigh[1], 140);
    EXPECT_EQ(t.RoiColor[1], 3);
    EXPECT_EQ(t.MeasMode, 1);
    EXPECT_EQ(t.NowStyle, 1);
    EXPECT_EQ(t.DevicePreset, 50);
    EXPECT_EQ(t.VertScaleCode, 99);
    EXPECT_EQ(t.SliceAxisCopy, 64);
    EXPECT_STREQ(t.UnitText, "V");
    EXPECT_STREQ(t.Comment, "Vexo:");
    EXPECT_EQ(t.ClearMode, '0');
    EXPECT_STREQ(t.SavePath, "/data/trend");
    EXPECT_EQ(t.LineStyle, '0');
    EXPECT_EQ(t.SelectedRoi, 1);
    EXPECT_EQ(t.StepInterval, 300);
    EXPECT_EQ(t.DisplayInterval, 1000);
    EXPECT_EQ(t.SliceSave, 1);
    EXPECT_EQ(t.ColorIndex[10], 10);
    EXPECT_EQ(t.ShowToggle, '1');
    EXPECT_EQ(t.LogDecades, 6);
    EXPECT_STREQ(t.ResultName, "run.dat");
    EXPECT_EQ(t.Padding, 0x5A);
    EXPECT_EQ(encodeTrendBlock(t), bytes);
}

// Random bytes give unterminated texts, negative numbers and unusual float patterns. The codec has
// to carry them all as they are, without clamping, trimming or normalising.
TEST(TrendStatusBlock, AnyBlockRoundTrips)
{
    // The fixed seed repeats the same 20 blocks on each run, so the round number in a failure
    // message identifies the block.
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        TrendStatusBytes b;
        for (uint8_t& x : b)
            x = uint8_t(rng());
        EXPECT_EQ(encodeTrendBlock(decodeTrendBlock(b)), b) << "round " << round;
    }
}

TEST(TrendStatusBlock, SliceHeaderTakesEachRangeFromItsSource)
{
    // Every byte of the trend block reads 0x11, every byte of the spectrum
    // record's block 0x22 (the padding of the spectrum block is not used).
    TrendStatusBytes tb;
    tb.fill(0x11);
    SpcStatusBytes mb;
    mb.fill(0x22);
    const TrendStatus t = decodeTrendBlock(tb);
    const SpcStatus m = decodeStatusBlock(mb);
    const TrendStatusBytes h = encodeSliceHeader(t, m);

    struct Range {
        std::size_t at, size;
        bool trend;
    };
    // Each row is offset, size and source, and starts where the one before ends: {52, 2, true}
    // takes bytes 52 and 53 from the trend block, then {54, 2, false} takes the next two from the
    // spectrum record.
    const Range ranges[] = {
        {0, 52, false},   {52, 2, true},   {54, 2, false},  {56, 8, true},    {64, 14, false}, {78, 616, true},
        {694, 26, true},  {720, 144, false}, {864, 1, true}, {865, 30, false}, {895, 1, true},  {896, 64, false},
        {960, 1, true},   {961, 14, false}, {975, 13, true}, {988, 5, false},  {993, 8, true},  {1001, 1, false},
        {1002, 4, true},  {1006, 1, false}, {1007, 17, true},
    };
    std::size_t covered = 0;
    for (const Range& r : ranges) {
        for (std::size_t i = r.at; i < r.at + r.size; ++i)
            EXPECT_EQ(h[i], r.trend ? 0x11 : 0x22) << "byte " << i;
        covered += r.size;
    }
    // As the rows join without gaps, a sum of 1024 proves that the table checks each byte of the
    // header once.
    EXPECT_EQ(covered, 1024u);
}

// The uniform fill above shows which record a byte came from but not which field. Here the fields
// hold recognisable values, so a shift within one source shows up.
TEST(TrendStatusBlock, SliceHeaderMovesTheSpectrumFieldsAfterTheClearModeOneByteEarlier)
{
    SpcStatus m{};
    m.Lld = 66;
    m.Uld = 4000;
    m.McsChannels = 4096;
    m.PresetSweeps = 123456;
    m.CurRoi = 7;
    m.RefreshInterval = 800;
    m.LogDecades = 5;
    m.ConnectFlag = '1';
    m.ImageWrite = '1';
    TrendStatus t{};
    t.ClearMode = '1';
    const TrendStatusBytes h = encodeSliceHeader(t, m);
    // Joins two bytes, low byte first, at any offset. The 32-bit sweep count is read as two
    // halves: 123456 is 57920 in the low half plus 1 times 65536.
    auto u16 = [&](std::size_t at) { return int(h[at] | (h[at + 1] << 8)); };
    EXPECT_EQ(h[864], '1');
    EXPECT_EQ(u16(865), 66);
    EXPECT_EQ(u16(867), 4000);
    EXPECT_EQ(u16(887), 4096);
    EXPECT_EQ(u16(891) | (u16(893) << 16), 123456);
    EXPECT_EQ(u16(961), 7);
    EXPECT_EQ(u16(971), 800);
    EXPECT_EQ(u16(991), 5);
    EXPECT_EQ(h[1001], '1');
    EXPECT_EQ(h[1006], '1');
}
