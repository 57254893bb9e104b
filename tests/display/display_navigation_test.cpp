// The navigation rules on a slot's display state, without a window.
#include "display/display_navigation.h"

#include "core/comdata.h"
#include "core/comdata_tables.h"

#include <gtest/gtest.h>
#include <vector>

using namespace kespa;

namespace {

// The full-scale table the station's data module fills its ScaleTable with.
const double* table()
{
    // The table is static, so the returned pointer stays valid between tests and the filling
    // happens once.
    static double t[35];
    static bool filled = false;
    if (!filled) {
        mca::defaults::fillScaleTable(t);
        filled = true;
    }
    return t;
}

// Linear mode and a scroll step of 5 are the common start; tests that need something else
// overwrite the fields afterwards.
DispParams window(int start, int count, int cursor)
{
    DispParams p;
    p.StartCh = start;
    p.ChCount = count;
    p.CursorCh = cursor;
    p.Linear = 1;
    p.ScrollStep = 5;
    return p;
}

TEST(DisplayNavigation, ScaleTableEndsAreFiftyAndTwentyMillion)
{
    // The data module's own table: the linear full scales 17..34 run from 50
    // to 20000000 counts in the 1-2-5 series, and the entries below 17 go on
    // down the same series to 0.0001.
    kespa::TComData d;
    d.SetDefaults();
    EXPECT_EQ(d.ScaleTable[17], 50);
    EXPECT_EQ(d.ScaleTable[34], 2e7);
    EXPECT_DOUBLE_EQ(d.ScaleTable[0], 0.0001);
    // The ratios repeat every three entries, so index 0 must be a 1 of the series: 0.0001, 0.0002,
    // 0.0005, 0.001. That puts 10 at index 15 and 50 at index 17.
    const double steps[3] = {2.0, 2.5, 2.0}; // 1 -> 2 -> 5 -> 10
    for (int i = 1; i < 35; ++i)
        EXPECT_NEAR(d.ScaleTable[i] / d.ScaleTable[i - 1], steps[(i - 1) % 3], 1e-9) << i;
    // The exact comparison ties the helper's table to the data module's, so the scale tests below
    // work on the same numbers.
    for (int i = 0; i < 35; ++i)
        EXPECT_EQ(table()[i], d.ScaleTable[i]) << i;
}

TEST(DisplayNavigation, ZoomAndCursorMovesGiveTheirWindows)
{
    enum Op { In, Out, Left, Right };
    // A new window is centred on the cursor and then held between 0 and max - count. Expanding at
    // 1000 gives 1000 - 1024 = -24, held at 0; compressing at 2500 gives 2500 - 1024 = 1476. A
    // cursor move inside the window leaves the start alone. The zoom rows do not use arg, and the
    // left rows do not use max.
    struct Case {
        const char* what;
        Op op;
        int start, count, cursor, max, arg;
        int outStart, outCount, outCursor;
    } cases[] = {
        {"expand halves and centres", In, 0, 4096, 1000, 4096, 0, 0, 2048, 1000},
        {"expand with the cursor at 10 keeps start 0", In, 0, 4096, 10, 4096, 0, 0, 2048, 10},
        {"expand at the last channel ends there", In, 0, 4096, 4095, 4096, 0, 2048, 2048, 4095},
        {"expand stops at 64", In, 100, 64, 130, 4096, 0, 98, 64, 130},
        {"compress doubles", Out, 2048, 1024, 2500, 4096, 0, 1476, 2048, 2500},
        {"compress stops at the slot's count", Out, 0, 4096, 100, 4096, 0, 0, 4096, 100},
        {"compress of a narrow slot", Out, 0, 1024, 512, 1024, 0, 0, 1024, 512},
        {"left inside the window", Left, 100, 200, 150, 4096, 120, 100, 200, 120},
        {"left out of the window centres", Left, 100, 200, 150, 4096, 50, 0, 200, 50},
        {"left below 0 stops at 0", Left, 0, 200, 0, 4096, -1, 0, 200, 0},
        {"right inside the window", Right, 100, 200, 150, 4096, 299, 100, 200, 299},
        {"right out of the window centres", Right, 100, 200, 150, 4096, 400, 300, 200, 400},
        {"right onto the last channel ends the window there", Right, 3800, 200, 3999, 4096, 4095, 3896, 200, 4095},
        {"right beyond the last channel stops on it", Right, 3896, 200, 4095, 4096, 4096, 3896, 200, 4095},
        {"right beyond 8192", Right, 0, 8192, 100, 8192, 9000, 0, 8192, 8191},
    };
    for (const Case& c : cases) {
        DispParams p = window(c.start, c.count, c.cursor);
        switch (c.op) {
        case In: ZoomIn(p, c.max); break;
        case Out: ZoomOut(p, c.max); break;
        case Left: MoveCursorLeftTo(p, c.arg); break;
        case Right: MoveCursorRightTo(p, c.arg, c.max); break;
        }
        EXPECT_EQ(p.StartCh, c.outStart) << c.what;
        EXPECT_EQ(p.ChCount, c.outCount) << c.what;
        EXPECT_EQ(p.CursorCh, c.outCursor) << c.what;
    }
}

TEST(DisplayNavigation, RepeatedZoomRunsFrom4096To64AndBack)
{
    DispParams p = window(0, 4096, 2000);
    std::vector<int> widths;
    // Six halvings take 4096 to 64, and the last two calls must change nothing.
    for (int i = 0; i < 8; ++i) {
        ZoomIn(p, 4096);
        widths.push_back(p.ChCount);
    }
    EXPECT_EQ(widths, (std::vector<int>{2048, 1024, 512, 256, 128, 64, 64, 64}));
    // Six doublings return to 4096 and two more stay there. The start is 0 again because a
    // full-width window has no other place.
    for (int i = 0; i < 8; ++i)
        ZoomOut(p, 4096);
    EXPECT_EQ(p.ChCount, 4096);
    EXPECT_EQ(p.StartCh, 0);
}

TEST(DisplayNavigation, MouseXMapsToAChannelInsideThePaintBox)
{
    // The channel is start + x * count / (width - 3), for x from 0 to width - 3. With width 515, x
    // = 256 gives 1000 + 256 * 1024 / 512 = 1512. Widths of 3 or less leave nothing to divide by
    // and give no channel, while width 4 still maps x = 0.
    const DispParams p = window(1000, 1024, 0);
    struct Case {
        int x, width;
        std::optional<int> ch;
    } cases[] = {
        {0, 515, 1000},   {256, 515, 1512}, {512, 515, 2024}, {513, 515, std::nullopt},
        {-1, 515, std::nullopt}, {1, 3, std::nullopt}, {0, 2, std::nullopt}, {0, 4, 1000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChannelAtX(p, c.x, c.width, 8192), c.ch) << c.x << " of " << c.width;
    // The last channel bounds the mapping.
    EXPECT_EQ(ChannelAtX(window(0, 4096, 0), 512, 515, 1024), 1023);
}

TEST(DisplayNavigation, CursorStepSidesAndEdges)
{
    const DispParams p = window(0, 1000, 500); // cursor line at x = 500 in a 1002-pixel box
    EXPECT_EQ(CursorStepAt(p, 300, 1002), CursorStep::Left);
    EXPECT_EQ(CursorStepAt(p, 700, 1002), CursorStep::Right);
    EXPECT_EQ(CursorStepAt(p, 500, 1002), CursorStep::None);
    // Within 5 pixels of an edge the edge decides, whichever side the line is.
    EXPECT_EQ(CursorStepAt(window(0, 1000, 0), 3, 1002), CursorStep::Left);
    // The click is on the cursor line itself, which would give None away from an edge; near the
    // right edge it still steps right.
    EXPECT_EQ(CursorStepAt(window(0, 1000, 999), 999, 1002), CursorStep::Right);
    // An empty window has no cursor position to compare with, so no step results.
    EXPECT_EQ(CursorStepAt(window(0, 0, 0), 100, 1002), CursorStep::None);
}

TEST(DisplayNavigation, ScaleStepsStopAtTheirLimits)
{
    // Finer lowers the index or the decades, coarser raises them, within 17 to 34 and 1 to 11.
    // FullScale then holds the table's count in linear mode but the number of decades in
    // logarithmic mode. The value of the other mode must stay as it was.
    struct Case {
        const char* what;
        bool linear, finer;
        int linIndex, decades;
        int outIndex, outDecades, outFullScale;
    } cases[] = {
        {"up at 50 counts", true, true, 17, 6, 17, 6, 50},
        {"up from 100", true, true, 18, 6, 17, 6, 50},
        {"down at 20000000", true, false, 34, 6, 34, 6, 20000000},
        {"down from 1000", true, false, 21, 6, 22, 6, 2000},
        {"up at 1 decade", false, true, 20, 1, 20, 1, 1},
        {"down at 11 decades", false, false, 20, 11, 20, 11, 11},
        {"down from 6 decades", false, false, 20, 6, 20, 7, 7},
    };
    for (const Case& c : cases) {
        DispParams p = window(0, 4096, 0);
        p.Linear = c.linear ? 1 : 0;
        // AutoScale starts at 1 so that its clearing is visible; a step clears it even when the
        // scale is already at its limit.
        ScaleState s{c.linIndex, int16_t(c.decades), 1};
        if (c.finer)
            ScaleFiner(p, s, table());
        else
            ScaleCoarser(p, s, table());
        EXPECT_EQ(s.linIndex, c.outIndex) << c.what;
        EXPECT_EQ(s.logDecades, c.outDecades) << c.what;
        EXPECT_EQ(s.autoScale, 0) << c.what;
        EXPECT_EQ(p.FullScale, c.outFullScale) << c.what;
    }
}

TEST(DisplayNavigation, ScaleKeysStepWithinTheirLimitsFromAnyStoredValue)
{
    // The arguments are the stored value, linear or not, and finer or not. The result is limited
    // after the step, so 40 becomes 39 and then 34.
    EXPECT_EQ(ScaleKeyStep(20, true, true), 19);
    EXPECT_EQ(ScaleKeyStep(20, true, false), 21);
    EXPECT_EQ(ScaleKeyStep(17, true, true), 17);
    EXPECT_EQ(ScaleKeyStep(34, true, false), 34);
    EXPECT_EQ(ScaleKeyStep(40, true, true), 34) << "a stored index past the table comes back to its end";
    EXPECT_EQ(ScaleKeyStep(6, false, true), 5);
    EXPECT_EQ(ScaleKeyStep(1, false, true), 1);
    EXPECT_EQ(ScaleKeyStep(11, false, false), 11);
    EXPECT_EQ(ScaleKeyStep(0, false, false), 1);
}

TEST(DisplayNavigation, CursorKeysAreCommaPointAndTheAngleBrackets)
{
    // The sign is the direction and the size the number of channels: the plain keys move by one,
    // the angle brackets by eight. Other keys give 0.
    EXPECT_EQ(CursorKeyStep(u','), -1);
    EXPECT_EQ(CursorKeyStep(u'.'), 1);
    EXPECT_EQ(CursorKeyStep(u'<'), -8);
    EXPECT_EQ(CursorKeyStep(u'>'), 8);
    EXPECT_EQ(CursorKeyStep(u'o'), 0);
    EXPECT_EQ(CursorKeyStep(u'm'), 0);
}

TEST(DisplayNavigation, LogLinearPicksTheFullScaleAboveTheHighestCountInView)
{
    // Static storage starts at zero and keeps 32 KB off the stack.
    static int32_t counts[8192] = {};
    counts[0] = 900000; // live time in PHA
    counts[1] = 950000; // real time
    counts[300] = 73;
    counts[5000] = 120000; // outside the window
    DispParams p = window(0, 4096, 0);
    p.Linear = 0;
    // A non-zero offset is needed to see that switching to linear resets it.
    p.VertOffset = 40;
    ScaleState s{20, 3, 0};
    // The flag true means PHA, where channels 0 and 1 hold times and are left out of the search.
    // The peak in view is then 73, since channel 5000 lies beyond the window.
    ToggleLogLinear(p, s, counts, true, table());
    EXPECT_EQ(p.Linear, 1);
    EXPECT_EQ(s.autoScale, 1);
    EXPECT_EQ(s.linIndex, 18); // 100 > 73
    EXPECT_EQ(p.FullScale, 100);
    EXPECT_EQ(p.VertOffset, 0);
    // In MCS channels 0 and 1 are counts like any other.
    p.Linear = 0;
    // Now 950000 in channel 1 counts as the peak, and the next full scale above it is 1000000.
    ToggleLogLinear(p, s, counts, false, table());
    EXPECT_EQ(p.FullScale, 1000000);
    // Back to logarithmic: always six decades, AutoScale off.
    ToggleLogLinear(p, s, counts, true, table());
    EXPECT_EQ(p.Linear, 0);
    EXPECT_EQ(s.logDecades, 6);
    EXPECT_EQ(s.autoScale, 0);
    // The boundaries of the 1-2-5 steps, and counts beyond the table.
    struct Case {
        int32_t peak;
        int index;
    } steps[] = {{0, 17}, {49, 17}, {50, 18}, {99, 18}, {100, 19}, {19999999, 34}, {2000000000, 34}};
    for (const Case& c : steps) {
        counts[300] = c.peak;
        // The window starts at channel 2, so channel 300 holds the only non-zero count in view.
        // The full scale must exceed the peak, not equal it: 49 stays at 50, while 50 moves on to
        // 100. A peak beyond the table takes the last entry.
        DispParams q = window(2, 1000, 0);
        ScaleState t{17, 6, 0};
        AutoLogScale(q, t, counts, true, table());
        EXPECT_EQ(t.linIndex, c.index) << c.peak;
    }
    // The arguments after the counts are a first channel and a length, and the result is an
    // absolute channel, not an offset from 290.
    EXPECT_EQ(PeakChannel(counts, 290, 20), 300);
}

TEST(DisplayNavigation, ScrollRangeSplitsTheFullScaleIntoFifths)
{
    DispParams p = window(0, 4096, 0);
    // One step is FullScale / ScrollStep = 1000 / 5 = 200 counts, and the range has 5000 / 200 =
    // 25 steps.
    p.FullScale = 1000;
    p.FullScaleReal = 5000;
    p.VertOffset = 650;
    // The call also rewrites VertOffset in p, so p must be looked at afterwards.
    ScrollRange r = ScrollRangeOf(p);
    EXPECT_EQ(r.maximum, 25);
    EXPECT_EQ(r.countsPerStep, 200);
    EXPECT_EQ(r.pageStep, 5);
    EXPECT_EQ(p.VertOffset, 600); // rounded down to a multiple of 200
    // The scroll bar runs upside down: position 0 is the highest offset. An offset of 600 is three
    // steps up from the bottom, so 25 - 3 = 22.
    EXPECT_EQ(r.position, 22);
    // The way back multiplies the steps left below the position: (25 - 0) * 200 = 5000, and none
    // remain at 25.
    EXPECT_EQ(OffsetAtScrollPosition(p, r.maximum, 0), 5000);
    EXPECT_EQ(OffsetAtScrollPosition(p, r.maximum, 25), 0);
    // An offset above the range is held at its top.
    p.VertOffset = 99999;
    EXPECT_EQ(ScrollRangeOf(p).position, 0);
    EXPECT_EQ(p.VertOffset, 5000);
    // A full scale below the scroll step divides by nothing.
    p.FullScale = 3;
    // 3 / 5 is 0 in whole numbers, so the step is raised to one count and the maximum becomes 3 /
    // 1 = 3.
    p.FullScaleReal = 3;
    p.VertOffset = 2;
    r = ScrollRangeOf(p);
    EXPECT_EQ(r.countsPerStep, 1);
    EXPECT_EQ(r.maximum, 3);
    // At most 32000 positions.
    p.FullScale = 5;
    // With one count per step the range would need 20000000 positions, which the limit cuts to
    // 32000.
    p.FullScaleReal = 2e7f;
    EXPECT_EQ(ScrollRangeOf(p).maximum, 32000);
}

} // namespace
