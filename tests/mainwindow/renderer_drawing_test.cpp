// The other drawing routines: scales and frame, ROI shading (narrow lines and
// wide bars, bounded ROI tables), current-ROI mark, cursor with its overdraw,
// markers, resize, the order of a full redraw and its hooks, the job lock.
// Same geometry as the mapping tests: W = 259, H = 206, 6 decades.

#include "display/display_state.h"
#include "mainwindow/job_lock.h"
#include "platform/seams/beep.h"
#include "tests/display/renderer_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rendertest;
using kespa::IsDarkColor;
namespace cl = kespa::cl;

namespace {
constexpr QRgb kBlack = 0xFF000000, kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kAqua = 0xFF00FFFF;
}

TEST(RendererScale, LogarithmicDecadesAndTicks)
{
    Scene s(259, 206);
    s.r().DrawLogScale(6);
    for (int x : {0, 100, 258})
        EXPECT_EQ(s.px(x, 205), kRed) << x; // solid bottom line
    // Decade 1 at 206 - 34 = 172, dotted from x = 0.
    EXPECT_EQ(s.px(0, 172), kRed);
    EXPECT_EQ(s.px(1, 172), kBlack);
    EXPECT_EQ(s.px(258, 172), kRed);
    // Tick of 2 in decade 0 at trunc(206 - 10.2) = 195, 8 pixels dotted.
    EXPECT_EQ(s.px(0, 195), kRed);
    EXPECT_EQ(s.px(6, 195), kRed);
    EXPECT_EQ(s.px(7, 195), kBlack);
    EXPECT_EQ(s.px(8, 195), kBlack);
    EXPECT_EQ(s.px(20, 195), kBlack);
    EXPECT_EQ(s.r().geometry().yCountOne, 201);
}

TEST(RendererScale, LinearDivisionsAndTicks)
{
    Scene s(259, 206, 256, true);
    s.r().DrawLinearScale(5); // step 206 div 5 = 41
    EXPECT_EQ(s.px(0, 205), kRed);
    for (int y : {165, 124, 83, 42})
        EXPECT_EQ(s.px(0, y), kRed) << y;
    EXPECT_EQ(s.px(1, 165), kBlack);
    EXPECT_EQ(s.px(0, 202), kRed); // tick 0.1: 206 - trunc(4.1)
    EXPECT_EQ(s.px(0, 186), kRed); // tick 0.5: 206 - trunc(20.5)
    EXPECT_EQ(s.px(0, 201), kBlack);
}

TEST(RendererScale, FrameOffLeavesOnlyTheBottomLineAndStillSetsCountOne)
{
    Scene s(259, 206);
    s.d().Status[1].FrameDisplay = 0;
    s.r().DrawLogScale(3); // step 68: tick of 2 at trunc(206 - 20.4) = 185
    EXPECT_EQ(s.px(50, 205), kRed);
    EXPECT_EQ(s.px(0, 138), kBlack);
    EXPECT_EQ(s.px(0, 185), kBlack);
    EXPECT_EQ(s.r().geometry().yCountOne, 206 - (206 - 185) / 2);

    Scene lin(259, 206, 256, true);
    lin.d().Status[1].FrameDisplay = 0;
    lin.r().DrawLinearScale(5);
    EXPECT_EQ(lin.px(50, 205), kRed);
    EXPECT_EQ(lin.px(0, 165), kBlack);
    EXPECT_EQ(lin.px(0, 202), kBlack);
}

TEST(RendererRoi, NarrowChannelsAreLinesDownToTheFrame)
{
    Scene s(259, 206, 1024); // xScale 0.25: channels 400..403 share x = 101
    for (int ch = 400; ch <= 407; ++ch)
        s.counts()[ch] = 100; // y = 138
    s.counts()[402] = 1000;    // y = 104: the longest line of its column wins
    s.setRoi(1, 400, 407);     // colour index 0: blue
    s.r().PlotSpectrum(1);
    s.r().DrawRoi(1);
    for (int y = 106; y <= 203; ++y)
        EXPECT_EQ(s.px(103, y), kBlue) << y; // from y + 2 to H - 2, end excluded
    EXPECT_NE(s.px(103, 105), kBlue); // the spectrum's dot of channel 402
    EXPECT_NE(s.px(103, 204), kBlue);
    EXPECT_EQ(s.px(104, 140), kBlue); // channels 404..407 at x = 102
    EXPECT_NE(s.px(104, 139), kBlue);
    EXPECT_EQ(s.px(105, 150), kBlack);
    EXPECT_EQ(s.px(102, 150), kBlack);
}

TEST(RendererRoi, WideChannelsAreFilledBars)
{
    Scene s(259, 206, 64, false, 100); // xScale 4
    s.counts()[110] = 100;
    s.counts()[111] = 100;
    s.setRoi(2, 110, 111); // colour index 1: red
    s.r().PlotSpectrum(1);
    s.r().DrawRoi(1);
    // Channel 110: x = 41, bar (43, 140) .. (48, 204) exclusive; channel 111: x = 45, to 52.
    EXPECT_EQ(s.px(43, 140), kRed);
    EXPECT_EQ(s.px(51, 203), kRed);
    EXPECT_EQ(s.px(52, 170), kBlack);
    EXPECT_EQ(s.px(42, 170), kBlack);
    EXPECT_NE(s.px(47, 139), kRed); // above the bar: the spectrum's dot
    EXPECT_NE(s.px(47, 204), kRed);
}

TEST(RendererRoi, TablesFromAnySourceAreBounded)
{
    Scene s(259, 206, 256, false, 8000);
    s.setRoi(1, 8100, 65535);    // beyond the spectrum: drawn up to 8191
    s.setRoi(2, 8050, 8040);     // reversed: nothing drawn
    s.d().Status[1].RoiColor[1] = 500; // colour index beyond the table: the last entry
    s.setRoi(3, 0, 0);           // unset
    s.r().PlotSpectrum(1);       // geometry
    s.r().image().fill(kBlack);
    s.r().DrawRoi(1);
    // All counts 0: y = yBottom, the line from H - 1 to H - 2 paints the frame row.
    EXPECT_EQ(s.px(191 + 3, 205), s.d().Colors[16].rgb()); // channel 8191
    EXPECT_EQ(s.px(192 + 3, 205), kBlack);                  // channel 8192 does not exist
    for (int x = 39 + 3; x <= 51 + 3; ++x)
        EXPECT_EQ(s.px(x, 205), kBlack) << "reversed ROI 2 shaded at x " << x; // channels 8040..8050
}

TEST(RendererRoi, RoiDisplayOffDrawsNothing)
{
    Scene s(259, 206);
    s.counts()[40] = 100;
    s.setRoi(1, 40, 40);
    s.d().Status[1].RoiDisplay = 0;
    s.r().DrawRoi(1);
    EXPECT_EQ(s.px(43, 160), kBlack);
}

TEST(RendererRoi, CurrentRoiMarkAtTheLowChannel)
{
    Scene s(259, 206, 1024);
    s.counts()[401] = 100; // y = 138
    s.setRoi(1, 401, 420);
    s.r().PlotSpectrum(1);
    s.r().DrawCurrentRoi();
    const QRgb silver = cl::Silver; // gray on any window colour but black
    for (int y = 138; y <= 202; ++y)
        EXPECT_EQ(s.px(103, y), silver) << y;
    EXPECT_NE(s.px(103, 137), silver);
    EXPECT_NE(s.px(103, 203), silver);

    s.setRoi(1, 0, 420); // low channel 0: no mark
    s.r().image().fill(kBlack);
    s.r().DrawCurrentRoi();
    EXPECT_EQ(s.px(2, 150), kBlack);
}

TEST(RendererCursor, MarkAboveTheCountAndOverdrawOfThePreviousOne)
{
    Scene s(259, 206);
    s.counts()[128] = 1000; // y = 104, x = 128
    s.d().Disp[1].CursorCh = 128;
    s.r().PlotSpectrum(1); // draws the cursor once while recomputing
    s.r().DrawCursor();
    for (int y = 89; y <= 103; ++y)
        EXPECT_EQ(s.px(131, y), kRed) << y;
    EXPECT_NE(s.px(131, 88), kRed);
    EXPECT_EQ(s.r().prevMarkY, 104);
    EXPECT_EQ(s.r().prevCursorX, 128);

    s.d().Disp[1].CursorCh = 140;
    s.r().DrawCursor();
    for (int y = 89; y <= 103; ++y)
        EXPECT_EQ(s.px(131, y), kBlack) << y;
    EXPECT_EQ(s.px(143, 195), kRed); // count 0: y = 203, mark from 202 up
}

TEST(RendererCursor, NearTheTopTheMarkHangsFromTheTop)
{
    Scene s(259, 206);
    s.counts()[128] = 3000000;
    s.d().Disp[1].CursorCh = 128;
    s.r().PlotSpectrum(1);
    s.r().DrawCursor();
    EXPECT_EQ(s.px(131, 1), kRed);
    EXPECT_EQ(s.px(131, 16), kRed);
    EXPECT_NE(s.px(131, 17), kRed);
    EXPECT_EQ(s.r().prevMarkY, 17);
}

TEST(RendererCursor, MarkersInTheOverlapColourOnlyForRealChannels)
{
    Scene s(259, 206);
    s.counts()[50] = 1000;
    s.r().PlotSpectrum(1);
    s.r().DrawMarker(50);
    EXPECT_EQ(s.px(53, 103), kAqua);
    EXPECT_EQ(s.px(53, 89), kAqua);
    s.r().DrawMarker(-1);
    s.r().DrawMarker(8192);
    EXPECT_EQ(s.px(2, 195), kBlack);
}

TEST(RendererSize, AResizeSkipsOnePlot)
{
    Scene s(259, 206);
    s.counts()[40] = 10;
    s.d().DisplayChanged = false;
    s.r().Resize(QSize(259, 206));
    EXPECT_TRUE(s.d().DisplayChanged);
    s.r().PlotSpectrum(1);
    EXPECT_EQ(s.px(43, 173), kBlack);
    EXPECT_FALSE(s.r().skipNextPlot);
    s.r().PlotSpectrum(1);
    EXPECT_EQ(s.px(43, 173), 0xFF00FF00);

    s.d().DisplayChanged = false;
    s.r().Resize(QSize(400, 300), /*closingConfirmed=*/true);
    EXPECT_FALSE(s.d().DisplayChanged);
    EXPECT_EQ(s.r().image().size(), QSize(400, 300));
    EXPECT_EQ(s.r().image().format(), QImage::Format_RGB32);
}

TEST(RendererColors, DarkColoursAndTheMemGroup)
{
    const QRgb dark[] = {cl::Black, cl::Maroon, cl::Red,    cl::Green, cl::Olive,
                         cl::Navy,  cl::Purple, cl::Teal,   cl::Gray,  cl::Blue};
    const QRgb light[] = {cl::Lime, cl::Yellow, cl::Silver, cl::Fuchsia, cl::Aqua, cl::White};
    for (QRgb c : dark)
        EXPECT_TRUE(IsDarkColor(QColor::fromRgb(c))) << std::hex << c;
    for (QRgb c : light)
        EXPECT_FALSE(IsDarkColor(QColor::fromRgb(c))) << std::hex << c;
    EXPECT_NE(QColor::fromRgb(cl::Gray), QColor(Qt::gray));

    Scene s(259, 206);
    s.d().CurSlot = 6; // MEM: background entry 6 -> white
    EXPECT_EQ(s.r().backgroundColor().rgb(), cl::White);
    s.d().Status[6].ColorIndex[6] = -3; // bounded into the table
    EXPECT_EQ(s.r().backgroundColor().rgb(), s.d().Colors[0].rgb());
    s.d().CurSlot = 42;
    EXPECT_EQ(kespa::DisplayedSlot(s.d()), 7);
}

TEST(RendererFullRedraw, StepsAndHooksInOrder)
{
    Scene s(259, 206);
    std::vector<std::string> calls;
    SpectrumRenderer::Hooks h;
    h.checkJobLock = [&] { calls.push_back("lock"); };
    h.setPanelColors = [&](const QColor&) { calls.push_back("panels"); };
    h.showRoiRange = [&] { calls.push_back("roirange"); };
    h.setDispColors = [&](const QColor&, bool dark) { calls.push_back(dark ? "colors:dark" : "colors:light"); };
    h.infoItem = [&](int n) { calls.push_back("item" + std::to_string(n)); };
    h.copyToPaintBox = [&] { calls.push_back("copy"); };
    h.deferredBitmapAction = [&] { calls.push_back("bitmap"); };
    h.updateBars = [&] { calls.push_back("bars"); };
    s.r().setHooks(h);
    s.d().Template.RefreshBeep = '1';
    mca::resetBeepCount();

    s.r().DrawSpectrum();
    const std::vector<std::string> first = {"lock",  "panels", "roirange", "colors:dark", "item0",
                                            "item4", "item7",  "item8",    "item9",       "item1",
                                            "item6", "item1",  "copy",     "bitmap"};
    EXPECT_EQ(calls, first);
    EXPECT_EQ(mca::beepCount(), 1);

    calls.clear();
    s.d().Connected = true;
    s.r().DrawSpectrum(); // geometry unchanged: no recompute; bars while connected
    const std::vector<std::string> second = {"lock", "item6", "item1", "copy", "bitmap", "bars"};
    EXPECT_EQ(calls, second);
    // The frame survives a redraw without a geometry change.
    EXPECT_EQ(s.px(0, 172), kRed);
}

TEST(RendererFullRedraw, TextsAndMarkersAreDrawn)
{
    Scene s(400, 206);
    s.d().Template.RightButtonMode = '1';
    s.counts()[100] = 1000;
    s.r().markers[1].entries[0] = {'1', 100};
    s.r().markers[1].entries[1] = {'0', 200};
    s.r().markers[0].entries[0] = {'1', 150};
    s.r().DrawSpectrum();
    s.r().DrawSpectrum();
    // Slot 1 uses marker set 1: a mark at channel 100 (x = trunc(100 x 397 / 256) + 3).
    const int x = int(100 * (397.0f / 256)) + 3;
    EXPECT_EQ(s.px(x, 95), kAqua);
    const int x150 = int(150 * (397.0f / 256)) + 3;
    EXPECT_NE(s.px(x150, 195), kAqua);

    // The full-scale text (white on black) near (10, 8) and the live-time line in yellow.
    auto contains = [&](QRect area, QRgb c) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int xx = area.left(); xx <= area.right(); ++xx)
                if (s.px(xx, y) == c)
                    return true;
        return false;
    };
    EXPECT_TRUE(contains(QRect(10, 8, 80, 12), cl::White));
    EXPECT_TRUE(contains(QRect(s.r().timesLeft(), 8, 100, 12), cl::Yellow));
    EXPECT_TRUE(contains(QRect(s.r().timesLeft(), 20, 100, 12), cl::White));
}

TEST(RendererJobLock, ServesPrintRequestsOnlyWhileConnectedAndRunning)
{
    kespa::TComData d;
    d.PrintRequest = 1;
    EXPECT_FALSE(kespa::TakeJobLockAction(d).apply);
    EXPECT_EQ(d.PrintRequest, 1);

    d.Connected = true;
    kespa::JobLockAction idle = kespa::TakeJobLockAction(d);
    EXPECT_TRUE(idle.apply);
    EXPECT_FALSE(idle.locked);
    EXPECT_EQ(idle.print, 0);

    d.JobRunning = 1;
    d.PrintRequest = 2;
    d.PrintRoi = -1;
    kespa::JobLockAction job = kespa::TakeJobLockAction(d);
    EXPECT_TRUE(job.locked);
    EXPECT_EQ(job.print, 2);
    EXPECT_EQ(job.printRoi, -1);
    EXPECT_EQ(d.PrintRequest, 0);
    EXPECT_EQ(kespa::TakeJobLockAction(d).print, 0);
}

TEST(RendererSize, DrawsIntoTheWindowsImageEvenWhenItIsReplaced)
{
    Scene s(259, 206);
    QImage target(100, 80, QImage::Format_RGB32);
    SpectrumRenderer r(s.d(), &target);
    r.Resize(QSize(259, 206));
    EXPECT_EQ(target.size(), QSize(259, 206));
    r.skipNextPlot = false;
    s.counts()[40] = 10;
    r.PlotSpectrum(1);
    EXPECT_EQ(target.pixel(43, 173), 0xFF00FF00);

    // Replaced behind the renderer's back (not through Resize): still drawn, clipped to the new size.
    target = QImage(60, 206, QImage::Format_RGB32);
    target.fill(kBlack);
    r.PlotSpectrum(1);
    EXPECT_EQ(target.pixel(43, 173), 0xFF00FF00);
    const QImage shown = target; // a copy the paint box holds keeps its pixels
    s.counts()[40] = 0;
    s.d().DisplayChanged = true; // the plot repaints the background first
    r.PlotSpectrum(1);
    EXPECT_EQ(target.pixel(43, 173), kBlack);
    EXPECT_EQ(shown.pixel(43, 173), 0xFF00FF00);
}

TEST(RendererSize, MinimumWindowSize)
{
    EXPECT_EQ(kespa::kMinFormWidth, 287);
    EXPECT_EQ(kespa::kMinFormHeight, 239);
}
