// The native spectrum file, byte by byte: the writer's forms, the three
// header layouts of the reader, the size table and the refusals.
#include "core/spc_file.h"

#include "core/spc_status_defaults.h"
#include "tests/support/test_files.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

using mca::SpcLayout;
using mca::SpcReadResult;
using mca::SpcStatus;
using Status = SpcReadResult::Status;
using Counts = std::array<int32_t, mca::kChannels>;

// Passed to the reader as the program's own identifier. The initialiser fills the rest of the 50
// bytes with NULs, and the whole array is copied into test records, so those records match it over
// its full length.
constexpr char kOurs[50] = "Vexane Co.";

// Low byte first whatever the host's byte order: 0x1122 is stored as 0x22 at `at` and 0x11 at `at
// + 1`. The array must already be long enough, since nothing here grows it.
void putU16(QByteArray& b, std::size_t at, uint16_t v)
{
    b[qsizetype(at)] = char(v & 0xFF);
    b[qsizetype(at + 1)] = char(v >> 8);
}
void putU32(QByteArray& b, std::size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[qsizetype(at) + i] = char(uint8_t(v >> (8 * i)));
}
// The float's bits go through an integer, so they reach the file in the same fixed byte order as
// the other fields; memcpy reinterprets them without breaking the aliasing rules.
void putF32(QByteArray& b, std::size_t at, float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    putU32(b, at, v);
}
uint16_t u16(const QByteArray& b, std::size_t at)
{
    // The casts to uint8_t are needed where char is signed: a low byte of 0xFF would otherwise
    // widen to -1 and set every bit of the high byte as well.
    return uint16_t(uint8_t(b[qsizetype(at)]) | uint8_t(b[qsizetype(at + 1)]) << 8);
}

// A record whose every byte is noise except the fields the reader acts on,
// which hold valid values: what a real file looks like to the codec.
SpcStatus noisyRecord(uint32_t seed, int16_t mode, uint16_t channels)
{
    // The output of mt19937 is fixed by the standard, so a seed gives the same record on every
    // platform and a failure can be repeated.
    std::mt19937 rng(seed);
    mca::SpcStatusBytes raw;
    for (auto& c : raw)
        c = uint8_t(rng());
    // The noise goes in through the decoder, so fields that no line below sets still hold
    // arbitrary values. A field lost on the way through a file then shows up as a difference.
    SpcStatus s = mca::decodeStatusBlock(raw);
    std::memset(s.Identifier, 0, sizeof s.Identifier);
    std::memcpy(s.Identifier, kOurs, sizeof kOurs);
    s.Identifier[20] = 'x'; // bytes after the NUL are carried too
    s.MeasMode = mode;
    s.PhaChannels = channels;
    s.McsChannels = channels;
    s.PortCode[15] = 0; // bytes 887..888 then hold no channel count
    // A year of 1900 or later is read back unchanged, which a byte-for-byte round trip needs; a
    // smaller one could be converted by the reader (see StartYears).
    s.StartDate[0] = 2024;
    s.PhaTimeUnit = 2;
    s.McsTimeUnit = 5;
    // This and the values around it lie inside the reader's bounds. Out of bounds they would be
    // replaced by defaults, and re-encoding a read record would no longer give the same file.
    s.LogDecades = 7;
    s.CurRoi = 42;
    s.VertScaleCode = 99;
    for (int i = 0; i < 10; ++i)
        s.ColorIndex[i] = int16_t(i + 3);
    for (int r = 0; r < mca::kRoiCount; ++r) {
        // ROI r covers 10r to 10r + 5, so ROI 6 is 60..65, and the colours run through 0..16. Each
        // ROI is ordered and lies inside the memory, so the reader keeps it.
        s.RoiLow[r] = uint16_t(r * 10);
        s.RoiHigh[r] = uint16_t(r * 10 + 5);
        s.RoiColor[r] = uint16_t(r % 17);
    }
    return s;
}

// The values span the whole int32_t range, negative ones included, so a byte dropped or
// sign-extended in the codec is noticed.
Counts noisyCounts(uint32_t seed)
{
    std::mt19937 rng(seed);
    Counts c;
    for (auto& v : c)
        v = int32_t(rng());
    return c;
}

// A target slot holding recognisable values, to show what a read keeps.
struct Slot {
    // The seeds 99 and 98 are used by no test for its file data. What a read leaves alone can
    // therefore be told from what it takes from the file.
    SpcStatus record = noisyRecord(99, 2, 512);
    std::unique_ptr<Counts> counts = std::make_unique<Counts>(noisyCounts(98));
};

// Comparing encoded bytes leaves out any padding in the struct, and it lets a floating-point field
// that the noise made a NaN equal itself, which == would not.
bool sameRecord(const SpcStatus& a, const SpcStatus& b)
{
    return mca::encodeStatusBlock(a) == mca::encodeStatusBlock(b);
}

TEST(SpcFileCodec, CurrentLayoutRoundTripsByteForByteAtEverySize)
{
    for (int16_t mode : {int16_t(1), int16_t(2)}) {
        // The channel count doubles from 64 up to the full memory, in both modes. N = 64 gives a
        // file of 1024 + 256 = 1280 bytes.
        for (int n = 64; n <= mca::kChannels; n *= 2) {
            const SpcStatus rec = noisyRecord(uint32_t(n + mode), mode, uint16_t(n));
            const auto counts = std::make_unique<Counts>(noisyCounts(uint32_t(n)));
            const QByteArray file = mca::encodeSpcFile(rec, *counts);
            ASSERT_EQ(file.size(), 1024 + 4 * n);
            EXPECT_EQ(0, std::memcmp(file.constData(), mca::encodeStatusBlock(rec).data(), 1024));
            // Count 5 starts at byte 1044. Its low 16 bits are found in the first two bytes only
            // if the low byte is written first.
            EXPECT_EQ(u16(file, 1024 + 4 * 5), uint16_t((*counts)[5])); // counts little-endian from 1024

            Slot slot;
            const SpcReadResult r = mca::decodeSpcFile(file, kOurs, slot.record, *slot.counts);
            ASSERT_TRUE(r.ok()) << n;
            EXPECT_EQ(r.layout, SpcLayout::Current);
            EXPECT_EQ(r.channels, n);
            // Encoding the slot again compares the whole header and all N counts at once; a field
            // the reader failed to carry over would leave the slot's old noise here.
            EXPECT_EQ(mca::encodeSpcFile(slot.record, *slot.counts), file) << "mode " << mode << " N " << n;
            // The slot held noise in these channels, so zeros prove that the reader cleared them.
            // At N = kChannels the loop has nothing to check.
            for (int i = n; i < mca::kChannels; ++i)
                ASSERT_EQ((*slot.counts)[std::size_t(i)], 0) << "channel " << i << " beyond N";
        }
    }
}

TEST(SpcFileCodec, ModeConversionsOfTheCurrentLayout)
{
    // Mode 99: the PHA fields become the MCS ones and the mode 0.
    SpcStatus rec = noisyRecord(7, 99, 1024);
    // Kept different from PhaChannels, so the 1024 expected in McsChannels after the read can only
    // have come from the PHA field.
    rec.McsChannels = 4096;
    rec.PhaTimeUnit = 3;
    rec.PresetTime = 777;
    const auto counts = std::make_unique<Counts>(noisyCounts(7));
    // Count::Pha fixes N at PhaChannels whatever the mode, so the file holds 1024 counts and not
    // the 4096 of McsChannels.
    const QByteArray file = mca::encodeSpcFile(rec, *counts, {.count = mca::SpcWriteOptions::Count::Pha});
    ASSERT_EQ(file.size(), 1024 + 4 * 1024);
    Slot slot;
    SpcReadResult r = mca::decodeSpcFile(file, kOurs, slot.record, *slot.counts);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.channels, 1024);
    EXPECT_EQ(slot.record.MeasMode, 0);
    EXPECT_EQ(slot.record.McsChannels, 1024);
    EXPECT_EQ(slot.record.McsTimeUnit, 3);
    EXPECT_EQ(slot.record.PresetSweeps, 777);
    EXPECT_EQ((*slot.counts)[1023], (*counts)[1023]);
    // The source has noise at channel 1024 and so had the slot; the 0 shows that neither survives
    // beyond N.
    EXPECT_EQ((*slot.counts)[1024], 0);

    // Mode 0 is read as PHA.
    rec = noisyRecord(8, 0, 2048);
    // A reader that treated mode 0 as MCS would report 256 channels here instead of 2048.
    rec.McsChannels = 256;
    Slot slot0;
    r = mca::decodeSpcFile(mca::encodeSpcFile(rec, *counts, {.count = mca::SpcWriteOptions::Count::Pha}), kOurs,
                           slot0.record, *slot0.counts);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(slot0.record.MeasMode, 1);
    EXPECT_EQ(r.channels, 2048);
}

TEST(SpcFileCodec, StartYears)
{
    // The pairs sit on the edges of the rule: 0 stays, 1..22 gain 2000, 23..1899 gain 1900, and
    // 1900 upwards stays. Thus 22 becomes 2022 but 23 becomes 1923, and 1899 still gains 1900 to
    // give 3799.
    const struct { int16_t stored, read; } years[] = {
        {0, 0}, {1, 2001}, {22, 2022}, {23, 1923}, {99, 1999}, {124, 2024}, {1899, 3799}, {1900, 1900}, {2024, 2024},
    };
    // make_unique value-initialises the array, so all counts are 0; only the header matters in
    // this test.
    const auto counts = std::make_unique<Counts>();
    for (const auto& y : years) {
        SpcStatus rec = noisyRecord(3, 1, 64);
        rec.StartDate[0] = y.stored;
        Slot slot;
        ASSERT_TRUE(mca::decodeSpcFile(mca::encodeSpcFile(rec, *counts), kOurs, slot.record, *slot.counts).ok());
        EXPECT_EQ(slot.record.StartDate[0], y.read) << y.stored;
    }
}

TEST(SpcFileCodec, ValuesThatIndexOrDivideAreBounded)
{
    // The spectrum has 256 channels, yet the ROI at 8100..8192 below is kept: ROI limits are
    // checked against the whole memory, not against the file's N.
    SpcStatus rec = noisyRecord(4, 1, 256);
    rec.CurRoi = 500;
    rec.ColorIndex[3] = 99;
    rec.RoiColor[9] = 40;
    // The high end stays 55 from noisyRecord, so this ROI starts both beyond the memory and after
    // its own end.
    rec.RoiLow[5] = 9000;
    rec.RoiLow[7] = 8100; // a peak-search ROI ending one past the last channel
    rec.RoiHigh[7] = 8192;
    rec.RoiLow[8] = 8100;
    rec.RoiHigh[8] = 8193;
    rec.LogDecades = 0;
    rec.PhaTimeUnit = 9;
    rec.McsTimeUnit = -5;
    rec.VertScaleCode = 50;
    const auto counts = std::make_unique<Counts>();
    Slot slot;
    ASSERT_TRUE(mca::decodeSpcFile(mca::encodeSpcFile(rec, *counts), kOurs, slot.record, *slot.counts).ok());
    namespace d = mca::defaults;
    EXPECT_EQ(slot.record.CurRoi, d::CurRoi);
    EXPECT_EQ(slot.record.ColorIndex[3], d::ColorIndex[3]);
    EXPECT_EQ(slot.record.ColorIndex[4], 7); // valid ones stay
    EXPECT_EQ(slot.record.RoiColor[9], d::roiColor(9));
    // One bad limit clears both ends, so no half-valid ROI remains. The neighbouring ROI 6 keeps
    // its 60, which shows that the repair is made per ROI.
    EXPECT_EQ(slot.record.RoiLow[5], 0);
    EXPECT_EQ(slot.record.RoiHigh[5], 0);
    EXPECT_EQ(slot.record.RoiLow[6], 60);
    EXPECT_EQ(slot.record.RoiLow[7], 8100);
    EXPECT_EQ(slot.record.RoiHigh[7], 8192);
    // 8193 is one more than the largest end accepted, so this ROI is cleared while ROI 7, ending
    // at 8192, is kept.
    EXPECT_EQ(slot.record.RoiLow[8], 0);
    EXPECT_EQ(slot.record.RoiHigh[8], 0);
    EXPECT_EQ(slot.record.LogDecades, d::LogDecades);
    EXPECT_EQ(slot.record.PhaTimeUnit, d::PhaTimeUnit);
    EXPECT_EQ(slot.record.McsTimeUnit, d::McsTimeUnit);
    EXPECT_EQ(slot.record.VertScaleCode, d::VertScaleCode);
}

// A slice spectrum of the ROI trend window, built from the trend block's table.
TEST(SpcFileCodec, TrendSliceFillsItsFieldsAndKeepsTheOthers)
{
    SpcStatus head = noisyRecord(11, 1, 1024);
    head.StartDate[0] = 105; // years since 1900
    QByteArray file(1024 + 4 * 1024, '\0');
    const mca::SpcStatusBytes b = mca::encodeStatusBlock(head);
    // The first 864 bytes are laid out as in the current record, which is why the encoder can
    // supply them. From there on the slice has its own offsets, and the bytes not set below stay
    // 0.
    std::memcpy(file.data(), b.data(), 864);
    namespace t = mca::spcfile::trend;
    file[864] = '1';
    putU16(file, t::Lld, 81);
    putU16(file, t::Uld, 3900);
    putU16(file, t::Zero, 301);
    // The explicit length of 16 carries the NULs after the digits; a string copy would stop at the
    // first one.
    std::memcpy(file.data() + t::PortCode, "12345\0\0\0\0\0\0\0\0\0\0\0", 16);
    putU16(file, t::McsChannels, 4096);
    putU16(file, t::McsTimeUnit, 4);
    putU32(file, t::PresetSweeps, 250);
    // Eleven characters and the terminating NUL, so that the field can be compared as a C string
    // after the read.
    std::memcpy(file.data() + t::ReservedText, "/data/trend", 12);
    file[960] = '1';
    putU16(file, t::CurRoi, 12);
    std::memcpy(file.data() + t::StateChars, "1010", 4);
    putU32(file, t::DataReadTime, 300);
    putU32(file, t::RefreshInterval, 1000);
    putU16(file, t::AdcStep, 2);
    file[t::RefreshBeep] = '1';
    file[t::RightButtonMode] = '2';
    file[t::ConfirmClear] = '1';
    putU16(file, t::LogDecades, 4);
    file[t::ConnectFlag] = '1';
    file[t::ImageWrite] = '1';
    for (int i = 0; i < 1024; ++i)
        putU32(file, 1024 + 4 * std::size_t(i), uint32_t(i * 3));

    Slot slot;
    // Taken before the read, because the fields a slice does not hold are checked against the
    // slot's earlier values, not against defaults or zeros.
    const SpcStatus before = slot.record;
    const SpcReadResult r = mca::decodeSpcFile(file, kOurs, slot.record, *slot.counts);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.layout, SpcLayout::TrendSlice);
    EXPECT_EQ(r.channels, 1024);
    const SpcStatus& s = slot.record;
    EXPECT_EQ(s.StartDate[0], 2005);
    // The ROI table lies in the part shared with the current layout, so it must equal what the
    // encoder wrote: 75 for ROI 7.
    EXPECT_EQ(s.RoiHigh[7], head.RoiHigh[7]);
    EXPECT_EQ(std::memcmp(s.Comment, head.Comment, 64), 0);
    EXPECT_EQ(s.FwhmCoefB, head.FwhmCoefB);
    EXPECT_EQ(s.Lld, 81);
    EXPECT_EQ(s.Uld, 3900);
    EXPECT_EQ(s.Zero, 301);
    EXPECT_EQ(std::memcmp(s.PortCode, "12345\0\0\0\0\0\0\0\0\0\0\0", 16), 0);
    // Differs from the 1024 channels of the spectrum: the slice's N comes from its PHA count, and
    // this field is only carried along.
    EXPECT_EQ(s.McsChannels, 4096);
    EXPECT_EQ(s.McsTimeUnit, 4);
    EXPECT_EQ(s.PresetSweeps, 250);
    EXPECT_STREQ(s.Reserved898, "/data/trend");
    EXPECT_EQ(s.CurRoi, 12);
    EXPECT_EQ(std::memcmp(s.StateChars, "1010", 4), 0);
    EXPECT_EQ(s.DataReadTime, 300);
    EXPECT_EQ(s.RefreshInterval, 1000);
    EXPECT_EQ(s.AdcStep, 2);
    EXPECT_EQ(s.RefreshBeep, '1');
    EXPECT_EQ(s.RightButtonMode, '2');
    EXPECT_EQ(s.ConfirmClear, '1');
    EXPECT_EQ(s.LogDecades, 4);
    EXPECT_EQ(s.ConnectFlag, '1');
    EXPECT_EQ(s.ImageWrite, '1');
    // Not in a slice: the slot's values stay.
    EXPECT_EQ(s.McsMode, before.McsMode);
    EXPECT_EQ(s.JobPathOpt, before.JobPathOpt);
    EXPECT_EQ(s.LineMode, before.LineMode);
    EXPECT_EQ(std::memcmp(s.ColorIndex, before.ColorIndex, sizeof s.ColorIndex), 0);
    EXPECT_EQ(s.LinkWait, before.LinkWait);
    EXPECT_EQ(std::memcmp(s.Reserved1011, before.Reserved1011, 2), 0);
    EXPECT_EQ(s.Reserved1013, before.Reserved1013);
    EXPECT_EQ(s.SweepFactor, before.SweepFactor);
    EXPECT_EQ(s.Thresh, before.Thresh);
    EXPECT_EQ(s.VertScroll, before.VertScroll);
    EXPECT_EQ((*slot.counts)[1023], 1023 * 3);
    EXPECT_EQ((*slot.counts)[1024], 0);
}

// An older raw record with a foreign identifier, built from the legacy table.
TEST(SpcFileCodec, LegacyLayoutFillsItsFieldsAndKeepsTheOthers)
{
    // A channel count of 0 leaves the reader only the file size to go by: (9216 - 1024) / 4 =
    // 2048.
    SpcStatus head = noisyRecord(12, 1, 0);
    std::memset(head.Identifier, 0, 50);
    // An identifier other than kOurs, together with a size found in the table, is what makes the
    // reader take the file as legacy.
    std::strcpy(head.Identifier, "Vexo MCA 1998");
    head.StartDate[0] = 98; // legacy files keep their stored year
    QByteArray file(9216, '\0');
    const mca::SpcStatusBytes b = mca::encodeStatusBlock(head);
    // The legacy record agrees with the current one only up to byte 838, so the fields after it
    // are placed by hand at the legacy offsets.
    std::memcpy(file.data(), b.data(), 838);
    namespace l = mca::spcfile::legacy;
    putF32(file, l::PeakSensitivity, 2.5f);
    for (int i = 0; i < 7; ++i)
        putU16(file, l::PeakParams + 2 * std::size_t(i), uint16_t(10 + i));
    putF32(file, l::FwhmCoefA, 1.25f);
    putU16(file, l::McsMode, 2);
    putU16(file, l::Lld, 70);
    putU16(file, l::Uld, 4010);
    // The legacy record supplies only the low byte of Zero. With the slot's 0x1200 set below, the
    // read must combine the two into 0x1234.
    file[l::ZeroLow] = char(0x34);
    std::memcpy(file.data() + l::PortCode, "1B300\0\0\0\0\0\0\0\0\0\0\0", 16);
    putU16(file, l::McsChannels, 0);
    putU16(file, l::McsTimeUnit, 3);
    putU32(file, l::PresetSweeps, 55);
    putU16(file, l::JobPathOpt, 1);
    std::memcpy(file.data() + l::ReservedText, "C:\\old", 7);
    putU16(file, l::LineMode, 1);
    std::memcpy(file.data() + l::StateChars, "0110", 4);
    putU32(file, l::DataReadTime, 123);
    putU32(file, l::RefreshInterval, 900);
    // Falls from 16 to 7, unlike the rising 3..12 of noisyRecord, so colours left over from the
    // slot cannot pass for the file's.
    for (int i = 0; i < 10; ++i)
        putU16(file, l::ColorIndex + 2 * std::size_t(i), uint16_t(16 - i));
    file[l::RefreshBeep] = '1';
    file[l::RightButtonMode] = '3';
    file[l::ConfirmClear] = '1';
    file[l::ConnectFlag] = '1';
    file[l::ImageWrite] = '1';
    file[l::Reserved1011] = 'a';
    file[l::Reserved1011 + 1] = 'b';
    putU16(file, l::Reserved1013, 321);
    putU32(file, l::SweepFactor, 4);
    putU16(file, l::Thresh, 600);
    file[l::VertScroll] = '1';
    for (int i = 0; i < 2048; ++i)
        putU32(file, 1024 + 4 * std::size_t(i), uint32_t(2048 - i));

    Slot slot;
    slot.record.Zero = int16_t(0x1200);
    const SpcStatus before = slot.record;
    const SpcReadResult r = mca::decodeSpcFile(file, kOurs, slot.record, *slot.counts);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.layout, SpcLayout::Legacy);
    EXPECT_EQ(r.channels, 2048); // by the size, as the header holds 0
    const SpcStatus& s = slot.record;
    EXPECT_STREQ(s.Identifier, "Vexo MCA 1998");
    // The count found from the size is also stored in the record; the header's 0 would otherwise
    // disagree with the counts that were read.
    EXPECT_EQ(s.PhaChannels, 2048);
    // The current layout would turn 98 into 1998; the year conversion is not applied to legacy
    // files.
    EXPECT_EQ(s.StartDate[0], 98);
    EXPECT_EQ(s.RoiLow[30], head.RoiLow[30]);
    EXPECT_EQ(std::memcmp(s.Comment, head.Comment, 64), 0);
    EXPECT_FLOAT_EQ(s.PeakSensitivity, 2.5f);
    EXPECT_EQ(s.PeakParams[6], 16);
    EXPECT_FLOAT_EQ(s.FwhmCoefA, 1.25f);
    EXPECT_EQ(s.McsMode, 2);
    EXPECT_EQ(s.Lld, 70);
    EXPECT_EQ(s.Uld, 4010);
    EXPECT_EQ(s.Zero, 0x1234); // low byte from the file, high byte kept
    EXPECT_STREQ(s.PortCode, "1B300");
    EXPECT_EQ(s.McsTimeUnit, 3);
    EXPECT_EQ(s.PresetSweeps, 55);
    EXPECT_EQ(s.JobPathOpt, 1);
    EXPECT_STREQ(s.Reserved898, "C:\\old");
    EXPECT_EQ(s.LineMode, 1);
    EXPECT_EQ(std::memcmp(s.StateChars, "0110", 4), 0);
    EXPECT_EQ(s.DataReadTime, 123);
    EXPECT_EQ(s.RefreshInterval, 900);
    EXPECT_EQ(s.ColorIndex[0], 16);
    EXPECT_EQ(s.ColorIndex[9], 7);
    EXPECT_EQ(s.RefreshBeep, '1');
    EXPECT_EQ(s.RightButtonMode, '3');
    EXPECT_EQ(s.ConfirmClear, '1');
    EXPECT_EQ(s.ConnectFlag, '1');
    EXPECT_EQ(s.ImageWrite, '1');
    EXPECT_EQ(std::memcmp(s.Reserved1011, "ab", 2), 0);
    EXPECT_EQ(s.Reserved1013, 321);
    EXPECT_EQ(s.SweepFactor, 4);
    EXPECT_EQ(s.Thresh, 600);
    EXPECT_EQ(s.VertScroll, '1');
    // Not in the legacy record.
    EXPECT_EQ(s.FwhmCoefB, before.FwhmCoefB);
    EXPECT_EQ(s.CurRoi, before.CurRoi);
    EXPECT_EQ(s.AdcStep, before.AdcStep);
    EXPECT_EQ(s.LogDecades, before.LogDecades);
    EXPECT_EQ(s.LinkWait, before.LinkWait);
    EXPECT_EQ((*slot.counts)[0], 2048);
    EXPECT_EQ((*slot.counts)[2047], 1);
    EXPECT_EQ((*slot.counts)[2048], 0);
}

TEST(SpcFileCodec, SizeTable)
{
    // A size matches only as exactly 1024 + 4N, with N a power of two from 16 to 8192. 1089 is one
    // byte over, 33796 one count over, and 66560 would be 16384 channels, more than the table goes
    // up to; all of them give 0, as do zero and negative sizes.
    const struct { int64_t size; int channels; } table[] = {
        {1088, 16},   {1152, 32},   {1280, 64},    {1536, 128},   {2048, 256}, {3072, 512}, {5120, 1024},
        {9216, 2048}, {17408, 4096}, {33792, 8192}, {1024, 0},     {1000, 0},   {1089, 0},   {33796, 0},
        {66560, 0},   {0, 0},       {-1, 0},
    };
    for (const auto& t : table)
        EXPECT_EQ(mca::spcChannelsBySize(t.size), t.channels) << t.size;
}

TEST(SpcFileCodec, RefusedFilesLeaveTheSlotUnchanged)
{
    const auto counts = std::make_unique<Counts>(noisyCounts(5));
    const QByteArray good = mca::encodeSpcFile(noisyRecord(5, 1, 1024), *counts);
    QByteArray foreign = good;
    // Changing the first byte is enough to make the identifier foreign. QByteArray detaches on
    // this write, so `good` keeps its own bytes.
    foreign[0] = 'Z';
    QByteArray badN = mca::encodeSpcFile(noisyRecord(5, 1, 1000), *counts);
    QByteArray legacy16(1088, '\0'); // legacy by size with 16 channels
    // Replaces three bytes by three, so the size stays at 1088 and still stands for 16 channels in
    // the table. The table knows that size, but the reader refuses so small a spectrum.
    legacy16.replace(0, 3, "OLD");
    QByteArray trendBadN = good; // a trend slice whose PHA size is not a memory size
    putU16(trendBadN, 887, 256);
    putU16(trendBadN, 54, 300);

    // The order of the checks shows here: a foreign file of 1000 bytes is a type error although it
    // is also shorter than a header, while half a header with our identifier is reported as Short.
    // An empty file has no identifier to match and so counts as a type error too.
    const struct { const char* name; QByteArray bytes; Status status; } cases[] = {
        {"half a header", good.left(600), Status::Short},
        {"empty", QByteArray(), Status::FileTypeError},
        {"foreign, size not in the table", foreign.left(1000), Status::FileTypeError},
        {"foreign, 40000 bytes", foreign + QByteArray(40000 - foreign.size(), '\0'), Status::FileTypeError},
        {"channel count 1000", badN, Status::BadChannelCount},
        {"legacy with 16 channels", legacy16, Status::BadChannelCount},
        {"trend slice with 300 channels", trendBadN, Status::BadChannelCount},
    };
    for (const auto& c : cases) {
        Slot slot;
        // Each case gets a fresh slot and its own copy of it, so a partial write by one refusal
        // can neither hide nor cause a failure in the next.
        const SpcStatus before = slot.record;
        const Counts countsBefore = *slot.counts;
        const SpcReadResult r = mca::decodeSpcFile(c.bytes, kOurs, slot.record, *slot.counts);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_TRUE(sameRecord(slot.record, before)) << c.name;
        EXPECT_TRUE(*slot.counts == countsBefore) << c.name;
    }
    // A view of no bytes at all, as an empty drop gives it.
    Slot slot;
    EXPECT_EQ(mca::decodeSpcFile(QByteArrayView(), kOurs, slot.record, *slot.counts).status, Status::FileTypeError);
}

TEST(SpcFileCodec, FileEndingBeforeItsChannelCountIsReadAsFarAsItGoes)
{
    // A copy cut short is the last of a measurement: its counts are kept and
    // the missing ones are 0 (a count cut inside its four bytes is missing).
    const auto counts = std::make_unique<Counts>(noisyCounts(6));
    const SpcStatus rec = noisyRecord(6, 1, 1024);
    const QByteArray good = mca::encodeSpcFile(rec, *counts);
    // Only whole counts are read: one byte short leaves 4095 bytes after the header, and 4095 / 4
    // gives 1023. With 1024 bytes there is a header and no count, which is still a successful
    // read.
    const struct { const char* name; qsizetype size; int read; } cases[] = {
        {"one byte short", good.size() - 1, 1023},
        {"700 counts", 1024 + 4 * 700, 700},
        {"700 counts and two bytes", 1024 + 4 * 700 + 2, 700},
        {"header only", 1024, 0},
        {"complete", good.size(), 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Slot slot;
        // A known value in every channel tells a count that was cleared from one that was never
        // touched.
        slot.counts->fill(77); // what the slot held before
        const SpcReadResult r = mca::decodeSpcFile(good.left(c.size), kOurs, slot.record, *slot.counts);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.channels, 1024);
        EXPECT_EQ(r.countsRead, c.read);
        EXPECT_EQ(r.endedEarly(), c.read < 1024);
        EXPECT_EQ(slot.record.PhaChannels, 1024);
        // Runs over the whole memory, so it covers the counts read, the missing ones up to N and
        // the channels beyond N in one pass.
        for (int i = 0; i < mca::kChannels; ++i)
            ASSERT_EQ((*slot.counts)[std::size_t(i)], i < c.read ? (*counts)[std::size_t(i)] : 0) << i;
    }
}

TEST(SpcFileCodec, LongerFileIsReadAndItsTailIgnored)
{
    const auto counts = std::make_unique<Counts>(noisyCounts(6));
    const QByteArray file = mca::encodeSpcFile(noisyRecord(6, 1, 256), *counts);
    Slot slot;
    // The tail is made of 0x7f bytes, so a reader running past N = 256 would put 0x7f7f7f7f in
    // channel 256 instead of 0. With our identifier the size need not be in the table.
    const SpcReadResult r = mca::decodeSpcFile(file + QByteArray(40000, '\x7f'), kOurs, slot.record, *slot.counts);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ((*slot.counts)[255], (*counts)[255]);
    EXPECT_EQ((*slot.counts)[256], 0);
}

TEST(SpcFileCodec, WriterForms)
{
    SpcStatus rec = noisyRecord(9, 2, 2048);
    // The two counts differ, so the file size tells which one the writer used: 9216 bytes for the
    // 2048 of MCS, 17408 for the 4096 of PHA.
    rec.PhaChannels = 4096;
    rec.Thresh = 0x1122;
    rec.VertScroll = '1';
    const auto counts = std::make_unique<Counts>(noisyCounts(9));

    // The main window's: N by mode, VertScroll at 1021, padding 0.
    QByteArray f = mca::encodeSpcFile(rec, *counts);
    EXPECT_EQ(f.size(), 1024 + 4 * 2048);
    EXPECT_EQ(f[1021], '1');
    EXPECT_EQ(f[1022], '\0');
    EXPECT_EQ(f[1023], '\0');

    // The job WRITE step's: N = PhaChannels in both modes, 1021..1023 zero.
    f = mca::encodeSpcFile(rec, *counts, {.count = mca::SpcWriteOptions::Count::Pha, .vertScroll = false});
    EXPECT_EQ(f.size(), 1024 + 4 * 4096);
    // Thresh occupies 1019 and 1020 and is still written when VertScroll is left out; only the
    // byte at 1021 changes between these two forms.
    EXPECT_EQ(u16(f, 1019), 0x1122);
    EXPECT_EQ(f[1021], '\0');
    EXPECT_EQ(f[1022], '\0');
    EXPECT_EQ(f[1023], '\0');

    // Kespamon's block form: its five spare bytes at 1019..1023.
    const std::array<uint8_t, 5> spare{1, 2, 3, 4, 5};
    // The option holds a pointer, so the array must outlive the call. Its five bytes take the
    // place of Thresh, VertScroll and the padding.
    f = mca::encodeSpcFile(rec, *counts, {.count = mca::SpcWriteOptions::Count::Pha, .spareTail = &spare});
    EXPECT_EQ(QByteArray(f.constData() + 1019, 5), QByteArray("\1\2\3\4\5", 5));
    // SweepFactor lies just before the spare bytes and must not be overwritten by them; its low 16
    // bits are compared.
    EXPECT_EQ(u16(f, 1015), uint16_t(rec.SweepFactor));

    // A count buffer shorter than N writes zeros for the rest.
    const std::vector<int32_t> few(10, 7);
    // N still comes from the record, not from the buffer, so the file keeps its full size. Count
    // 9, at byte 1060, is the last 7, and count 10 is the first zero.
    f = mca::encodeSpcFile(rec, few);
    EXPECT_EQ(f.size(), 1024 + 4 * 2048);
    EXPECT_EQ(u16(f, 1024 + 4 * 9), 7);
    EXPECT_EQ(u16(f, 1024 + 4 * 10), 0);
}

TEST(SpcFileCodec, SaveReplacesALongerOldFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("old.dat");
    // Longer than the 5120 bytes saved over it, so writing in place without truncating would leave
    // a tail of x and fail the comparison.
    ASSERT_TRUE(testsupport::writeFileBytes(path, QByteArray(40000, 'x')));
    const auto counts = std::make_unique<Counts>(noisyCounts(10));
    const QByteArray file = mca::encodeSpcFile(noisyRecord(10, 1, 1024), *counts);
    ASSERT_TRUE(mca::saveSpcFile(path, file));
    EXPECT_EQ(testsupport::readFileBytes(path), file);
    // Saving does not create missing directories; it reports the failure by returning false.
    EXPECT_FALSE(mca::saveSpcFile(dir.filePath("missing/dir/x.dat"), file));
}

TEST(SpcFileCodec, ReadFromDiskUsesTheFilesRealSizeForTheSizeCheck)
{
    QTemporaryDir dir;
    // A foreign file far longer than any spectrum: its size is off the table.
    QByteArray foreign(70000, '\0');
    foreign.replace(0, 3, "OLD");
    // 8192 channels would need 33792 bytes, a size the table accepts. A reader that loaded no more
    // than that and judged by the loaded length would wrongly take this file as legacy.
    putU16(foreign, 54, 8192);
    ASSERT_TRUE(testsupport::writeFileBytes(dir.filePath("big.dat"), foreign));
    Slot slot;
    bool opened = false;
    EXPECT_EQ(mca::readSpcFile(dir.filePath("big.dat"), kOurs, slot.record, *slot.counts, &opened).status,
              Status::FileTypeError);
    // `opened` tells a file that was opened and then refused from one that could not be opened at
    // all.
    EXPECT_TRUE(opened);
    // `opened` is still true from the call before, so the false expected below proves that the
    // reader resets it on failure.
    mca::readSpcFile(dir.filePath("none.dat"), kOurs, slot.record, *slot.counts, &opened);
    EXPECT_FALSE(opened);
    mca::readSpcFile(dir.path(), kOurs, slot.record, *slot.counts, &opened); // a directory
    EXPECT_FALSE(opened);
}

TEST(SpcFileCodec, JobReaderTakesTheChannelsOfTheModeAndKeepsTheRest)
{
    // What the job WRITE step writes reads back in both modes: PHA takes
    // PhaChannels, MCS McsChannels.
    struct Case { int16_t mode; uint16_t pha, mcs; int want; };
    for (const Case c : {Case{1, 256, 512, 256}, Case{2, 256, 512, 512}}) {
        // Sets both channel counts to c.mcs; the next line then gives the PHA count its own value,
        // so the two differ in either mode.
        SpcStatus rec = noisyRecord(13, c.mode, c.mcs);
        rec.PhaChannels = c.pha;
        rec.VertScroll = '1';
        const auto counts = std::make_unique<Counts>(noisyCounts(13));
        const QByteArray file =
            mca::encodeSpcFile(rec, *counts, {.count = mca::SpcWriteOptions::Count::ByMode, .vertScroll = false});
        Slot slot;
        // Neither the '1' of the source record nor the 0 byte in the file, so finding '0'
        // afterwards shows that the job reader leaves this field alone.
        slot.record.VertScroll = '0';
        // Channel 600 lies beyond both 256 and 512. The job reader keeps such counts, where
        // decodeSpcFile sets them to 0.
        const int32_t beyond = (*slot.counts)[600];
        const SpcReadResult r = mca::decodeJobSpcFile(file, slot.record, *slot.counts);
        ASSERT_TRUE(r.ok()) << c.mode;
        EXPECT_EQ(r.channels, c.want);
        EXPECT_EQ(slot.record.VertScroll, '0');
        EXPECT_EQ((*slot.counts)[c.want - 1], (*counts)[c.want - 1]);
        EXPECT_EQ((*slot.counts)[600], beyond);
    }

    // A file cut short is read as far as it holds whole counts: the rest of
    // N is 0, the counts beyond N keep their values; one shorter than its
    // header changes nothing.
    SpcStatus rec = noisyRecord(13, 1, 256);
    const auto counts = std::make_unique<Counts>(noisyCounts(13));
    const QByteArray file = mca::encodeSpcFile(rec, *counts, {.vertScroll = false});
    Slot cut;
    const int32_t beyond = (*cut.counts)[256];
    // 803 bytes follow the header: 200 whole counts and three bytes of the next. Channels 200..255
    // must become 0, and channel 256 keeps its value.
    const SpcReadResult r = mca::decodeJobSpcFile(file.left(1024 + 4 * 200 + 3), cut.record, *cut.counts);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.endedEarly());
    EXPECT_EQ(r.channels, 256);
    EXPECT_EQ(r.countsRead, 200);
    EXPECT_EQ(cut.record.PhaChannels, 256);
    EXPECT_EQ((*cut.counts)[199], (*counts)[199]);
    EXPECT_EQ((*cut.counts)[200], 0) << "a part of a count is none";
    EXPECT_EQ((*cut.counts)[255], 0);
    EXPECT_EQ((*cut.counts)[256], beyond);
    // Reading the complete file into the same slot must not report an early end; the flag belongs
    // to each result, not to the slot.
    EXPECT_FALSE(mca::decodeJobSpcFile(file, cut.record, *cut.counts).endedEarly());

    Slot refused;
    const SpcStatus before = refused.record;
    // One byte less than a header is the longest input refused as Short; at 1024 bytes the record
    // is complete.
    EXPECT_EQ(mca::decodeJobSpcFile(file.left(1023), refused.record, *refused.counts).status, Status::Short);
    EXPECT_TRUE(sameRecord(refused.record, before));
}

} // namespace

#include "automation/trend_files.h"
#include "core/trend_status_block.h"

namespace {

// The slice spectra the ROI trend window writes are read as slices.
TEST(SpcFileCodec, TrendWindowSlicesReadBackAsSlices)
{
    SpcStatus live = noisyRecord(21, 1, 2048);
    live.McsChannels = 4096;
    // The slice writer takes a TrendStatus, so the live record is encoded and its bytes are
    // decoded again as a trend block. The encoded block is a temporary that ends with this
    // statement.
    mca::TrendStatus trend = mca::decodeTrendBlock(mca::encodeStatusBlock(live).data());
    const auto counts = std::make_unique<Counts>(noisyCounts(21));
    const QByteArray file = kespa::SliceSpectrumBytes(trend, live, counts->data(), 2048);
    Slot slot;
    const SpcReadResult r = mca::decodeSpcFile(file, kOurs, slot.record, *slot.counts);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.layout, SpcLayout::TrendSlice);
    EXPECT_EQ(r.channels, 2048);
    // Compared with the bytes in the file rather than with `live`, so the test checks that the
    // reader uses the same offsets as the slice writer. The cast restores the sign: noise of
    // 0x8000 or more would otherwise compare as a large positive number.
    EXPECT_EQ(slot.record.Lld, int16_t(u16(file, mca::spcfile::trend::Lld)));
    EXPECT_EQ(slot.record.McsChannels, u16(file, mca::spcfile::trend::McsChannels));
    EXPECT_EQ((*slot.counts)[2047], (*counts)[2047]);
}

} // namespace
