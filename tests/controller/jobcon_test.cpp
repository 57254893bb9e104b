// Kespamon's job window: the editor's differences, job files in both
// layouts, and jobs run against several simulated units through the window's
// buttons and timers.

#include "tests/controller/window_fixture.h"

#include "automation/job_file.h"
#include "automation/job_rows.h"
#include "controller/kespamon_job_file.h"
#include "controller/tfrmjobcon.h"
#include "controller/unit_spc_file.h"
#include "core/spc_status_block.h"
#include "core/spc_status_defaults.h"
#include "core/spc_file.h"
#include "platform/seams/codepage.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <cstring>

namespace {

using kespamon::TfrmJobcon;
using vintrel::sim::FaultKind;

// A file that cannot be opened gives an empty array, just as an empty file does, so a missing file
// shows up as a failed comparison and not as a crash.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE returns from the function it stands in, so this helper has to be void. After a
// failed open the calling test is marked failed but still runs on.
void writeBytes(const QString& path, const QByteArray& b)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is flushed and closed when f goes out of scope, so the bytes are in place for
    // whatever reads the path next.
    f.write(b);
}

// Runs the job window without an event loop: a test either calls a timer handler by hand, once for
// each step, or lets pump() work out from the fixture's clock when each handler is due.
class JobconTest : public kmtest::WindowTest {
protected:
    void SetUp() override
    {
        kmtest::WindowTest::SetUp();
        // The window is kept in the global pointer, and job is a second name for it. TearDown()
        // deletes it through the global, so a test must not delete job itself.
        kespamon::frmJobcon = new TfrmJobcon(*d, w->control(), w);
        job = kespamon::frmJobcon;
        // The window puts kespamon.TMP beside this path, so pointing it into the test's directory
        // keeps one test's saved table away from the next.
        job->ProgramFile = dir.filePath(QStringLiteral("kespamon"));
    }
    void TearDown() override
    {
        // The window was built on the fixture's data, control and main window, so it has to go
        // before the base class takes those down.
        delete kespamon::frmJobcon;
        kespamon::frmJobcon = nullptr;
        kmtest::WindowTest::TearDown();
    }

    // The marks come first because start() is what brings the marked units online. FormShow()
    // follows, as the window would get it on being shown, and an empty list leaves every unit
    // offline.
    void online(std::initializer_list<int> units)
    {
        writeMarks(units);
        start();
        job->FormShow();
    }
    // Grid row 0 is the header, so entry i lands in row i + 1. Rows behind the list keep what they
    // held, which is why each table ends with an END row.
    void rows(const std::vector<std::pair<QString, QString>>& r)
    {
        for (int i = 0; i < int(r.size()); ++i) {
            job->rows().grid().setCell(i + 1, 0, r[size_t(i)].first);
            job->rows().grid().setCell(i + 1, 1, r[size_t(i)].second);
        }
        // With the edit mark cleared, a click on Start takes the rows without first asking whether
        // the setting is to be replaced.
        job->EditState = 0;
    }
    // Lets ms pass on the clock, firing the job window's timers as they fall due.
    void pump(qint64 ms)
    {
        // The handlers stand in the same order as the timers, as index t picks one from each
        // array. A timer added here needs its handler at the same place, a slot in due and a
        // higher loop bound.
        QTimer* timers[3] = {job->JobconTimer, job->WaitTimer, job->CheckStatTimer};
        void (TfrmJobcon::*handlers[3])() = {&TfrmJobcon::JobconTimerTimer, &TfrmJobcon::WaitTimerTimer,
                                              &TfrmJobcon::CheckStatTimerTimer};
        // Time moves in steps of 10 ms, and a timer is armed at the first step that finds it
        // active. With 500 ms it is armed at 10 and fires at 510, so one pump(500) from a fresh
        // start does not fire it, but a second one does.
        for (qint64 i = 0; i < ms; i += 10) {
            clock.advance(10);
            for (int t = 0; t < 3; ++t) {
                if (!timers[t]->isActive()) {
                    // Forgetting the due time of a stopped timer makes it wait a full interval
                    // once it is started again.
                    due[t] = -1;
                    continue;
                }
                if (due[t] < 0)
                    due[t] = clock.nowMs() + timers[t]->interval();
                if (clock.nowMs() >= due[t]) {
                    // The next due time is set before the handler runs. If the handler changes the
                    // interval of a timer that stays active, the new value counts from the firing
                    // after the next one.
                    due[t] = clock.nowMs() + timers[t]->interval();
                    (job->*handlers[t])();
                }
            }
        }
    }
    // The enabled Stop button is the sign of a running job. The limit is in simulated
    // milliseconds, 120000 being at most 240 pumps, so a job that hangs ends the loop too and the
    // caller has to check the button afterwards.
    void runToEnd(qint64 limitMs)
    {
        for (qint64 t = 0; t < limitMs && job->StopButton->isEnabled(); t += 500)
            pump(500);
    }
    // The Save Files action stands for the whole file menu here; a running job is expected to have
    // it disabled.
    bool fileMenuEnabled() const { return w->findChild<QAction*>(QStringLiteral("SaveFiles1"))->isEnabled(); }

    TfrmJobcon* job = nullptr;
    // Minus one means not armed. The values live in the fixture so that an interval begun in one
    // pump() call goes on in the next.
    qint64 due[3] = {-1, -1, -1};
};

TEST_F(JobconTest, WindowGridAndCommandList)
{
    online({});
    job->show();
    EXPECT_EQ(job->windowTitle(), QStringLiteral("Jobcon"));
    EXPECT_EQ(job->centralWidget()->width(), 368);
    EXPECT_EQ(job->centralWidget()->height() + job->StatusBar1->height(), 315);
    EXPECT_EQ(job->GroupBox1->title(), QStringLiteral("Jobcon monitor setup"));
    EXPECT_EQ(job->MeasModeLbl->text(), QStringLiteral("MCA Status :"));
    EXPECT_EQ(job->CodeList->count(), 18);
    EXPECT_EQ(job->CodeList->item(17)->text(), QStringLiteral("MEM,RLT no"));
    EXPECT_EQ(job->ChangeButton->toolTip(), QString());
    EXPECT_EQ(job->JobconTimer->interval(), 500);
    const QTableWidget* g = job->CntrlGrid;
    EXPECT_EQ(g->item(0, 0)->text(), QStringLiteral("No."));
    EXPECT_EQ(g->item(0, 1)->text(), QStringLiteral("     Item"));
    EXPECT_EQ(g->item(0, 2)->text(), QStringLiteral("      Content"));
    EXPECT_EQ(g->item(7, 0)->text(), QStringLiteral("  7"));
    // The number column is 20 pixels or what "No." needs, taken from the command column.
    EXPECT_GE(g->columnWidth(0), 20);
    EXPECT_EQ(g->columnWidth(0) + g->columnWidth(1), 20 + 68);
    EXPECT_EQ(g->columnWidth(2), 123);
    EXPECT_EQ(job->rows().grid().cell(1, 0), QStringLiteral("END"));

    // The hint of the 18-item table; a clear mode has none.
    job->CodeList->setCurrentRow(11);
    EXPECT_EQ(job->StatusBar1->currentMessage(), QStringLiteral("YYYY/MM/DD tt:mm:ss"));
    job->CodeList->setCurrentRow(16);
    EXPECT_EQ(job->StatusBar1->currentMessage(), QString());

    // A command is written by name; every edit marks the grid, also a refused one.
    job->CodeList->setCurrentRow(16);
    job->CntrlGrid->setCurrentCell(1, 2);
    job->InsertButtonClick();
    EXPECT_EQ(job->rows().grid().cell(1, 0), QStringLiteral("R,LT no Clr"));
    EXPECT_EQ(job->rows().grid().cell(2, 0), QStringLiteral("END"));
    job->EditState = 0;
    job->CntrlGrid->setCurrentCell(2, 2);
    ASSERT_EQ(job->SelectedRow(), 2);
    job->DeleteButtonClick(); // on END: nothing but the mark
    EXPECT_EQ(job->EditState, 1);
    ASSERT_TRUE(job->GridToTable(false));
    EXPECT_EQ(d->JobTable[0].Code, 20);
    EXPECT_EQ(d->JobTable[1].Code, 0);

    // A full grid: "The task is full."
    for (int r = 1; r <= 100; ++r)
        job->rows().grid().setCell(r, 0, QStringLiteral("STOP"));
    prompts.answerMessage(mca::MsgAnswer::Ok);
    job->InsertButtonClick();
    EXPECT_EQ(prompts.messages().back().text, QStringLiteral("The task is full."));

    // The question before a start replaces an edited table.
    prompts.answerMessage(mca::MsgAnswer::Cancel);
    job->EditState = 1;
    EXPECT_FALSE(job->GridToTable(true));
    EXPECT_EQ(prompts.messages().back().title, QStringLiteral("Setting of JOBCON task."));
    EXPECT_EQ(prompts.messages().back().text, QStringLiteral("Is setting replaced?"));
    EXPECT_TRUE(prompts.done());
}

// Two separate refusals are checked, first for having no unit online and then for having no rows.
// Neither may leave the job timer running or the file menu disabled.
TEST_F(JobconTest, StartIsRefusedWithoutUnitsOrRows)
{
    online({});
    rows({{QStringLiteral("CLEAR"), {}}, {QStringLiteral("END"), {}}});
    prompts.answerMessage(mca::MsgAnswer::Yes);
    job->StartButton->click();
    EXPECT_EQ(prompts.messages().back().text, QStringLiteral("OffLine !!"));
    EXPECT_FALSE(job->JobconTimer->isActive());

    // Setting the flag by hand gets past the offline check without any unit, so the next refusal
    // can come from the table alone.
    d->AnyOnline = 1;
    // This rewrites grid row 1 and leaves the earlier END in row 2, so the table now begins with
    // END and has nothing to run.
    rows({{QStringLiteral("END"), {}}});
    prompts.answerMessage(mca::MsgAnswer::Yes);
    job->StartButton->click();
    EXPECT_EQ(prompts.messages().back().text, QStringLiteral("The task is not set."));
    EXPECT_EQ(prompts.messages().back().buttons, mca::MsgButtons::Yes);
    EXPECT_TRUE(fileMenuEnabled());
    EXPECT_TRUE(prompts.done());
}

TEST_F(JobconTest, LoopedJobWritesNumberedFilesOfEveryOnlineUnit)
{
    // Four units and a LOOP of 2 give the numbers checked below: eight memory clears and eight
    // files.
    online({1, 2, 3, 4});
    rows({{QStringLiteral("LOOP"), QStringLiteral("2")},
          {QStringLiteral("CLEAR"), {}},
          {QStringLiteral("ACQUIRE"), QStringLiteral("10")},
          {QStringLiteral("WAIT"), QStringLiteral("-1")},
          {QStringLiteral("WRITE"), QStringLiteral("RUN$$.dat")},
          {QStringLiteral("NEXT"), {}},
          {QStringLiteral("END"), {}}});
    job->StartButton->click();
    EXPECT_TRUE(job->JobconTimer->isActive());
    // While the job runs, the menu, Start and the command list are locked, so that neither a
    // second run nor an edit can get in its way.
    EXPECT_FALSE(fileMenuEnabled());
    EXPECT_FALSE(job->StartButton->isEnabled());
    EXPECT_FALSE(job->CodeList->isEnabled());
    for (int u = 1; u <= 4; ++u)
        EXPECT_EQ(d->UnitRec[u].PresetTime, 10) << u; // Start: the first ACQUIRE's preset
    runToEnd(120000);
    EXPECT_FALSE(job->StopButton->isEnabled());
    EXPECT_TRUE(job->StartButton->isEnabled());
    EXPECT_TRUE(fileMenuEnabled());
    // One CLEAR row acts on all four units, and it runs once in each of the two passes: 4 x 2 = 8.
    EXPECT_EQ(sim().callCount("Vexo_Mem_Clr"), 8);
    // NEXT and END leave the label alone, so it still shows the last WRITE.
    EXPECT_EQ(job->StatusLbl->text(), QStringLiteral("SAVE"));
    // The owner's write permission on this file is used as a flag; once the job has ended it must
    // be off again.
    EXPECT_FALSE(QFileInfo(d->StopReadPath()).permissions() & QFileDevice::WriteOwner);

    // The buffer starts zeroed and one byte less than its size is copied, so the identifier keeps
    // its final NUL even if it fills the buffer.
    char id[50] = {};
    std::strncpy(id, mca::defaults::Identifier, sizeof id - 1);
    // Each of the two numbers is padded to the count of "$" in the parameter. RUN$$.dat gives 01
    // and 01 in the first pass and 02 and 01 in the second, and the unit's suffix follows the
    // extension.
    for (const char* pass : {"RUN0101.dat", "RUN0201.dat"}) {
        for (int u = 1; u <= 4; ++u) {
            const QString path = dir.filePath(QStringLiteral("%1.#%2").arg(QLatin1String(pass)).arg(u, 2, 10, QLatin1Char('0')));
            ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
            mca::SpcStatus rec{};
            std::array<int32_t, mca::kChannels> counts{};
            const mca::SpcReadResult r = mca::decodeSpcFile(fileBytes(path), id, rec, counts);
            ASSERT_TRUE(r.ok()) << path.toStdString();
            EXPECT_EQ(r.channels, mca::spcChannelsOf(d->UnitRec[u])) << u;
            // A binary file is a 1024-byte status block followed by four bytes for each channel,
            // so a 4096-channel unit gives 17408 bytes.
            EXPECT_EQ(QFileInfo(path).size(), 1024 + 4 * r.channels);
        }
    }
    // The name that a third pass would have written, to show that LOOP 2 does not run once too
    // often.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("RUN0301.dat.#01"))));
}

TEST_F(JobconTest, AcquireBelowMinusOneIsRefusedWithAStatusText)
{
    online({1, 2});
    d->UnitRec[2].MeasMode = 2;
    d->UnitRec[1].PresetTime = 30;
    d->UnitRec[2].PresetSweeps = 40;
    rows({{QStringLiteral("ACQUIRE"), QStringLiteral("-5")}, {QStringLiteral("END"), {}}});
    job->StartButton->click();
    job->JobconTimerTimer(); // ACQUIRE -5
    EXPECT_EQ(job->engine().CurrentRow, 1);
    EXPECT_EQ(job->StatusBar1->currentMessage(), QStringLiteral("Row 1 (ACQUIRE): preset below -1, no unit started"));
    // Neither Start nor the row gave a unit the negative preset, and none was started.
    EXPECT_EQ(d->UnitRec[1].PresetTime, 30);
    EXPECT_EQ(d->UnitRec[2].PresetSweeps, 40);
    EXPECT_EQ(sim().callCount("Vexo_Pha_Start"), 0);
    EXPECT_NE(job->StatusLbl->text(), QStringLiteral("ACQUIRE"));
    runToEnd(5000);
    EXPECT_TRUE(prompts.done());
}

// WRITE after WAIT -1 reads every unit through first: no polling runs here,
// so without that the files would hold the display spectra cleared at the
// connection. A unit that does not answer is named.
TEST_F(JobconTest, WriteAfterWaitReadsEveryUnitThroughAndNamesOneThatDoesNotAnswer)
{
    online({1, 2, 3});
    rows({{QStringLiteral("ACQUIRE"), QStringLiteral("10")},
          {QStringLiteral("WAIT"), QStringLiteral("-1")},
          {QStringLiteral("WRITE"), QStringLiteral("full.dat")},
          {QStringLiteral("END"), {}}});
    sim().injectFault(3, "Vexo_PHA_Read", FaultKind::ShortRead, false);
    job->StartButton->click();
    runToEnd(60000);
    ASSERT_FALSE(job->StopButton->isEnabled());

    char id[50] = {};
    std::strncpy(id, mca::defaults::Identifier, sizeof id - 1);
    for (int u = 1; u <= 3; ++u) {
        SCOPED_TRACE(u);
        mca::SpcStatus rec{};
        std::array<int32_t, mca::kChannels> counts{};
        const QString path = dir.filePath(QStringLiteral("full.dat.#%1").arg(u, 2, 10, QLatin1Char('0')));
        ASSERT_TRUE(mca::decodeSpcFile(fileBytes(path), id, rec, counts).ok());
        qint64 sum = 0;
        for (int ch = 2; ch < rec.PhaChannels; ++ch)
            sum += counts[std::size_t(ch)];
        if (u < 3) {
            // The whole acquisition: its live time ran to the preset, and the
            // counts are those of the unit now.
            EXPECT_EQ(rec.LiveTime, 10);
            EXPECT_EQ(counts[0], rec.LiveTime);
            EXPECT_GT(sum, 1000);
        }
        // Unit 3's file holds what it last held (never read: the test ramp).
        EXPECT_EQ(counts[500], d->DispBank[u][500]);
    }
    EXPECT_TRUE(job->StatusBar1->currentMessage().contains(QStringLiteral("MCA #03 could not be read")))
        << job->StatusBar1->currentMessage().toStdString();
    EXPECT_FALSE(job->StatusBar1->currentMessage().contains(QStringLiteral("MCA #01")));
}

TEST_F(JobconTest, WaitForAllUnitsEndsWhenAUnitKeepsFailingItsStatus)
{
    online({1, 2});
    rows({{QStringLiteral("ACQUIRE"), QStringLiteral("5")},
          {QStringLiteral("WAIT"), QStringLiteral("-1")},
          {QStringLiteral("END"), {}}});
    job->StartButton->click();
    // At 500 ms the job timer fires 510 and 1010 ms into this pump, which is enough for two rows
    // and leaves some time in the WAIT.
    pump(1200); // ACQUIRE and into the WAIT
    ASSERT_TRUE(job->CheckStatTimer->isActive());
    // Unit 2 was seen running, then its status fails for good.
    d->UnitRec[2].AcqState = 1;
    // The last argument, false, keeps the fault in place for all later calls and not just for the
    // next one.
    sim().injectFault(2, "Vexo_Mca_Status", FaultKind::NegativeResult, false);
    pump(300);
    EXPECT_TRUE(job->CheckStatTimer->isActive()); // a few failures keep its last state
    EXPECT_EQ(d->UnitRec[2].AcqState, 1);
    runToEnd(30000);
    // The unit's record said it was running, so without a limit on failures this WAIT would go on
    // until runToEnd() gave up, with Stop still enabled.
    EXPECT_FALSE(job->StopButton->isEnabled());
    // The message has to name the failing unit and leave out the healthy one.
    EXPECT_TRUE(job->StatusBar1->currentMessage().contains(QStringLiteral("MCA #02")))
        << job->StatusBar1->currentMessage().toStdString();
    EXPECT_FALSE(job->StatusBar1->currentMessage().contains(QStringLiteral("MCA #01")));
}

TEST_F(JobconTest, ReadFillsTheJobsOwnTargetAndRetriesTheNextNumberInALoop)
{
    online({1, 17});
    // The block is a temporary that lives to the end of this declaration, and QByteArray copies
    // its 1024 bytes in time. The snapshots are taken before the job so that a READ touching unit
    // 17 or either display bank would show.
    const QByteArray before17(reinterpret_cast<const char*>(mca::encodeStatusBlock(d->UnitRec[17]).data()), 1024);
    const auto bank0 = d->DispBank[0];
    const auto bank17 = d->DispBank[17];
    // r0001.dat has a channel count of 100, r0002.dat is unit 1's spectrum.
    d->DispBank[1][5] = 4242;
    ASSERT_EQ(kespamon::WriteUnitSpcFile(*d, dir.filePath(QStringLiteral("r0002.dat")), 1), 0);
    QByteArray bad = fileBytes(dir.filePath(QStringLiteral("r0002.dat")));
    // The channel count is stored low byte first, so these two bytes make it 100. The rest of the
    // file stays as it was written, which leaves the count as the one reason to refuse it.
    bad[mca::block::PhaChannels] = 100;
    bad[mca::block::PhaChannels + 1] = 0;
    writeBytes(dir.filePath(QStringLiteral("r0001.dat")), bad);

    rows({{QStringLiteral("LOOP"), QStringLiteral("1")},
          {QStringLiteral("READ"), dir.filePath(QStringLiteral("r.dat"))},
          {QStringLiteral("NEXT"), {}},
          {QStringLiteral("END"), {}}});
    job->StartButton->click();
    // The handler is called by hand, one row per call, because the test needs to look at the
    // engine between two attempts at the same row.
    job->JobconTimerTimer(); // LOOP
    job->JobconTimerTimer(); // READ r0001.dat: bad, the row stays
    // CurrentRow counts from 0: LOOP is 0, READ is 1 and NEXT is 2. A bad file leaves it at 1, and
    // the next call tries the following number.
    EXPECT_EQ(job->engine().CurrentRow, 1);
    EXPECT_EQ(job->StatusLbl->text(), QStringLiteral("LOAD"));
    job->JobconTimerTimer(); // READ r0002.dat
    EXPECT_EQ(job->engine().CurrentRow, 2);
    runToEnd(5000);

    EXPECT_EQ(job->actions().ReadRec.PhaChannels, d->UnitRec[1].PhaChannels);
    // The value 4242 was put in unit 1's display before r0002.dat was written, so finding it here
    // proves which file was read.
    EXPECT_EQ(job->actions().ReadCounts[5], 4242);
    const QByteArray after17(reinterpret_cast<const char*>(mca::encodeStatusBlock(d->UnitRec[17]).data()), 1024);
    EXPECT_EQ(after17, before17);
    EXPECT_EQ(d->DispBank[0], bank0);
    EXPECT_EQ(d->DispBank[17], bank17);
}

TEST_F(JobconTest, ANameThatOtherLoopNumbersGiveAgainStopsTheJob)
{
    online({1, 2});
    // ACQUIRE 500 on an MCS unit sets its preset sweeps; -1 keeps the presets.
    d->UnitRec[2].MeasMode = 2;
    job->actions().acquire(500);
    EXPECT_EQ(d->UnitRec[1].PresetTime, 500);
    EXPECT_EQ(d->UnitRec[2].PresetSweeps, 500);
    job->actions().acquire(-1);
    EXPECT_EQ(d->UnitRec[2].PresetSweeps, 500);
    job->actions().stop();
    d->UnitRec[2].MeasMode = 1;
    // (1, 11) and (11, 1) both give A111.
    job->actions().startRun();
    mca::JobLoopNumbers loops;
    loops.loopActive = true;
    loops.loop2Remaining = 10;
    EXPECT_TRUE(job->actions().write(QStringLiteral("A"), loops).advance);
    const QString path = dir.filePath(QStringLiteral("A111.#01"));
    ASSERT_TRUE(QFileInfo::exists(path));
    writeBytes(path, "first");
    writeBytes(dir.filePath(QStringLiteral("A111.#02")), "first");
    job->actions().WriteNumber = 10;
    loops.loop2Remaining = 0;
    prompts.answerMessage(mca::MsgAnswer::Ok);
    EXPECT_FALSE(job->actions().write(QStringLiteral("A"), loops).advance);
    EXPECT_EQ(fileBytes(path), QByteArray("first"));
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("A111.#02"))), QByteArray("first")); // no unit written
    EXPECT_TRUE(prompts.messages().back().text.contains(QStringLiteral("A111.#01")));

    // ".ASC" writes each unit's ASCII report under its own name.
    EXPECT_TRUE(job->actions().write(QStringLiteral("x.ASC"), mca::JobLoopNumbers{}).advance);
    EXPECT_TRUE(fileBytes(dir.filePath(QStringLiteral("x.ASC.#01"))).count('\n') > d->UnitRec[1].PhaChannels);
    EXPECT_TRUE(prompts.done());
}

// A fixed name is written again by every row that names it, inside a LOOP
// too when the numbers are the same: the job goes on to its END.
TEST_F(JobconTest, AFixedNameWrittenAgainIsOverwritten)
{
    online({1, 2});
    rows({{QStringLiteral("WRITE"), QStringLiteral("dup.dat")},
          {QStringLiteral("WRITE"), QStringLiteral("dup.dat")},
          {QStringLiteral("END"), {}}});
    job->StartButton->click();
    job->JobconTimerTimer(); // the first WRITE
    const QString path = dir.filePath(QStringLiteral("dup.dat.#01"));
    ASSERT_TRUE(QFileInfo::exists(path));
    const qint64 size = QFileInfo(path).size();
    writeBytes(path, "stale");
    job->JobconTimerTimer(); // the second WRITE of the same name
    EXPECT_EQ(job->engine().CurrentRow, 2);
    EXPECT_EQ(QFileInfo(path).size(), size);
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("dup.dat.#02"))).size(), size);
    job->JobconTimerTimer(); // END
    EXPECT_FALSE(job->StopButton->isEnabled());

    // The same numbers give the same name: written again too.
    job->actions().startRun();
    mca::JobLoopNumbers loops;
    loops.loopActive = true;
    EXPECT_TRUE(job->actions().write(QStringLiteral("L$.dat"), loops).advance);
    writeBytes(dir.filePath(QStringLiteral("L11.dat.#01")), "stale");
    job->actions().WriteNumber = 0;
    EXPECT_TRUE(job->actions().write(QStringLiteral("L$.dat"), loops).advance);
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("L11.dat.#01"))).size(), size);
    EXPECT_TRUE(prompts.done());
}

TEST_F(JobconTest, JobFilesOfBothLayoutsLoadAndTheTableRoundTrips)
{
    online({1});
    // Kespa's file with digital I/O rows, and bytes behind the NULs.
    mca::JobEntry table[mca::kJobRows];
    mca::clearJobTable(table);
    const std::pair<int, const char*> kespaRows[] = {{15, "1,0F"}, {16, "1,3,100"}, {17, "1,3"}, {4, "RUN.DAT"}, {0, ""}};
    for (int i = 0; i < 5; ++i) {
        table[i].Code = int16_t(kespaRows[i].first);
        std::strcpy(table[i].Param, kespaRows[i].second);
    }
    // These bytes are kept as the reference for the file that is saved again further down.
    QByteArray kespaFile = mca::encodeJobTable(table);
    const QString kespaPath = dir.filePath(QStringLiteral("kespa.job"));
    writeBytes(kespaPath, kespaFile);
    prompts.answerFile(kespaPath);
    job->Load1Click();
    EXPECT_EQ(job->rows().grid().cell(1, 0), QStringLiteral("INBIT"));
    EXPECT_EQ(job->rows().grid().cell(2, 0), QStringLiteral("OUTBIT"));
    EXPECT_EQ(job->rows().grid().cell(3, 0), QStringLiteral("RESETBIT"));
    EXPECT_EQ(job->rows().grid().cell(1, 1), QStringLiteral("1,0F"));
    EXPECT_EQ(job->rows().grid().cell(5, 0), QStringLiteral("END"));
    EXPECT_EQ(prompts.files().back().title, QStringLiteral("Save VEXO jobcon data"));
    // Saved again without an edit: byte for byte, ".job" forced.
    prompts.answerFile(dir.filePath(QStringLiteral("again.txt")));
    // The answer ends in .txt, yet the file is looked for as again.job, because the extension is
    // replaced and not added.
    job->Save1Click();
    EXPECT_EQ(prompts.files().back().title, QStringLiteral("Vexo JOBCON data save"));
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("again.job"))), kespaFile);

    // The codec keeps every byte of the 25800-byte layout, also those behind a NUL.
    QByteArray noisy = kespaFile;
    // A row takes 258 bytes, and byte 200 lies far behind the end of these short texts. The letter
    // changes with the row, so a byte moved to a neighbouring row would be noticed.
    for (int k = 0; k < mca::kJobRows; ++k)
        noisy[k * 258 + 200] = char('a' + k % 26);
    mca::JobEntry decoded[mca::kJobRows];
    ASSERT_EQ(kespamon::DecodeKespamonJobFile(noisy, decoded), kespamon::JobFileLayout::Table);
    EXPECT_EQ(mca::encodeJobTable(decoded), noisy);

    // A 3400-byte file: codes and 32-byte parameters, one without a NUL,
    // over a table row that held a longer text.
    QByteArray shortFile(kespamon::shortjob::kFileSize, '\0');
    // A row of the short layout is a two-byte code, low byte first, and 32 bytes of parameter, so
    // 100 rows make 3400 bytes. A text must not exceed 32 bytes, or it would run into the next
    // row.
    const auto putRow = [&](int k, int16_t code, const QByteArray& p) {
        shortFile[k * 34] = char(code & 0xFF);
        shortFile[k * 34 + 1] = char((code >> 8) & 0xFF);
        shortFile.replace(k * 34 + 2, p.size(), p);
    };
    putRow(0, 3, "5");
    // All 32 bytes are used, so no NUL is left in the file and the loader has to add one of its
    // own.
    putRow(1, 6, QByteArray(32, 'p'));
    putRow(2, 0, "");
    for (int k = 3; k < 100; ++k)
        putRow(k, -1, "");
    // The longer text must be in place before the load, to show where the loader puts its NUL and
    // which bytes it leaves alone.
    std::memset(d->JobTable[1].Param, 'q', 100);
    const QString shortPath = dir.filePath(QStringLiteral("old.job"));
    writeBytes(shortPath, shortFile);
    prompts.answerFile(shortPath);
    job->Load1Click();
    EXPECT_EQ(job->rows().grid().cell(1, 0), QStringLiteral("WAIT"));
    EXPECT_EQ(job->rows().grid().cell(2, 0), QStringLiteral("PROGRAM"));
    EXPECT_EQ(job->rows().grid().cell(2, 1), QString(32, QLatin1Char('p')));
    // The NUL goes right behind the 32 bytes copied. Without it the parameter would run on into
    // the old text.
    EXPECT_EQ(d->JobTable[1].Param[32], '\0');
    EXPECT_EQ(d->JobTable[1].Param[33], 'q'); // not covered by the file: kept
    EXPECT_EQ(job->rows().grid().cell(3, 0), QStringLiteral("END"));

    // Any other size loads nothing and says so; a path that cannot be read
    // gives the box with the caption "Open File".
    mca::JobEntry kept[mca::kJobRows];
    std::memcpy(kept, d->JobTable, sizeof kept);
    // One byte more than the short layout, to show that the size has to match exactly.
    writeBytes(dir.filePath(QStringLiteral("odd.job")), QByteArray(3401, '\1'));
    prompts.answerFile(dir.filePath(QStringLiteral("odd.job")));
    prompts.answerMessage(mca::MsgAnswer::Ok);
    job->Load1Click();
    // A directory cannot be opened as a file, which brings up the read failure without any change
    // to permissions.
    prompts.answerFile(dir.path());
    prompts.answerMessage(mca::MsgAnswer::Ok);
    job->Load1Click();
    EXPECT_EQ(prompts.messages().back().text, QStringLiteral("The error was caused by the JOBCON data writing."));
    EXPECT_EQ(prompts.messages().back().title, QStringLiteral("Open File"));
    // Both failed loads must leave the whole table as it was, the bytes behind the NULs included.
    EXPECT_EQ(std::memcmp(kept, d->JobTable, sizeof kept), 0);

    // Closing writes kespamon.TMP beside the program; showing reads it.
    job->FormCloseQuery();
    // 25800 is 100 rows of 258 bytes: the table is saved in the long layout although it was last
    // loaded from a short file.
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("kespamon.TMP"))).size(), 25800);
    // The grid is emptied first, so that WAIT can come back only through FormShow().
    job->rows().ClearGrid();
    job->FormShow();
    EXPECT_EQ(job->rows().grid().cell(1, 0), QStringLiteral("WAIT"));
    EXPECT_TRUE(prompts.done());
}

} // namespace

namespace {

TEST_F(JobconTest, PrintRowsPassAndClearModesReachEveryUnit)
{
    online({1, 2, 3});
    rows({{QStringLiteral("HCOPY"), {}},
          {QStringLiteral("PRINTROI"), QStringLiteral("3")},
          {QStringLiteral("HCOPY"), {}},
          {QStringLiteral("R,LT no Clr"), {}},
          {QStringLiteral("END"), {}}});
    job->StartButton->click();
    // Five calls for five rows. A print row that waited would use up more than one call, and the
    // job would not have reached END.
    for (int i = 0; i < 5; ++i)
        job->JobconTimerTimer();
    EXPECT_FALSE(job->StopButton->isEnabled()); // END reached: no print row waits
    EXPECT_EQ(d->PrintRequest, 0);
    // The one "R,LT no Clr" row sets both clear modes, and does so on each of the three units.
    EXPECT_EQ(sim().callCount("Vexo_RtLt_Clr_Mode"), 3);
    EXPECT_EQ(sim().callCount("Vexo_Mem_Clr_Mode"), 3);
}

TEST_F(JobconTest, ThePathChoiceGoesThroughTheOpenDialogOfTheSelectedUnitsOption)
{
    online({1});
    // The option is kept per unit, so a unit has to be selected before the menu action can switch
    // it.
    d->SelUnit = 1;
    // Without the option no dialog is shown.
    job->CodeList->setCurrentRow(3); // WRITE
    job->CntrlGrid->setCurrentCell(1, 2);
    job->InsertButtonClick();
    // No file answer was queued up to here; the parameter just stays empty.
    EXPECT_EQ(job->rows().grid().cell(1, 1), QString());
    job->OpenFileDialog1->trigger();
    // Only the low byte of the field is compared, as that is where the option's character is held.
    EXPECT_EQ(d->UnitRec[1].JobPathOpt & 0xFF, '1');
    // WRITE: the chosen name is cut at its file name's first ".".
    prompts.answerFile(QStringLiteral("/data/run.v2/RUN.dat.#01"));
    job->ChangeButtonClick();
    EXPECT_EQ(prompts.files().back().title, QStringLiteral("Save file PATH"));
    // The cut looks at the file name alone, so the dot in the directory run.v2 survives.
    EXPECT_EQ(job->rows().grid().cell(1, 1), QStringLiteral("/data/run.v2/RUN"));
    // A double click takes the row's command: READ keeps the whole name.
    job->rows().grid().setCell(1, 0, QStringLiteral("READ"));
    prompts.answerFile(QStringLiteral("/data/in.dat"));
    // The command list still stands on WRITE. The title, the uncut name and SelectedCommand show
    // that the row's READ was used in its place.
    job->CntrlGridDblClick();
    EXPECT_EQ(prompts.files().back().title, QStringLiteral("Load file PATH"));
    EXPECT_EQ(job->rows().grid().cell(1, 1), QStringLiteral("/data/in.dat"));
    EXPECT_EQ(job->SelectedCommand, QStringLiteral("READ"));
    EXPECT_TRUE(prompts.done());
}

} // namespace
