// The clipboard's text report of a known spectrum, line by line, and the
// spectrum-file reference as writers make it and the paste splits it.
#include "core/comdata.h"
#include "display/clipboard_report.h"
#include "platform/seams/clock.h"
#include "platform/seams/codepage.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// The source holds pointers to status and counts, so a test may change a count after SetUp and the
// next TextReport call sees it. Fixed clock and record values make the whole report comparable as
// text.
class TextReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One-digit hour, minute and second check the zero padding: the title line must read
        // 08:07:06.
        clock.setLocalNow(QDateTime(QDate(2026, 12, 1), QTime(8, 7, 6)));
        std::memset(&status, 0, sizeof status);
        mca::setFieldText(status.Comment, QStringLiteral("Am-241"));
        const short date[7] = {2026, 11, 30, 0, 23, 59, 1};
        std::memcpy(status.StartDate, date, sizeof date);
        status.PresetTime = 300;
        // Each count is its channel plus 100, so a misplaced cell is recognisable: channel 15 must
        // print 115.
        for (int c = 0; c < mca::kChannels; ++c)
            counts[c] = 100 + c;
        // The first two channels carry times, from which the header takes its dead time: (300 -
        // 240) / 300 = 20 percent.
        counts[0] = 240; // live
        counts[1] = 300; // real
        src.status = &status;
        src.counts = counts;
        src.slotLabel = QStringLiteral("MCA# 1");
        src.fileName = QStringLiteral("/data/a.dat");
    }

    // These five lines do not depend on the channel range, so the range tests append only their
    // own rows.
    QStringList header() const
    {
        return {"[ SPECTRUM DATA ]\tReport\t2026/12/01\t08:07:06\tMCA# 1", "Data File\t/data/a.dat",
                "Comment\tAm-241", "Date\t2026/11/30\t23:59:01",
                "Live Time\t240\tReal Time\t300\tPreset time\t300\tDead Time\t20\t(%)"};
    }

    // The clock must be declared before scoped, which keeps its address: members are built in this
    // order and destroyed in reverse.
    mca::ManualClock clock;
    mca::ScopedClock scoped{&clock};
    mca::SpcStatus status;
    int32_t counts[mca::kChannels];
    kespa::TextReportSource src;
};

TEST_F(TextReportTest, ChannelsFiveToTwentyThree)
{
    const QString text = kespa::TextReport(src, 5, 23);
    ASSERT_TRUE(text.endsWith(QLatin1Char('\n')));
    // The final newline is removed first, as split would otherwise add an empty last entry.
    const QStringList lines = text.left(text.size() - 1).split(QLatin1Char('\n'));
    QStringList expected = header();
    // Rows start at multiples of ten, not at the first channel. Channels 0 to 4 lie outside the
    // range and leave five empty cells before 105, while the last row simply stops at 123.
    expected << "Spectrum Data\tLch\t5\tHch\t23"
             << " Ch\t0\t1\t2\t3\t4\t5\t6\t7\t8\t9"
             << "0\t\t\t\t\t\t105\t106\t107\t108\t109"
             << "10\t110\t111\t112\t113\t114\t115\t116\t117\t118\t119"
             << "20\t120\t121\t122\t123";
    EXPECT_EQ(lines, expected);
}

TEST_F(TextReportTest, ARangeEndingAtARowEndEndsWithAnEmptyLine)
{
    // Channel 29 completes a row, which brings its own newline before the closing one. The text
    // ends in two newlines, hence two empty entries after the split.
    const QString text = kespa::TextReport(src, 0, 29);
    QStringList expected = header();
    expected << "Spectrum Data\tLch\t0\tHch\t29"
             << " Ch\t0\t1\t2\t3\t4\t5\t6\t7\t8\t9"
             << "0\t240\t300\t102\t103\t104\t105\t106\t107\t108\t109"
             << "10\t110\t111\t112\t113\t114\t115\t116\t117\t118\t119"
             << "20\t120\t121\t122\t123\t124\t125\t126\t127\t128\t129"
             << "" << "";
    EXPECT_EQ(text.split(QLatin1Char('\n')), expected);
}

TEST_F(TextReportTest, DeadTimeInSixtyFourBitsAndAnOwnTitle)
{
    // The difference times 100 is 100000000000, too large for 32 bits, yet the result must be 50.
    counts[0] = 1'000'000'000;
    counts[1] = 2'000'000'000;
    const QString text = kespa::TextReport(src, 8191, 8191, QStringLiteral("Viewer\tUnit 3"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    EXPECT_EQ(lines[0], QStringLiteral("Viewer\tUnit 3"));
    EXPECT_TRUE(lines[4].endsWith(QLatin1String("Dead Time\t50\t(%)")));
    // Channel 8191 is the second cell of row 8190, so one empty cell precedes 8191 + 100 = 8291.
    EXPECT_EQ(lines[7], QStringLiteral("8190\t\t8291"));
    // A real time of zero must give a dead time of 0 instead of a division by zero.
    counts[1] = 0;
    EXPECT_TRUE(kespa::TextReport(src, 0, 0).split('\n')[4].endsWith(QLatin1String("Dead Time\t0\t(%)")));
}

TEST(ClipRefTest, WrittenAndSplit)
{
    EXPECT_EQ(kespa::ClipRefText(QStringLiteral("/d/cliptemp.dat")),
              QStringLiteral("Vexo:RuzIruv McaFile=/d/cliptemp.dat(MCA #01)"));
    const QString longPath = QStringLiteral("/data/") + QString(200, QLatin1Char('x')) + QStringLiteral("/cliptemp.dat");
    // The tag ends at the first equals sign and the path at the last opening bracket, closed or
    // not. So "a=b=c(d" gives a and b=c, and the (2) inside a folder name survives when a unit
    // suffix follows. Without an equals sign the whole text is the tag and the path is empty.
    struct Case {
        QString text, tag, path;
    } cases[] = {
        {kespa::ClipRefText(QStringLiteral("/d/cliptemp.dat")), "Vexo:RuzIruv McaFile", "/d/cliptemp.dat"},
        {"Vexo:RuzIruv McaFile=/d/c.dat", "Vexo:RuzIruv McaFile", "/d/c.dat"},     // no unit suffix
        {kespa::ClipRefText(longPath), "Vexo:RuzIruv McaFile", longPath},         // no length limit
        {kespa::ClipRefText("/d/run (2)/c.dat"), "Vexo:RuzIruv McaFile", "/d/run (2)/c.dat"},
        {"Vexo:RuzIruv McaFile=/d/c.dat(unit 2", "Vexo:RuzIruv McaFile", "/d/c.dat"},
        {"hello world", "hello world", ""},
        {"", "", ""},
        {"a=b=c(d", "a", "b=c"},
    };
    for (const Case& c : cases) {
        const kespa::ClipRef r = kespa::ParseClipRef(c.text);
        EXPECT_EQ(r.tag, c.tag) << c.text.toStdString();
        EXPECT_EQ(r.path, c.path) << c.text.toStdString();
    }
}

} // namespace
