// The trend window's files on the user's path: a MEM set read from a file
// and written back, the view after File Read, the boxes of files that cannot
// be read or written, and a slice line the disk does not take.

#include "tests/automation/trend_fixture.h"

#include "core/comdata.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>

using namespace kespatest;

namespace {

const QByteArray kOneRoiFile = "ROIMCS DATA\nStart:2006/01/02 03:04:05\n"
                               "Preset:60 , Measure of number:100 , Data mode:NET\n<ROI>\n"
                               "01,0200 - 0260\nNo.,1\n0000,10\n0001,11\n";

} // namespace

TEST_F(TrendTest, MemReadAndWriteBackOfAOneRoiFileKeepsItsOneRoiAndResetsTheView)
{
    // The station has ROIs 1, 2 and 5, and so has the ROIMCS.INF of its last
    // close: the Monitor header holds them at the first show.
    openTrend('0', "run.dat", true);
    // A view left zoomed, off-centre and logarithmic.
    trend->View.Width = 16;
    trend->View.Start = 8;
    trend->View.Cursor = 10;
    trend->View.Linear = 0;
    trend->Sets[1].Header.VertScaleCode = 3; // linear

    const QString name = outFile("one.RMC");
    ASSERT_TRUE(testsupport::writeFileBytes(name, QByteArray(kOneRoiFile).replace("100", "2")));
    prompts.answerFile(name);
    trend->FileRead1->trigger();
    ASSERT_EQ(trend->DispSet, 1);
    const int axis = kespa::TComData::RoundChannels(2);
    EXPECT_EQ(trend->View.AxisCopy, axis);
    EXPECT_EQ(trend->View.Start, 0);
    EXPECT_EQ(trend->View.Width, axis);
    EXPECT_EQ(trend->View.Cursor, axis / 2);
    EXPECT_EQ(trend->View.Linear, 1);
    EXPECT_EQ(trend->StrtChnLbl->text(), QStringLiteral("0"));
    EXPECT_EQ(trend->EndChnLbl->text(), QString::number(axis - 1));

    prompts.answerFile(outFile("back.RMC"));
    trend->FileWrite1->trigger();
    EXPECT_EQ(testsupport::readFileBytes(outFile("back.RMC")), QByteArray(kOneRoiFile).replace("100", "2"));

    // Logarithmic when the MEM header's scale code is 99.
    trend->Sets[1].Header.VertScaleCode = 99;
    prompts.answerFile(name);
    trend->FileRead1->trigger();
    EXPECT_EQ(trend->View.Linear, 0);
}

TEST_F(TrendTest, AResultFileWhoseRoiEndsAtChannel8192ReadsAndWritesBackUnchanged)
{
    // The peak search may end a ROI at 8192, and a station's result file then
    // holds it: reading keeps it, so writing back gives the same bytes.
    openTrend('0', "run.dat", true);
    const QByteArray file = QByteArray(kOneRoiFile).replace("0200 - 0260", "8000 - 8192").replace("100", "2");
    const QString name = outFile("edge.RMC");
    ASSERT_TRUE(testsupport::writeFileBytes(name, file));
    prompts.answerFile(name);
    trend->FileRead1->trigger();
    ASSERT_EQ(trend->DispSet, 1);
    EXPECT_EQ(trend->Sets[1].Header.RoiLow[1], 8000);
    EXPECT_EQ(trend->Sets[1].Header.RoiHigh[1], 8192);

    prompts.answerFile(outFile("back.RMC"));
    trend->FileWrite1->trigger();
    EXPECT_EQ(testsupport::readFileBytes(outFile("back.RMC")), file);
}

TEST_F(TrendTest, ResultFilesThatCannotBeReadOrWrittenSayWhy)
{
    openTrend('0');
    // A file that is not there, and a name inside a directory that is not there.
    prompts.answerFile(outFile("none.RMC"));
    prompts.answerMessage(mca::MsgAnswer::Ok);
    trend->FileRead1->trigger();
    prompts.answerFile(outFile("missing/x.RMC"));
    prompts.answerMessage(mca::MsgAnswer::Ok);
    trend->FileWrite1->trigger();
    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_EQ(prompts.messages()[0].text, QStringLiteral("Can't load file !!"));
    EXPECT_EQ(prompts.messages()[1].text, QStringLiteral("Can't save file !!"));
    EXPECT_EQ(trend->DispSet, 0) << "a failed read leaves the Monitor set shown";
    EXPECT_FALSE(QFileInfo::exists(outFile("missing")));
}

TEST_F(TrendTest, SettingsFileThatCannotBeOpenedIsReportedAndTheWindowGoesOn)
{
    startConnected();
    QDir().mkpath(fileInDir("ROIMCS.INF")); // a directory in its place
    prompts.answerMessage(mca::MsgAnswer::Ok);
    prompts.answerMessage(mca::MsgAnswer::Ok);
    form->DispROIMCS1Click();
    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_EQ(prompts.messages()[0].text, QStringLiteral("The error occurred!"));
    EXPECT_EQ(prompts.messages()[0].title, QStringLiteral("Open Inf. File load"));
    EXPECT_EQ(prompts.messages()[1].title, QStringLiteral("Open Inf. File write"));
    EXPECT_TRUE(trend->isVisible());
    EXPECT_EQ(trend->Sets[0].Header.DisplayInterval, 1000) << "the defaults in memory";
}

TEST_F(TrendTest, SliceLineTheDiskDoesNotTakeIsReportedAndTheRunGoesOn)
{
    openTrend('1');
    trend->Sets[0].Header.SliceCount = 2;
    trend->Sets[0].Header.SliceSave = 0;
    trend->tbtnRUN->click();
    ASSERT_TRUE(trend->StepArmed());
    // roimcs.tmp now lies on a device that takes no byte: the line is
    // accepted into the file's buffer and refused when it is written out.
    const QString tmp = fileInDir("roimcs.tmp");
    const QByteArray head = testsupport::readFileBytes(tmp);
    ASSERT_TRUE(QFile::remove(tmp));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), tmp));
    prompts.answerMessage(mca::MsgAnswer::Ok); // "Can't save data !!"
    int steps = 0;
    while (trend->SliceIndex < 1 && steps++ < 2000) {
        clock.advance(500);
        trend->MeasureStep();
    }
    ASSERT_EQ(trend->SliceIndex, 1);
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, QStringLiteral("Can't save data !!"));
    EXPECT_TRUE(trend->StepArmed()) << "the run goes on";
    // The disk takes bytes again: the next slice is appended and the run ends.
    ASSERT_TRUE(QFile::remove(tmp));
    ASSERT_TRUE(testsupport::writeFileBytes(tmp, head));
    runToEnd();
    EXPECT_EQ(prompts.messages().back().text, QStringLiteral("End of ROIMCS Measure"));
    const QStringList lines = tempLines();
    ASSERT_EQ(lines.size(), head.count('\n') + 1) << "the head and the second slice's line";
    EXPECT_TRUE(lines.back().startsWith(QStringLiteral("0001,")));
}

TEST_F(TrendTest, ResultCopyWithoutAResultNameLiesInsideTheSavePath)
{
    openTrend('1', "");
    trend->Sets[0].Header.SliceCount = 1;
    trend->Sets[0].Header.SliceSave = 0;
    trend->tbtnRUN->click();
    runToEnd();
    EXPECT_EQ(prompts.messages().back().text, QStringLiteral("End of ROIMCS Measure"));
    EXPECT_TRUE(QFileInfo::exists(outFile("roimcs.RMC")));
    EXPECT_FALSE(QFileInfo::exists(outDir + QStringLiteral(".RMC")));
    EXPECT_FALSE(QFileInfo::exists(fileInDir(".RMC")));
}
