/*
 * Carries a job from Start to JobStop by moving CurrentRow through the table. Each Jobcon tick
 * passes the current row's code and text to execute, whose handler advances, jumps back to a
 * loop's first row, or leaves CurrentRow alone so that the same row is tried again on the next
 * tick. Start has to succeed first, because it fills the table from the grid and zeroes the
 * counters. Running gates the three timer handlers, and a handler that has switched Jobcon off
 * switches it on again only while Running is set.
 */
#include "automation/job_engine.h"

#include "automation/job_params.h"
#include "core/scan_number.h"
#include "platform/seams/beep.h"
#include "platform/seams/clock.h"
#include "platform/seams/codepage.h"
#include "platform/selvik/driver.h"
#include "platform/selvik/selvik.h"

#include <QDateTime>

#include <algorithm>

namespace mca {

namespace {
// These values are the codes held in the table and the indexes into kCommandNames, so the order is
// fixed. The four clear modes must stay consecutive, because execute subtracts ClearMode0 to get
// the mode.
enum Code : int16_t {
    End = 0, Acquire, Stop, Wait, Write, Read, Program, Loop, Clear, Next, Hcopy, PrintRoi, Wakeup, Loop2,
    Next2, InBit, OutBit, ResetBit, ClearMode0, ClearMode1, ClearMode2, ClearMode3
};

const char* const kCommandNames[22] = {"END", "ACQUIRE", "STOP", "WAIT", "WRITE", "READ", "PROGRAM", "LOOP",
                                       "CLEAR", "NEXT", "HCOPY", "PRINTROI", "WAKEUP", "LOOP2", "NEXT2",
                                       "INBIT", "OUTBIT", "RESETBIT", "MEM,RLT Clr", "MEM no Clr",
                                       "R,LT no Clr", "MEM,RLT no"};

// A board call that throws counts as a failure of that call.
template <class F> int32_t boardCall(F f)
{
    // Only BoardException becomes -1; other exceptions pass on to the caller. The -1 counts as
    // failure both where digitalIo tests for below 0 and where it tests for exactly 0.
    try {
        return f();
    } catch (const selvik::BoardException&) {
        return -1;
    }
}
} // namespace

// The view, the actions and the table are referenced, not copied, so they must outlive the engine.
// The table needs kJobRows entries.
JobEngine::JobEngine(JobView& view, JobUnitActions& actions, const JobEntry* table, Options options)
    : view_(view), actions_(actions), table_(table), options_(std::move(options))
{
}

void JobEngine::setTimer(JobTimer timer, bool on)
{
    timers_[int(timer)] = on;
    view_.setTimer(timer, on);
}

QString JobEngine::rowText() const
{
    // CurrentRow must still be a valid table index here, and must still be the row being reported.
    // Index 0 with code 1 gives "Row 1 (ACQUIRE)"; a code outside 0 to 21 is shown as its number.
    const int16_t code = table_[CurrentRow].Code;
    const QString name = code >= 0 && code <= 21 ? QString::fromLatin1(kCommandNames[code]) : QString::number(code);
    return QStringLiteral("Row %1 (%2)").arg(CurrentRow + 1).arg(name);
}

void JobEngine::skip(const QString& why)
{
    // The text has to be built before advance, or it would name the following row.
    view_.setStatusText(rowText() + QStringLiteral(": ") + why);
    advance();
}

JobLoopNumbers JobEngine::loopNumbers() const
{
    JobLoopNumbers n;
    n.loopActive = LoopActive == 1;
    n.loop2Active = Loop2Active == 1;
    n.loopNumber = LoopNumber;
    n.loop2Number = Loop2Number;
    n.loop2Remaining = Loop2Remaining;
    n.readNumber = ReadNumber;
    n.width = view_.numberWidth();
    return n;
}

// --- Start and stop ----------------------------------------------------------

bool JobEngine::Start()
{
    if (!actions_.unitReady()) {
        view_.refuseStart(JobStartRefusal::NotConnected);
        return false;
    }
    CurrentRow = 0;
    if (view_.firstRowIsEnd()) {
        view_.setEditState(0);
        view_.refuseStart(JobStartRefusal::EmptyJob);
        return false;
    }
    // When the user declines, the job does not start: Running, the timers and the loop counters
    // are still as they were.
    if (!view_.copyGridToTable())
        return false;
    // This covers the whole table, including WRITE rows that come after an END.
    for (int r = 0; r < kJobRows; ++r)
        if (table_[r].Code == Write)
            actions_.makeFileDir(fieldText(table_[r].Param));

    view_.setEditState(2);
    view_.showParameters();
    actions_.printRequest() = 0;
    CurrentRow = 0;
    // A job stopped inside a loop leaves its active flag at 1. Without this reset the next LOOP
    // would take itself for already running and keep the old count and return row.
    LoopActive = LoopRemaining = LoopTotal = 0;
    Loop2Active = Loop2Remaining = Loop2Total = 0;
    LoopNumber = 0;
    Loop2Number = 0;
    ReadNumber = 0;
    Running = 1;
    setTimer(JobTimer::Jobcon, true);
    view_.setRunningState(true);
    return true;
}

void JobEngine::JobStop()
{
    // CheckStat is not switched off here; its next tick finds Running at 0 and switches all three
    // timers off.
    setTimer(JobTimer::Jobcon, false);
    setTimer(JobTimer::Wait, false);
    Running = 0;
    if (options_.jobStopShowsStatus)
        view_.setStatusLabel(QStringLiteral("STATUS"), jobcolour::White);
    view_.setRunningState(false);
    actions_.printRequest() = 0;
}

// --- The three timers --------------------------------------------------------

void JobEngine::JobconTimerTimer()
{
    if (Running == 0 || inStep_)
        return;
    // advance has no upper limit, so this test must come before table_ is indexed with CurrentRow.
    if (CurrentRow >= kJobRows) {
        // A job without END ends after its last row.
        JobStop();
        view_.setStatusText(QStringLiteral("Job ended after row %1 without END").arg(kJobRows));
        return;
    }
    // Cleared however the step ends (a handler further up may catch an
    // exception from it, and the next tick must run again).
    struct StepGuard {
        bool& flag;
        explicit StepGuard(bool& f) : flag(f) { flag = true; }
        ~StepGuard() { flag = false; }
    } guard(inStep_);
    // Emptied before the row runs, so that a message from the row stays visible until the next
    // tick.
    if (options_.stepClearsStatusBar)
        view_.setStatusText(QString());
    view_.selectRow(CurrentRow + 1);
    const JobEntry& row = table_[CurrentRow];
    view_.rowStarting(row.Code);
    execute(row.Code, fieldText(row.Param));
    // After an advance, the zero-based CurrentRow equals the grid number of the row just run:
    // index 4 is grid row 5, and CurrentRow is then 5. The last row gives 100, which is still a
    // grid row.
    if (options_.stepSelectsAfter && CurrentRow >= 1 && CurrentRow <= kJobRows)
        view_.selectRow(CurrentRow);
}

void JobEngine::WaitTimerTimer()
{
    if (Running == 0) {
        setTimer(JobTimer::CheckStat, false);
        setTimer(JobTimer::Wait, false);
        setTimer(JobTimer::Jobcon, false);
        return;
    }
    // This is a reference into the job state kept behind the actions, so the countdown changes the
    // shared value itself.
    int32_t& left = actions_.jobWaitSeconds();
    // Stops at the lowest value, since subtracting further would overflow.
    if (left > INT32_MIN)
        left -= 1;
    // WAIT 3 shows 3 from wait(), then 2 and 1 here, and the third tick ends it. WAIT 0 ends on
    // the first tick.
    if (left > 0) {
        view_.setStatusLabel(QString::number(left), jobcolour::Yellow);
        return;
    }
    setTimer(JobTimer::Wait, false);
    setTimer(JobTimer::Jobcon, true);
    view_.setMeasModeLabel(QString());
    view_.setStatusLabel(QStringLiteral(" "), jobcolour::White);
}

void JobEngine::CheckStatTimerTimer()
{
    if (Running == 0) {
        setTimer(JobTimer::CheckStat, false);
        setTimer(JobTimer::Wait, false);
        setTimer(JobTimer::Jobcon, false);
        return;
    }
    if (!actions_.acquisitionRunning()) {
        setTimer(JobTimer::CheckStat, false);
        setTimer(JobTimer::Jobcon, true);
        view_.acquisitionEnded();
    }
}

// --- The commands ------------------------------------------------------------

void JobEngine::execute(int16_t code, const QString& p)
{
    switch (code) {
    case End:
        // JobStop leaves CurrentRow alone; the advance after it lets the selection at the end of
        // the tick land on the END row.
        JobStop();
        advance();
        return;
    case Acquire:
        acquire(p);
        return;
    case Stop:
        view_.setStatusLabel(options_.stopText, jobcolour::White);
        actions_.stop();
        advance();
        return;
    case Wait:
        wait(p);
        return;
    case Write:
        write(p);
        return;
    case Read:
        read(p);
        return;
    case Program:
        runProgram(p);
        return;
    case Loop:
        loop(p);
        return;
    case Clear:
        actions_.clear();
        advance();
        return;
    case Next:
        next();
        return;
    case Hcopy:
        printRequest(1, p);
        return;
    case PrintRoi:
        printRequest(2, p);
        return;
    case Wakeup:
        wakeup(p);
        return;
    case Loop2:
        loop2(p);
        return;
    case Next2:
        next2();
        return;
    case InBit:
    case OutBit:
    case ResetBit:
        digitalIo(code, p);
        return;
    case ClearMode0:
    case ClearMode1:
    case ClearMode2:
    case ClearMode3:
        // Codes 18 to 21 become modes 0 to 3; code 20, for example, gives 2.
        actions_.setClearMode(code - ClearMode0);
        advance();
        return;
    default:
        // A row the editor cannot have written (a cleared or foreign entry):
        // staying on it would hold the job until Stop.
        JobStop();
        view_.setStatusText(QStringLiteral("Row %1: unknown command code %2, job stopped")
                                .arg(CurrentRow + 1)
                                .arg(code));
        return;
    }
}

void JobEngine::acquire(const QString& p)
{
    const std::optional<int> n = scanInt(p);
    if (!n) {
        skip(QStringLiteral("no preset given, row skipped"));
        return;
    }
    if (*n < -1 && !options_.presetBelowMinusOneText.isEmpty()) {
        skip(options_.presetBelowMinusOneText);
        return;
    }
    // A preset below -1 that was not reported above never reaches the unit. The row advances
    // whether or not anything started, and it does not wait for the acquisition to end; WAIT -1
    // does that.
    if (*n >= -1 && actions_.acquire(*n))
        view_.setStatusLabel(QStringLiteral("ACQUIRE"), jobcolour::Red);
    advance();
}

void JobEngine::wait(const QString& p)
{
    int32_t& seconds = actions_.jobWaitSeconds();
    // A WAIT without a number waits for what the last WAIT left.
    if (const std::optional<int> n = scanInt(p))
        seconds = *n;
    if (seconds == -1) {
        setTimer(JobTimer::CheckStat, true);
    } else {
        view_.setStatusLabel(QString::number(seconds), jobcolour::Yellow);
        view_.setMeasModeLabel(QStringLiteral("Wait"));
        setTimer(JobTimer::Wait, true);
    }
    // Jobcon rests until the timer chosen above switches it on again. The row is passed already
    // now, so the job resumes with the one after the WAIT.
    setTimer(JobTimer::Jobcon, false);
    advance();
}

void JobEngine::write(const QString& p)
{
    setTimer(JobTimer::Jobcon, false);
    const JobRowResult r = actions_.write(p, loopNumbers());
    if (!r.status.isEmpty())
        view_.setStatusText(rowText() + QStringLiteral(": ") + r.status);
    // Without the advance the same row runs again on the next tick. The status text above is set
    // first because rowText reads CurrentRow.
    if (r.advance)
        advance();
    // If the job was stopped while the action ran, Running is 0 and the timer must stay off.
    if (Running)
        setTimer(JobTimer::Jobcon, true);
}

void JobEngine::read(const QString& p)
{
    const JobRowResult r = actions_.read(p, loopNumbers());
    if (!r.status.isEmpty())
        view_.setStatusText(rowText() + QStringLiteral(": ") + r.status);
    // The action was given the number before this step, so the first counted READ of a job sees 0.
    // Only Start zeroes it; a new LOOP carries on counting.
    if (r.usedReadNumber && LoopActive == 1)
        ++ReadNumber;
    if (r.advance)
        advance();
}

void JobEngine::runProgram(const QString& p)
{
    // The program runs to its end before anything else is handled; a box it
    // raises must not let the next tick in.
    setTimer(JobTimer::Jobcon, false);
    actions_.runProgram(p);
    advance();
    if (Running)
        setTimer(JobTimer::Jobcon, true);
}

void JobEngine::loop(const QString& p)
{
    view_.setLoopColour(jobcolour::Black);
    // NEXT jumps to the row after LOOP, so this block runs once per loop. A second LOOP met while
    // one is active is just passed over.
    if (LoopActive == 0) {
        LoopRemaining = int16_t(scanInt(p).value_or(0));
        LoopActive = 1;
        LoopReturnRow = int16_t(CurrentRow + 1);
        LoopTotal = LoopRemaining;
        view_.setLoopLabels(LoopTotal, LoopTotal - LoopRemaining + 1);
        // LoopNumber runs on through the job: two successive loops of 3 passes number them 1 to 3
        // and 4 to 6.
        LoopNumber += 1;
        Loop2Number = 0;
    }
    advance();
}

void JobEngine::next()
{
    view_.setLoopColour(jobcolour::Black);
    // The count is tested at the end of the body, so LOOP 3 goes 3 to 2 and 2 to 1 with a jump,
    // then 1 to 0 and on: three passes. LOOP 0 still runs its body once.
    LoopRemaining = int16_t(LoopRemaining - 1);
    if (LoopRemaining > 0) {
        view_.setLoopLabels(LoopTotal, LoopTotal - LoopRemaining + 1);
        CurrentRow = LoopReturnRow;
        LoopNumber += 1;
        Loop2Number = 0;
    } else {
        advance();
        LoopActive = 0;
    }
}

void JobEngine::loop2(const QString& p)
{
    if (LoopActive == 0) {
        messageBeep();
        skip(QStringLiteral("LOOP2 outside a LOOP, row skipped"));
        return;
    }
    view_.setLoopColour(jobcolour::Maroon);
    if (Loop2Active == 0) {
        Loop2Remaining = int16_t(scanInt(p).value_or(0));
        Loop2Active = 1;
        Loop2ReturnRow = int16_t(CurrentRow + 1);
        Loop2Total = Loop2Remaining;
        view_.setLoopLabels(Loop2Total, Loop2Total - Loop2Remaining + 1);
        // The number was 0 before, so LOOP2 2 counts 1 and 2.
        Loop2Number += 1;
    }
    advance();
}

void JobEngine::next2()
{
    if (LoopActive == 0) {
        messageBeep();
        skip(QStringLiteral("NEXT2 outside a LOOP, row skipped"));
        return;
    }
    view_.setLoopColour(jobcolour::Maroon);
    Loop2Remaining = int16_t(Loop2Remaining - 1);
    if (Loop2Remaining > 0) {
        view_.setLoopLabels(Loop2Total, Loop2Total - Loop2Remaining + 1);
        CurrentRow = Loop2ReturnRow;
        Loop2Number += 1;
    } else {
        advance();
        Loop2Active = 0;
        // Back to 0, so the next LOOP2 starts at 1 again, unlike LoopNumber.
        Loop2Number = 0;
    }
}

void JobEngine::printRequest(int kind, const QString& p)
{
    int32_t& request = actions_.printRequest();
    if (!actions_.printServed()) {
        // Nobody would serve the request, so it would wait until Stop.
        request = 0;
        skip(options_.printDroppedText);
        return;
    }
    // Returning without an advance keeps the job on this row until the request has been set back
    // to 0.
    if (request != 0)
        return; // the previous request is still being served
    // An empty parameter, or one without a number, keeps the ROI that is already set.
    if (kind == 2 && !p.trimmed().isEmpty()) {
        if (const std::optional<int> roi = scanInt(p)) {
            if (*roi != -1 && (*roi < 1 || *roi > 99)) {
                skip(QStringLiteral("ROI %1 does not exist (1 to 99, -1 all), nothing printed").arg(*roi));
                return;
            }
            actions_.printRoi() = *roi;
        }
    }
    // Set after the ROI number, so that the request is complete once it becomes visible. The job
    // then goes on without waiting for the print.
    request = kind;
    advance();
}

void JobEngine::wakeup(const QString& p)
{
    const QStringList f = splitJobFields(p, QStringLiteral("/:. "));
    int v[6] = {};
    bool ok = f.size() >= 6;
    // Stops at the first field without a number; fields after the sixth are ignored.
    for (int i = 0; ok && i < 6; ++i) {
        const std::optional<int> n = scanInt(f[i]);
        ok = n.has_value();
        v[i] = n.value_or(0);
    }
    if (!ok) {
        skip(QStringLiteral("no date and time (year/month/day hour:minute:second), row skipped"));
        return;
    }
    const QDateTime now = Clock::instance().localNow();
    const int cur[6] = {now.date().year(), now.date().month(), now.date().day(),
                        now.time().hour(), now.time().minute(), now.time().second()};
    bool reached = true; // equal counts as reached
    // The first field that differs, from the year down, decides. Day 2 at 01:00 against day 1 at
    // 23:00 is reached, because the day settles it before the hour is compared.
    for (int i = 0; i < 6; ++i) {
        if (cur[i] != v[i]) {
            reached = cur[i] > v[i];
            break;
        }
    }
    // Otherwise the row stays and the clock is read again on the next tick.
    if (reached)
        advance();
    view_.setStatusLabel(QStringLiteral("Wakeup"), jobcolour::Aqua);
}

void JobEngine::digitalIo(int16_t code, const QString& p)
{
    const QStringList f = splitJobFields(p, QStringLiteral(", "));
    const int needed = code == OutBit ? 3 : 2;
    const std::optional<int> board = f.size() >= 1 ? scanInt(f[0]) : std::nullopt;
    const std::optional<int32_t> bits = f.size() >= 2 ? scanHex(f[1]) : std::nullopt;
    const std::optional<int> time = f.size() >= 3 ? scanInt(f[2]) : std::nullopt;
    if (!board || !bits || (needed == 3 && !time)) {
        skip(code == InBit    ? QStringLiteral("needs a board and the expected input (hex), row skipped")
             : code == OutBit ? QStringLiteral("needs a board, the bits (hex) and a time, row skipped")
                              : QStringLiteral("needs a board and the bits (hex), row skipped"));
        return;
    }
    const int32_t value32 = bits.value_or(0);
    const int32_t timeMs = std::max(time.value_or(0), 0); // a negative time is sent as 0
    // The board number is taken only while no board is open. After that, rows act on DioBoard
    // whatever board they name.
    if (DioOpen == 0)
        DioBoard = board.value_or(0);
    if (DioOpen == 0) {
        if (boardCall([&] { return Vexo_DIO_Open(DioBoard); }) == 0)
            DioOpen = 1;
        else
            messageBeep();
    }
    if (DioOpen == 0) {
        skip(QStringLiteral("board %1 does not open, row skipped").arg(DioBoard));
        return;
    }
    if (code == InBit) {
        int32_t value = 0;
        if (boardCall([&] { return Vexo_DIO_Input(DioBoard, &value); }) < 0) {
            messageBeep();
            skip(QStringLiteral("input of board %1 failed, row skipped").arg(DioBoard));
            return;
        }
        // The whole input value must equal the expected one; until it does, the row stays and
        // reads again on each tick.
        if (value == value32)
            advance();
        return;
    }
    if (code == OutBit) {
        // A failed output is reported but does not hold the job; the message comes before the
        // advance so that it names this row.
        if (boardCall([&] { return Vexo_DIO_Output(DioBoard, value32, timeMs); }) < 0) {
            messageBeep();
            view_.setStatusText(rowText() + QStringLiteral(": output of board %1 failed").arg(DioBoard));
        }
        advance();
        return;
    }
    if (boardCall([&] { return Vexo_DIO_Reset_Output(DioBoard, value32); }) < 0) {
        messageBeep();
        view_.setStatusText(rowText() + QStringLiteral(": output reset of board %1 failed").arg(DioBoard));
    }
    advance();
}

} // namespace mca
