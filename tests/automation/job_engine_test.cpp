// The job interpreter driven through its timers on a manual clock: what each
// row does to the simulated unit and board, how long waits last, the loop
// counts, the labels, and the rows that used to hold a job until Stop.
#include "tests/automation/job_engine_fixture.h"

#include "core/spc_status_block.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace jobtest;
using mca::JobTimer;
using mca::JobStartRefusal;
namespace jc = mca::jobcolour;

namespace {

// Matches whole strings only, so "Vexo_Mem_Clr" does not also count "Vexo_Mem_Clr_Mode". The cast
// to int lets callers compare with plain int literals without a signedness warning.
int count(const std::vector<std::string>& v, const std::string& s) { return int(std::count(v.begin(), v.end(), s)); }

// The current directory is `path` until the end of the scope.
class InDirectory {
public:
    // The old directory is read in the initialiser, before the body changes it. The current
    // directory belongs to the whole process, so relative names in later tests would resolve
    // elsewhere if it were not put back.
    explicit InDirectory(const QString& path) : back_(QDir::currentPath()) { QDir::setCurrent(path); }
    // Being a destructor, this also runs when a failing ASSERT returns early from the test body.
    ~InDirectory() { QDir::setCurrent(back_); }

private:
    QString back_;
};

} // namespace

// Three ways Start can fail, tried in turn on the same engine: no unit, a job of only END, and a
// view that does not accept the copy. The edit state tells the last two apart: the empty job sets
// it back to 0, the declined copy leaves it at 1.
TEST_F(JobEngineTest, StartIsRefusedWithoutAUnitOrWithoutRows)
{
    job({{"CLEAR", ""}, {"END", ""}});
    EXPECT_FALSE(engine.Start());
    EXPECT_EQ(view.refusals, (std::vector<JobStartRefusal>{JobStartRefusal::NotConnected}));
    EXPECT_FALSE(engine.Running);

    connect();
    job({{"END", ""}});
    // Set to 1 first so that the change to 0 made by the refusal can be seen.
    view.editState = 1;
    EXPECT_FALSE(engine.Start());
    EXPECT_EQ(view.refusals.back(), JobStartRefusal::EmptyJob);
    EXPECT_EQ(view.editState, 0);

    job({{"CLEAR", ""}, {"END", ""}});
    // With the copy declined nothing may have begun: neither the engine nor the view is marked
    // running, and the job timer stays off.
    view.acceptCopy = false;
    view.editState = 1;
    EXPECT_FALSE(engine.Start());
    EXPECT_FALSE(engine.Running);
    EXPECT_FALSE(view.running);
    EXPECT_FALSE(engine.timerOn(JobTimer::Jobcon));
    EXPECT_EQ(view.editState, 1);
}

// Each field is given a value that differs from its reset value before the start, so a field that
// is cleared and a field that is kept cannot be confused.
TEST_F(JobEngineTest, StartResetsTheJobButKeepsTheBoardAndTheWaitCount)
{
    connect();
    job({{"WRITE", "a/b/RUN.DAT"}, {"END", ""}, {"WRITE", QDir(dir.path()).filePath("after/end/X.DAT")}});
    engine.DioOpen = 1;
    engine.DioBoard = 7;
    engine.LoopNumber = 9;
    engine.ReadNumber = 4;
    // Start must leave this alone: a WAIT row without a number falls back on the value an earlier
    // job left here, and -1 there means waiting for the acquisition.
    d.JobWaitSeconds = -1;
    d.PrintRequest = 2;
    start();
    EXPECT_EQ(view.editState, 2);
    EXPECT_EQ(view.parameterShows, 1);
    EXPECT_EQ(d.JobRunning, 1);
    EXPECT_EQ(d.PrintRequest, 0);
    EXPECT_EQ(engine.LoopNumber, 0);
    EXPECT_EQ(engine.ReadNumber, 0);
    EXPECT_EQ(engine.DioOpen, 1);
    EXPECT_EQ(engine.DioBoard, 7);
    EXPECT_EQ(d.JobWaitSeconds, -1);
    EXPECT_TRUE(engine.timerOn(JobTimer::Jobcon));
    // Every WRITE row's directory is made, rows after END included; relative
    // ones in the data directory, where they are written.
    EXPECT_TRUE(QFileInfo(QDir(dir.path()).filePath("a/b")).isDir());
    EXPECT_TRUE(QFileInfo(QDir(dir.path()).filePath("after/end")).isDir());
}

// Runs a whole job against the simulated unit: three passes that each clear, count for 10 s, wait,
// save and run an external program. Three presets need at least 30 s on the manual clock, and the
// limit of 35 s leaves the other rows less than 5 s together.
TEST_F(JobEngineTest, TheUserRunWritesThreeNumberedSpectraWithTheRobotStepBetween)
{
    // A robot step that ends at once.
    const QString step = QDir(dir.path()).filePath("pullsample");
    ASSERT_TRUE(testsupport::writeFileBytes(step, "#!/bin/sh\nexit 0\n"));
    // The step is a real script started as a process, so it needs the owner's execute bit; the
    // permissions it already has are kept.
    QFile::setPermissions(step, QFile::permissions(step) | QFileDevice::ExeOwner);

    connect();
    job({{"LOOP", "3"}, {"CLEAR", ""}, {"ACQUIRE", "10"}, {"WAIT", "-1"}, {"WRITE", "RUN.DAT"},
         {"PROGRAM", step}, {"NEXT", ""}, {"END", ""}});
    start();
    const qint64 took = runToEnd();
    EXPECT_FALSE(engine.Running);
    EXPECT_FALSE(view.running);
    EXPECT_EQ(d.JobRunning, 0);
    EXPECT_GE(took, 30000);
    EXPECT_LT(took, 35000);

    for (int pass = 1; pass <= 3; ++pass) {
        SCOPED_TRACE(pass);
        // The pass number is padded with zeros to five digits before the extension, so pass 1
        // gives RUN00001.DAT.
        const QString name = QDir(dir.path()).filePath(QStringLiteral("RUN%1.DAT").arg(pass, 5, 10, QLatin1Char('0')));
        const QByteArray bytes = testsupport::readFileBytes(name);
        // A 1024-byte status block followed by 4096 channels of 4 bytes: 1024 + 16384 = 17408.
        // This has to be an ASSERT, because the lines below read at fixed offsets in these bytes.
        ASSERT_EQ(bytes.size(), 1024 + 4 * 4096);
        const mca::SpcStatus s = mca::decodeStatusBlock(reinterpret_cast<const uint8_t*>(bytes.constData()));
        EXPECT_GE(s.RealTime, 10);
        EXPECT_EQ(s.AcqState, 0);
        EXPECT_EQ(bytes.mid(1021, 3), QByteArray(3, '\0'));
        int64_t total = 0;
        // The counts start right after the 1024-byte block, so channel c lies at 1024 + 4 * c.
        // Channels 0 and 1 are left out of the sum.
        for (int c = 2; c < 4096; ++c)
            total += *reinterpret_cast<const int32_t*>(bytes.constData() + 1024 + 4 * c);
        EXPECT_GT(total, 1000);
    }
    // A fourth file would mean that NEXT had started one pass too many.
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath("RUN00004.DAT")));

    // Each pass: clear, preset and start, then status polls until the end.
    const auto calls = deviceCalls();
    EXPECT_EQ(count(calls, "Vexo_Mem_Clr"), 3);
    EXPECT_EQ(count(calls, "Vexo_Pha_Start"), 3);
    const auto firstClear = std::find(calls.begin(), calls.end(), "Vexo_Mem_Clr");
    const auto firstPreset = std::find(calls.begin(), calls.end(), "Vexo_Pha_Pset");
    // The memory has to be cleared before the preset and start of the same pass, or the old counts
    // would be part of the new spectrum.
    EXPECT_LT(firstClear, firstPreset);
    EXPECT_EQ(presetLabels, (std::vector<std::pair<bool, int32_t>>(3, {false, 10})));
    EXPECT_EQ(std::count(infoItems.begin(), infoItems.end(), 11), 3);
    EXPECT_FALSE(realTimes.empty());
    EXPECT_EQ(realTimes.back(), 10);
    EXPECT_EQ(view.statusLabel, QStringLiteral("STATUS"));
    EXPECT_EQ(view.statusColour, jc::White);
}

// The number in a file name runs on from one LOOP block to the next. The first block writes A001
// to A003, the second goes on with A004 and A005, and the third has 6 and 7. Inside LOOP2 a second
// number is added, so pass 6 gives B006001 and B006002. Outside any loop the name stays as typed:
// C.DAT.
TEST_F(JobEngineTest, WriteNumbersTwoLoopBlocksOnAndLoop2InsideTheLoop)
{
    connect();
    view.width = 3;
    job({{"LOOP", "3"}, {"WRITE", "A.DAT"}, {"NEXT", ""}, {"LOOP", "2"}, {"WRITE", "A.DAT"}, {"NEXT", ""},
         {"LOOP", "2"}, {"LOOP2", "2"}, {"WRITE", "B.DAT"}, {"NEXT2", ""}, {"NEXT", ""}, {"WRITE", "C.DAT"},
         {"END", ""}});
    start();
    runToEnd();
    // Sorting by name makes the comparison independent of the order of writing, and listing the
    // whole directory also catches a file that should not be there.
    QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files, (QStringList{"A001.DAT", "A002.DAT", "A003.DAT", "A004.DAT", "A005.DAT", "B006001.DAT",
                                  "B006002.DAT", "B007001.DAT", "B007002.DAT", "C.DAT"}));
}

// A loop body runs at least once, whatever the count. Counts wrap to signed 16 bits: 40000 becomes
// 40000 - 65536 = -25536 and 2000000 becomes -31616, both negative, so one pass. 32768 becomes
// -32768, and taking one from that wraps to 32767, which fits the 32768 passes expected for it.
TEST_F(JobEngineTest, LoopCountsAreSixteenBitsWithWrapAround)
{
    connect();
    struct Case {
        const char* count;
        int passes;
    };
    const Case cases[] = {{"3", 3}, {"0", 1}, {"-1", 1}, {"1", 1}, {"40000", 1}, {"2000000", 1},
                          {"32767", 32767}, {"32768", 32768}, {"-32768", 32768}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        job({{"LOOP", c.count}, {"NEXT", ""}, {"END", ""}});
        start();
        // The limit is 24 hours in milliseconds on the manual clock. It has to be this generous
        // because the longest cases run their NEXT row more than 32000 times, one row per tick.
        runToEnd(24LL * 3600 * 1000);
        EXPECT_FALSE(engine.Running);
        // The pass number is still readable after END; only the active flag goes back to 0.
        EXPECT_EQ(engine.LoopNumber, c.passes);
        EXPECT_EQ(engine.LoopActive, 0);
    }
}

// Follows two nested loops tick by tick. Each label pair is the loop's count and then its current
// pass, and the colour tells which loop it belongs to: black for LOOP, maroon for LOOP2.
TEST_F(JobEngineTest, LoopLabelsAndColours)
{
    connect();
    job({{"LOOP", "2"}, {"LOOP2", "3"}, {"NEXT2", ""}, {"NEXT", ""}, {"END", ""}});
    start();
    ticks(1);
    EXPECT_EQ(view.loopColour, jc::Black);
    EXPECT_EQ(view.loopLabels.back(), (std::pair<int32_t, int32_t>{2, 1}));
    ticks(1);
    EXPECT_EQ(view.loopColour, jc::Maroon);
    EXPECT_EQ(view.loopLabels.back(), (std::pair<int32_t, int32_t>{3, 1}));
    ticks(1); // NEXT2 back to the row after LOOP2
    EXPECT_EQ(view.loopLabels.back(), (std::pair<int32_t, int32_t>{3, 2}));
    // Rows are counted from 0 here. The row after LOOP2 is the NEXT2 row itself, so the next tick
    // runs NEXT2 again.
    EXPECT_EQ(engine.CurrentRow, 2);
    ticks(2); // NEXT2: pass 3, then NEXT2 ends the LOOP2
    EXPECT_EQ(engine.Loop2Active, 0);
    EXPECT_EQ(engine.Loop2Number, 0);
    ticks(1); // NEXT: second pass of the LOOP; the LOOP2 opens again
    EXPECT_EQ(view.loopColour, jc::Black);
    EXPECT_EQ(view.loopLabels.back(), (std::pair<int32_t, int32_t>{2, 2}));
    // Row 1 is LOOP2, so the inner loop is entered afresh with its number back at 0 and makes its
    // three passes again.
    EXPECT_EQ(engine.CurrentRow, 1);
    runToEnd();
    EXPECT_EQ(engine.LoopNumber, 2);
}

// Without an active LOOP, both rows beep and advance by one. LOOP2 therefore never becomes active,
// and its count of 5 has no effect.
TEST_F(JobEngineTest, Loop2AndNext2OutsideALoopBeepAndAreSkipped)
{
    connect();
    job({{"LOOP2", "5"}, {"NEXT2", ""}, {"END", ""}});
    start();
    // The beep counter is shared beyond this test, so it is set to 0 after the start to count only
    // the two rows.
    mca::resetBeepCount();
    ticks(2);
    EXPECT_EQ(mca::beepCount(), 2);
    EXPECT_EQ(engine.Loop2Active, 0);
    EXPECT_EQ(engine.CurrentRow, 2);
    // Messages number rows from 1, while CurrentRow counts from 0: "Row 2" is the NEXT2 row at
    // index 1.
    EXPECT_TRUE(view.statusTexts.back().contains(QStringLiteral("Row 2")));
}

// Covers both kinds of WAIT: a countdown on the Wait timer, and -1, which polls the unit on the
// CheckStat timer. In either case the Jobcon timer is off meanwhile, so no row can run until the
// wait hands control back.
TEST_F(JobEngineTest, WaitLastsItsSecondsAndWaitMinusOneUntilTheAcquisitionEnds)
{
    connect();
    struct Case {
        const char* param;
        int32_t before; // JobWaitSeconds before the row
        qint64 lastsMs;
    };
    // The row's tick, the wait, then the next tick runs END.
    const Case cases[] = {{"5", 0, 5000}, {"1", 0, 1000}, {"0", 0, 1000}, {"-3", 0, 1000}, {"", 0, 1000},
                          {"abc", 4, 4000}, {"-2147483648", 0, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.param);
        job({{"WAIT", c.param}, {"END", ""}});
        // This can be set ahead of the start because Start keeps the wait count.
        d.JobWaitSeconds = c.before;
        start();
        ticks(1);
        EXPECT_FALSE(engine.timerOn(JobTimer::Jobcon));
        EXPECT_TRUE(engine.timerOn(JobTimer::Wait));
        EXPECT_EQ(view.statusColour, jc::Yellow);
        EXPECT_EQ(view.measMode, QStringLiteral("Wait"));
        const qint64 t0 = clock.nowMs();
        // Steps of one millisecond make the measured length exact; the Jobcon timer coming back on
        // marks the end of the wait.
        while (!engine.timerOn(JobTimer::Jobcon))
            run(1);
        EXPECT_EQ(clock.nowMs() - t0, c.lastsMs);
        EXPECT_EQ(view.statusLabel, QStringLiteral(" "));
        EXPECT_EQ(view.statusColour, jc::White);
        EXPECT_EQ(view.measMode, QString());
        EXPECT_FALSE(engine.timerOn(JobTimer::Wait));
        runToEnd();
    }

    // WAIT -1 polls the status until the unit has stopped at its preset.
    job({{"ACQUIRE", "4"}, {"WAIT", "-1"}, {"END", ""}});
    start();
    ticks(2);
    EXPECT_TRUE(engine.timerOn(JobTimer::CheckStat));
    const qint64 t0 = clock.nowMs();
    while (!engine.timerOn(JobTimer::Jobcon))
        run(1);
    // The unit has been counting since the ACQUIRE row one tick earlier, so part of the 4 s preset
    // is already over when the measurement begins. The upper bound leaves a little room for the
    // poll that notices the end.
    EXPECT_GE(clock.nowMs() - t0, 3000);
    EXPECT_LE(clock.nowMs() - t0, 4100);
    EXPECT_FALSE(engine.timerOn(JobTimer::CheckStat));
    // The -1 stays behind after the wait, and the next job depends on it.
    EXPECT_EQ(d.JobWaitSeconds, -1);
    // A WAIT without a number after that waits for the acquisition again.
    job({{"WAIT", ""}, {"END", ""}});
    start();
    ticks(1);
    EXPECT_TRUE(engine.timerOn(JobTimer::CheckStat));
}

// Stopping the job ends only the job: its timers go off and the view is reset, but the unit goes
// on counting towards its preset of 100 s.
TEST_F(JobEngineTest, StopDuringAWaitEndsTheCountdownAndLeavesTheUnitRunning)
{
    connect();
    job({{"ACQUIRE", "100"}, {"WAIT", "30"}, {"END", ""}});
    start();
    ticks(2);
    run(2000);
    engine.JobStop();
    EXPECT_FALSE(engine.timerOn(JobTimer::Wait));
    EXPECT_FALSE(engine.timerOn(JobTimer::Jobcon));
    EXPECT_EQ(view.statusLabel, QStringLiteral("STATUS"));
    EXPECT_FALSE(view.running);
    const int stops = count(deviceCalls(), "Vexo_Pha_Stop");
    // Well within the 100 s preset, so the unit can only be idle afterwards if something had
    // stopped it.
    run(5000);
    EXPECT_TRUE(vintrel::sim::simulator().isAcquiring(1));
    EXPECT_EQ(count(deviceCalls(), "Vexo_Pha_Stop"), stops);

    // A timer that still fires after the stop switches the timers off.
    view.setTimer(JobTimer::CheckStat, true);
    engine.CheckStatTimerTimer();
    EXPECT_FALSE(engine.timerOn(JobTimer::CheckStat));
    engine.WaitTimerTimer();
    EXPECT_FALSE(engine.timerOn(JobTimer::Wait));
}

// One row per tick, with the calls that reach the simulated unit checked after each group. The
// rows cover a negative preset, a normal one, the stored one, stopping, clearing, the four clear
// modes and a preset that is no number.
TEST_F(JobEngineTest, AcquireStopClearAndClearModesReachTheUnit)
{
    connect();
    // Chosen to differ from the 3 of the second row: ACQUIRE -1 has to send this stored value, and
    // the 3 sent before it must not have replaced it.
    d.Status[1].PresetTime = 77;
    job({{"ACQUIRE", "-5"}, {"ACQUIRE", "3"}, {"ACQUIRE", "-1"}, {"STOP", ""}, {"CLEAR", ""}, {"MEM,RLT Clr", ""},
         {"MEM no Clr", ""}, {"R,LT no Clr", ""}, {"MEM,RLT no", ""}, {"ACQUIRE", "x"}, {"END", ""}});
    start();
    ticks(1); // ACQUIRE -5 only advances
    EXPECT_TRUE(deviceCalls().empty());
    EXPECT_TRUE(presetLabels.empty());
    ticks(1); // ACQUIRE 3 pauses 300 ms through the clock
    EXPECT_EQ(clock.sleeps().back(), 300);
    EXPECT_EQ(view.statusLabel, QStringLiteral("ACQUIRE"));
    EXPECT_EQ(view.statusColour, jc::Red);
    ticks(1); // ACQUIRE -1: the preset already set
    EXPECT_EQ(presetLabels, (std::vector<std::pair<bool, int32_t>>{{false, 3}, {false, 77}}));
    std::vector<int64_t> presets;
    for (const auto& c : vintrel::sim::simulator().calls())
        if (c.function == "Vexo_Pha_Pset")
            presets.push_back(c.args[1]);
    EXPECT_EQ(presets, (std::vector<int64_t>{3, 77}));
    // Both states are set to 1 so that STOP has something to reset, and the call log is emptied so
    // that its first entry belongs to the STOP row.
    d.Status[1].AcqState = 1;
    d.Template.AcqState = 1;
    vintrel::sim::simulator().clearCalls();
    ticks(1); // STOP
    EXPECT_EQ(deviceCalls().front(), "Vexo_Pha_Stop");
    EXPECT_EQ(d.Status[1].AcqState, 0);
    EXPECT_EQ(d.Template.AcqState, 0);
    EXPECT_EQ(view.statusLabel, QStringLiteral("STATUS"));
    ticks(1); // CLEAR
    EXPECT_EQ(count(deviceCalls(), "Vexo_Mem_Clr"), 1);
    vintrel::sim::simulator().clearCalls();
    // These four rows set the two modes in turn, where 0 means clear and 1 means do not clear:
    // {0,0} clears both, {1,0} keeps the memory, {0,1} keeps the times and {1,1} keeps both.
    ticks(4);
    std::vector<std::pair<int64_t, int64_t>> modes;
    const auto& calls = vintrel::sim::simulator().calls();
    // The condition adds to i instead of subtracting from size(), which is unsigned and would wrap
    // to a huge number on an empty log. A pair counts only when the time mode directly follows the
    // memory mode.
    for (size_t i = 0; i + 1 < calls.size(); ++i)
        if (calls[i].function == "Vexo_Mem_Clr_Mode" && calls[i + 1].function == "Vexo_RtLt_Clr_Mode")
            modes.push_back({calls[i].args[0], calls[i + 1].args[0]});
    EXPECT_EQ(modes, (std::vector<std::pair<int64_t, int64_t>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    ticks(1); // ACQUIRE without a number is skipped and says so
    // The two tens name different rows: the message counts from 1 and means the ACQUIRE at index
    // 9, while CurrentRow counts from 0 and already points at END.
    EXPECT_TRUE(view.statusText.startsWith(QStringLiteral("Row 10")));
    EXPECT_EQ(engine.CurrentRow, 10);
}

// The last row waits for a time in the year 2999, so the job stays on it and the selection of a
// waiting row can be looked at.
TEST_F(JobEngineTest, TheGridFollowsTheRowsAndTheStatusBarIsEmptiedEachTick)
{
    connect();
    job({{"LOOP", "2"}, {"CLEAR", ""}, {"NEXT", ""}, {"WAKEUP", "2999/1/1 0:0:0"}});
    start();
    view.statusText = QStringLiteral("old");
    ticks(4);
    EXPECT_TRUE(view.statusText.isEmpty());
    // Before each row its own grid row, after it the row just run (or the
    // LOOP row after the jump back).
    EXPECT_EQ(view.selected, (std::vector<int>{1, 1, 2, 2, 3, 1, 2, 2}));
    // The second selection of a tick equals CurrentRow after the step. A row that advanced selects
    // itself again: NEXT at index 2 gives 3, then 3. WAKEUP at index 3 selects 4, stays where it
    // is, and so ends on 3.
    ticks(2); // NEXT ends the loop; a waiting row leaves the row before it selected
    EXPECT_EQ(view.selected.back(), 3);
    EXPECT_EQ(view.statusLabel, QStringLiteral("Wakeup"));
    EXPECT_EQ(view.statusColour, jc::Aqua);
}

// The clock starts at 00:00:10, which is after the first row's time and 50 s before the second's.
// The third row has a date in another form and no time of day.
TEST_F(JobEngineTest, WakeupWaitsForItsOwnTime)
{
    connect();
    clock.setLocalNow(QDateTime(QDate(2007, 1, 1), QTime(0, 0, 10)));
    job({{"WAKEUP", "2007/01/01 00:00:00"}, {"WAKEUP", "2007/01/01 00:01:00"}, {"WAKEUP", "2007.1.1"},
         {"END", ""}});
    start();
    ticks(1);
    EXPECT_EQ(engine.CurrentRow, 1) << "a time passed advances at once";
    const QDateTime due(QDate(2007, 1, 1), QTime(0, 1, 0));
    // While the row is still waiting the clock must be short of the due time, so this catches a
    // row that advances late, and the two checks after the loop catch one that advances early.
    while (engine.CurrentRow == 1) {
        EXPECT_LT(clock.localNow(), due);
        run(mca::kJobconIntervalMs);
    }
    EXPECT_GE(clock.localNow(), due);
    EXPECT_LT(clock.localNow(), due.addMSecs(mca::kJobconIntervalMs));
    ticks(1); // no time of day: skipped, saying so
    EXPECT_EQ(engine.CurrentRow, 3);
    EXPECT_TRUE(view.statusText.startsWith(QStringLiteral("Row 3")));
}

// Bit fields are hexadecimal: 0F needs all four low inputs, and 10 is 0x10. The outputs go 0x3
// after OUTBIT 3, 0x1 after bit 2 is reset, 0x11 after OUTBIT 10, and 0x10 once the 500 ms of the
// first OUTBIT are over.
TEST_F(JobEngineTest, InbitWaitsForTheInputAndOutbitResetsAfterItsTime)
{
    connect();
    job({{"INBIT", "1,0F"}, {"OUTBIT", "1,3,500"}, {"RESETBIT", "1,2"}, {"OUTBIT", "9,10,-4"}, {"END", ""}});
    start();
    board().setInputBits(1, 0x07);
    // 0x07 lacks one of the four bits, so the row is polled on each tick without advancing. The
    // board is opened by the first of these ticks and stays open, as the count of one open call
    // further down confirms.
    ticks(10);
    EXPECT_EQ(engine.CurrentRow, 0);
    EXPECT_EQ(engine.DioOpen, 1);
    board().setInputBits(1, 0x0F);
    ticks(1);
    EXPECT_EQ(engine.CurrentRow, 1) << "goes on at the first tick that sees the input";
    ticks(1);
    EXPECT_EQ(board().outputBits(1), 0x3);
    ticks(1);
    EXPECT_EQ(board().outputBits(1), 0x1);
    ticks(1); // another board number: the open board stays in use; a negative time is sent as 0
    EXPECT_EQ(board().outputBits(1), 0x11);
    run(500);
    EXPECT_EQ(board().outputBits(1), 0x10) << "OUTBIT's bits reset 500 ms after it";
    EXPECT_EQ(board().callCount("Vexo_DIO_Open"), 1);
    const auto& calls = board().calls();
    EXPECT_EQ(calls.back().function, "Vexo_DIO_Output");
    EXPECT_EQ(calls.back().board, 1);
    // The -4 was sent as 0, and with that time bit 0x10 has not been reset, unlike the bits that
    // were given 500 ms.
    EXPECT_EQ(calls.back().args, (std::vector<int64_t>{0x10, 0}));
}

// Each failure costs one beep and one row, never the job. The OUTBIT and RESETBIT rows name board
// 5, but board 2 is open by then and is used instead, so the faults set for board 2 are the ones
// they meet.
TEST_F(JobEngineTest, DigitalIoFailuresBeepAndTheJobGoesOn)
{
    connect();
    using selvik::sim::FaultKind;
    job({{"INBIT", "3,1"}, {"INBIT", "2,1"}, {"OUTBIT", "5,1,0"}, {"RESETBIT", "5,1"}, {"INBIT", "2,1"},
         {"OUTBIT", "2,1"}, {"RESETBIT", "2"}, {"END", ""}});
    board().setBoardPresent(3, false);
    // The input fault strikes once: the first INBIT on board 2 fails, and the later one at index 4
    // reads its input normally without a further beep.
    board().injectFault(2, "Vexo_DIO_Input", FaultKind::Exception, true);
    board().injectFault(2, "Vexo_DIO_Output", FaultKind::NegativeResult, true);
    board().injectFault(2, "Vexo_DIO_Reset_Output", FaultKind::Exception, true);
    start();
    mca::resetBeepCount();
    ticks(1); // board 3 does not open: beep, skipped
    EXPECT_EQ(mca::beepCount(), 1);
    EXPECT_EQ(engine.DioOpen, 0);
    EXPECT_EQ(engine.CurrentRow, 1);
    ticks(1); // the next row opens its own board; its input fails: beep, skipped
    EXPECT_EQ(engine.DioOpen, 1);
    EXPECT_EQ(engine.DioBoard, 2);
    EXPECT_EQ(mca::beepCount(), 2);
    EXPECT_EQ(engine.CurrentRow, 2);
    ticks(2); // output and reset fail: beeps, the job goes on
    EXPECT_EQ(mca::beepCount(), 4);
    EXPECT_EQ(engine.CurrentRow, 4);
    board().setInputBits(2, 1);
    ticks(1);
    EXPECT_EQ(engine.CurrentRow, 5);
    // OUTBIT "2,1" has no time and RESETBIT "2" has no bits. Such rows give a message instead of a
    // beep, which is why the beep count stays at 4.
    ticks(2); // rows lacking a field are skipped, saying so
    EXPECT_EQ(engine.CurrentRow, 7);
    EXPECT_TRUE(view.statusTexts.back().startsWith(QStringLiteral("Row 7")));
    EXPECT_EQ(board().outputBits(2), 0);
    EXPECT_EQ(mca::beepCount(), 4);
}

// PrintRequest holds one request at a time: 0 for none, 1 from HCOPY, 2 from PRINTROI. A row that
// finds it occupied stays where it is and tries again on the next tick, so the test has to set it
// to 0 between rows.
TEST_F(JobEngineTest, PrintRequestsWaitWhileOneIsPendingAndAreDroppedWithoutAUnit)
{
    connect();
    d.PrintRoi = 4;
    job({{"HCOPY", ""}, {"HCOPY", ""}, {"PRINTROI", "7"}, {"PRINTROI", ""}, {"PRINTROI", "100"},
         {"PRINTROI", "-1"}, {"HCOPY", ""}, {"END", ""}});
    start();
    ticks(1);
    EXPECT_EQ(d.PrintRequest, 1);
    ticks(3);
    EXPECT_EQ(engine.CurrentRow, 1) << "the second HCOPY waits for the first to be served";
    d.PrintRequest = 0; // the main window's display tick serves it
    ticks(1);
    EXPECT_EQ(engine.CurrentRow, 2);
    d.PrintRequest = 0;
    ticks(1);
    EXPECT_EQ(d.PrintRequest, 2);
    EXPECT_EQ(d.PrintRoi, 7);
    d.PrintRequest = 0;
    ticks(1);
    EXPECT_EQ(d.PrintRoi, 7) << "an empty PRINTROI keeps the number";
    d.PrintRequest = 0;
    ticks(1); // ROI 100 does not exist
    EXPECT_EQ(engine.CurrentRow, 5);
    EXPECT_EQ(d.PrintRequest, 0);
    EXPECT_EQ(d.PrintRoi, 7);
    EXPECT_TRUE(view.statusText.startsWith(QStringLiteral("Row 5")));
    // -1 is accepted as a number, unlike 100, and its request is left pending on purpose for the
    // disconnected case below.
    ticks(1);
    EXPECT_EQ(d.PrintRoi, -1);
    EXPECT_EQ(d.PrintRequest, 2);
    // Disconnected, nobody serves requests: the pending one is dropped and
    // the row goes on.
    d.Disconnect();
    // With a unit this HCOPY would wait as the second row did, since request 2 is still pending.
    // Here the pending request is cleared, the HCOPY adds none of its own, and the row is passed
    // with a message.
    ticks(1);
    EXPECT_EQ(engine.CurrentRow, 7);
    EXPECT_EQ(d.PrintRequest, 0);
    EXPECT_TRUE(view.statusText.startsWith(QStringLiteral("Row 7")));
}

// Two jobs that have no regular end ahead of them: one meets a code the interpreter does not know,
// the other has no END row in the whole table.
TEST_F(JobEngineTest, RowsThatWouldHoldTheJobUntilStopEndIt)
{
    connect();
    job({{"CLEAR", ""}, {"#-1", ""}, {"END", ""}});
    start();
    ticks(2);
    EXPECT_FALSE(engine.Running);
    EXPECT_FALSE(view.running);
    EXPECT_EQ(view.statusText, QStringLiteral("Row 2: unknown command code -1, job stopped"));

    // Written straight into the table so that not even an unused row holds an END. The table has
    // 100 rows, so 100 ticks run them all and the next tick finds nothing left and stops the job.
    for (auto& row : d.JobTable) {
        row.Code = 8; // CLEAR
        row.Param[0] = 0;
    }
    start();
    ticks(100);
    EXPECT_TRUE(engine.Running);
    ticks(1);
    EXPECT_FALSE(engine.Running);
    EXPECT_FALSE(engine.timerOn(JobTimer::Jobcon));
    EXPECT_TRUE(view.statusText.contains(QStringLiteral("100")));
    // One clear from the first job and 100 from the second; the tick that stops the job clears
    // nothing.
    EXPECT_EQ(count(deviceCalls(), "Vexo_Mem_Clr"), 101);
}

// Four WRITE rows that end differently: no space, a path that cannot be created, a text report
// that succeeds, and an empty name. None of them stops the job.
TEST_F(JobEngineTest, WriteSaysWhatWasNotWrittenAndTheJobGoesOn)
{
    connect();
    bool enough = false;
    std::vector<std::pair<QString, qint64>> asked;
    // Replaces the check for free space and records each question. It captures by reference, so
    // changing `enough` later changes the answers of the running job.
    actions.hooks().hasFreeSpace = [&](const QString& path, qint64 bytes) {
        asked.push_back({path, bytes});
        return enough;
    };
    job({{"WRITE", "FULL.DAT"}, {"WRITE", "/proc/no/such/X.DAT"}, {"WRITE", "R.asc"}, {"WRITE", ""}, {"END", ""}});
    start();
    ticks(1);
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath("FULL.DAT")));
    EXPECT_TRUE(view.statusText.contains(QStringLiteral("17408"))) << view.statusText.toStdString();
    EXPECT_TRUE(deviceCalls().empty()) << "nothing is read for a file that is not written";
    // The space is asked for once, with the full path in the data directory and the exact file
    // size: 1024 + 4 * 4096 = 17408.
    EXPECT_EQ(asked, (std::vector<std::pair<QString, qint64>>{{QDir(dir.path()).filePath("FULL.DAT"), 17408}}));
    enough = true;
    ticks(1);
    EXPECT_TRUE(view.statusText.contains(QStringLiteral("could not be written")));
    ticks(1);
    const QByteArray report = testsupport::readFileBytes(QDir(dir.path()).filePath("R.asc"));
    EXPECT_TRUE(report.startsWith("    -------<<  MADE IN VEXANE CORPORATION  >>-------"));
    // The line break in front makes the search match only at the start of a line, so a count that
    // happens to end in 4095 cannot pass for the last channel.
    EXPECT_TRUE(report.contains("\n4095,"));
    EXPECT_FALSE(report.contains("\n4096,"));
    ticks(1);
    EXPECT_TRUE(view.statusText.startsWith(QStringLiteral("Row 4")));
    runToEnd();
    EXPECT_FALSE(engine.Running);
}

// The image takes the data file's name with its loop number but another extension: .img for the
// row outside the loop and .bmp for the one inside it.
TEST_F(JobEngineTest, WriteWithImagesDrawsAndSavesTheBitmapBesideTheFile)
{
    connect();
    d.Template.ImageWrite = '1';
    view.width = 4;
    job({{"WRITE", "S.DAT"}, {"LOOP", "1"}, {"WRITE", "S.DAT"}, {"NEXT", ""}, {"END", ""}});
    start();
    runToEnd();
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(images, (std::vector<QString>{QDir(dir.path()).filePath("S.img"), QDir(dir.path()).filePath("S0001.bmp")}));
}

// The two channel counts differ on purpose. In measuring mode 2 the file has to follow
// McsChannels, giving 1024 + 4 * 1024 = 5120 bytes, and not the 4096 of PhaChannels.
TEST_F(JobEngineTest, WriteInMcsTakesTheSizeOfTheModeAndReadReadsItBack)
{
    connect();
    // WRITE puts relative names in the data directory, so both rows mean the same M.DAT only while
    // that is also the current directory.
    const InDirectory here(dir.path()); // READ names are taken in the current directory
    d.Status[1].MeasMode = 2;
    d.Status[1].McsChannels = 1024;
    d.Status[1].PhaChannels = 4096;
    // Slot 0 receives what READ loads. Filled with -1, it shows which channels the file has
    // reached and which it has left alone.
    std::fill(d.Slots[0].begin(), d.Slots[0].end(), -1);
    job({{"WRITE", "M.DAT"}, {"READ", "M.DAT"}, {"END", ""}});
    start();
    runToEnd();
    EXPECT_EQ(testsupport::readFileBytes(QDir(dir.path()).filePath("M.DAT")).size(), 1024 + 4 * 1024);
    EXPECT_EQ(d.Status[0].MeasMode, 2) << "the file the job wrote is read";
    EXPECT_EQ(d.Slots[0][1023], d.Slots[1][1023]);
    EXPECT_EQ(d.Slots[0][1024], -1) << "counts beyond the MCS size keep their values";
}

// READ has its own counter, written with four digits, which goes up only after a file was read. A
// failed file is therefore tried again on the next pass instead of being skipped.
TEST_F(JobEngineTest, ReadNumbersItsFilesInALoopAndKeepsSlot0OnABadFile)
{
    connect();
    const InDirectory here(dir.path()); // READ names are taken in the current directory
    auto spectrum = [&](uint16_t channels, int32_t fill) {
        mca::SpcStatus s = d.Template;
        s.PhaChannels = channels;
        // Gives the files a colour of their own; the settings get 2 further down, so the check can
        // tell which of the two ends up in slot 0.
        s.ColorIndex[0] = 9;
        const mca::SpcStatusBytes head = mca::encodeStatusBlock(s);
        QByteArray bytes(reinterpret_cast<const char*>(head.data()), int(head.size()));
        for (int i = 0; i < channels; ++i)
            bytes.append(reinterpret_cast<const char*>(&fill), 4);
        return bytes;
    };
    ASSERT_TRUE(testsupport::writeFileBytes(QStringLiteral("IN0001.DAT"), spectrum(1024, 5)));
    QByteArray bad = spectrum(1024, 6);
    bad[54] = char(100); // a channel count that is no memory size
    ASSERT_TRUE(testsupport::writeFileBytes(QStringLiteral("IN0002.DAT"), bad));
    // The block still announces 2048 channels, but after its 1024 bytes only 1976 are left, which
    // is 494 counts of 4 bytes.
    ASSERT_TRUE(testsupport::writeFileBytes(QStringLiteral("IN0003.DAT"), spectrum(2048, 7).left(3000)));

    std::fill(d.Slots[0].begin(), d.Slots[0].end(), 1);
    d.Status[0].VertScroll = 3;
    d.Template.ColorIndex[0] = 2;
    job({{"LOOP", "4"}, {"READ", "IN.DAT"}, {"NEXT", ""}, {"END", ""}});
    start();
    ticks(2); // pass 1 reads IN0001.DAT
    EXPECT_EQ(d.Slots[0][0], 5);
    EXPECT_EQ(d.Slots[0][1023], 5);
    EXPECT_EQ(d.Slots[0][1024], 1) << "counts beyond N keep their values";
    EXPECT_EQ(d.Status[0].PhaChannels, 1024);
    EXPECT_EQ(d.Status[0].VertScroll, 3);
    EXPECT_EQ(d.Status[0].ColorIndex[0], 2) << "colours come from the settings";
    EXPECT_EQ(engine.ReadNumber, 1);
    // These two ticks are NEXT and READ; in the first pass they were LOOP and READ.
    ticks(2); // pass 2: IN0002.DAT has a bad channel count
    EXPECT_EQ(d.Slots[0][0], 5);
    EXPECT_EQ(engine.ReadNumber, 1);
    EXPECT_TRUE(view.statusTexts.back().contains(QStringLiteral("IN0002.DAT")));
    ticks(2); // pass 3 tries IN0002.DAT again
    EXPECT_EQ(engine.ReadNumber, 1);
    // The bad file is replaced between passes under the same name, so pass 4 succeeds where passes
    // 2 and 3 failed.
    ASSERT_TRUE(testsupport::writeFileBytes(QStringLiteral("IN0002.DAT"), spectrum(512, 8)));
    ticks(2); // pass 4 reads it
    EXPECT_EQ(engine.ReadNumber, 2);
    EXPECT_EQ(d.Slots[0][511], 8);
    // The 512 channels of the new file replace only the front of the slot; behind them the counts
    // of IN0001.DAT remain.
    EXPECT_EQ(d.Slots[0][512], 5);
    EXPECT_EQ(d.Status[0].PhaChannels, 512);

    // A file cut short is read as far as it goes and the status bar says so;
    // outside a loop the name is used as it stands.
    job({{"READ", "IN0003.DAT"}, {"READ", "NONE.DAT"}, {"END", ""}});
    start();
    ticks(2);
    EXPECT_EQ(d.Status[0].PhaChannels, 2048);
    EXPECT_EQ(d.Slots[0][0], 7);
    EXPECT_EQ(d.Slots[0][493], 7) << "3000 bytes hold 494 whole counts";
    // Channels that the block announces but the file lacks are set to 0, so counts of an earlier
    // spectrum cannot pass for part of this one.
    EXPECT_EQ(d.Slots[0][494], 0) << "the missing counts are 0";
    EXPECT_EQ(d.Slots[0][2047], 0);
    EXPECT_EQ(d.Slots[0][2048], 1) << "counts beyond N keep their values";
    EXPECT_EQ(engine.CurrentRow, 2);
    // Searches all messages so far, because the status bar is emptied on each tick and later rows
    // may have written since. The list is read anew at each call.
    const auto said = [&] { return QStringList(view.statusTexts.begin(), view.statusTexts.end()).join('|'); };
    EXPECT_TRUE(said().contains(QStringLiteral("IN0003.DAT ended early: 494 of 2048 channels"))) << said().toStdString();

    // One shorter than its header is still refused and changes nothing.
    ASSERT_TRUE(testsupport::writeFileBytes(QStringLiteral("IN0004.DAT"), spectrum(512, 9).left(1000)));
    job({{"READ", "IN0004.DAT"}, {"END", ""}});
    start();
    ticks(2);
    EXPECT_EQ(d.Slots[0][0], 7);
    EXPECT_EQ(d.Status[0].PhaChannels, 2048);
    EXPECT_TRUE(said().contains(QStringLiteral("IN0004.DAT is too short, nothing read"))) << said().toStdString();
}

// A program step can let timer events through before it returns. The replaced action calls the
// tick handler from inside the step to show that such a tick does nothing.
TEST_F(JobEngineTest, AProgramStepLetsNoTickInWhileItRuns)
{
    connect();
    struct Reentering : kespa::KespaJobActions {
        using KespaJobActions::KespaJobActions;
        mca::JobEngine* engine = nullptr;
        RecordingView* view = nullptr;
        // The start values are the opposite of what is expected, so the checks fail if runProgram
        // was never called.
        int16_t rowSeen = -1;
        bool timerWasOn = true;
        void runProgram(const QString&) override
        {
            // A box raised meanwhile runs the message loop: a tick arrives.
            timerWasOn = engine->timerOn(JobTimer::Jobcon);
            engine->JobconTimerTimer();
            rowSeen = engine->CurrentRow;
        }
    };
    Reentering reentering(d);
    // An engine of its own is needed to use the replaced actions. It works on the same view and
    // job table, and its ticks are called directly here instead of through the fixture's helpers.
    mca::JobEngine e(view, reentering, d.JobTable);
    // Set after construction, since the engine needs the actions to exist first and the actions
    // need the engine.
    reentering.engine = &e;
    job({{"PROGRAM", "x"}, {"CLEAR", ""}, {"END", ""}});
    ASSERT_TRUE(e.Start());
    e.JobconTimerTimer();
    EXPECT_FALSE(reentering.timerWasOn);
    EXPECT_EQ(reentering.rowSeen, 0) << "the nested tick ran no row";
    EXPECT_EQ(e.CurrentRow, 1);
    EXPECT_TRUE(e.timerOn(JobTimer::Jobcon));
    // The CLEAR row was run by neither tick: the nested one did nothing, and the outer one ended
    // after advancing to row 1.
    EXPECT_EQ(count(deviceCalls(), "Vexo_Mem_Clr"), 0);
}

// Exactly one message box is scripted and must be used up. The CLEAR after the failed program
// shows that the job went on once the box was answered.
TEST_F(JobEngineTest, AProgramThatCannotStartIsReportedAndTheJobGoesOn)
{
    connect();
    testsupport::ScriptedPrompts prompts;
    prompts.answerMessage(mca::MsgAnswer::Ok);
    job({{"PROGRAM", QDir(dir.path()).filePath("no-such-program")}, {"CLEAR", ""}, {"END", ""}});
    start();
    runToEnd();
    EXPECT_TRUE(prompts.done());
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, QStringLiteral("Can't make process!"));
    EXPECT_EQ(count(deviceCalls(), "Vexo_Mem_Clr"), 1);
}

// The block that keeps nested ticks out has to be lifted when a step throws as well, or each later
// tick would be ignored. The row did not advance, so the second tick runs the same CLEAR again,
// this time without a throw.
TEST_F(JobEngineTest, AStepThatThrowsLeavesTheNextTickFree)
{
    connect();
    struct Throwing : kespa::KespaJobActions {
        using KespaJobActions::KespaJobActions;
        int clears = 0;
        void clear() override
        {
            if (++clears == 1)
                throw std::runtime_error("unit gone");
        }
    };
    Throwing throwing(d);
    mca::JobEngine e(view, throwing, d.JobTable);
    job({{"CLEAR", ""}, {"END", ""}});
    ASSERT_TRUE(e.Start());
    EXPECT_THROW(e.JobconTimerTimer(), std::runtime_error);
    e.JobconTimerTimer();
    EXPECT_EQ(throwing.clears, 2);
    EXPECT_EQ(e.CurrentRow, 1);
}

// Runs the interpreter with each of the four options changed from what the other tests show:
// another text after STOP, no STATUS label at the end of the job, a status bar that keeps its
// text, and one selection per row instead of two.
TEST_F(JobEngineTest, AnotherWindowChangesTheStopTextTheStatusBarAndTheSelection)
{
    connect();
    mca::JobEngineOptions options;
    options.stopText = QStringLiteral("DONE");
    options.jobStopShowsStatus = false;
    options.stepClearsStatusBar = false;
    options.stepSelectsAfter = false;
    mca::JobEngine e(view, actions, d.JobTable, options);
    job({{"ACQUIRE", "2"}, {"STOP", ""}, {"ACQUIRE", "1"}, {"WAIT", "-1"}, {"LOOP2", ""}, {"END", ""}});
    ASSERT_TRUE(e.Start());
    view.statusText = QStringLiteral("kept");
    auto tick = [&] { e.JobconTimerTimer(); };
    tick();
    tick();
    EXPECT_EQ(view.statusLabel, QStringLiteral("DONE"));
    EXPECT_EQ(view.statusText, QStringLiteral("kept"));
    tick();
    tick();
    // Polls by hand in steps of 100 ms, for at most 3 s, which is ample for the preset of 1 s. The
    // loop ends as soon as the job timer is back on.
    for (int i = 0; i < 30 && !e.timerOn(JobTimer::Jobcon); ++i) {
        clock.advance(100);
        e.CheckStatTimerTimer();
    }
    EXPECT_EQ(view.acquisitionEnds, 1);
    tick(); // LOOP2 outside a LOOP says why
    tick(); // END keeps the status label
    EXPECT_FALSE(e.Running);
    // The label is still the one set by the second ACQUIRE, because END does not replace it with
    // this option.
    EXPECT_EQ(view.statusLabel, QStringLiteral("ACQUIRE"));
    // One entry for each of the six ticks, counted from 1; with the selection after the step each
    // row would appear twice.
    EXPECT_EQ(view.selected, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(view.rowCodes, (std::vector<int16_t>{1, 2, 1, 3, 13, 0}));
}
