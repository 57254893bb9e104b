// The ASCII spectrum report as other stations read it: header lines, both
// count layouts, the dead time and the line-7 quirk of unknown modes.
#include "core/comdata.h"
#include "platform/seams/clock.h"
#include "platform/seams/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

using kespa::TComData;

// Opened without the text flag, so line ends arrive unconverted and a carriage return would be
// seen. An unreadable file gives a marker text that shows up in the failed comparison.
std::string readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll().toStdString();
}

// The final line break does not add an empty line, but empty lines in between are kept: "a\n\nb\n"
// gives "a", "" and "b". A last line without a break is kept too, and empty text gives no lines.
// The line counts in the tests depend on this.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) {
            lines.push_back(text.substr(pos));
            break;
        }
        lines.push_back(text.substr(pos, nl - pos));
        pos = nl + 1;
    }
    return lines;
}

// The min keeps the unsigned subtraction from wrapping when the text is wider than the field. Five
// characters in a width of 4 come back unpadded and uncut.
std::string padLeft(const std::string& s, size_t width) { return std::string(width - std::min(width, s.size()), ' ') + s; }

// Slot 0 holds a known spectrum and record. Tests change what they need, write a report to the
// temporary directory and compare the bytes or lines read back. The clock is fixed, so the
// report's own date line can be compared as text.
class AsciiWriter : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto& s = d.Status[0];
        mca::setFieldText(s.Comment, QStringLiteral("Vexo:"));
        const int16_t date[7] = {2004, 12, 1, 0, 8, 30, 0};
        std::copy(date, date + 7, s.StartDate);
        s.LiveTime = 150;
        s.RealTime = 200;
        s.PresetTime = 1000;
        s.MeasMode = 1;
        // A count is three times its channel, so a number in the file tells which channel it came
        // from: 12285 can only be channel 4095.
        for (int c = 0; c < mca::kChannels; ++c)
            d.Slots[0][size_t(c)] = c * 3;
        d.Status[1] = s;
    }
    QString path(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }

    mca::ManualClock clock; // 2005/03/07 09:05:04
    // Holds the address of clock and therefore has to stay declared after it.
    mca::ScopedClock scoped{&clock};
    QTemporaryDir dir;
    TComData d;
};

TEST_F(AsciiWriter, OneColumnWithHeaderAndChannelNumbers)
{
    ASSERT_EQ(d.WriteAsciiFile(path("spectrum.asc"), 0, 1, 1, 1, 0, 4096), 0);
    const std::string text = readBytes(path("spectrum.asc"));
    const auto lines = linesOf(text);

    // Eight header lines, one column title and one line per channel.
    ASSERT_EQ(lines.size(), 8u + 1u + 4096u);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(lines[0], "    -------<<  MADE IN VEXANE CORPORATION  >>-------");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], std::string(57, ' ') + "Report,2005/03/07,09:05:04");
    // The file name without its directory, although the writer was given the full path.
    EXPECT_EQ(lines[3], "MCA Data File,spectrum.asc");
    EXPECT_EQ(lines[4], "Comment,Vexo:");
    EXPECT_EQ(lines[5], "Date,2004/12/01,08:30:00");
    EXPECT_EQ(lines[6], "Live Time,150,Real Time,200,Preset time,1000,Dead Time,25(%),Mode,PHA");
    // The header names the last channel written, one less than the end passed in: 4096 becomes
    // 4095.
    EXPECT_EQ(lines[7], "Spectrum Data,Start ch,0,End ch,4095");
    EXPECT_EQ(lines[8], "  chn  ,  data");
    EXPECT_EQ(lines[9], "   0,       0");
    EXPECT_EQ(lines[10], "   1,       3");
    EXPECT_EQ(lines.back(), "4095,   12285");
}

TEST_F(AsciiWriter, OneColumnWithoutChannelNumbersOrHeader)
{
    // Start 10 and end 13 write channels 10, 11 and 12. With the header and channel numbers off,
    // the column title is gone as well.
    ASSERT_EQ(d.WriteAsciiFile(path("plain.asc"), 0, 0, 1, 0, 10, 13), 0);
    EXPECT_EQ(readBytes(path("plain.asc")), "      30\n      33\n      36\n");
}

TEST_F(AsciiWriter, TenPerLineFrom15To34)
{
    ASSERT_EQ(d.WriteAsciiFile(path("ten.asc"), 0, 0, 0, 1, 15, 35), 0);

    std::string title = "  chn  ,";
    for (int col = 0; col < 10; ++col)
        title += (col ? "," : "") + std::string(" ") + padLeft(std::to_string(col), 9);
    std::string expected = title + "\n";
    // Rows begin at multiples of ten, not at the start channel. Channels 15 to 34 therefore take
    // three rows, with the first five cells of row 10 and the last five of row 30 blank.
    for (int row = 10; row <= 30; row += 10) {
        std::string line = padLeft(std::to_string(row), 4) + ",";
        for (int col = 0; col < 10; ++col) {
            const int c = row + col;
            if (col)
                line += ",";
            // A blank cell is 11 spaces but a filled one is 9 wide, so the columns of a partly
            // blank row do not line up with those of a full one.
            line += (c >= 15 && c < 35) ? padLeft(std::to_string(c * 3), 9) : std::string(11, ' ');
        }
        expected += line + "\n";
    }
    expected += "\n"; // the extra break after the last row
    EXPECT_EQ(readBytes(path("ten.asc")), expected);
}

TEST_F(AsciiWriter, TenPerLineWithoutChannelNumbersStartsAtTheRowOfTheStart)
{
    ASSERT_EQ(d.WriteAsciiFile(path("ten.asc"), 0, 0, 0, 0, 9, 10), 0);
    // Channel 9 is the last cell of row 0, so nine blank cells precede it. Each is 11 spaces and a
    // comma, 9 * 12 = 108 characters, with the commas at 11, 23 and so on to 107. The first loop
    // only turns those spaces into commas.
    std::string expected = std::string(11 * 9 + 9, ' ');
    for (int col = 0; col < 9; ++col)
        expected.replace(size_t(col * 12 + 11), 1, ",");
    expected += padLeft("27", 9) + "\n\n";
    EXPECT_EQ(readBytes(path("ten.asc")), expected);
}

// One report's input and the dead time it must show. devicePercent matters for slot 1. The other
// slots tested get their figure from live and real time.
struct DeadCase {
    int slot;
    int32_t live, real, devicePercent;
    const char* expected;
};

TEST_F(AsciiWriter, DeadTime)
{
    // The calculated figure is (real - live) * 100 / real, cut to a whole number and kept within 0
    // to 100. A real time of 0 gives 0 instead of a division by zero. The device's figure has the
    // same upper limit, so 140 becomes 100.
    const DeadCase cases[] = {
        {0, 150, 200, 0, "Dead Time,25(%)"},
        {0, 150, 0, 0, "Dead Time,0(%)"},
        {0, 2, 3, 0, "Dead Time,33(%)"},      // 33.3 truncated
        {0, 300, 200, 0, "Dead Time,0(%)"},   // live above real: limited to 0
        {2, 0, 100, 0, "Dead Time,100(%)"},
        {1, 150, 200, 37, "Dead Time,37(%)"}, // slot 1: the device's figure
        {1, 150, 200, 140, "Dead Time,100(%)"},
    };
    for (const DeadCase& c : cases) {
        d.Status[c.slot] = d.Status[0];
        d.Status[c.slot].LiveTime = c.live;
        d.Status[c.slot].RealTime = c.real;
        d.DeadPercent = c.devicePercent;
        ASSERT_EQ(d.WriteAsciiFile(path("dead.asc"), c.slot, 1, 1, 1, 0, 1), 0);
        const auto lines = linesOf(readBytes(path("dead.asc")));
        ASSERT_GE(lines.size(), 7u);
        EXPECT_NE(lines[6].find(c.expected), std::string::npos)
            << "slot " << c.slot << " live " << c.live << " real " << c.real << ": " << lines[6];
    }
}

TEST_F(AsciiWriter, ModeNames)
{
    struct {
        int16_t measMode, mcsMode;
        const char* tail;
    } cases[] = {{1, 2, ",Mode,PHA"}, {2, 0, ",Mode,MCSS"}, {2, 1, ",Mode,MCSR"}, {2, 2, ",Mode,RMCS"}};
    for (const auto& c : cases) {
        d.Status[0].MeasMode = c.measMode;
        d.Status[0].McsMode = c.mcsMode;
        ASSERT_EQ(d.WriteAsciiFile(path("mode.asc"), 0, 1, 1, 1, 0, 1), 0);
        const std::string line7 = linesOf(readBytes(path("mode.asc")))[6];
        // Checks the end of the line. The length is compared first because the unsigned
        // subtraction would wrap on a line shorter than the expected tail.
        EXPECT_TRUE(line7.size() >= strlen(c.tail) && line7.compare(line7.size() - strlen(c.tail), std::string::npos, c.tail) == 0)
            << line7;
    }
}

TEST_F(AsciiWriter, UnknownModeLeavesLineSevenOpen)
{
    d.Status[0].MeasMode = 0;
    ASSERT_EQ(d.WriteAsciiFile(path("mode.asc"), 0, 1, 1, 1, 0, 2), 0);
    const auto lines = linesOf(readBytes(path("mode.asc")));
    ASSERT_EQ(lines.size(), 7u + 1u + 2u);
    EXPECT_EQ(lines[6], "Live Time,150,Real Time,200,Preset time,1000,Dead Time,25(%),"
                        "Spectrum Data,Start ch,0,End ch,1");
    EXPECT_EQ(lines[7], "  chn  ,  data");
}

TEST_F(AsciiWriter, CommentIsWrittenInShiftJis)
{
    mca::setFieldText(d.Status[0].Comment, QString::fromUtf8(u8"試料A"));
    ASSERT_EQ(d.WriteAsciiFile(path("sjis.asc"), 0, 1, 1, 1, 0, 1), 0);
    // Splitting at line breaks works on these bytes, since the second byte of a Shift-JIS
    // character is 0x40 or higher and cannot look like one.
    const std::string line5 = linesOf(readBytes(path("sjis.asc")))[4];
    EXPECT_EQ(line5, "Comment," + mca::toSjis(QString::fromUtf8(u8"試料A")).toStdString());
}

TEST_F(AsciiWriter, RangeOutsideTheSlotIsCutToTheSlot)
{
    // A range reaching past the slot writes the slot's channels only.
    ASSERT_EQ(d.WriteAsciiFile(path("wide.asc"), 0, 1, 1, 1, 8190, 99999), 0);
    auto lines = linesOf(readBytes(path("wide.asc")));
    ASSERT_EQ(lines.size(), 8u + 1u + 2u);
    EXPECT_EQ(lines[7], "Spectrum Data,Start ch,8190,End ch,8191");
    EXPECT_EQ(lines[10], "8191,   24573");

    // A negative start: no range line (as for any negative range), channels from 0.
    ASSERT_EQ(d.WriteAsciiFile(path("neg.asc"), 0, 1, 1, 1, -5, 2), 0);
    lines = linesOf(readBytes(path("neg.asc")));
    ASSERT_EQ(lines.size(), 7u + 1u + 2u);
    EXPECT_EQ(lines[7], "  chn  ,  data");
    EXPECT_EQ(lines[8], "   0,       0");

    // End before start: header and title only.
    ASSERT_EQ(d.WriteAsciiFile(path("empty.asc"), 0, 0, 0, 0, 50, 20), 0);
    // With the header and channel numbers off, what remains of the ten-per-line layout is its
    // extra closing break.
    EXPECT_EQ(readBytes(path("empty.asc")), "\n");

    // A slot outside 0..7 is refused and writes nothing.
    EXPECT_EQ(d.WriteAsciiFile(path("slot.asc"), 8, 1, 1, 1, 0, 10), -1);
    EXPECT_EQ(d.WriteAsciiFile(path("slot.asc"), -1, 1, 1, 1, 0, 10), -1);
    EXPECT_FALSE(QFile::exists(path("slot.asc")));
}

TEST_F(AsciiWriter, ExistingFileIsReplacedWhole)
{
    {
        QFile f(path("old.asc"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Much longer than the nine bytes written next, so old content would remain behind them if
        // the file were not truncated.
        f.write(QByteArray(20000, 'x'));
    }
    ASSERT_EQ(d.WriteAsciiFile(path("old.asc"), 0, 0, 1, 0, 0, 1), 0);
    EXPECT_EQ(readBytes(path("old.asc")), "       0\n");
}

TEST_F(AsciiWriter, FileThatCannotBeCreatedIsAFailure)
{
    // A caller must learn that the spectrum was not written.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken")));
    const QString cases[] = {
        QDir(dir.path()).filePath(QStringLiteral("no/such/dir/x.asc")), // missing directory
        QDir(dir.path()).filePath(QStringLiteral("taken")),             // a directory of that name
    };
    for (const QString& bad : cases) {
        EXPECT_LT(d.WriteAsciiFile(bad, 0, 1, 1, 1, 0, 10), 0) << qPrintable(bad);
        // Asks for a regular file rather than for existence, because the directory "taken" does
        // exist and should still be there.
        EXPECT_FALSE(QFileInfo(bad).isFile()) << qPrintable(bad);
    }
}

} // namespace
