// Defaults of the data module and its small conversions.
#include "core/comdata.h"
#include "core/spc_status_block.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <memory>

using kespa::TComData;

namespace {

// GoogleTest builds a new fixture object per test, so each one starts from a new module on which
// SetDefaults has run once. Tests that need values in place before that call make their own
// module.
struct Defaults : ::testing::Test {
    std::unique_ptr<TComData> d = std::make_unique<TComData>();
    void SetUp() override { d->SetDefaults(); }
};

// In the ramps a count is the channel plus the slot number: slot 2 channel 10 holds 12, and slot 6
// channel 8191 holds 8197. Slots 1 and 7 must be zero throughout, so those are checked channel by
// channel.
TEST_F(Defaults, SlotsHoldTestRampsExceptLiveAndOverlap)
{
    EXPECT_EQ(d->Slots[0][10], 10);
    EXPECT_EQ(d->Slots[2][10], 12);
    EXPECT_EQ(d->Slots[6][8191], 8197);
    for (int j = 0; j < mca::kChannels; ++j) {
        ASSERT_EQ(d->Slots[1][std::size_t(j)], 0) << j;
        ASSERT_EQ(d->Slots[7][std::size_t(j)], 0) << j;
    }
}

TEST_F(Defaults, TemplateFields)
{
    const mca::SpcStatus& t = d->Template;
    EXPECT_STREQ(t.Identifier, "Vexane Co.");
    EXPECT_EQ(t.McaNo, 1);
    EXPECT_EQ(t.PhaChannels, 4096);
    EXPECT_FLOAT_EQ(t.EngCoefB, 0.5f);
    EXPECT_EQ(t.MeasMode, 1);
    EXPECT_EQ(t.DwellTime, 100);
    EXPECT_EQ(t.StopMode, 1);
    EXPECT_EQ(t.PresetTime, 1000);
    EXPECT_EQ(t.Reserved720[1], 300);
    EXPECT_EQ(t.VertScaleCode, 99);
    EXPECT_EQ(t.Reserved732, 100);
    EXPECT_EQ(t.Reserved750[3], 4096);
    EXPECT_STREQ(t.EngUnit, "keV");
    EXPECT_STREQ(t.Comment, "Vexo:");
    EXPECT_FLOAT_EQ(t.PeakSensitivity, 3.0f);
    const int16_t peak[7] = {5, 20, 4090, 2, 100, 1, 3};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(t.PeakParams[i], peak[i]) << i;
    EXPECT_EQ(t.Lld, 66);
    EXPECT_EQ(t.Uld, 4000);
    EXPECT_EQ(t.Zero, 267);
    // Compares all 16 bytes, so the zero padding after the five characters is part of the default.
    // A string comparison would stop at the first zero.
    EXPECT_EQ(0, std::memcmp(t.PortCode, "0A300\0\0\0\0\0\0\0\0\0\0\0", 16));
    EXPECT_EQ(t.McsChannels, 4096);
    EXPECT_EQ(t.McsTimeUnit, 6);
    EXPECT_EQ(t.PresetSweeps, 100);
    EXPECT_EQ(t.CurRoi, 1);
    EXPECT_EQ(0, std::memcmp(t.StateChars, "0000", 4));
    EXPECT_EQ(t.RefreshInterval, 800);
    const int16_t colours[10] = {3, 7, 1, 1, 4, 3, 6, 1, 1, 4};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(t.ColorIndex[i], colours[i]) << i;
    EXPECT_EQ(t.RefreshBeep, '0');
    // A zero byte, not the character '0' that RefreshBeep holds above. SetQuickClear treats the
    // two differently: '0' switches to '1', while a zero byte gives '0'.
    EXPECT_EQ(t.ConfirmClear, '\0');
    EXPECT_EQ(t.LogDecades, 6);
    EXPECT_EQ(t.LinkWait, 16);
    // This zero comes from the new module, not from SetDefaults, which leaves the field as it
    // finds it.
    EXPECT_EQ(t.ConnectFlag, '\0');
    EXPECT_EQ(t.Reserved1011[0], '1');
    EXPECT_EQ(t.Reserved1013, 110);
    EXPECT_EQ(t.SweepFactor, 1);
    EXPECT_EQ(t.Thresh, 1000);
    EXPECT_EQ(t.VertScroll, '0');
}

TEST_F(Defaults, FieldsTheDefaultsDoNotOwnAreKept)
{
    // The values must be in place before SetDefaults runs, which the fixture has already done for
    // d. Code that calls SetDefaults on a module in use can count on these four fields staying.
    auto fresh = std::make_unique<TComData>();
    fresh->Template.ModuleType = 1;
    fresh->Template.McsMode = 2;
    fresh->Template.ConnectFlag = '1';
    fresh->Template.StartDate[0] = 2004;
    fresh->SetDefaults();
    EXPECT_EQ(fresh->Template.ModuleType, 1);
    EXPECT_EQ(fresh->Template.McsMode, 2);
    EXPECT_EQ(fresh->Template.ConnectFlag, '1');
    EXPECT_EQ(fresh->Template.StartDate[0], 2004);
}

TEST_F(Defaults, RoiTablesAndStatusCopies)
{
    EXPECT_EQ(d->Template.RoiColor[0], 0);
    EXPECT_EQ(d->Template.RoiColor[1], 0);
    // From entry 1 on, the colour is (index - 1) mod 7: entry 7 gives 6 and entry 8 starts again
    // at 0. Entry 0 is outside that pattern and is 0 as well.
    EXPECT_EQ(d->Template.RoiColor[7], 6);
    EXPECT_EQ(d->Template.RoiColor[8], 0);
    EXPECT_EQ(d->Template.RoiColor[99], 0); // (99 - 1) mod 7
    // Comparing the encoded blocks covers the encoded fields in one go, so a field added to the
    // encoding is included without a change here.
    for (int k = 0; k <= 6; ++k)
        EXPECT_EQ(mca::encodeStatusBlock(d->Status[k]), mca::encodeStatusBlock(d->Template)) << k;
    EXPECT_EQ(d->Status[7].PhaChannels, 0); // slot 7's record is not touched
}

TEST_F(Defaults, Tables)
{
    EXPECT_EQ(d->CurSlot, 1);
    EXPECT_DOUBLE_EQ(d->Ln10, std::log(10.0));
    EXPECT_EQ(d->TimeUnitNames[0], QString::fromUtf8("10\u03bcs"));
    EXPECT_EQ(d->TimeUnitNames[7], "EXT");
    EXPECT_EQ(d->TimeUnitNames[9], "255sec");
    EXPECT_DOUBLE_EQ(d->ScaleTable[0], 0.0001);
    EXPECT_DOUBLE_EQ(d->ScaleTable[2], 0.0005);
    EXPECT_DOUBLE_EQ(d->ScaleTable[17], 50);
    EXPECT_DOUBLE_EQ(d->ScaleTable[34], 2e7);
    // Strictly rising steps catch a swapped or repeated entry between the few values checked
    // above.
    for (int i = 1; i < 35; ++i)
        EXPECT_GT(d->ScaleTable[i], d->ScaleTable[i - 1]) << i;
    EXPECT_STREQ(d->ScaleLabels[0], "50");
    EXPECT_STREQ(d->ScaleLabels[13], "1M");
    EXPECT_STREQ(d->ScaleLabels[17], "20M");
    EXPECT_STREQ(d->JobCommandNames[0], "ACQUIRE");
    EXPECT_STREQ(d->JobCommandNames[17], "MEM,RLT Clr");
    EXPECT_STREQ(d->JobCommandNames[19], "R,LT no Clr");
    EXPECT_STREQ(d->JobCommandNames[21], "END");
    // The class library's colour values (clGray is not Qt::gray).
    EXPECT_EQ(d->Colors[0].rgb(), qRgb(0, 0, 255));
    EXPECT_EQ(d->Colors[3].rgb(), qRgb(0, 255, 0));
    EXPECT_EQ(d->Colors[7].rgb(), qRgb(0, 0, 0));
    EXPECT_EQ(d->Colors[11].rgb(), qRgb(0, 128, 0));
    EXPECT_EQ(d->Colors[14].rgb(), qRgb(128, 128, 128));
    EXPECT_EQ(d->Colors[15].rgb(), qRgb(192, 192, 192));
    EXPECT_EQ(d->Colors[16].rgb(), qRgb(128, 128, 128));
}

TEST(ComDataConversions, MemoryAndSmallSizes)
{
    const int16_t sizes[5] = {512, 1024, 2048, 4096, 8192};
    // One function converts both ways. An argument of 0 to 4 is an index and gives a size, and one
    // of the five sizes gives its index: 2 gives 2048 and 2048 gives 2. The two ranges do not
    // overlap, and other values give -1.
    for (int16_t i = 0; i < 5; ++i) {
        EXPECT_EQ(TComData::MemSizeIndex(i), sizes[i]);
        EXPECT_EQ(TComData::MemSizeIndex(sizes[i]), i);
    }
    EXPECT_EQ(TComData::MemSizeIndex(3000), -1);
    EXPECT_EQ(TComData::MemSizeIndex(5), -1);
    EXPECT_EQ(TComData::MemSizeIndex(-1), -1);
    // The same two-way scheme with sizes that start at 64 and double: index 3 gives 64 * 8 = 512,
    // and 256 gives index 2.
    EXPECT_EQ(TComData::SmallSizeIndex(0), 64);
    EXPECT_EQ(TComData::SmallSizeIndex(3), 512);
    EXPECT_EQ(TComData::SmallSizeIndex(256), 2);
    EXPECT_EQ(TComData::SmallSizeIndex(1024), -1);
}

TEST(ComDataConversions, RoundChannels)
{
    // Rounds up to the next power of two, with 64 as the lower limit, so 65 gives 128. The top is
    // 16384 even for 32767, because 32768 would not fit an int16_t. Above 16384 the result is
    // therefore smaller than the request.
    const struct { int16_t n, size; } cases[] = {{-5, 64},     {0, 64},      {64, 64},     {65, 128},
                                                 {4096, 4096}, {4097, 8192}, {8192, 8192}, {8193, 16384},
                                                 {32767, 16384}};
    for (const auto& c : cases)
        EXPECT_EQ(TComData::RoundChannels(c.n), c.size) << c.n;
}

TEST(ComDataConversions, LogScale)
{
    const double ln10 = std::log(10.0);
    // Zero and negative values have no logarithm and give 0.
    EXPECT_EQ(TComData::LogScale(0, 0, ln10, 1), 0);
    EXPECT_EQ(TComData::LogScale(-5, 0, ln10, 1), 0);
    // Compared without a tolerance. In double arithmetic log(1000) / log(10) comes out just below
    // 3, and cutting that to a whole number would give 2.
    EXPECT_EQ(TComData::LogScale(1000, 0, ln10, 1), 3); // exact decades
    EXPECT_EQ(TComData::LogScale(1000000, 0, ln10, 1), 6);
    // The second argument is subtracted from the logarithm before the last one multiplies it: (2 -
    // 1) * 50 = 50. The third is the natural logarithm of the base, so the next line works in base
    // 2.
    EXPECT_NEAR(double(TComData::LogScale(100, 1, ln10, 50)), 50.0, 1e-12);
    EXPECT_NEAR(double(TComData::LogScale(8, 0, std::log(2.0), 1)), 3.0, 1e-12);
}

TEST(ComDataConversions, HexDigitValue)
{
    EXPECT_EQ(TComData::HexDigitValue('0'), 0);
    EXPECT_EQ(TComData::HexDigitValue('9'), 9);
    EXPECT_EQ(TComData::HexDigitValue('A'), 10);
    EXPECT_EQ(TComData::HexDigitValue('F'), 15);
    // The letters A to F are converted as hex digits, while other characters just have '0'
    // subtracted: 'a' is 97 - 48 = 49, '.' is 46 - 48 = -2 and 'G' is 71 - 48 = 23. Invalid input
    // is not signalled, so a caller must check for 0 to 15.
    EXPECT_EQ(TComData::HexDigitValue('a'), 49); // capitals only
    EXPECT_EQ(TComData::HexDigitValue('.'), -2);
    EXPECT_EQ(TComData::HexDigitValue('G'), 23);
    // The character counts as unsigned. Taken as a signed char, 0xFF would be -1 and the result
    // -49 instead of 207.
    EXPECT_EQ(TComData::HexDigitValue(char(0xFF)), 255 - '0');
}

TEST(ComDataConversions, QuickClearToggle)
{
    TComData d;
    EXPECT_FALSE(d.SetQuickClear('0'));
    EXPECT_EQ(d.Template.ConfirmClear, '1');
    EXPECT_EQ(d.Status[1].ConfirmClear, '1');
    // Anything other than '0' returns true and stores '0', including a zero byte and an unrelated
    // letter. The result depends on the argument, not on the value stored before.
    for (char c : {'1', '\0', 'x'}) {
        EXPECT_TRUE(d.SetQuickClear(c)) << int(c);
        EXPECT_EQ(d.Template.ConfirmClear, '0');
        EXPECT_EQ(d.Status[1].ConfirmClear, '0');
    }
    // The new value goes to the template and to slot 1's record, and slot 2's record keeps its
    // initial zero byte.
    EXPECT_EQ(d.Status[2].ConfirmClear, '\0');
}

} // namespace
