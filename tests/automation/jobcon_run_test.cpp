// Running a job from the job window: Start and Stop, the timers, the status,
// loop and parameter labels with their colours, the grid selection and the
// main window's lock, against a connected simulated unit.

#include "automation/jobcon_engine_host.h"
#include "automation/job_table_grid.h"
#include "automation/tjobconform.h"
#include "platform/selvik/sim/sim_control.h"
#include "tests/mainwindow/mainform_fixture.h"
#include "tests/support/test_files.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>

namespace {

using kespa::JobconForm;
using kespa::TJobconForm;

// Each test gets a fresh job window with its engine on top of the main window fixture. Time is
// driven by hand: pump advances the fixture's clock and calls the timer handlers itself, so a 20 s
// job needs no real waiting.
class JobconRunTest : public kespatest::MainFormTest {
protected:
    void SetUp() override
    {
        // The base comes first because cd, which the job engine is installed on, is dereferenced
        // below.
        kespatest::MainFormTest::SetUp();
        selvik::sim::simulator().reset();
        JobconForm = new TJobconForm;
        job = JobconForm;
        job->ProgramFile = fileInDir("kespa");
        host = kespa::InstallJobEngine(*job, *cd);
    }
    void TearDown() override
    {
        // The job window goes before the base takes down the main window. The global is cleared as
        // well, so that it doesn't dangle between tests.
        delete JobconForm;
        JobconForm = nullptr;
        selvik::sim::simulator().reset();
        kespatest::MainFormTest::TearDown();
    }

    void open() { action("Jobcon1")->trigger(); }
    // Fills the grid from row 1, with the command in column 1 and its parameter in column 2. Rows
    // beyond the list keep what an earlier call put there, so a job has to close with END or
    // overwrite them.
    void rows(const std::vector<std::pair<QString, QString>>& r)
    {
        for (int i = 0; i < int(r.size()); ++i) {
            mca::TableJobGrid::setText(job->CntrlGrid, i + 1, 1, r[size_t(i)].first);
            mca::TableJobGrid::setText(job->CntrlGrid, i + 1, 2, r[size_t(i)].second);
        }
        job->EditState = 0; // as after All Clear: Start asks nothing
    }

    // Lets ms pass, firing the window's timers as they fall due.
    void pump(qint64 ms)
    {
        // The array order decides which handler runs first when two timers fall due in the same
        // millisecond.
        QTimer* timers[3] = {job->JobconTimer, job->WaitTimer, job->CheckStatTimer};
        void (TJobconForm::*handlers[3])() = {&TJobconForm::JobconTimerTimer, &TJobconForm::WaitTimerTimer,
                                               &TJobconForm::CheckStatTimerTimer};
        for (qint64 i = 0; i < ms; ++i) {
            clock.advance(1);
            for (int t = 0; t < 3; ++t) {
                if (!timers[t]->isActive()) {
                    // Forgetting a stopped timer gives it a full new interval when it is next
                    // started.
                    wasActive[t] = false;
                    continue;
                }
                if (!wasActive[t]) {
                    wasActive[t] = true;
                    // The millisecond just passed counts as the first one of the interval. A timer
                    // of 128 ms started at 1000 is first seen at 1001, gets last = 1000 and fires
                    // at 1128, so pump(128) right after a start fires it exactly once.
                    last[t] = clock.nowMs() - 1;
                }
                if (clock.nowMs() - last[t] >= timers[t]->interval()) {
                    // Noted before the handler runs; the interval is read afresh on each pass, so
                    // a handler may change it.
                    last[t] = clock.nowMs();
                    (job->*handlers[t])();
                }
            }
        }
    }
    // The Start button being enabled again is the sign that the job is over. The limit is checked
    // before each step of 128 ms, so 1000 lets up to 8 steps or 1024 ms pass. Reaching it is no
    // failure here; callers check the button themselves.
    void pumpUntilIdle(qint64 limitMs)
    {
        for (qint64 t = 0; t < limitMs && !job->StartButton->isEnabled(); t += 128)
            pump(128);
    }
    static QColor background(QLabel* l) { return l->palette().color(QPalette::Window); }
    static QColor text(QLabel* l) { return l->palette().color(QPalette::WindowText); }

    TJobconForm* job = nullptr;
    kespa::JobconEngineHost* host = nullptr;
    // Kept between calls of pump, so an interval begun in one call is finished in the next.
    bool wasActive[3] = {false, false, false};
    qint64 last[3] = {0, 0, 0};
};

TEST_F(JobconRunTest, StartIsRefusedWithTheLanguageTexts)
{
    // start() instead of startConnected(): it is the missing connection that makes Start refuse.
    start();
    open();
    rows({{"CLEAR", ""}, {"END", ""}});
    // The answer is queued first, because the message comes up while click() is still running.
    prompts.answerMessage(mca::MsgAnswer::Yes);
    job->StartButton->click();
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, form->Msg(33));
    EXPECT_EQ(prompts.messages()[0].buttons, mca::MsgButtons::Yes);
    EXPECT_TRUE(job->StartButton->isEnabled());
}

TEST_F(JobconRunTest, EmptyJobIsRefused)
{
    startConnected();
    open();
    // A lone END does not count as a job, even though the grid isn't empty.
    rows({{"END", ""}});
    prompts.answerMessage(mca::MsgAnswer::Yes);
    job->StartButton->click();
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, form->Msg(34));
    EXPECT_FALSE(job->JobconTimer->isActive());
}

TEST_F(JobconRunTest, AJobRunsFromStartToEndWithItsLabels)
{
    startConnected();
    open();
    // The first entry gives three-digit file numbers, RUN001.DAT, where the image test below gets
    // five digits without this choice.
    job->cbxNumLeng->setCurrentIndex(0);
    rows({{"LOOP", "2"}, {"ACQUIRE", "3"}, {"WAIT", "2"}, {"WAIT", "-1"}, {"WRITE", "RUN.DAT"}, {"NEXT", ""},
          {"INBIT", "1,0F"}, {"END", ""}});
    job->StartButton->click();
    EXPECT_FALSE(job->StartButton->isEnabled());
    EXPECT_TRUE(job->StopButton->isEnabled());
    EXPECT_FALSE(job->CntrlGrid->isEnabled());
    EXPECT_EQ(cd->JobRunning, 1);
    EXPECT_TRUE(job->JobconTimer->isActive());

    pump(128 * 2); // LOOP, ACQUIRE (which pauses 300 ms)
    EXPECT_EQ(job->SetLoopLbl->text(), "2");
    EXPECT_EQ(job->NowLoopLbl->text(), "1");
    EXPECT_EQ(text(job->NowLoopLbl), QColor(0, 0, 0));
    EXPECT_EQ(job->StatusLbl->text(), "ACQUIRE");
    EXPECT_EQ(background(job->StatusLbl), QColor(0xFF, 0, 0));
    EXPECT_EQ(job->Label5->text(), "3");
    // One more tick runs WAIT 2. It hands over from JobconTimer to WaitTimer, so only one of the
    // two is active during the wait.
    pump(128);
    EXPECT_EQ(job->StatusLbl->text(), "2");
    EXPECT_EQ(background(job->StatusLbl), QColor(0xFF, 0xFF, 0));
    EXPECT_EQ(job->MeasModeLbl->text(), "Wait");
    EXPECT_TRUE(job->WaitTimer->isActive());
    EXPECT_FALSE(job->JobconTimer->isActive());
    EXPECT_EQ(job->CntrlGrid->currentRow(), 3);
    pump(2000);
    EXPECT_EQ(job->MeasModeLbl->text(), "");
    // A single blank, not an empty text.
    EXPECT_EQ(job->StatusLbl->text(), " ");
    pump(4000); // WAIT -1 until the 3 s preset has run out
    EXPECT_FALSE(job->NowRtLbl->text().isEmpty());
    // The limit is meant to run out here: it covers the rest of the loop, and the job then hangs
    // on INBIT.
    pumpUntilIdle(20000);
    EXPECT_FALSE(job->StartButton->isEnabled()) << "INBIT waits for its input";
    // INBIT stands in row 7. While it waits the selection is still on row 6, the NEXT before it.
    EXPECT_EQ(job->CntrlGrid->currentRow(), 6);
    // The same pair as INBIT's parameter "1,0F", whose second part is hexadecimal.
    selvik::sim::simulator().setInputBits(1, 0x0F);
    pumpUntilIdle(1000);

    EXPECT_TRUE(job->StartButton->isEnabled());
    EXPECT_FALSE(job->StopButton->isEnabled());
    EXPECT_TRUE(job->CntrlGrid->isEnabled());
    EXPECT_EQ(cd->JobRunning, 0);
    EXPECT_EQ(job->StatusLbl->text(), "STATUS");
    EXPECT_EQ(background(job->StatusLbl), QColor(0xFF, 0xFF, 0xFF));
    // The loop count of the last pass stays readable after the end, unlike the status label.
    EXPECT_EQ(job->NowLoopLbl->text(), "2");
    // Inside a loop WRITE puts the pass number into the name, so two passes leave two files. Each
    // has a 1024-byte header and 4096 channels of 4 bytes, 17408 bytes in all.
    for (const char* name : {"RUN001.DAT", "RUN002.DAT"})
        EXPECT_EQ(testsupport::readFileBytes(fileInDir(name)).size(), 1024 + 4 * 4096) << name;
}

TEST_F(JobconRunTest, StopHaltsAWaitAndAStalledRowSaysWhyOnTheStatusBar)
{
    startConnected();
    open();
    rows({{"WAIT", "30"}, {"END", ""}});
    job->StartButton->click();
    // The first tick runs the WAIT row; the rest falls well inside its 30 s, so Stop meets an
    // active WaitTimer.
    pump(3000);
    job->StopButton->click();
    EXPECT_FALSE(job->WaitTimer->isActive());
    EXPECT_FALSE(job->JobconTimer->isActive());
    EXPECT_TRUE(job->StartButton->isEnabled());
    EXPECT_EQ(job->StatusLbl->text(), "STATUS");

    // This replaces the END of the first job in row 2, and the loop below fills the grid up to row
    // 100, so the job has no END left to find.
    rows({{"WRITE", "/proc/none/X.DAT"}, {"CLEAR", ""}});
    for (int r = 3; r <= 100; ++r)
        mca::TableJobGrid::setText(job->CntrlGrid, r, 1, "CLEAR");
    job->StartButton->click();
    // Just one tick, since the message of row 1 has to be read before row 2 runs.
    pump(128);
    EXPECT_TRUE(job->StatusBar1->currentMessage().startsWith("Row 1 (WRITE)"));
    // One tick for each of the 100 rows and two to spare. The failed WRITE does not end the job.
    pumpUntilIdle(128 * 102);
    EXPECT_TRUE(job->StartButton->isEnabled());
    EXPECT_EQ(job->StatusBar1->currentMessage(), "Job ended after row 100 without END");
}

TEST_F(JobconRunTest, AReadOfAFileCutShortSaysSoOnTheStationsStatusBar)
{
    // The job's own status bar is emptied by the next row, so the note goes
    // to the station's bar too and stays there while WK is shown, as after
    // File Read; a whole file read next takes it back.
    startConnected();
    open();
    const QString whole = fileInDir("WHOLE.DAT");
    ASSERT_EQ(form->WriteSpcFile(whole, 1), 0);
    // 5026 bytes: the header, 1000 whole channels and half of the next one. The 2 odd bytes don't
    // make a channel, so the note says 1000.
    ASSERT_TRUE(testsupport::writeFileBytes(fileInDir("CUT.DAT"),
                                            testsupport::readFileBytes(whole).left(1024 + 4 * 1000 + 2)));
    const QString note = QStringLiteral("CUT.DAT ended early: 1000 of 4096 channels, the rest are 0");
    // Looked up anew on each call, as the label need not exist before a note is shown; hence the
    // null check before its first use.
    auto label = [&] { return form->StatusBar1->findChild<QLabel*>(QStringLiteral("lblReadNote")); };

    rows({{"READ", fileInDir("CUT.DAT")}, {"END", ""}});
    job->StartButton->click();
    pumpUntilIdle(2000);
    ASSERT_TRUE(job->StartButton->isEnabled());
    // Slot 1 is the source of the written file. Index 999 is the last channel read, and index 1000
    // the first one filled with 0.
    EXPECT_EQ(cd->Slots[0][999], cd->Slots[1][999]);
    EXPECT_EQ(cd->Slots[0][1000], 0);
    EXPECT_EQ(form->StatusBar1->currentMessage(), note);
    form->RadioButton1->click(); // WK
    ASSERT_NE(label(), nullptr);
    EXPECT_FALSE(label()->isHidden());
    EXPECT_EQ(label()->text(), note);

    rows({{"READ", whole}, {"END", ""}});
    job->StartButton->click();
    pumpUntilIdle(2000);
    ASSERT_TRUE(job->StartButton->isEnabled());
    EXPECT_EQ(cd->Slots[0][1000], cd->Slots[1][1000]);
    EXPECT_TRUE(label()->isHidden());
}

TEST_F(JobconRunTest, WriteWithImagesLeavesTheBitmapBesideTheSpectrum)
{
    startConnected();
    open();
    cd->Template.ImageWrite = '1';
    // The same name outside and inside a loop: the first WRITE leaves IMG.img, the second gets the
    // pass number and leaves IMG00001.bmp.
    rows({{"WRITE", "IMG.DAT"}, {"LOOP", "1"}, {"WRITE", "IMG.DAT"}, {"NEXT", ""}, {"END", ""}});
    job->StartButton->click();
    pumpUntilIdle(5000);
    for (const char* name : {"IMG.img", "IMG00001.bmp"}) {
        const QByteArray bmp = testsupport::readFileBytes(fileInDir(name));
        // Both begin with the BMP signature, so the .img file is a bitmap too in spite of its
        // ending.
        EXPECT_TRUE(bmp.startsWith("BM")) << name;
    }
    EXPECT_EQ(testsupport::readFileBytes(fileInDir("IMG00001.DAT")).size(), 1024 + 4 * 4096);
}

} // namespace
