// The printed text reports drawn on a recording canvas and read back line by
// line: geometry, the count report's rows and page breaks, the ROI report and
// the MCA setup report.
#include "core/comdata.h"
#include "display/print_canvas.h"
#include "display/report_printer.h"
#include "platform/seams/clock.h"
#include "platform/seams/codepage.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using kespa::RecordingCanvas;
using kespa::ReportPrinter;

// Prints each report through a ReportPrinter onto a RecordingCanvas and compares the recorded text
// and line positions with literal expectations. The fixture fixes the clock and fills slot 1 with
// counts that reveal their channel, so a misplaced cell shows up as a wrong number. Channels 0 and
// 1 of the same slot hold the live and real time, which the report headers read. Each test changes
// the shared data first, calls SetPrinterFont to set the line geometry, and only then prints.
class ReportPrinterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock.setLocalNow(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 4)));
        cd.SetDefaults();
        // Every slot starts from the template's defaults, so this copy must come before the
        // changes to slot 1, which it would otherwise overwrite.
        for (int i = 0; i < 8; ++i)
            cd.Status[i] = cd.Template;
        kespa::SpcStatus& s = cd.Status[1];
        s.MeasMode = 1;
        s.PhaChannels = 1024;
        // The fourth element appears in no report: the printed date takes the first three values
        // and the time the last three, giving 2026/02/28 and 13, 04, 59.
        const short date[7] = {2026, 2, 28, 0, 13, 4, 59};
        std::memcpy(s.StartDate, date, sizeof date);
        mca::setFieldText(s.Comment, QStringLiteral("Co-60 check"));
        s.PresetTime = 600;
        // Channel 13 holds 1013, and so on. The two times overwrite channels 0 and 1 afterwards,
        // and 150 live out of 200 real gives the 25 % dead time expected in the headers.
        for (int c = 0; c < 1024; ++c)
            cd.Slots[1][std::size_t(c)] = 1000 + c;
        cd.Slots[1][0] = 150; // live
        cd.Slots[1][1] = 200; // real
    }

    // Lines of a page with trailing blanks cut.
    QStringList page(const RecordingCanvas& canvas, int n) const { return canvas.trimmedLines(n, 356); }

    // The report's cells of channels from..to of the spectrum above (1000 + channel).
    static QString cells(int from, int to)
    {
        // A cell is nine characters wide, a blank and eight digits' room, and the empty cell below
        // must keep the same width for the columns to line up.
        QString t;
        for (int c = from; c <= to; ++c)
            t += QString::asprintf(" %8d", 1000 + c);
        return t;
    }
    // An empty cell.
    const QString blank = QString(9, QLatin1Char(' '));

    // Declared before the scope that holds its address, so it is built first and destroyed last.
    mca::ManualClock clock;
    mca::ScopedClock scoped{&clock};
    kespa::TComData cd;
};

TEST_F(ReportPrinterTest, GeometryFollowsTheFontSizeAndThePage)
{
    // The font's pixel height is rounded but the line height is truncated. The lines on a page are
    // the page height over the line height, less 3: 6814 / 116 is 58, which leaves 55.
    struct Case {
        int pageHeight, dpi, lineHeight, linesPerPage;
    } cases[] = {
        {6814, 600, 116, 55}, // 10 pt = 83 pixels, x 1.4
        {1100, 100, 19, 54},  // 13.9 -> 14 pixels, x 1.4 = 19.6
        {50, 1, 1, 47},       // a font of no pixels still steps one pixel a line
    };
    for (const Case& c : cases) {
        RecordingCanvas canvas(c.pageHeight, c.dpi);
        ReportPrinter p(canvas);
        p.SetPrinterFont();
        EXPECT_EQ(p.PrnLineHeight, c.lineHeight) << c.dpi;
        EXPECT_EQ(p.PrnLinesPerPage, c.linesPerPage) << c.dpi;
        // The left margin stays at 356 pixels whatever the resolution.
        EXPECT_EQ(p.PrnLeft, 356);
        EXPECT_EQ(p.PrnLine, 1);
    }
}

TEST_F(ReportPrinterTest, SpacedTextPutsEveryCharacterInItsColumn)
{
    RecordingCanvas canvas(6814, 600, 47);
    ReportPrinter p(canvas);
    p.SetPrinterFont();
    p.PrintSpacedText(QStringLiteral("ab c"));
    ASSERT_EQ(canvas.texts().size(), 3u); // blanks draw nothing
    EXPECT_EQ(canvas.texts()[0].x, 356);
    EXPECT_EQ(canvas.texts()[1].x, 356 + 47);
    // The blank draws nothing but still takes a column, so the c at index 3 lands at 356 + 141 =
    // 497.
    EXPECT_EQ(canvas.texts()[2].x, 356 + 3 * 47);
    EXPECT_EQ(canvas.texts()[2].y, 116);
}

TEST_F(ReportPrinterTest, CountReportFromChannel13To37)
{
    // Channel 2 lies outside 13 to 37, so this negative count must leave the expected rows
    // untouched.
    cd.Slots[1][2] = -5;
    RecordingCanvas canvas;
    ReportPrinter p(canvas);
    p.SetPrinterFont();
    kespa::PrintCountReport(p, cd, 1, 13, 37, QStringLiteral("/data/run7.dat"));
    ASSERT_EQ(canvas.pages(), 1);
    const QStringList l = page(canvas, 0);
    const QStringList expected = {
        "[ SPECTRUM DATA ]    Report  2026/03/07 09:05:04  MCA# 1",
        "Data File : /data/run7.dat",
        "Comment   : Co-60 check",
        "Date      : 2026/02/28 13-04-59",
        "Live Time= 150       Real Time= 200       Preset time= 600       Dead Time= 25  (%)",
        "Spectrum Data:    Lch = 13      Hch = 37",
        " Ch  -   0  - -   1  - -   2  - -   3  - -   4  - -   5  - -   6  - -   7  - -   8  - -   9  -",
        "  10" + blank + blank + blank + cells(13, 19),
        "  20" + cells(20, 29),
        "  30" + cells(30, 37),
    };
    EXPECT_EQ(l, expected);
    // Lines 1 to 5, an empty line, then one line each.
    const std::vector<int> ys = canvas.lineYs(0);
    // The skipped 7 * 116 is the empty line, which draws no text and so records no position.
    const std::vector<int> want = {2 * 116, 3 * 116, 4 * 116, 5 * 116, 6 * 116, 8 * 116, 9 * 116,
                                   10 * 116, 11 * 116, 12 * 116};
    EXPECT_EQ(ys, want);
}

TEST_F(ReportPrinterTest, CountReportBreaksPagesWithTheirHeader)
{
    struct Case {
        int pageHeight;
        int first, last;
        int pages;
        int rowsOnFirstPage;
    } cases[] = {
        // 55 lines a page: the header ends at line 10, rows from 10 to 54.
        {6814, 0, 1023, 3, 45},
        // Exactly the first page's rows: no empty page after them.
        {6814, 0, 449, 1, 45},
        // 5 lines a page, fewer than the header: a header and one row a page.
        {8 * 116, 0, 39, 4, 1},
    };
    // Channels 0 to 1023 make 103 rows, split 45, 45 and 13 over three pages. Channels 0 to 39
    // make four rows, and with room for only one on each short page they take four pages.
    for (const Case& c : cases) {
        RecordingCanvas canvas(c.pageHeight);
        ReportPrinter p(canvas);
        p.SetPrinterFont();
        kespa::PrintCountReport(p, cd, 1, c.first, c.last, QString());
        ASSERT_EQ(canvas.pages(), c.pages) << c.pageHeight << " " << c.last;
        int rows = 0;
        for (int pg = 0; pg < canvas.pages(); ++pg) {
            const QStringList l = page(canvas, pg);
            // Seven header lines and at least one row, so a page holding only a header fails here.
            ASSERT_GE(l.size(), 8) << pg;
            EXPECT_TRUE(l[0].startsWith(QLatin1String("[ SPECTRUM DATA ]"))) << pg;
            EXPECT_TRUE(l[6].startsWith(QLatin1String(" Ch  -   0"))) << pg;
            if (pg == 0)
                EXPECT_EQ(l.size() - 7, c.rowsOnFirstPage);
            rows += int(l.size()) - 7;
            if (c.rowsOnFirstPage > 1) // a page shorter than the header overflows
                for (int y : canvas.lineYs(pg))
                    EXPECT_LT(y + 116, c.pageHeight) << "a line below the page";
        }
        // This count holds because the ranges start on a multiple of ten. Channels 19 to 20 would
        // touch two rows, yet the formula would give 1.
        EXPECT_EQ(rows, (c.last - c.first) / 10 + 1);
    }
}

TEST_F(ReportPrinterTest, RoiReportRowsSpanTheRoiDecades)
{
    kespa::SpcStatus& s = cd.Status[1];
    s.RoiLow[3] = 95;
    s.RoiHigh[3] = 112;
    s.RoiLow[4] = 0; // unset: skipped
    s.RoiHigh[4] = 40;
    s.RoiLow[7] = 200;
    s.RoiHigh[7] = 209;
    // Differs from the 600 in slot 1's status on purpose: the ROI report must print the template's
    // preset time, unlike the count report.
    cd.Template.PresetTime = 900;
    RecordingCanvas canvas;
    ReportPrinter p(canvas);
    p.SetPrinterFont();
    std::vector<int> asked;
    // The callback returns the net area and hands back the gross through its reference. Both are
    // printed truncated, 12345.9 as 12345 and 678.7 as 678.
    kespa::PrintRoiReport(p, cd, 1, 1, 99, [&](int r, float& gross) {
        asked.push_back(r);
        gross = 12345.9f;
        return 678.7f;
    });
    // Areas are asked for once per set ROI, in rising order. ROI 4 is passed over although its
    // high channel is set, because its low channel is 0.
    EXPECT_EQ(asked, (std::vector<int>{3, 7}));
    const QStringList l = page(canvas, 0);
    const QString heading =
        " Ch  -   0  - -   1  - -   2  - -   3  - -   4  - -   5  - -   6  - -   7  - -   8  - -   9  -";
    const QStringList expected = {
        "MCA# 1 ROI Data  Measure Start:  2026/02/28 13:04:59",
        "Preset time:     900",
        "Live time:     150    Real time:     200    Dead time: 25(%)",
        "ROI No. 3    Lch:  95    Hch: 112    Gross:   12345    Net:     678",
        heading,
        "  90" + blank.repeated(5) + cells(95, 99),
        " 100" + cells(100, 109),
        " 110" + cells(110, 112),
        "ROI No. 7    Lch: 200    Hch: 209    Gross:   12345    Net:     678",
        heading,
        " 200" + cells(200, 209),
    };
    EXPECT_EQ(l, expected);
}

TEST_F(ReportPrinterTest, RoiReportBreaksInsideARoiWithHeaderAndRoiLineAgain)
{
    kespa::SpcStatus& s = cd.Status[1];
    s.RoiLow[1] = 10;
    s.RoiHigh[1] = 309; // 30 rows
    RecordingCanvas canvas(20 * 116); // 17 lines a page
    ReportPrinter p(canvas);
    p.SetPrinterFont();
    // The report must also work without an area callback.
    kespa::PrintRoiReport(p, cd, 1, 1, 1, nullptr);
    // Three header lines, the ROI line and the column heading leave at most 12 of the 17 lines for
    // rows, so 30 rows need three pages or more.
    ASSERT_GE(canvas.pages(), 3);
    int rows = 0;
    for (int pg = 0; pg < canvas.pages(); ++pg) {
        const QStringList l = page(canvas, pg);
        ASSERT_GE(l.size(), 6);
        EXPECT_TRUE(l[0].startsWith(QLatin1String("MCA# 1 ROI Data")));
        EXPECT_TRUE(l[3].startsWith(QLatin1String("ROI No. 1")));
        rows += int(l.size()) - 5;
        for (int y : canvas.lineYs(pg))
            EXPECT_LT(y + 116, 20 * 116);
    }
    EXPECT_EQ(rows, 30);
}

TEST_F(ReportPrinterTest, McaSetupReportNamesModeAndUnitsFromTheirTables)
{
    // The port text chooses the label: a COM name prints as an I/O address, a dotted number as an
    // IP address. Modes 1 and 2 print their own settings, while mode 3 and the unknown 7 stop
    // after the mode line.
    struct Case {
        int mode, phaUnit, mcsUnit, mcsMode;
        const char* port;
        QStringList lines;
    } cases[] = {
        {1, 2, 0, 0, "COM1",
         {"[ MCA Setup Information ]    Report  2026/03/07 09:05:04", "MCA No.               = # 1",
          "I/O Address          = COM1", "MCA Acquire         =Stop", "MCA Mode            = PHA",
          "PHA Setup Mode    = Live Time", "PHA Memory Size  = 1024", "PHA Time Unit      = 100sec",
          "PHA Preset Time   = 600"}},
        {2, 0, 6, 1, "192.168.0.7",
         {"[ MCA Setup Information ]    Report  2026/03/07 09:05:04", "MCA No.               = # 1",
          "IP Address           = 192.168.0.7", "MCA Acquire         =Stop", "MCA Mode          = MCA",
          "MCS Mode          = MCSR", "MCS Memory Size   = 2048", "MCS Time Unit     = 10sec",
          "MCS Dwell Time    = 7", "MCS Preset Sweep  = 40"}},
        {2, 0, -1, 0, "COM2",
         {"[ MCA Setup Information ]    Report  2026/03/07 09:05:04", "MCA No.               = # 1",
          "I/O Address          = COM2", "MCA Acquire         =Stop", "MCA Mode          = MCA",
          "MCS Mode          = MCSS", "MCS Memory Size   = 2048", QString::fromUtf8("MCS Time Unit     = 1\u03bcs"),
          "MCS Dwell Time    = 7", "MCS Preset Sweep  = 40"}},
        // Units outside their tables print no name.
        {1, 9, 0, 0, "COM1",
         {"[ MCA Setup Information ]    Report  2026/03/07 09:05:04", "MCA No.               = # 1",
          "I/O Address          = COM1", "MCA Acquire         =Stop", "MCA Mode            = PHA",
          "PHA Setup Mode    = Live Time", "PHA Memory Size  = 1024", "PHA Time Unit      =",
          "PHA Preset Time   = 600"}},
        {3, 0, 0, 0, "COM1",
         {"[ MCA Setup Information ]    Report  2026/03/07 09:05:04", "MCA No.               = # 1",
          "I/O Address          = COM1", "MCA Acquire         =Stop", "MCA Mode          = ROIMCS"}},
        {7, 0, 0, 0, "COM1",
         {"[ MCA Setup Information ]    Report  2026/03/07 09:05:04", "MCA No.               = # 1",
          "I/O Address          = COM1", "MCA Acquire         =Stop", "MCA Mode          = ???"}},
    };
    for (const Case& c : cases) {
        // All cases write to the same slot, so each round sets every field that varies between
        // them. The PHA memory size and preset time still come from SetUp.
        kespa::SpcStatus& s = cd.Status[1];
        s.MeasMode = int16_t(c.mode);
        s.PhaTimeUnit = int16_t(c.phaUnit);
        s.McsTimeUnit = int16_t(c.mcsUnit);
        s.McsMode = int16_t(c.mcsMode);
        s.StopMode = 1;
        s.AcqState = 0;
        s.McsChannels = 2048;
        s.DwellTime = 7;
        s.PresetSweeps = 40;
        mca::setFieldText(s.PortCode, QString::fromLatin1(c.port));
        RecordingCanvas canvas;
        ReportPrinter p(canvas);
        p.SetPrinterFont();
        kespa::PrintMcaSetup(p, cd, 1);
        EXPECT_EQ(page(canvas, 0), c.lines) << c.mode << " " << c.port;
        // The title on line 2, the rest from line 4 on.
        EXPECT_EQ(canvas.lineYs(0).front(), 2 * 116);
        EXPECT_EQ(canvas.lineYs(0)[1], 4 * 116);
    }
    cd.Status[1].AcqState = 1;
    RecordingCanvas canvas;
    ReportPrinter p(canvas);
    p.SetPrinterFont();
    // Slot 6 prints a bare Mem, without the number sign that slot 1 gets.
    kespa::PrintMcaSetup(p, cd, 6);
    EXPECT_EQ(page(canvas, 0)[1], QStringLiteral("MCA No.               = Mem"));
}

TEST_F(ReportPrinterTest, DeadTimeAndLabels)
{
    cd.Slots[1][0] = 1'000'000'000;
    // The difference of 1,000,000,000 times 100 is 100,000,000,000, so the percentage needs wider
    // arithmetic to come out at 50.
    cd.Slots[1][1] = 2'000'000'000; // x 100 overflows 32 bits
    EXPECT_EQ(kespa::ReportDeadTime(cd, 1), 50);
    // A real time of 0 must give 0 % rather than a division by zero, even with a live time still
    // set.
    cd.Slots[1][1] = 0;
    EXPECT_EQ(kespa::ReportDeadTime(cd, 1), 0);
    EXPECT_EQ(kespa::ReportSlotLabel(0), QStringLiteral("FDD"));
    EXPECT_EQ(kespa::ReportSlotLabel(5), QStringLiteral("Calc"));
    EXPECT_EQ(kespa::ReportSlotLabel(6), QStringLiteral("Mem"));
    EXPECT_EQ(kespa::ReportSlotLabel(1), QStringLiteral("MCA# 1"));
    // The setup report's label leaves out the MCA prefix, because its line already begins with MCA
    // No.
    EXPECT_EQ(kespa::SetupSlotLabel(7), QStringLiteral("# 7"));
}

} // namespace
