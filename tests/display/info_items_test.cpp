// Texts of the information items, the dead-time and preset bars and the
// initial display window.

#include "display/info_items.h"
#include "display/roi_area.h"
#include "tests/display/renderer_fixture.h"

#include <gtest/gtest.h>

using namespace kespa;
using rendertest::Scene;

namespace {

// Checks the plain functions that turn acquisition state into display texts, bar sizes and
// colours, and the ROI area sums behind two of those texts. Most tests build a Scene, overwrite a
// few fields of slot 1 and compare the returned struct or string with a literal; nothing is drawn.
// Several tests keep changing the same Scene, so later expectations rely on values set earlier in
// that test. The area tests feed bare count arrays to CalcRoiArea first and then go through the
// data module. This counter is shared with countingArea, so a test that reads it has to reset it
// first.
int areaCalls = 0;
// Passed to RoiAreaItem in place of the real calculation. It reports 1 for both areas, so an
// unwanted call would show in the texts as well as in the counter.
float countingArea(const int32_t*, int32_t, int32_t, float* gross, float* net, float*)
{
    ++areaCalls;
    *gross = 1;
    *net = 1;
    return 1;
}

} // namespace

TEST(InfoItems, CursorEnergyRightAlignedInEightCharacters)
{
    Scene s(259, 206);
    TComData& d = s.d();
    d.Disp[1].CursorCh = 100;
    // With A and C at zero just the linear term remains: channel 100 x 0.5 = 50.00, padded with
    // three blanks to eight characters.
    d.Status[1].EngCoefA = 0;
    d.Status[1].EngCoefB = 0.5f;
    d.Status[1].EngCoefC = 0;
    d.Slots[1][100] = 1234;
    const CursorTexts t = CursorItem(d);
    EXPECT_EQ(t.energy, QStringLiteral("   50.00"));
    EXPECT_EQ(t.channel, QStringLiteral("100"));
    EXPECT_EQ(t.count, QStringLiteral("1234 Cnt"));

    d.Disp[1].CursorCh = 9000; // beyond the spectrum: no count to read
    EXPECT_EQ(CursorItem(d).count, QStringLiteral("0 Cnt"));
}

TEST(InfoItems, ChannelRange)
{
    // 64 channels from 100; the end shown is the last channel included, 100 + 64 - 1 = 163.
    Scene s(259, 206, 64, false, 100);
    const ChannelRangeTexts t = ChannelRangeItem(s.d());
    EXPECT_EQ(t.start, QStringLiteral("100"));
    EXPECT_EQ(t.end, QStringLiteral("163"));
}

TEST(InfoItems, FullScaleTexts)
{
    // VertScroll '1' adds the visible range, from offset to offset + fs; '0' gives the short form,
    // with (AUTO) if autoScale is set. The scale name comes from the index, not from fs: index 21
    // reads 1K although fs is 1500, while the range end is 999 + 1500 = 2499, rounded to 2.5K. A
    // logarithmic view ignores all of this.
    struct Case {
        bool linear;
        char scroll;
        int32_t fs, offset;
        int index;
        int16_t autoScale;
        const char* text;
    } cases[] = {
        {true, '1', 2000, 1500, 22, 1, "VFS: 2K (1.5K-3.5K)"},
        {true, '0', 2000, 0, 22, 1, "VFS : 2K(AUTO)"},
        {true, '0', 2000, 0, 22, 0, "VFS : 2K"},
        {true, '1', 500, 0, 20, 1, "VFS: 500 (0-500)"},
        {true, '1', 1500, 999, 21, 1, "VFS: 1K (999-2.5K)"},
        {true, '1', 2000000, 0, 31, 1, "VFS: 2M (0-2M)"},
        {true, '1', 50, 1000000, 17, 1, "VFS: 50 (1M-1M)"},
        {true, '0', 20000000, 0, 34, 1, "VFS : 20M(AUTO)"},
        {true, '0', 50, 0, 99, 1, "VFS : 20M(AUTO)"}, // index bounded to 17..34
        {false, '1', 2000, 1500, 22, 1, "VFS : LOG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Scene s(259, 206, 256, c.linear);
        s.d().Template.VertScroll = c.scroll;
        s.d().Template.AutoScale = c.autoScale;
        s.d().LinScaleIndex = c.index;
        s.d().Disp[1].FullScale = c.fs;
        s.d().Disp[1].VertOffset = c.offset;
        EXPECT_EQ(FullScaleText(s.d()), QString::fromLatin1(c.text));
    }
    // Three significant digits: 1234 has four before the point and so takes an exponent, while
    // 12.345 still fits.
    EXPECT_EQ(GeneralFormat3(1234), QStringLiteral("1.23E3"));
    EXPECT_EQ(GeneralFormat3(12.345), QStringLiteral("12.3"));
}

TEST(InfoItems, TimesAndTheirColours)
{
    Scene s(259, 206);
    TComData& d = s.d();
    d.Status[1].LiveTime = 123;
    d.Status[1].RealTime = 130;
    // The preset that ends the run decides which time line is highlighted: live time here, real
    // time when StopMode is 0.
    d.Status[1].StopMode = 1; // live-time preset
    TimesTexts t = TimesItem(d, true);
    ASSERT_EQ(t.lineCount, 2);
    EXPECT_FALSE(t.clearFirst);
    EXPECT_EQ(t.lines[0].label, QStringLiteral("LT:"));
    // The number is right-aligned in eight characters and followed by three blanks.
    EXPECT_EQ(t.lines[0].value, QStringLiteral("     123   "));
    EXPECT_EQ(t.lines[0].color, QColor(Qt::yellow));
    EXPECT_EQ(t.lines[1].label, QStringLiteral("RT:"));
    EXPECT_EQ(t.lines[1].color, QColor(Qt::white));

    d.Status[1].StopMode = 0; // real-time preset, light window
    t = TimesItem(d, false);
    EXPECT_TRUE(t.clearFirst);
    EXPECT_EQ(t.lines[0].color, QColor(Qt::black));
    EXPECT_EQ(t.lines[1].color, QColor::fromRgb(0x800000)); // maroon

    // In this mode the two time lines give way to a single sweep line, so lineCount must be
    // respected when reading lines.
    d.Status[1].MeasMode = 2;
    t = TimesItem(d, true);
    EXPECT_EQ(t.lineCount, 1);
    EXPECT_EQ(t.lines[0].label, QStringLiteral("Swp:"));
}

TEST(InfoItems, RoiAreasOfTheCurrentRoi)
{
    Scene s(259, 206);
    TComData& d = s.d();
    d.Status[1].CurRoi = 3;
    // A low bound of 0 counts as no ROI for this item, even with a high bound set: the texts are 0
    // and the area function is not called. CalcRoiArea itself does accept channel 0.
    d.Status[1].RoiLow[3] = 0;
    d.Status[1].RoiHigh[3] = 50;
    areaCalls = 0;
    RoiAreaTexts t = RoiAreaItem(d, &countingArea);
    EXPECT_EQ(t.net, QStringLiteral("0"));
    EXPECT_EQ(t.gross, QStringLiteral("0"));
    EXPECT_EQ(areaCalls, 0);

    for (int ch = 100; ch <= 110; ++ch)
        d.Slots[1][ch] = 10;
    // Gross is 10 x 10 + 110 = 210. The background is 10 on both sides, so net is 210 - 10 x 11 =
    // 100.
    d.Slots[1][105] = 110;
    d.Status[1].RoiLow[3] = 100;
    d.Status[1].RoiHigh[3] = 110;
    t = RoiAreaItem(d);
    EXPECT_EQ(t.net, QStringLiteral("100"));
    EXPECT_EQ(t.gross, QStringLiteral("210"));

    // The number has to be rejected before it indexes RoiLow and RoiHigh. The counter is still 0
    // because the call in between used the default area function.
    d.Status[1].CurRoi = 300; // beyond the table
    EXPECT_EQ(RoiAreaItem(d, &countingArea).net, QStringLiteral("0"));
    EXPECT_EQ(areaCalls, 0);
}

TEST(InfoItems, ModeMemorySizeAndTimeUnit)
{
    Scene s(259, 206);
    SpcStatus& st = s.d().Status[1];
    EXPECT_EQ(AcqModeText(s.d()).value(), QStringLiteral("PHA"));
    st.PhaChannels = 4096;
    st.PhaTimeUnit = 3;
    EXPECT_EQ(MemSizeItem(s.d()).channels, QStringLiteral("4096"));
    EXPECT_EQ(MemSizeItem(s.d()).timeUnit, QStringLiteral("255s"));
    // A unit without a text gives an empty string, and the units after it keep their own texts.
    st.PhaTimeUnit = 5;
    EXPECT_EQ(MemSizeItem(s.d()).timeUnit, QString());
    st.PhaTimeUnit = 6;
    EXPECT_EQ(MemSizeItem(s.d()).timeUnit, QStringLiteral("1sec"));

    // From here the channel count and time unit come from the Mcs fields; the Pha values set above
    // stay in place and must not show through.
    st.MeasMode = 2;
    st.McsChannels = 1024;
    const char* modes[] = {"MCSS", "MCSR", "RMCS"};
    for (int m = 0; m < 3; ++m) {
        st.McsMode = int16_t(m);
        EXPECT_EQ(AcqModeText(s.d()).value(), QString::fromLatin1(modes[m]));
    }
    // An unknown McsMode returns no value instead of an empty text, so callers must test the
    // optional before using it.
    st.McsMode = 7;
    EXPECT_FALSE(AcqModeText(s.d()).has_value());
    EXPECT_EQ(MemSizeItem(s.d()).channels, QStringLiteral("1024"));
    // The valid units start at -1, not 0; the entries 8 and -2 lie just outside the range and give
    // an empty text.
    const struct {
        int16_t unit;
        const char* text;
    } units[] = {{-1, "1us"}, {0, "10us"}, {5, "1s"}, {7, "EXT."}, {8, ""}, {-2, ""}};
    for (const auto& u : units) {
        st.McsTimeUnit = u.unit;
        EXPECT_EQ(MemSizeItem(s.d()).timeUnit, QString::fromLatin1(u.text)) << u.unit;
    }
}

TEST(InfoItems, PresetTexts)
{
    Scene s(259, 206);
    SpcStatus& st = s.d().Status[1];
    st.PresetTime = 100;
    // Unit 3 stands for 255 s, so the preset is 100 x 255 = 25500 s.
    st.PhaTimeUnit = 3;
    EXPECT_EQ(PresetText(s.d()), QStringLiteral("25500"));
    st.PresetTime = 2000000000; // 64 bits: no wrap
    EXPECT_EQ(PresetValue(s.d()), 510000000000LL);

    st.MeasMode = 2;
    st.PresetSweeps = 100;
    // In MCS the preset is a sweep count times its factor, 100 x 4; PresetTime no longer matters.
    st.SweepFactor = 4;
    EXPECT_EQ(PresetText(s.d()), QStringLiteral("400"));

    // A running trend takes precedence over the slot's own preset, which is still the 400 sweeps
    // from above. Unit 1 contributes a factor of 10: clear mode '0' also multiplies by the slices,
    // 10 x 10 x 5 = 500, while '1' leaves them out, 10 x 10 = 100.
    TrendRun trend;
    trend.measuringShown = true;
    trend.preset = 10;
    trend.slices = 5;
    trend.phaTimeUnit = 1;
    trend.clearMode = '0';
    EXPECT_EQ(PresetValue(s.d(), trend), 500);
    trend.clearMode = '1';
    EXPECT_EQ(PresetValue(s.d(), trend), 100);
}

TEST(InfoItems, StartTimes)
{
    Scene s(259, 206);
    // The fourth element does not appear in the text; hour, minute and second follow it.
    const int16_t date[7] = {2024, 3, 7, 0, 9, 5, 2};
    std::copy(date, date + 7, s.d().Status[1].StartDate);
    // The slot argument decides, not CurSlot: slot 1 still shows its own date while slot 6 is
    // current.
    s.d().CurSlot = 6;
    EXPECT_EQ(StartTimeText(s.d(), 1), QStringLiteral("2024/03/07 09:05:02"));
    EXPECT_EQ(StartTimeText(s.d(), 6), QStringLiteral("0000/00/00 00:00:00"));
}

TEST(InfoBars, DeadTimeOnlyWhileAcquiringInPha)
{
    Scene s(259, 206);
    SpcStatus& st = s.d().Status[1];
    st.AcqState = 0;
    DeadTimeBar b = DeadTimeBarOf(s.d(), 30, 120);
    EXPECT_EQ(b.text, QStringLiteral("0%"));
    // An idle bar keeps a width of 1 rather than 0.
    EXPECT_EQ(b.shapeWidth, 1);

    st.AcqState = 1;
    b = DeadTimeBarOf(s.d(), 30, 120);
    EXPECT_EQ(b.text, QStringLiteral("30%"));
    // A full bar is one pixel narrower than the given width, 119 of 120; 30 % of 119 is 35.7, cut
    // to 35. Percentages above 100 are limited before both text and width are made.
    EXPECT_EQ(b.shapeWidth, 35);
    b = DeadTimeBarOf(s.d(), 150, 120);
    EXPECT_EQ(b.text, QStringLiteral("100%"));
    EXPECT_EQ(b.shapeWidth, 119);
    b = DeadTimeBarOf(s.d(), 0, 120);
    EXPECT_EQ(b.text, QStringLiteral("0%"));

    st.MeasMode = 2;
    EXPECT_EQ(DeadTimeBarOf(s.d(), 30, 120).text, QStringLiteral("0%"));
    st.AcqState = 0;
    // A measuring trend overrides both conditions, as the slot is idle and in MCS here.
    EXPECT_EQ(DeadTimeBarOf(s.d(), 30, 120, /*trendMeasuring=*/true).text, QStringLiteral("30%"));
}

TEST(InfoBars, PresetBar)
{
    Scene s(259, 206);
    TComData& d = s.d();
    // In PHA the elapsed time is read from the first two channels of the spectrum, not from the
    // Status times, and StopMode picks which one.
    d.Slots[1][0] = 400; // live time
    d.Slots[1][1] = 450; // real time
    d.Status[1].StopMode = 1;
    EXPECT_EQ(PresetBarElapsed(d).value(), 400);
    d.Status[1].StopMode = 0;
    EXPECT_EQ(PresetBarElapsed(d).value(), 450);

    d.Status[1].MeasMode = 2; // MCS without a sweep yet keeps the bar
    d.Status[1].LiveTime = 0;
    EXPECT_FALSE(PresetBarElapsed(d).has_value());
    d.Status[1].LiveTime = 3;
    EXPECT_EQ(PresetBarElapsed(d).value(), 3);

    PresetBar b = PresetBarOf(d, 500, QStringLiteral("1000"), 100);
    // Half of the 99 usable pixels is 49.5, cut to 49.
    EXPECT_EQ(b.shapeWidth, 49);
    EXPECT_EQ(b.fontColor, QColor(Qt::black));
    EXPECT_EQ(b.shapeColor, QColor::fromRgb(0x008000));
    // A preset text that is no number, or zero, gives an empty bar, so there is no division by it.
    EXPECT_EQ(PresetBarOf(d, 500, QStringLiteral("abc"), 100).shapeWidth, 0);
    EXPECT_EQ(PresetBarOf(d, 500, QStringLiteral("0"), 100).shapeWidth, 0);
    EXPECT_EQ(PresetBarOf(d, 5000, QStringLiteral("1000"), 100).shapeWidth, 99);

    d.Connected = true;
    d.Status[1].AcqState = 1;
    b = PresetBarOf(d, 500, QStringLiteral("1000"), 100);
    EXPECT_EQ(b.fontColor, QColor(Qt::red));
    EXPECT_EQ(b.shapeColor, QColor(Qt::green)); // Qt's green is the class library's lime
}

TEST(InfoItems, InitDispParamFromOneSlot)
{
    Scene s(259, 206);
    TComData& d = s.d();
    // Code 99 selects the logarithmic view, hence Linear 0 below; code 0 selects the linear one.
    d.Template.VertScaleCode = 99;
    d.LinScaleIndex = 22;
    d.Status[1].PhaChannels = 4096;
    // A marker value: InitDispParam must leave entry 7 alone while it rewrites 0 to 6.
    d.Disp[7].ChCount = 123;
    // Scene leaves this flag true, so it is cleared to prove that the call sets it.
    d.DisplayChanged = false;
    InitDispParam(d, 1);
    for (int k = 0; k <= 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(d.Disp[k].StartCh, 0);
        EXPECT_EQ(d.Disp[k].ChCount, 4096);
        EXPECT_EQ(d.Disp[k].CursorCh, 2048);
        EXPECT_EQ(d.Disp[k].Linear, 0);
        // Entry 22 of the scale table; it is filled in for the logarithmic view too.
        EXPECT_EQ(d.Disp[k].FullScale, 2000);
        EXPECT_FLOAT_EQ(d.Disp[k].FullScaleReal, 2000.f);
        EXPECT_EQ(d.Disp[k].ScrollStep, 5);
    }
    EXPECT_EQ(d.Disp[7].ChCount, 123);
    EXPECT_EQ(d.CurCursor, 2048);
    EXPECT_TRUE(d.DisplayChanged);

    d.Template.VertScaleCode = 0;
    d.Status[2].MeasMode = 2;
    d.Status[2].McsChannels = 16384; // more than a slot holds
    InitDispParam(d, 2);
    EXPECT_EQ(d.Disp[0].ChCount, 8192);
    EXPECT_EQ(d.Disp[0].CursorCh, 4096);
    EXPECT_EQ(d.Disp[0].Linear, 1);
}

TEST(RoiArea, EdgeBackgroundAndItsThreeSigmaRule)
{
    // The background is sampled two channels outside each edge, together with that channel's two
    // neighbours, and the mean of both sides is taken off for each of the 11 channels.
    std::vector<int32_t> n(8192, 100);
    for (int ch = 200; ch <= 210; ++ch)
        n[std::size_t(ch)] = 150;
    // Left: b = n[198] = 100, neighbours 100 -> (100 + 100 + 100) / 3; right the same.
    RoiArea a = CalcRoiArea(n.data(), 8192, 200, 210);
    EXPECT_DOUBLE_EQ(a.gross, 1650);
    EXPECT_DOUBLE_EQ(a.net, 1650 - 100 * 11);

    // Right: b = n[212] = 40 lies more than three sigma from its neighbour
    // ((40 - 100)^2 = 3600 >= 9 x 40), so b alone.
    n[213] = 130;
    n[212] = 40;
    a = CalcRoiArea(n.data(), 8192, 200, 210);
    EXPECT_DOUBLE_EQ(a.net, 1650 - (100 + 40) / 2.0 * 11);
    // Just inside: (100 - 129)^2 = 841 < 900 with b = 100 -> mean of three.
    n[212] = 100;
    n[213] = 129;
    a = CalcRoiArea(n.data(), 8192, 200, 210);
    EXPECT_DOUBLE_EQ(a.net, 1650 - (100 + (100 + 100 + 129) / 3.0) / 2 * 11);
}

TEST(RoiArea, PairsAtTheEndsReversedOrUnset)
{
    std::vector<int32_t> n(8192, 10);
    // Makes the lower edge distinguishable. For 0..2 the left background is 40 and the right 10,
    // so net is 60 - 25 x 3 = -15: a net area may be negative and is not cut at zero.
    n[0] = 40;
    struct Case {
        int32_t low, high;
        double gross;
    } cases[] = {
        {0, 2, 60},        // the background reads channel 0 in place of -1..-3
        {8189, 8191, 30},  // and channel 8191 in place of 8192..8194
        {2, 0, 60},        // reversed
        {8190, 70000, 20}, // cut at the end
        {9000, 9100, 0},   // wholly outside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << ".." << c.high);
        EXPECT_DOUBLE_EQ(CalcRoiArea(n.data(), 8192, c.low, c.high).gross, c.gross);
    }
    // At channel 0: both sides' backgrounds come from inside the spectrum.
    EXPECT_DOUBLE_EQ(CalcRoiArea(n.data(), 8192, 0, 2).net, 60 - (40 + 10) / 2.0 * 3);

    // Sums of large counts stay exact in 64 bits.
    std::vector<int32_t> big(8192, 2000000000);
    EXPECT_DOUBLE_EQ(CalcRoiArea(big.data(), 8192, 0, 99).gross, 2e11);

    Scene s(259, 206);
    // Starts at an impossible value so that the zero below shows the function writes gross even
    // when there is no ROI.
    float gross = -1;
    EXPECT_EQ(CalcRoiArea(s.d(), 0, gross), 0.f); // ROI number 0
    EXPECT_EQ(gross, 0.f);
    EXPECT_EQ(CalcRoiArea(s.d(), 5, gross), 0.f); // unset ROI
    // The channels around 10..12 are empty, so the background is 0 and net equals gross.
    s.setRoi(5, 10, 12);
    s.d().Slots[1][11] = 90;
    EXPECT_FLOAT_EQ(CalcRoiArea(s.d(), 5, gross), 90.f);
    EXPECT_FLOAT_EQ(gross, 90.f);
}
