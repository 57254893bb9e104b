// The PeakFindRecord codec: every field at its offset, byte by byte, and any
// 5136 bytes decode and encode back unchanged; the parameter block is the
// record's bytes 68..147.

#include "platform/marnok/peak_find_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

using namespace marnok;

// Puts the value together from single bytes, low byte first, without using the codec under test,
// so a mistake in the codec cannot hide itself. The shifts are done unsigned because the top byte
// may reach the sign bit.
int32_t i32At(const PeakFindBytes& b, std::size_t off)
{
    return int32_t(uint32_t(b[off]) | uint32_t(b[off + 1]) << 8 | uint32_t(b[off + 2]) << 16 |
                   uint32_t(b[off + 3]) << 24);
}

// Copies the bits into a float; a cast would convert the integer's value instead.
float f32At(const PeakFindBytes& b, std::size_t off)
{
    const int32_t i = i32At(b, off);
    float f;
    std::memcpy(&f, &i, 4);
    return f;
}

TEST(PeakFindRecordCodec, EveryFieldAtItsOffset)
{
    static_assert(pfr::Size == 5136);
    PeakFindRecord r;
    // Neighbouring parameters get different values, so two fields stored in each other's place
    // would be noticed. Even energyDifference and calibrationType, both 2, differ in their bytes
    // because one is a float.
    r.params.channelCount = 4096;
    r.params.startChannel = 20;
    r.params.stopChannel = 4090;
    r.params.sensitivity = 3.5f;
    r.params.estimatedFwhm = 5;
    r.params.filterWidth = 3;
    r.params.recognizedChannels = 2;
    r.params.maximumPeaks = 100;
    r.params.isotopeDifference = 0.5f;
    r.params.energyDifference = 2.0f;
    r.params.calibrationType = 2;
    r.params.knownChannel = 1988.0f;
    r.params.knownEnergy = 1460.8f;
    setFieldText(r.dataFileName, "spec01.dat");
    setFieldText(r.isotopePath, "/data/mca.iso");
    setFieldText(r.energyPath, "/data/std_mix.eng");
    setFieldText(r.comment, "Cs-137 check");
    r.peaksFound = 7;
    r.calibrationResult = -21;
    r.coefA = 1e-7f;
    r.coefB = 0.25f;
    r.coefC = -0.5f;
    r.fwhmA = 0.03f;
    r.fwhmB = 0.8f;
    // Every array gets values that depend on the index, so an array stored one entry off fails as
    // surely as one at the wrong offset. The isotope index and the flag also take -1, which checks
    // that the sign survives.
    for (int i = 0; i < kPeakEntries; ++i) {
        const auto e = std::size_t(i);
        r.leftChannel[e] = 1000 + i;
        r.rightChannel[e] = 2000 + i;
        r.attribute[e] = i % 8;
        r.isotopeIndex[e] = i - 1;
        r.peakChannel[e] = 100.25f + i;
        r.netArea[e] = 5000.5f + i;
        r.background[e] = 300.0f + i;
        r.error[e] = 0.01f * i;
        r.fwhm[e] = 4.5f + i;
        r.flag[e] = i % 3 - 1;
    }
    // The fourth member is 0, so the four bytes at 4612, between the 26 and the 10, are expected
    // to be zero in the check of the reserved ranges.
    r.startDate = {2026, 12, 26, 0, 10, 59, 40};
    r.liveTime = 995;
    r.realTime = 1000;

    const PeakFindBytes b = encodePeakFindRecord(r);
    struct Int {
        std::size_t off;
        int32_t value;
    } ints[] = {{68, 4096}, {72, 20},   {76, 4090}, {84, 5},     {88, 3},     {92, 2},     {96, 100},
                {108, 2},   {404, 7},   {408, -21}, {4600, 2026}, {4604, 12}, {4608, 26}, {4616, 10},
                {4620, 59}, {4624, 40}, {4628, 995}, {4632, 1000}};
    for (const Int& f : ints)
        EXPECT_EQ(i32At(b, f.off), f.value) << "offset " << f.off;
    struct Float {
        std::size_t off;
        float value;
    } floats[] = {{80, 3.5f},   {100, 0.5f},  {104, 2.0f},  {112, 1988.0f}, {116, 1460.8f}, {420, 1e-7f},
                  {424, 0.25f}, {428, -0.5f}, {432, 0.03f}, {436, 0.8f}};
    for (const Float& f : floats)
        EXPECT_EQ(f32At(b, f.off), f.value) << "offset " << f.off;
    for (int i = 0; i < kPeakEntries; ++i) {
        SCOPED_TRACE(i);
        // Entries take four bytes and the arrays start 400 bytes apart. Entry 99 of leftChannel,
        // for example, is at 536 + 396 = 932, and rightChannel begins right after it at 936.
        const std::size_t e = std::size_t(4 * i);
        EXPECT_EQ(i32At(b, 536 + e), 1000 + i);
        EXPECT_EQ(i32At(b, 936 + e), 2000 + i);
        EXPECT_EQ(i32At(b, 1336 + e), i % 8);
        EXPECT_EQ(i32At(b, 1736 + e), i - 1);
        EXPECT_EQ(f32At(b, 2136 + e), 100.25f + i);
        EXPECT_EQ(f32At(b, 2536 + e), 5000.5f + i);
        EXPECT_EQ(f32At(b, 2936 + e), 300.0f + i);
        EXPECT_EQ(f32At(b, 3336 + e), 0.01f * i);
        EXPECT_EQ(f32At(b, 3736 + e), 4.5f + i);
        EXPECT_EQ(i32At(b, 4136 + e), i % 3 - 1);
    }
    // Takes the full width of the field, not just the text up to its NUL, so that anything but
    // zeros in the padding fails too.
    auto text = [&b](std::size_t off, std::size_t width) {
        return std::string(reinterpret_cast<const char*>(b.data() + off), width);
    };
    EXPECT_EQ(text(148, 64), std::string("spec01.dat").append(54, '\0'));
    EXPECT_EQ(text(212, 64), std::string("/data/mca.iso").append(51, '\0'));
    EXPECT_EQ(text(276, 128), std::string("/data/std_mix.eng").append(111, '\0'));
    EXPECT_EQ(text(4536, 64), std::string("Cs-137 check").append(52, '\0'));
    // Reserved ranges stay zero.
    for (auto [off, width] : {std::pair{0, 68}, {120, 28}, {412, 8}, {440, 96}, {4612, 4}, {4636, 500}})
        for (int k = 0; k < width; ++k)
            ASSERT_EQ(b[std::size_t(off + k)], 0) << "offset " << off + k;

    // The parameter block is bytes 68..147 of the record.
    uint8_t block[param::Size];
    // Encoding the parameters alone must give the same 80 bytes as the whole record holds from
    // offset 68, so both codecs have to change together. Decoding straight from inside the record
    // then checks the other direction.
    encodePeakFindParams(r.params, block);
    EXPECT_EQ(std::memcmp(block, b.data() + 68, param::Size), 0);
    const PeakFindParams p = decodePeakFindParams(b.data() + 68);
    EXPECT_EQ(p.stopChannel, 4090);
    EXPECT_EQ(p.knownEnergy, 1460.8f);
}

TEST(PeakFindRecordCodec, AnyBytesComeBackUnchanged)
{
    // The fixed seed gives the same bytes on every run, so a failing round can be repeated.
    std::mt19937 gen(5136);
    for (int round = 0; round < 20; ++round) {
        PeakFindBytes in;
        for (auto& x : in)
            x = uint8_t(gen());
        // Random bytes also fall in the reserved ranges and form odd float patterns, NaNs among
        // them. A record therefore has to carry its reserved bytes along, and decoding must
        // neither check nor tidy any value, or the round trip would change it.
        const PeakFindBytes out = encodePeakFindRecord(decodePeakFindRecord(in.data()));
        ASSERT_EQ(std::memcmp(in.data(), out.data(), in.size()), 0) << "round " << round;
    }
}

TEST(PeakFindRecordCodec, TextsAreCutToLeaveTheirNul)
{
    PeakFindRecord r;
    // The field holds 64 bytes, so 63 characters remain and the last byte is the NUL.
    setFieldText(r.dataFileName, std::string(100, 'a'));
    EXPECT_EQ(fieldText(r.dataFileName), std::string(63, 'a'));
    EXPECT_EQ(r.dataFileName[63], '\0');
    setFieldText(r.dataFileName, "short");
    EXPECT_EQ(fieldText(r.dataFileName), "short");
    // "short" ends with its NUL at index 5. Index 6 would still hold an 'a' if only the new text
    // and its NUL were written.
    EXPECT_EQ(r.dataFileName[6], '\0'); // the longer text before is gone
    // A field without a NUL (from a foreign record) reads whole.
    r.comment.fill('c');
    EXPECT_EQ(fieldText(r.comment), std::string(64, 'c'));
}

} // namespace
