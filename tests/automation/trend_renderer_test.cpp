// The trend plot's pixels and view steps, without a window: a small image,
// a data module with its colour and scale tables, one data set.
#include "automation/trend_renderer.h"
#include "automation/trend_view.h"
#include "core/comdata.h"

#include <gtest/gtest.h>

#include <QImage>
#include <limits>

namespace {

using kespa::TrendRenderer;
using kespa::TrendSet;
using kespa::TrendView;

constexpr QRgb kBg = 0xFF000000;   // black
constexpr QRgb kGrid = 0xFFFF0000; // red
constexpr QRgb kCurs = 0xFF00FF00; // lime
constexpr QRgb kCurve = 0xFFFFFF00; // yellow

class TrendRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data.SetDefaults();
        data.Colors[7] = QColor::fromRgb(kBg);
        data.Colors[1] = QColor::fromRgb(kGrid);
        data.Colors[3] = QColor::fromRgb(kCurs);
        data.Colors[5] = QColor::fromRgb(kCurve);
        set = std::make_unique<TrendSet>();
        auto& h = set->Header;
        h.ColorIndex[1] = 7;
        h.ColorIndex[2] = 1;
        h.ColorIndex[3] = 3;
        h.RoiColor[1] = 5;
        h.SliceAxis = 64;
        h.LogDecades = 6;
        h.FrameDisplay = 0;
        h.LineStyle = '0';
        h.AutoScale = 0;
        set->HasData[0] = 1;
        set->Shown[0] = 1;
        image = QImage(103, 102, QImage::Format_RGB32);
        image.fill(kBg);
        r = std::make_unique<TrendRenderer>(data, image, redraw, shown);
        view.AxisCopy = 64;
        view.Width = 64;
        view.Start = 0;
        view.Cursor = 0;
    }

    // Draws curve 0 after a rescale, with the cursor out of the way.
    void draw()
    {
        // The cursor line is drawn in the background so it hides no point.
        if (!withCursor)
            data.Colors[3] = QColor::fromRgb(kBg);
        redraw = 1;
        r->RedrawAll(*set, view, 0);
    }
    QRgb px(int x, int y) const { return image.pixel(x, y); }
    int count(QRgb c) const
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == c;
        return n;
    }

    kespa::TComData data;
    std::unique_ptr<TrendSet> set;
    QImage image;
    int32_t redraw = 1;
    uint8_t shown = 1;
    std::unique_ptr<TrendRenderer> r;
    TrendView view;
    bool withCursor = false;
};

TEST_F(TrendRendererTest, LinearDotsAreTwoByTwoBelow512SlicesAndSinglePixelsAbove)
{
    // Linear full scale 50 on a 102-pixel box: vs = 100 / 50 = 2 pixels per count.
    view.ScaleIndex = 17;
    set->At(0, 10) = 20;   // y = 101 - 40 = 61
    set->At(0, 20) = 0;    // y = 101 -> bottom 99
    draw();
    const int x10 = int(10 * (100.0f / 64.0f) + 1); // hs = (103 - 3) / 64
    EXPECT_EQ(px(x10 + 2, 62), kCurve);
    EXPECT_EQ(px(x10 + 3, 62), kCurve);
    EXPECT_EQ(px(x10 + 2, 63), kCurve);
    EXPECT_EQ(px(x10 + 3, 63), kCurve);
    EXPECT_EQ(px(x10 + 4, 62), kBg);
    EXPECT_EQ(px(x10 + 2, 61), kBg);
    const int x20 = int(20 * (100.0f / 64.0f) + 1);
    EXPECT_EQ(px(x20 + 2, 100), kCurve); // clamped to the bottom, y + 1

    // 1024 visible slices: one pixel per point.
    set->Header.SliceAxis = 1024;
    view.AxisCopy = view.Width = 1024;
    set->At(0, 500) = 20;
    draw();
    const int x = int(500 * (100.0f / 1024.0f) + 1);
    EXPECT_EQ(px(x + 2, 62), kCurve);
    EXPECT_EQ(px(x + 2, 63), kBg);
}

TEST_F(TrendRendererTest, LinesAreStepsAcrossThenDown)
{
    set->Header.LineStyle = '1';
    view.ScaleIndex = 17;
    view.Width = 2; // hs = 50: points at x 1 and 51
    set->At(0, 0) = 10; // y 81
    set->At(0, 1) = 30; // y 41
    draw();
    // First point (3, 82), under the cursor line at x 3; across at y 82 from x 3 to 52 (excluded), down at x 53 from 82 to 42 (excluded).
    EXPECT_EQ(px(4, 82), kCurve);
    EXPECT_EQ(px(30, 82), kCurve);
    EXPECT_EQ(px(52, 82), kCurve);
    EXPECT_EQ(px(53, 82), kCurve);
    EXPECT_EQ(px(53, 60), kCurve);
    EXPECT_EQ(px(53, 43), kCurve);
    EXPECT_EQ(px(53, 42), kBg); // the end point is not painted
    EXPECT_EQ(px(54, 82), kBg);
}

TEST_F(TrendRendererTest, LogPositionsOfOneAndZero)
{
    view.Linear = 0;
    set->Header.FrameDisplay = 1;
    set->At(0, 4) = 1;
    set->At(0, 5) = 0;
    set->At(0, 6) = -5;
    set->At(0, 7) = 1000; // 3 decades of 6: y = 102 - trunc(3 * 100 / 6) = 52
    draw();
    // d = 102 div 6 = 17; y of 1 = 102 - (102 - trunc(102 - 5.1)) div 2 = 102 - 3 = 99
    EXPECT_EQ(r->YOne, 99);
    const float hs = 100.0f / 64.0f;
    EXPECT_EQ(px(int(4 * hs + 1) + 2, 100), kCurve); // 1 at its own y
    EXPECT_EQ(px(int(5 * hs + 1) + 2, 100), kCurve); // 0 at the bottom (102 -> 99)
    EXPECT_EQ(px(int(6 * hs + 1) + 2, 100), kCurve); // negative at the bottom
    // 3 decades: 102 - trunc(log10(1000) x 100 / 6) = 52, or 53 when the
    // logarithm rounds just below 3.
    const int x7 = int(7 * hs + 1) + 2;
    EXPECT_TRUE(px(x7, 53) == kCurve || px(x7, 54) == kCurve);
    EXPECT_EQ(px(x7, 60), kBg);
    EXPECT_DOUBLE_EQ(double(TrendRenderer::LogScale(0, 0, 1, 1)), 0.0);
}

TEST_F(TrendRendererTest, LogGridTicksAndLinearGrid)
{
    set->Header.FrameDisplay = 1;
    view.Linear = 0;
    set->HasData[0] = 0;
    draw();
    // Solid bottom line; the first decade's tick for 2 at 102 - trunc(17 * 0.3) = 97 (dotted from x 0).
    EXPECT_EQ(px(50, 101), kGrid);
    EXPECT_EQ(px(51, 101), kGrid);
    EXPECT_EQ(px(0, 97), kGrid);
    EXPECT_EQ(px(1, 97), kBg);
    EXPECT_EQ(px(6, 97), kGrid);
    EXPECT_EQ(px(8, 97), kBg); // ticks end before x 8
    EXPECT_EQ(px(0, 102 - 17), kGrid); // the decade line
    // Linear: 5 divisions of 20, ticks at tenths.
    view.Linear = 1;
    draw();
    EXPECT_EQ(px(0, 102 - 20), kGrid);
    EXPECT_EQ(px(0, 102 - 2), kGrid);
    // No grid when FrameDisplay is 0.
    set->Header.FrameDisplay = 0;
    draw();
    EXPECT_EQ(px(0, 102 - 20), kBg);
}

TEST_F(TrendRendererTest, AutoScaleStepsUpUntilTheCurveFitsAndStopsAt34)
{
    set->Header.AutoScale = 1;
    view.ScaleIndex = 17;
    set->At(0, 5) = 1000;
    int passes = 0;
    do {
        r->RedrawAll(*set, view, 0);
        ++passes;
    } while (redraw == 1 && passes < 40);
    EXPECT_EQ(view.ScaleIndex, 21); // full scale 1000: y = 101 - 100 reaches the top 1 exactly
    EXPECT_EQ(redraw, 0);
    // A value beyond every scale ends at index 34 and is drawn at the top.
    set->At(0, 5) = 2000000000;
    for (int i = 0; i < 40; ++i)
        r->RedrawAll(*set, view, 0);
    EXPECT_EQ(view.ScaleIndex, 34);
}

TEST_F(TrendRendererTest, CursorLineIsRedrawnAtItsNewPlace)
{
    withCursor = true;
    view.Cursor = 32; // x = trunc(32 * 100 / 64) = 50 -> line at 53
    draw();
    EXPECT_EQ(px(53, 2), kCurs);
    EXPECT_EQ(px(53, 98), kCurs);
    EXPECT_EQ(px(53, 99), kBg);
    view.Cursor = 0;
    r->DrawCursor(*set, view, 0);
    EXPECT_EQ(px(53, 50), kBg);
    EXPECT_EQ(px(3, 50), kCurs);
}

TEST_F(TrendRendererTest, StoredZeroScaleCodeAndTinyBoxDoNotDivideByZero)
{
    set->Header.VertScaleCode = 0;
    r->InitScale(*set);
    EXPECT_TRUE(std::isfinite(r->VScale));
    set->Header.LogDecades = 0;
    set->Header.FrameDisplay = 1;
    view.Linear = 0;
    draw(); // d = h div n with n held to 1
    image = QImage(2, 2, QImage::Format_RGB32);
    draw();
    TrendView v;
    EXPECT_EQ(v.SliceAt(0, 3), -1);
    EXPECT_EQ(v.SliceAt(1, 2), -1);
}

TEST_F(TrendRendererTest, ReadsStayInsideTheTableAndColoursInsideTheirTable)
{
    set->Header.RoiColor[1] = 200;
    set->Header.ColorIndex[1] = char(99);
    view.AxisCopy = 16384;
    view.Width = 20000; // held to the axis
    view.Start = 16380;
    draw();
    EXPECT_EQ(view.Width, 16384);
    EXPECT_EQ(view.Start, 0);
    // Colour indices outside the 17 colours read the last one; a curve
    // number beyond 15 reads curve 15's colour.
    EXPECT_EQ(r->CurveColour(*set, 0), data.Colors[16].rgb());
    EXPECT_EQ(r->Background(*set, 0), data.Colors[16].rgb());
    set->Header.RoiColor[16] = 11;
    EXPECT_EQ(r->CurveColour(*set, 99), data.Colors[11].rgb());
}

TEST_F(TrendRendererTest, ValuesBeyondThePlotAreHeldToItsTopAndBottom)
{
    // Full scale 50 on a 102-pixel box: 2 pixels per count, so +-2e9 are far
    // outside any pixel row (and their rows do not fit an int).
    view.ScaleIndex = 17;
    set->At(0, 10) = 2000000000;
    set->At(0, 20) = -2000000000;
    set->At(0, 30) = std::numeric_limits<int32_t>::min();
    draw();
    const float hs = 100.0f / 64.0f;
    EXPECT_EQ(px(int(10 * hs + 1) + 2, 2), kCurve) << "drawn at the top";
    EXPECT_EQ(px(int(20 * hs + 1) + 2, 100), kCurve) << "drawn at the bottom";
    EXPECT_EQ(px(int(20 * hs + 1) + 2, 2), kBg);
    EXPECT_EQ(px(int(30 * hs + 1) + 2, 100), kCurve);
}

TEST_F(TrendRendererTest, AutoScaleInOneRedrawShowsTheGridAndEveryCurveAtTheNewScale)
{
    // Curve 0 fits the first scale, curve 1 does not: one redraw ends at the
    // scale of curve 1 with the grid and both curves drawn at it.
    constexpr QRgb kCurve2 = 0xFF00FFFF; // aqua
    data.Colors[4] = QColor::fromRgb(kCurve2);
    set->Header.RoiColor[2] = 4;
    set->Header.AutoScale = 1;
    set->Header.FrameDisplay = 1;
    set->HasData[1] = 1;
    set->Shown[1] = 1;
    view.ScaleIndex = 17;
    set->At(0, 10) = 40;   // inside full scale 50
    set->At(1, 20) = 1000; // needs full scale 1000 (index 21)
    draw();
    EXPECT_EQ(view.ScaleIndex, 21);
    EXPECT_EQ(redraw, 0) << "nothing is left for a later redraw";
    const float hs = 100.0f / 64.0f;
    // At full scale 1000: vs = 0.1; 40 -> y = 101 - 4 = 97, 1000 -> y = 1.
    EXPECT_EQ(px(int(10 * hs + 1) + 2, 98), kCurve);
    EXPECT_EQ(px(int(20 * hs + 1) + 2, 2), kCurve2);
    EXPECT_EQ(px(0, 102 - 20), kGrid) << "the grid survives the rescale";
    EXPECT_EQ(px(0, 102 - 40), kGrid);

    // The main window's curve redraw (RedrawTrends) after a change of scale
    // draws the whole plot again as well.
    view.ScaleIndex = 17;
    set->Header.AutoScale = 0;
    redraw = 1;
    r->DrawCurves(*set, view, 0);
    EXPECT_EQ(px(0, 102 - 20), kGrid);
    EXPECT_EQ(px(int(20 * hs + 1) + 2, 2), kCurve2);
}

// ---- view steps ------------------------------------------------------------

struct ZoomCase {
    int axis, width, cursor, start;
    bool in;
    int wantWidth, wantStart;
};

TEST(TrendViewTest, ZoomTable)
{
    const ZoomCase cases[] = {
        {1024, 1024, 512, 0, true, 512, 256},
        {1024, 32, 512, 496, true, 16, 504},
        {1024, 16, 512, 504, true, 16, 504},   // not below 16
        {1024, 17, 0, 0, true, 16, 0},          // halved, but held to 16
        {1024, 512, 1000, 512, false, 1024, 0}, // twice fits
        {1024, 1024, 512, 0, false, 1024, 0},   // twice does not fit
        {1000, 512, 900, 488, false, 512, 488}, // 1000 < 1024
        {1024, 256, 1020, 768, true, 128, 896}, // held to the axis end
    };
    for (const ZoomCase& c : cases) {
        TrendView v;
        v.AxisCopy = c.axis;
        v.Width = c.width;
        v.Cursor = c.cursor;
        v.Start = c.start;
        c.in ? v.ZoomIn() : v.ZoomOut();
        EXPECT_EQ(v.Width, c.wantWidth) << c.width << (c.in ? " in" : " out");
        EXPECT_EQ(v.Start, c.wantStart) << c.width << (c.in ? " in" : " out");
    }
}

struct CursorCase {
    int start, width, cursor, to;
    bool right;
    int wantCursor, wantStart;
    bool moved;
};

TEST(TrendViewTest, CursorMoveTable)
{
    const CursorCase cases[] = {
        {0, 64, 10, 9, false, 9, 0, false},
        {0, 64, 0, -1, false, 0, 0, false},          // not below 0
        {100, 64, 100, 92, false, 92, 60, true},    // before the window: centred
        {0, 64, 63, 64, true, 64, 32, true},        // beyond: centred on the cursor
        {900, 64, 963, 971, true, 971, 939, true},
        {960, 64, 1023, 1024, true, 1023, 960, false}, // at the end
        {950, 64, 1013, 1021, true, 1021, 960, true},  // held to the axis end
    };
    for (const CursorCase& c : cases) {
        TrendView v;
        v.AxisCopy = 1024;
        v.Start = c.start;
        v.Width = c.width;
        v.Cursor = c.cursor;
        const bool moved = c.right ? v.CursorRightTo(c.to) : v.CursorLeftTo(c.to);
        EXPECT_EQ(v.Cursor, c.wantCursor) << c.to;
        EXPECT_EQ(v.Start, c.wantStart) << c.to;
        EXPECT_EQ(moved, c.moved) << c.to;
    }
}

TEST(TrendViewTest, ScaleStepsAndToggleKeepTheirRanges)
{
    mca::TrendStatus h{};
    h.LogDecades = 6;
    TrendView v;
    v.Linear = 1;
    v.ScaleIndex = 17;
    EXPECT_FALSE(v.ScaleStep(h, true)); // not below 17
    EXPECT_EQ(v.ScaleIndex, 17);
    for (int i = 0; i < 30; ++i)
        v.ScaleStep(h, false);
    EXPECT_EQ(v.ScaleIndex, 34);
    v.ToggleLog(h);
    EXPECT_EQ(v.Linear, 0);
    EXPECT_EQ(h.LogDecades, 6);
    EXPECT_EQ(h.AutoScale, 0);
    for (int i = 0; i < 10; ++i)
        v.ScaleStep(h, true);
    EXPECT_EQ(h.LogDecades, 1);
    for (int i = 0; i < 20; ++i)
        v.ScaleStep(h, false);
    EXPECT_EQ(h.LogDecades, 11);
    v.ToggleLog(h);
    EXPECT_EQ(v.Linear, 1);
    EXPECT_EQ(h.AutoScale, 1);
    EXPECT_EQ(v.ScaleIndex, 34);
}

TEST(TrendViewTest, ResetFlipsTheToggleAndCentresTheCursor)
{
    mca::TrendStatus h{};
    h.SliceAxis = 0; // a stored 0 counts as one slice
    h.ShowToggle = '0';
    h.VertScaleCode = 99;
    TrendView v;
    v.Reset(h);
    EXPECT_EQ(h.ShowToggle, '1');
    EXPECT_EQ(v.AxisCopy, 1);
    EXPECT_EQ(v.Width, 1);
    EXPECT_EQ(v.Cursor, 0);
    EXPECT_EQ(v.Linear, 0);
    h.SliceAxis = 64;
    h.VertScaleCode = 3;
    v.Reset(h);
    EXPECT_EQ(h.ShowToggle, '0');
    EXPECT_EQ(v.Cursor, 32);
    EXPECT_EQ(v.Width, 64);
    EXPECT_EQ(v.Linear, 1);
    // The mouse mapping: trunc(width / (W - 3) * X) + start, inside the axis.
    EXPECT_EQ(v.SliceAt(50, 103), 32);
    EXPECT_EQ(v.SliceAt(100, 103), 63);
    EXPECT_EQ(v.SliceAt(101, 103), -1);
}

} // namespace
