// Where PlotSpectrum puts a count: pixel positions for a table of linear and
// logarithmic views (zoomed, offset), the automatic full-scale step-up, dot
// and line modes, and the point cache.
//
// Geometry used below: W = 259, H = 206 -> yTop 1, yBottom 203; 6 decades ->
// pxPerDecade = 204 / 6 = 34; decade step 206 div 6 = 34, tick of 2 at
// 206 - 10.2 -> yCountOne = 206 - (206 - 195) / 2 = 201. A point (x, y) is
// drawn at pixel (x + 2, y + 1).

#include "tests/display/renderer_fixture.h"

#include <gtest/gtest.h>

using namespace rendertest;

namespace {

constexpr QRgb kLime = 0xFF00FF00, kBlue = 0xFF0000FF, kBlack = 0xFF000000;

struct PlotCase {
    const char* name;
    bool linear;
    int channels, start;
    int fsIndex;   // linear full scale (table index)
    int32_t offset;
    int channel;
    int32_t count;
    int col, row;  // expected pixel
    bool dot2x2;
    QRgb color;
};

const PlotCase kCases[] = {
    // logarithmic, one channel per pixel: x = i + 1; below 512 channels 2 x 2 dots
    {"log count 0 on the bottom edge", false, 256, 0, 17, 0, 40, 0, 43, 204, true, kLime},
    {"log count 1 at yCountOne", false, 256, 0, 17, 0, 40, 1, 43, 202, true, kLime},
    {"log count 10 one decade up", false, 256, 0, 17, 0, 40, 10, 43, 173, true, kLime},
    {"log count 1000 three decades up", false, 256, 0, 17, 0, 40, 1000, 43, 105, true, kLime},
    {"log above the top decade clamps", false, 256, 0, 17, 0, 40, 2000000, 43, 2, true, kLime},
    {"negative count blue on the frame line", false, 256, 0, 17, 0, 40, -5, 43, 205, true, kBlue},
    // linear: y = H - 1 - (c - offset) x H / fs
    {"linear 50 of 100", true, 256, 0, 18, 0, 40, 50, 43, 103, true, kLime},
    {"linear 0 on the bottom edge", true, 256, 0, 18, 0, 40, 0, 43, 204, true, kLime},
    {"linear offset 20", true, 256, 0, 18, 20, 40, 50, 43, 145, true, kLime},
    {"linear above full scale clamps (AutoScale 0)", true, 256, 0, 18, 0, 40, 100, 43, 2, true, kLime},
    {"linear negative count", true, 256, 0, 18, 0, 40, -1, 43, 205, true, kBlue},
    {"linear 15e6 of 2e7 (no 32-bit overflow)", true, 256, 0, 34, 0, 40, 15000000, 43, 52, true, kLime},
    // zoomed
    {"log zoomed x4 from 100", false, 64, 100, 17, 0, 110, 10, 43, 173, true, kLime},
    {"linear zoomed x2 from 1000, offset 100", true, 128, 1000, 19, 100, 1005, 250, 13, 52, true, kLime},
    // compressed: four channels per pixel, x = trunc(0.25 i + 1)
    {"log 1024 channels", false, 1024, 0, 17, 0, 401, 100, 103, 139, false, kLime},
};

} // namespace

TEST(RendererMapping, PlotsEachCaseAtThePixelOfTheMapping)
{
    for (const PlotCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Scene s(259, 206, c.channels, c.linear, c.start);
        s.d().Template.AutoScale = 0;
        s.setFullScale(c.fsIndex, c.offset);
        s.counts()[c.channel] = c.count;
        s.r().PlotSpectrum(1);

        EXPECT_EQ(s.px(c.col, c.row), c.color);
        EXPECT_EQ(s.r().cachedPoint(1, c.channel - c.start), QPoint(c.col - 2, c.row - 1));
        const bool isolated = c.row < 200; // clear of the zero counts' dots
        if (c.dot2x2 && isolated) {
            EXPECT_EQ(s.px(c.col + 1, c.row), c.color);
            EXPECT_EQ(s.px(c.col, c.row + 1), c.color);
            EXPECT_EQ(s.px(c.col + 1, c.row + 1), c.color);
            EXPECT_EQ(s.px(c.col + 2, c.row), kBlack);
        } else if (isolated) {
            EXPECT_EQ(s.px(c.col + 1, c.row), kBlack);
            EXPECT_EQ(s.px(c.col, c.row + 1), kBlack);
            EXPECT_EQ(s.px(c.col, c.row - 1), kBlack);
        }
        EXPECT_EQ(s.d().LinScaleIndex, c.fsIndex); // no step-up with AutoScale 0
    }
}

TEST(RendererMapping, FiveHundredTwelveChannelsGiveSingleDots)
{
    Scene s(515, 206, 512);
    s.counts()[100] = 10; // x = 100 + 1
    s.r().PlotSpectrum(1);
    EXPECT_EQ(s.px(103, 173), kLime);
    EXPECT_EQ(s.px(104, 173), kBlack);
    EXPECT_EQ(s.px(103, 174), kBlack);
}

TEST(RendererMapping, AutoScaleStepsUpAndEndsThePlotThenRedrawsOnTheNewScale)
{
    Scene s(259, 206, 256, true);
    s.setFullScale(17); // 50 counts
    int scrollRanges = 0;
    s.r().hooks().setScrollRange = [&] { ++scrollRanges; };
    s.counts()[10] = 80;
    s.counts()[200] = 20;
    s.r().PlotSpectrum(1);

    EXPECT_EQ(s.d().LinScaleIndex, 18);
    EXPECT_EQ(s.d().Disp[1].FullScale, 100);
    EXPECT_DOUBLE_EQ(s.d().VertFullScale, 100.0);
    EXPECT_TRUE(s.d().DisplayChanged);
    EXPECT_EQ(scrollRanges, 1);
    // The plot ended at channel 10: channel 200 (y = 205 - 20 x 206 / 50 = 123) is not drawn.
    EXPECT_EQ(s.px(203, 124), kBlack);

    s.r().PlotSpectrum(1); // the next redraw, on 100 counts
    EXPECT_EQ(s.d().LinScaleIndex, 18);
    EXPECT_EQ(s.px(13, 42), kLime);   // 80: 205 - 80 x 206 / 100 = 41
    EXPECT_EQ(s.px(203, 165), kLime); // 20: 205 - 41 = 164

    // 100 -> 200 -> 500 ...
    s.counts()[10] = 150;
    s.r().PlotSpectrum(1);
    EXPECT_EQ(s.d().LinScaleIndex, 19);
    EXPECT_EQ(s.d().Disp[1].FullScale, 200);

    // One step per redraw along the 1-2-5 table until the count fits: 300
    // needs 500, and 700 two redraws more (500 -> 1K), then it stays.
    s.counts()[10] = 300;
    s.r().PlotSpectrum(1);
    EXPECT_EQ(s.d().LinScaleIndex, 20);
    EXPECT_EQ(s.d().Disp[1].FullScale, 500);
    s.r().PlotSpectrum(1);
    EXPECT_EQ(s.d().LinScaleIndex, 20);
    s.counts()[10] = 700;
    s.r().PlotSpectrum(1);
    EXPECT_EQ(s.d().LinScaleIndex, 21);
    EXPECT_EQ(s.d().Disp[1].FullScale, 1000);
    s.r().PlotSpectrum(1);
    EXPECT_EQ(s.d().LinScaleIndex, 21);
    EXPECT_EQ(scrollRanges, 4);
}

TEST(RendererMapping, AtTheTopScaleThePointIsClampedAndThePlotGoesOn)
{
    Scene s(259, 206, 256, true);
    s.setFullScale(34); // 20000000
    s.counts()[10] = 30000000;
    s.counts()[200] = 10000000; // 205 - 103 = 102
    s.r().PlotSpectrum(1);
    EXPECT_EQ(s.d().LinScaleIndex, 34);
    EXPECT_EQ(s.px(13, 2), kLime);
    EXPECT_EQ(s.px(203, 103), kLime);
}

TEST(RendererMapping, LogarithmicAboveTheTopDecadeIsClampedWithoutTouchingTheLinearScale)
{
    Scene s(259, 206, 256, false);
    s.d().Template.AutoScale = 1;
    s.counts()[10] = 5000000;
    s.counts()[200] = 10;
    s.r().PlotSpectrum(1);
    EXPECT_EQ(s.d().LinScaleIndex, 17);
    EXPECT_EQ(s.px(13, 2), kLime);
    EXPECT_EQ(s.px(203, 173), kLime); // the plot went on past the clamped channel
}

TEST(RendererMapping, LineModeDrawsStepsWithoutTheirEndPoints)
{
    Scene s(259, 206, 256, false);
    s.d().Template.LineMode = 1;
    s.counts()[5] = 100; // y = 206 - 68 = 138; neighbours 0 at y = 203
    s.r().PlotSpectrum(1);
    // Step into channel 5 (x = 6): from (7, 204) across to (8, 204), up to (8, 139).
    EXPECT_EQ(s.px(7, 204), kLime);
    for (int y = 140; y <= 204; ++y)
        EXPECT_EQ(s.px(8, y), kLime) << y;
    // The step out starts at (8, 139) and goes across to (9, 139), down to (9, 204).
    EXPECT_EQ(s.px(8, 139), kLime);
    EXPECT_EQ(s.px(8, 138), kBlack);
    for (int y = 139; y <= 203; ++y)
        EXPECT_EQ(s.px(9, y), kLime) << y;
    EXPECT_EQ(s.px(10, 139), kBlack);
    EXPECT_EQ(s.px(7, 203), kBlack);
}

TEST(RendererMapping, LineModeCachesEveryChannelOfAPixel)
{
    Scene s(259, 206, 1024, false); // four channels per pixel
    s.d().Template.LineMode = 1;
    s.counts()[400] = 10;
    s.r().PlotSpectrum(1);
    // Channel 400 plots at x = 101 and fills the cache for 400..403 until the
    // next channels overwrite their own entries.
    EXPECT_EQ(s.r().cachedPoint(1, 400), QPoint(101, 172));
    EXPECT_EQ(s.r().cachedPoint(1, 401), QPoint(101, 203));
}

TEST(RendererMapping, ChannelsOutsideTheSpectrumCountZero)
{
    Scene s(259, 206, 256, false, 8100); // channels 8100..8355: 92 of them beyond the end
    s.counts()[8191] = 10;
    s.r().PlotSpectrum(1);
    EXPECT_EQ(s.px(91 + 3, 173), kLime);
    EXPECT_EQ(s.r().cachedPoint(1, 200), QPoint(201, 203)); // channel 8300 counts 0
    EXPECT_EQ(s.r().GetCount(8, 10), 0);
    EXPECT_EQ(s.r().GetCount(1, -1), 0);
    EXPECT_EQ(s.r().GetCount(1, 8192), 0);
}

TEST(RendererMapping, ZeroFullScaleAndZeroDecadesDoNotDivideByZero)
{
    Scene lin(259, 206, 256, true);
    lin.d().Template.AutoScale = 0;
    lin.d().Disp[1].FullScale = 0; // treated as 1 count
    lin.counts()[10] = 1;
    lin.r().PlotSpectrum(1);
    EXPECT_EQ(lin.r().cachedPoint(1, 10), QPoint(11, 1)); // 205 - 206 -> clamped to the top

    Scene log(259, 206, 256, false);
    log.d().Template.LogDecades = 0; // bounded to 1 decade: pxPerDecade 204
    log.counts()[10] = 10;
    log.r().PlotSpectrum(1);
    EXPECT_EQ(log.r().cachedPoint(1, 10), QPoint(11, 2));
    EXPECT_DOUBLE_EQ(log.r().geometry().pxPerDecade, 204.0);

    Scene none(259, 206, 0, false); // no channels: xScale 1
    none.r().PlotSpectrum(1);
    EXPECT_FLOAT_EQ(none.r().geometry().xScale, 1.0f);
}
