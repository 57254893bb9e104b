// Reading the one-column ASCII report back into a slot: what it takes from
// the header, the refusal of other layouts, and files whose header lies.
#include "core/comdata.h"
#include "platform/seams/clock.h"
#include "platform/seams/codepage.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using kespa::TComData;

// The text expected when a file opens but its layout is not accepted. A missing file also returns
// -1, so the return value alone does not tell the two apart.
const char kFormatMessage[] = "The format of data is different !";

// A header as the writer makes it, with the range line given by the caller.
QByteArray header(const QByteArray& rangeLine, const QByteArray& mode = "PHA")
{
    // Eight lines, with the range line as the eighth. The dead time agrees with the times beside
    // it: (200 - 150) / 200 is 25%. The column title is not part of this text. It comes from
    // dataLines, so a test that leaves dataLines out gets a file without a title.
    return "    -------<<  MADE IN VEXANE CORPORATION  >>-------\n"
           "\n" +
           QByteArray(57, ' ') + "Report,2005/03/07,09:05:04\n"
           "MCA Data File,x.asc\n"
           "Comment,From file\n"
           "Date,2004/12/01,08:30:15\n"
           "Live Time,150,Real Time,200,Preset time,1000,Dead Time,25(%),Mode," + mode + "\n" +
           rangeLine + "\n";
}

// The title line followed by count rows starting at channel first. The second argument is a number
// of rows, not a last channel. Channel 3 with factor 2 gives "   3,       6", the same 4 and 8
// column widths the writer uses.
QByteArray dataLines(int first, int count, int factor)
{
    QByteArray out = "  chn  ,  data\n";
    for (int c = first; c < first + count; ++c)
        out += QByteArray::number(c).rightJustified(4) + "," + QByteArray::number(c * factor).rightJustified(8) + "\n";
    return out;
}

// Tests put a file in the temporary directory, from literal text or through WriteAsciiFile, and
// read it into slot 0. That slot starts with values no test file contains, so a channel or record
// that was left alone can be told from one that was filled.
class AsciiReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The template gets Lld 66 while slot 0's record gets Lld 1. An accepted file builds the
        // record on the template, so a later 66 means the record was replaced and a 1 means it was
        // kept.
        d.Template.MeasMode = 1;
        d.Template.Lld = 66;
        d.Template.PhaChannels = 4096;
        d.Template.McsChannels = 4096;
        mca::setFieldText(d.Template.Comment, QStringLiteral("template"));
        for (int c = 0; c < mca::kChannels; ++c)
            d.Slots[0][size_t(c)] = -7; // what was there before
        d.Status[0].Lld = 1;
    }
    QString path(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
    QString file(const char* name, const QByteArray& content) const
    {
        // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros need a function returning
        // void. After a failed write the path is still returned and the test goes on.
        EXPECT_TRUE(testsupport::writeFileBytes(path(name), content));
        return path(name);
    }
    // Samples the first and last channel of slot 0 plus one field of its record. It relies on the
    // values from SetUp, so it cannot follow a successful read in the same test.
    void expectUntouched()
    {
        EXPECT_EQ(d.Slots[0][0], -7);
        EXPECT_EQ(d.Slots[0][mca::kChannels - 1], -7);
        EXPECT_EQ(d.Status[0].Lld, 1) << "status record replaced by a refused file";
    }

    // Declared before scoped, which takes its address. Members are built in declaration order and
    // destroyed in reverse, so the clock outlives the object that points to it.
    mca::ManualClock clock;
    mca::ScopedClock scoped{&clock};
    QTemporaryDir dir;
    TComData d;
};

TEST_F(AsciiReader, RoundTripOfTheWritersFile)
{
    auto& s = d.Status[2];
    s = d.Template;
    mca::setFieldText(s.Comment, QString::fromUtf8(u8"Cs-137 標準線源, 10 cm"));
    // Index 3 stays 0 and is not compared after the read, since the report's date line has no
    // place for it. Hour, minute and second are at indexes 4 to 6.
    const int16_t date[7] = {2005, 3, 7, 0, 9, 5, 4};
    std::copy(date, date + 7, s.StartDate);
    s.LiveTime = 1234;
    s.RealTime = 1300;
    s.PresetTime = 1200;
    s.MeasMode = 2;
    s.McsMode = 1;
    // Scattered values make a shifted or swapped channel visible, which a constant would not.
    // Channel 13 gives 102947 % 100003 = 2944. The largest result has six digits and fits the
    // eight-column count field.
    for (int c = 0; c < mca::kChannels; ++c)
        d.Slots[2][size_t(c)] = (c * 7919) % 100003;
    // The arguments after the path are the slot, three switches (header, one column, channel
    // numbers), then the start channel and an end channel that is not itself written. Here that is
    // channels 0 to 2047 of slot 2.
    ASSERT_EQ(d.WriteAsciiFile(path("rt.asc"), 2, 1, 1, 1, 0, 2048), 0);

    ASSERT_EQ(d.ReadAsciiFile(path("rt.asc"), 0), 0);
    const auto& r = d.Status[0];
    EXPECT_EQ(mca::fieldText(r.Comment), QString::fromUtf8(u8"Cs-137 標準線源, 10 cm"));
    EXPECT_EQ(r.StartDate[0], 2005);
    EXPECT_EQ(r.StartDate[1], 3);
    EXPECT_EQ(r.StartDate[2], 7);
    EXPECT_EQ(r.StartDate[4], 9);
    EXPECT_EQ(r.StartDate[5], 5);
    EXPECT_EQ(r.StartDate[6], 4);
    EXPECT_EQ(r.LiveTime, 1234);
    EXPECT_EQ(r.RealTime, 1300);
    EXPECT_EQ(r.PresetTime, 1200);
    EXPECT_EQ(r.MeasMode, 2);
    EXPECT_EQ(r.McsMode, 1);
    // The channel count goes to the field that belongs to the mode read. With MeasMode 2 the 2048
    // lands in McsChannels, while PhaChannels keeps the template's 4096.
    EXPECT_EQ(r.McsChannels, 2048);
    EXPECT_EQ(r.PhaChannels, 4096); // from the template
    EXPECT_EQ(r.Lld, 66);           // the rest of the record is the template's
    for (int c = 0; c < 2048; ++c)
        ASSERT_EQ(d.Slots[0][size_t(c)], d.Slots[2][size_t(c)]) << "channel " << c;
    EXPECT_EQ(d.Slots[0][2048], -7); // channels past the file keep their counts
}

// Counts are stored in file order from channel 0, not at the channel number printed on the line.
// The line for channel 100 goes to channel 0. The record still takes its size from the end
// channel: 199 + 1 = 200, twice the number of counts read.
TEST_F(AsciiReader, FileOfChannels100To199FillsChannels0To99)
{
    for (int c = 0; c < mca::kChannels; ++c)
        d.Slots[1][size_t(c)] = c;
    d.Status[1] = d.Template;
    ASSERT_EQ(d.WriteAsciiFile(path("part.asc"), 1, 1, 1, 1, 100, 200), 0);

    ASSERT_EQ(d.ReadAsciiFile(path("part.asc"), 0), 0);
    EXPECT_EQ(d.Status[0].PhaChannels, 200);
    for (int c = 0; c < 100; ++c)
        ASSERT_EQ(d.Slots[0][size_t(c)], 100 + c);
    EXPECT_EQ(d.Slots[0][100], -7); // the file held only 100 lines
}

TEST_F(AsciiReader, ModeLineSelectsTheMode)
{
    struct {
        const char* mode;
        // The expected pair for each mode name. XYZ stands for a name the reader does not know,
        // which is accepted and read as PHA rather than refused.
        int16_t measMode, mcsMode;
    } cases[] = {{"PHA", 1, 0}, {"MCSS", 2, 0}, {"MCSR", 2, 1}, {"RMCS", 2, 2}, {"XYZ", 1, 0}};
    for (const auto& c : cases) {
        d.Template.McsMode = 0;
        const QString p = file("mode.asc", header("Spectrum Data,Start ch,0,End ch,3", c.mode) + dataLines(0, 4, 2));
        ASSERT_EQ(d.ReadAsciiFile(p, 0), 0) << c.mode;
        EXPECT_EQ(d.Status[0].MeasMode, c.measMode) << c.mode;
        EXPECT_EQ(d.Status[0].McsMode, c.mcsMode) << c.mode;
        // End channel 3 means four channels, and the field to look at depends on the mode:
        // PhaChannels for MeasMode 1, McsChannels otherwise.
        EXPECT_EQ(c.measMode == 1 ? d.Status[0].PhaChannels : d.Status[0].McsChannels, 4) << c.mode;
    }
}

TEST_F(AsciiReader, TenPerLineFileIsRefused)
{
    d.Status[1] = d.Template;
    // The zero after the header switch selects ten counts per line. The header is still complete,
    // so the refusal has to come from the layout of the data.
    ASSERT_EQ(d.WriteAsciiFile(path("ten.asc"), 1, 1, 0, 1, 0, 100), 0);

    testsupport::ScriptedPrompts prompts;
    prompts.answerMessage(mca::MsgAnswer::Ok);
    EXPECT_EQ(d.ReadAsciiFile(path("ten.asc"), 0), -1);
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, QString::fromLatin1(kFormatMessage));
    EXPECT_EQ(prompts.messages()[0].icon, mca::MsgIcon::None);
    expectUntouched();
}

TEST_F(AsciiReader, MissingFileGivesMinusOneWithoutMessage)
{
    EXPECT_EQ(d.ReadAsciiFile(path("nothing.asc"), 0), -1);
    expectUntouched();
}

TEST_F(AsciiReader, HostileHeadersAreRefused)
{
    // The limits matter most here. 8192 is the first end channel that no longer fits, because a
    // slot ends at 8191. 9223372036854775807 still parses as a 64-bit number, but adding one to
    // get a channel count would overflow. The longer number does not parse at all. The cut at 120
    // bytes falls inside the third line, just after "Report,20".
    struct {
        const char* what;
        QByteArray content;
    } cases[] = {
        {"negative end channel", header("Spectrum Data,Start ch,0,End ch,-5") + dataLines(0, 4, 1)},
        {"end channel not a number", header("Spectrum Data,Start ch,0,End ch,lots") + dataLines(0, 4, 1)},
        {"end channel past the slot", header("Spectrum Data,Start ch,0,End ch,8192") + dataLines(0, 8200, 1)},
        {"end channel 99999", header("Spectrum Data,Start ch,0,End ch,99999") + dataLines(0, 8200, 1)},
        {"end channel at the 64-bit limit", header("Spectrum Data,Start ch,0,End ch,9223372036854775807") + dataLines(0, 4, 1)},
        {"end channel beyond 64 bits", header("Spectrum Data,Start ch,0,End ch,99999999999999999999999") + dataLines(0, 4, 1)},
        {"range line without end", header("Spectrum Data,Start ch,0") + dataLines(0, 4, 1)},
        {"header cut off", header("Spectrum Data,Start ch,0,End ch,3").left(120)},
        {"empty file", QByteArray()},
        {"no title line", header("Spectrum Data,Start ch,0,End ch,3")},
        {"counts without channel numbers", header("Spectrum Data,Start ch,0,End ch,3") + "       1\n       2\n"},
    };
    for (const auto& c : cases) {
        // Created anew for each case, so the count of one message below belongs to this file and
        // not to the earlier ones.
        testsupport::ScriptedPrompts prompts;
        prompts.answerMessage(mca::MsgAnswer::Ok);
        EXPECT_EQ(d.ReadAsciiFile(file("bad.asc", c.content), 0), -1) << c.what;
        ASSERT_EQ(prompts.messages().size(), 1u) << c.what;
        EXPECT_EQ(prompts.messages()[0].text, QString::fromLatin1(kFormatMessage)) << c.what;
        // Slot 0 is not reset between cases. Once a file has changed it, the cases after it fail
        // here as well, so look at the first failure.
        expectUntouched();
    }
}

TEST_F(AsciiReader, EndChannel8191FillsTheSlotAndNoMore)
{
    // The last channel of the slot; the file holds more data lines than that.
    const QString p = file("full.asc", header("Spectrum Data,Start ch,0,End ch,8191") + dataLines(0, 8200, 1));
    d.Slots[1][0] = 4242; // the slot after slot 0 must not be reached
    // End channel 8191 gives the full 8192 channels. The file has 8200 rows, so the last eight
    // must be left unread. With factor 1, channel 8191 holds 8191.
    ASSERT_EQ(d.ReadAsciiFile(p, 0), 0);
    EXPECT_EQ(d.Status[0].PhaChannels, mca::kChannels);
    EXPECT_EQ(d.Slots[0][mca::kChannels - 1], mca::kChannels - 1);
    EXPECT_EQ(d.Slots[1][0], 4242);
}

TEST_F(AsciiReader, TruncatedDataStopsCleanly)
{
    QByteArray content = header("Spectrum Data,Start ch,0,End ch,4095") + dataLines(0, 10, 5);
    content += "  10,"; // cut in the middle of a line
    // The header promises 4096 channels but ten rows are complete. That is still a success: the
    // record keeps the promised size, row 9 gives 9 * 5 = 45, and the row without a count leaves
    // channel 10 as it was instead of storing 0.
    ASSERT_EQ(d.ReadAsciiFile(file("cut.asc", content), 0), 0);
    EXPECT_EQ(d.Status[0].PhaChannels, 4096);
    EXPECT_EQ(d.Slots[0][9], 45);
    EXPECT_EQ(d.Slots[0][10], -7);
}

TEST_F(AsciiReader, CrLfFileReadsLikeLf)
{
    QByteArray lf = header("Spectrum Data,Start ch,0,End ch,5") + dataLines(0, 6, 11);
    QByteArray crlf = lf;
    // Every line now ends in a carriage return, which would stick to the last field of a line if
    // it were not stripped. The comment and the seconds checked below are such fields.
    crlf.replace("\n", "\r\n");
    ASSERT_EQ(d.ReadAsciiFile(file("crlf.asc", crlf), 0), 0);
    EXPECT_EQ(mca::fieldText(d.Status[0].Comment), QStringLiteral("From file"));
    EXPECT_EQ(d.Status[0].StartDate[6], 15);
    EXPECT_EQ(d.Status[0].MeasMode, 1);
    EXPECT_EQ(d.Status[0].PresetTime, 1000);
    EXPECT_EQ(d.Status[0].PhaChannels, 6);
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(d.Slots[0][size_t(c)], c * 11);
}

TEST_F(AsciiReader, FileOfAnUnknownModeIsReadBack)
{
    d.Status[3] = d.Template;
    d.Status[3].MeasMode = 0; // the writer glues the range line to line 7
    for (int c = 0; c < 16; ++c)
        d.Slots[3][size_t(c)] = 1000 + c;
    // The header now has seven lines, with the range text following the dead time on the last one.
    // The reader must find the range there too.
    ASSERT_EQ(d.WriteAsciiFile(path("glued.asc"), 3, 1, 1, 1, 0, 16), 0);

    ASSERT_EQ(d.ReadAsciiFile(path("glued.asc"), 0), 0);
    // The mode does not survive the trip: 0 was written without a name and comes back as 1.
    EXPECT_EQ(d.Status[0].MeasMode, 1);
    EXPECT_EQ(d.Status[0].PhaChannels, 16);
    EXPECT_EQ(d.Slots[0][15], 1015);
}

TEST_F(AsciiReader, LongCommentIsCutTo63Bytes)
{
    // End channel 0 is the smallest range, a file with a single count. The comment is lengthened
    // afterwards to 200 one-byte characters, so 63 bytes come back as 63 characters.
    QByteArray content = header("Spectrum Data,Start ch,0,End ch,0") + dataLines(0, 1, 1);
    content.replace("Comment,From file", "Comment," + QByteArray(200, 'c'));
    ASSERT_EQ(d.ReadAsciiFile(file("long.asc", content), 0), 0);
    EXPECT_EQ(mca::fieldText(d.Status[0].Comment), QString(63, u'c'));
}

} // namespace
