// Edges of a ROI trend run: where Continue-mode slices end, the preset sent
// to the unit and shown by the main window, the main window's controls
// during a run, and slice and result files that cannot be written.

#include "tests/automation/trend_fixture.h"

#include <QLabel>
#include <QPushButton>

using namespace kespatest;

namespace {

// The real or live time of the status call just before each whole-memory read.
std::vector<int64_t> sliceEndTimes(bool live)
{
    std::vector<int64_t> out;
    int64_t last = -1;
    for (const auto& c : vintrel::sim::simulator().calls()) {
        if (c.function == "Vexo_Mca_Status" && c.args.size() >= 2)
            last = live ? c.args[0] : c.args[1];
        if (c.function == "Vexo_PHA_Read" && c.result == 4096 * 4)
            out.push_back(last);
    }
    return out;
}

} // namespace

TEST_F(TrendTest, ContinueSlicesEndAtTheirShareOfTheCumulativePreset)
{
    struct Case {
        uint16_t preset;
        int16_t stopMode;
        int16_t timeUnit;
        std::vector<int64_t> targets; // seconds: preset x factor x n - 1
    };
    const Case cases[] = {
        {10, 0, 0, {9, 19, 29}},
        {4, 1, 0, {3, 7, 11}},
        {2, 0, 1, {19, 39, 59}}, // 10 s time unit
    };
    openTrend('0');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        mca::TrendStatus& h = trend->Sets[0].Header;
        h.Preset = c.preset;
        h.SliceCount = 3;
        h.StopMode = c.stopMode;
        h.TimeUnit = c.timeUnit;
        h.SliceSave = 0;
        sim().clearCalls();
        trend->tbtnRUN->click();
        runToEnd(250);
        const std::vector<int64_t> ends = sliceEndTimes(c.stopMode == 1);
        ASSERT_EQ(ends.size(), 3u);
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_GE(ends[k], c.targets[k]) << "slice " << k + 1;
            EXPECT_LT(ends[k], c.targets[k] + 2) << "slice " << k + 1;
        }
    }
}

TEST_F(TrendTest, PresetSentToTheUnitAndShownByTheMainWindow)
{
    openTrend('0');
    mca::TrendStatus& h = trend->Sets[0].Header;
    h.Preset = 65000;
    h.SliceCount = 2;
    h.TimeUnit = 2;
    trend->tbtnRUN->click();
    // Preset x slice count does not fit 16 bits; the unit gets all of it.
    EXPECT_EQ(records("Vexo_Pha_Pset").back().args, (std::vector<int64_t>{4096, 130000, 100, 0, 1}));
    clock.advance(100);
    trend->MeasureStep(); // first step: the unit starts
    EXPECT_TRUE(sim().isAcquiring(1));
    EXPECT_EQ(form->Label17->text(), QStringLiteral("13000000"));
    // The main window's run controls wait for the end of the run.
    EXPECT_FALSE(form->Button15->isEnabled());
    EXPECT_FALSE(form->Jobcon1->isEnabled());
    EXPECT_FALSE(trend->Timer1->isActive());

    prompts.answerMessage(mca::MsgAnswer::Cancel);
    trend->tbtnSTOP->click();
    EXPECT_TRUE(form->Button15->isEnabled());
    EXPECT_TRUE(trend->Timer1->isActive());
    EXPECT_FALSE(sim().isAcquiring(1));

    // In Clear mode the unit gets the preset of one slice.
    h.ClearMode = '1';
    h.TimeUnit = 0;
    trend->tbtnRUN->click();
    EXPECT_EQ(records("Vexo_Pha_Pset").back().args.at(1), 65000);
    prompts.answerMessage(mca::MsgAnswer::Cancel);
    trend->tbtnSTOP->click();
}

TEST_F(TrendTest, UnwrittenSlicesAreNamedAndAFailedResultCopyIsReported)
{
    openTrend('1');
    // The save path does not exist: no slice file, no .RMC copy.
    mca::setFieldText(trend->Sets[0].Header.SavePath, outDir + QStringLiteral("/missing"));
    trend->Sets[0].Header.SliceCount = 2;
    trend->tbtnRUN->click();
    prompts.answerMessage(mca::MsgAnswer::Ok); // the failed copy
    runToEnd();
    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_TRUE(prompts.messages()[0].text.startsWith(QStringLiteral("Can't save the ROIMCS result file")));
    EXPECT_EQ(prompts.messages()[1].text, QStringLiteral("End of ROIMCS Measure"));
    EXPECT_EQ(trend->pnlStatus->text(), QStringLiteral("Not saved: run0001.dat, run0002.dat"));
    // The run went on: both slices are in roimcs.tmp.
    EXPECT_EQ(tempLines().size(), 10);
}

TEST_F(TrendTest, TempFileThatCannotBeMadeStopsRunBeforeItBegins)
{
    openTrend('0');
    QDir().mkpath(fileInDir("roimcs.tmp")); // a directory in its place
    sim().clearCalls();
    prompts.answerMessage(mca::MsgAnswer::Ok); // "Can't initialyze save file !!"
    prompts.answerMessage(mca::MsgAnswer::Ok); // "Can't save ROIMCS Temporary file"
    trend->tbtnRUN->click();
    EXPECT_EQ(prompts.messages()[0].text, QStringLiteral("Can't initialyze save file !!"));
    EXPECT_EQ(prompts.messages()[1].text, QStringLiteral("Can't save ROIMCS Temporary file"));
    EXPECT_EQ(prompts.messages()[1].title, QStringLiteral("File save"));
    EXPECT_FALSE(trend->StepArmed());
    EXPECT_TRUE(form->DataTimer->isActive());
    EXPECT_TRUE(calls().empty());
}

TEST_F(TrendTest, UnitThatStopsAnsweringEndsTheRunWithAMessage)
{
    openTrend('0');
    // At RUN (the memory clear) and inside a step (the status call).
    struct Case {
        const char* function;
        int stepsBeforeFault;
    };
    for (const Case c : {Case{"Vexo_Mem_Clr", -1}, Case{"Vexo_Mca_Status", 3}}) {
        SCOPED_TRACE(c.function);
        if (c.stepsBeforeFault < 0)
            sim().injectFault(1, c.function, vintrel::sim::FaultKind::Exception, true);
        prompts.answerMessage(mca::MsgAnswer::Ok);
        trend->tbtnRUN->click();
        for (int i = 0; i < 10 && trend->StepArmed(); ++i) {
            if (i == c.stepsBeforeFault)
                sim().injectFault(1, c.function, vintrel::sim::FaultKind::Exception, true);
            clock.advance(500);
            trend->MeasureStep();
        }
        EXPECT_FALSE(trend->StepArmed());
        EXPECT_FALSE(trend->Running);
        EXPECT_TRUE(prompts.messages().back().text.startsWith(QStringLiteral("The unit did not answer")));
        EXPECT_TRUE(trend->tbtnRUN->isEnabled() == cd->Connected);
        EXPECT_TRUE(form->DataTimer->isActive() == cd->Connected);
        sim().clearFaults();
    }
}

TEST_F(TrendTest, RunButtonFollowsTheLink)
{
    openTrend('0');
    // Viewing the file slot keeps the unit connected: RUN stays available.
    form->RadioButton1->click();
    EXPECT_TRUE(trend->tbtnRUN->isEnabled());
    form->RadioButton2->click();
    form->UnconnectMca();
    EXPECT_FALSE(trend->tbtnRUN->isEnabled());
    form->ConnectMca();
    EXPECT_TRUE(trend->tbtnRUN->isEnabled());
}

TEST_F(TrendTest, ReopeningDuringARunKeepsItsRois)
{
    openTrend('0');
    trend->tbtnRUN->click();
    clock.advance(100);
    trend->MeasureStep();
    ASSERT_TRUE(trend->Running);
    cd->Status[1].RoiHigh[3] = 700;
    cd->Status[1].RoiLow[3] = 650;
    cd->Status[1].RoiColor[1] = 9;
    form->DispROIMCS1Click();
    form->TrendTakeRoiTables(); // as after the colour dialog
    form->TrendSetRoi(3, 650, 700); // as a ROI set on the main window
    EXPECT_EQ(trend->Sets[0].Header.RoiHigh[3], 0);
    EXPECT_EQ(trend->Sets[0].Header.RoiColor[1], 9);
    EXPECT_EQ(trend->Sets[1].Header.RoiHigh[3], 700);
    runToEnd();
    for (const QString& line : tempLines().mid(8))
        EXPECT_EQ(line.count(QLatin1Char(',')), 3) << line.toStdString();
}
