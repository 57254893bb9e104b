// The ROI trend result text, its reader, and the names of result and slice files.

#include "automation/trend_files.h"
#include "core/file_extension.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kespa;

namespace {

// Shared input for the writer and reader tests. ROI numbers leave a gap (1, 2, 5), so a mix-up
// between ROI number and position in the list shows up. Header arrays are indexed by ROI number
// from 1, while At takes a curve from 0 and then a slice.
TrendSet threeRois()
{
    TrendSet s;
    TrendStatus& h = s.Header;
    h.StartDate[0] = 2005;
    h.StartDate[1] = 3;
    h.StartDate[2] = 7;
    // Element 3 of StartDate is skipped because the Start line prints only elements 0 to 2 as the
    // date and 4 to 6 as the time.
    h.StartDate[4] = 9;
    h.StartDate[5] = 5;
    h.StartDate[6] = 4;
    h.Preset = 10;
    h.SliceCount = 2;
    h.RoiMode = 0;
    const int rois[3][3] = {{1, 100, 140}, {2, 200, 260}, {5, 1300, 1350}};
    for (const auto& r : rois) {
        h.RoiLow[r[0]] = uint16_t(r[1]);
        h.RoiHigh[r[0]] = uint16_t(r[2]);
    }
    h.RoiLow[3] = 50; // ROI 3 with high channel 0: not measured
    s.At(0, 0) = 1520;
    s.At(1, 0) = -3;
    // The writer takes a ROI's values from the curve one below its number, so ROI 5 is stored in
    // curve 4.
    s.At(4, 0) = 88;
    s.At(0, 1) = 7;
    return s;
}

} // namespace

TEST(TrendResultText, HeadSliceLinesAndWholeText)
{
    const TrendSet s = threeRois();
    // ROI numbers are padded to two digits and channels to four in the ROI lines, but the No. line
    // lists plain numbers. ROI 3 appears in neither.
    EXPECT_EQ(TrendResultHead(s.Header), QByteArray("ROIMCS DATA\n"
                                                    "Start:2005/03/07 09:05:04\n"
                                                    "Preset:10 , Measure of number:2 , Data mode:NET\n"
                                                    "<ROI>\n"
                                                    "01,0100 - 0140\n"
                                                    "02,0200 - 0260\n"
                                                    "05,1300 - 1350\n"
                                                    "No.,1,2,5\n"));
    // Values follow the order of the No. line, here curves 0, 1 and 4. The line comes without its
    // line break, which TrendResultText adds.
    EXPECT_EQ(TrendSliceLine(s, 0), QByteArray("0000,1520,-3,88"));
    EXPECT_EQ(TrendSliceLine(s, 1), QByteArray("0001,7,0,0"));
    TrendSet gross = s;
    gross.Header.RoiMode = 1;
    EXPECT_TRUE(TrendResultText(gross).contains("Data mode:GROSS\n"));
    EXPECT_TRUE(TrendResultText(s).endsWith("No.,1,2,5\n0000,1520,-3,88\n0001,7,0,0\n"));
}

TEST(TrendResultReader, ReadsBackWhatTheWriterWrote)
{
    const TrendSet s = threeRois();
    TrendSet mem;
    // On success the reader returns the number of ROIs it took from the text, not the number of
    // slices.
    ASSERT_EQ(ParseTrendResult(TrendResultText(s), mem), 3);
    EXPECT_EQ(mem.Header.StartDate[0], 2005);
    EXPECT_EQ(mem.Header.StartDate[4], 9);
    EXPECT_EQ(mem.Header.StartDate[6], 4);
    EXPECT_EQ(mem.Header.Preset, 10);
    EXPECT_EQ(mem.Header.SliceCount, 2);
    EXPECT_EQ(mem.Header.RoiMode, 0);
    // The text holds no axis, so the reader sets one itself: 2 slices give 64 here.
    EXPECT_EQ(mem.Header.SliceAxis, 64);
    // ROIs are numbered by their order in the file: ROI 5 becomes entry 3.
    EXPECT_EQ(mem.Header.RoiLow[3], 1300);
    EXPECT_EQ(mem.Header.RoiHigh[3], 1350);
    EXPECT_EQ(mem.At(0, 0), 1520);
    EXPECT_EQ(mem.At(1, 0), -3);
    // Curves are packed like the ROI entries: the 88 written from curve 4 comes back in curve 2.
    EXPECT_EQ(mem.At(2, 0), 88);
    EXPECT_EQ(mem.At(0, 1), 7);
    for (int c = 0; c < 16; ++c) {
        // Flags are indexed by curve from 0, so three ROIs set flags 0 to 2 and leave the other
        // thirteen at 0.
        EXPECT_EQ(mem.HasData[c], c < 3 ? 1 : 0) << c;
        EXPECT_EQ(mem.Shown[c], c < 3 ? 1 : 0) << c;
    }
}

TEST(TrendResultReader, HandMadeFileForRoisTwoAndFive)
{
    // Lines end in CR LF here, while the writer uses LF alone; the reader has to accept both.
    const QByteArray text = "ROIMCS DATA\r\n"
                            "Start:2006/11/30 23:59:58\r\n"
                            "Preset:60 , Measure of number:3 , Data mode:GROSS\r\n"
                            "<ROI>\r\n"
                            "02,0200 - 0260\r\n"
                            "05,1300 - 1350\r\n"
                            "No.,2,5\r\n"
                            "0000,10,20\r\n"
                            "0001,11,21\r\n"
                            "0002,12,22\r\n";
    TrendSet mem;
    mem.HasData[7] = 1;
    ASSERT_EQ(ParseTrendResult(text, mem), 2);
    EXPECT_EQ(mem.Header.RoiMode, 1);
    EXPECT_EQ(mem.Header.Preset, 60);
    EXPECT_EQ(mem.Header.StartDate[1], 11);
    EXPECT_EQ(mem.Header.RoiLow[1], 200);
    EXPECT_EQ(mem.Header.RoiHigh[1], 260);
    EXPECT_EQ(mem.Header.RoiLow[2], 1300);
    EXPECT_EQ(mem.At(1, 2), 22);
    EXPECT_EQ(mem.HasData[0] + mem.HasData[1], 2);
    EXPECT_EQ(mem.HasData[7], 0); // the flags are cleared first
}

TEST(TrendResultReader, TheSetsRoisAreTheFilesOnlyAndItWritesBackAsRead)
{
    // A MEM set that held the station's ROIs 1, 2 and 5 reads a one-ROI file:
    // only that ROI is left, and the set writes back the file it read.
    const QByteArray text = "ROIMCS DATA\nStart:2006/01/02 03:04:05\n"
                            "Preset:60 , Measure of number:2 , Data mode:NET\n<ROI>\n"
                            "01,0200 - 0260\nNo.,1\n0000,10\n0001,11\n";
    TrendSet mem;
    // ROI 40 lies beyond the 16 curves a file can fill, so clearing only the first 16 entries
    // would leave it behind.
    for (const int roi : {1, 2, 5, 40}) {
        mem.Header.RoiLow[roi] = uint16_t(100 * roi);
        mem.Header.RoiHigh[roi] = uint16_t(100 * roi + 50);
        mem.Header.RoiColor[roi] = 3;
    }
    ASSERT_EQ(ParseTrendResult(text, mem), 1);
    EXPECT_EQ(mem.Header.RoiHigh[1], 260);
    for (int roi = 2; roi < mca::kRoiCount; ++roi)
        EXPECT_EQ(mem.Header.RoiHigh[roi] | mem.Header.RoiLow[roi], 0) << roi;
    EXPECT_EQ(mem.Header.RoiColor[2], 3) << "colours stay";
    // Byte equality holds because the file's only ROI is number 1 and its lines end in LF. A lone
    // ROI 5 would be written back as 01.
    EXPECT_EQ(TrendResultText(mem), text);
}

TEST(TrendResultReader, StaysInsideCurvesSlicesAndLines)
{
    // 18 ROI lines (two more than curves), a short data line, a long line,
    // more data lines than the table has slices.
    QByteArray text = "ROIMCS DATA\nStart:2005/03/07 09:05:04\nPreset:1 , Measure of number:9000 , Data mode:NET\n<ROI>\n";
    // 60000 still fits in 16 bits, so the 8192 expected below comes from the bound and not from
    // wrapping.
    for (int i = 1; i <= 18; ++i)
        text += QString::asprintf("%02d,%04d - %04d\n", i, i, 60000).toLatin1();
    // No numbers follow here, so the count of 16 has to come from the ROI lines.
    text += "No.\n";
    text += "0000,1\n";                          // fewer values than ROIs
    text += "0001," + QByteArray(5000, '9') + "\n"; // a huge number on a long line
    for (int d = 2; d < 16500; ++d)
        text += QString::asprintf("%04d,5,6\n", d).toLatin1();
    TrendSet mem;
    ASSERT_EQ(ParseTrendResult(text, mem), 16);
    EXPECT_EQ(mem.Header.SliceCount, 8192);        // bounded
    EXPECT_EQ(mem.Header.SliceAxis, 8192);
    EXPECT_EQ(mem.Header.RoiHigh[16], 8192);       // one past the last channel at most
    EXPECT_EQ(mem.At(0, 0), 1);
    EXPECT_EQ(mem.At(1, 0), 0);
    EXPECT_EQ(mem.At(0, 1), INT32_MAX);            // saturated
    // Data lines are stored past the bounded slice count of 8192, up to the table's last slice,
    // 16383; later lines are dropped.
    EXPECT_EQ(mem.At(1, 16383), 6);
}

TEST(TrendResultReader, ForeignTextLeavesTheSetAlone)
{
    TrendSet mem;
    mem.At(0, 0) = 42;
    mem.HasData[0] = 1;
    mem.Header.Preset = 3;
    // The explicit length 3 matters: the bytes start with a zero, and without a length the array
    // would be empty, repeating the first case. The second text has a valid data line but no
    // ROIMCS head.
    for (const QByteArray& text : {QByteArray(), QByteArray("hello\n0000,1\n"), QByteArray("\x00\x01\x02", 3)}) {
        EXPECT_EQ(ParseTrendResult(text, mem), -1);
        EXPECT_EQ(mem.At(0, 0), 42);
        EXPECT_EQ(mem.HasData[0], 1);
        EXPECT_EQ(mem.Header.Preset, 3);
    }
}

TEST(TrendFileNames, SliceAndResultNames)
{
    struct Case {
        const char* path;
        const char* name;
        int n;
        const char* expected;
    };
    // The number goes in as four digits before the extension, whose case is kept. A negative
    // number leaves the name as it is, a trailing slash is not doubled, and an empty path gives
    // the bare name.
    const Case cases[] = {
        {"/d/trend", "run.asc", 1, "/d/trend/run0001.asc"},
        {"/d/trend", "trend", 2, "/d/trend/trend0002"},
        {"/d/trend/", "trend.ASC", 12, "/d/trend/trend0012.ASC"},
        {"/d/trend", "run.dat", -1, "/d/trend/run.dat"},
        {"", "run.dat", 3, "run0003.dat"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeSliceFileName(QString::fromUtf8(c.path), QString::fromUtf8(c.name), c.n),
                  QString::fromUtf8(c.expected))
            << c.name << " " << c.n;
    EXPECT_TRUE(IsAsciiSliceName(QStringLiteral("/d/run0001.ASC")));
    EXPECT_FALSE(IsAsciiSliceName(QStringLiteral("/d/run0001.dat")));
    // The dot in the folder name d.x must not count as the start of an extension; the file has
    // none, so .dat is appended.
    EXPECT_EQ(mca::ReplaceLastExtension(QStringLiteral("/d.x/trend0001"), QStringLiteral(".dat")), QStringLiteral("/d.x/trend0001.dat"));
    TrendStatus h{};
    std::strcpy(h.SavePath, "/d/trend");
    std::strcpy(h.ResultName, "run.dat");
    EXPECT_EQ(RmcCopyName(h), QStringLiteral("/d/trend/run.RMC"));
    // The copy lies inside the save path, also without a result name.
    std::strcpy(h.ResultName, "trend");
    EXPECT_EQ(RmcCopyName(h), QStringLiteral("/d/trend/trend.RMC"));
    h.ResultName[0] = 0;
    EXPECT_EQ(RmcCopyName(h), QStringLiteral("/d/trend/roimcs.RMC"));
    h.SavePath[0] = 0;
    EXPECT_EQ(RmcCopyName(h), QStringLiteral("roimcs.RMC"));
}

TEST(TrendHeaderBounds, OutsideValuesComeBackInsideValidOnesStay)
{
    TrendStatus h{};
    h.SliceCount = 40000;
    h.RoiLow[3] = 9000;
    h.RoiHigh[3] = 65535;
    h.RoiColor[2] = 99;
    // The two colour fields are bounded differently: an outside RoiColor is held to 16, while an
    // outside ColorIndex falls back to 0.
    h.ColorIndex[1] = 50;
    h.SelectedRoi = 0;
    h.LogDecades = 0;
    h.DisplayInterval = 0;
    BoundTrendHeader(h);
    EXPECT_EQ(h.SliceCount, 8192);
    EXPECT_EQ(h.SliceAxis, 8192);
    // Low stops at 8191 and high at 8192, so a ROI pushed back from beyond the end still spans one
    // channel.
    EXPECT_EQ(h.RoiLow[3], 8191);
    EXPECT_EQ(h.RoiHigh[3], 8192) << "a ROI ends one past the last channel at most";
    EXPECT_EQ(h.RoiColor[2], 16);
    EXPECT_EQ(h.ColorIndex[1], 0);
    EXPECT_EQ(h.SelectedRoi, 1);
    EXPECT_EQ(h.LogDecades, 1);
    EXPECT_EQ(h.DisplayInterval, 1);

    TrendStatus ok{};
    ok.SliceCount = 5;
    ok.SliceAxis = 64;
    ok.SliceAxisCopy = 64;
    ok.SelectedRoi = 16;
    ok.LogDecades = 11;
    ok.DisplayInterval = 60000;
    ok.RoiLow[4] = 8000; // as the peak search may end a ROI
    ok.RoiHigh[4] = 8192;
    const TrendStatus before = ok;
    BoundTrendHeader(ok);
    // Comparing the whole block also catches a change to a field this test never names.
    EXPECT_EQ(std::memcmp(&ok, &before, sizeof ok), 0);
}
