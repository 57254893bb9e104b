#pragma once
// The job interpreter: runs the job table (100 rows of a command code and a
// parameter text) one row per tick of the job window's JobconTimer (128 ms).
// A WAIT switches JobconTimer off and lets WaitTimer (1 s countdown) or
// CheckStatTimer (100 ms poll until the acquisition has ended) switch it on
// again; WAKEUP, INBIT, HCOPY and PRINTROI wait by staying on their row.
//
// The engine is a plain class; the window owns the three timers and calls
// Start, JobStop and the three timer handlers. Everything that touches the
// window goes through JobView (labels, colours, timers, grid selection, the
// start and stop state) and everything that touches the unit goes through
// JobUnitActions: Kespa's actions act on its one unit through the data
// module and main window, Kespamon's job window fans each command out to
// every online unit. Digital I/O goes to the Selvik library directly, the
// beep through mca::messageBeep and local time through the clock seam.
//
// Command codes: 0 END, 1 ACQUIRE, 2 STOP, 3 WAIT, 4 WRITE, 5 READ,
// 6 PROGRAM, 7 LOOP, 8 CLEAR, 9 NEXT, 10 HCOPY, 11 PRINTROI, 12 WAKEUP,
// 13 LOOP2, 14 NEXT2, 15 INBIT, 16 OUTBIT, 17 RESETBIT, 18-21 clear modes 0-3.

#include "core/job_entry.h"

#include <QColor>
#include <QString>
#include <cstdint>

namespace mca {

enum class JobTimer { Jobcon, Wait, CheckStat };
constexpr int kJobconIntervalMs = 128;
constexpr int kWaitIntervalMs = 1000;
constexpr int kCheckStatIntervalMs = 100;

enum class JobStartRefusal {
    NotConnected, // the unit is not connected (Kespa: message 33)
    EmptyJob,     // the first row is END (Kespa: message 34)
};

// The class library's named colours the job labels use.
namespace jobcolour {
inline const QColor Red{0xFF, 0x00, 0x00};
inline const QColor White{0xFF, 0xFF, 0xFF};
inline const QColor Yellow{0xFF, 0xFF, 0x00};
inline const QColor Aqua{0x00, 0xFF, 0xFF};
inline const QColor Black{0x00, 0x00, 0x00};
inline const QColor Maroon{0x80, 0x00, 0x00};
} // namespace jobcolour

// The job window as the engine sees it.
class JobView {
public:
    virtual ~JobView() = default;
    virtual void setTimer(JobTimer timer, bool on) = 0;
    virtual void setStatusLabel(const QString& text, const QColor& colour) = 0; // StatusLbl
    virtual void setMeasModeLabel(const QString& text) = 0;                      // MeasModeLbl
    virtual void setLoopLabels(int32_t total, int32_t now) = 0;                  // SetLoopLbl, NowLoopLbl
    virtual void setLoopColour(const QColor& colour) = 0;
    virtual void setStatusText(const QString& text) = 0; // the status bar
    virtual void selectRow(int row) = 0;                 // grid row 1 to 100
    // Idle (false): Start enabled, Stop disabled, editing enabled, JobRunning 0;
    // running (true) the other way round.
    virtual void setRunningState(bool running) = 0;
    // Digits of the numbers in WRITE names (the "Num. Length" list: 3, 4 or 5).
    virtual int numberWidth() const = 0;

    // Start: the refusal boxes, the grid's first row, the copy of the grid
    // into the table (false when the user declines), the editor's state and
    // the parameter labels.
    virtual void refuseStart(JobStartRefusal why) = 0;
    virtual bool firstRowIsEnd() const = 0;
    virtual bool copyGridToTable() = 0;
    virtual void setEditState(int16_t state) = 0;
    virtual void showParameters() = 0;

    // A row is about to run (a window that marks what each command does
    // hooks in here); and a WAIT -1 has seen the acquisition end.
    virtual void rowStarting(int16_t /*code*/) {}
    virtual void acquisitionEnded() {}
};

// What the WRITE and READ names are built from.
struct JobLoopNumbers {
    bool loopActive = false;
    bool loop2Active = false;
    int32_t loopNumber = 0;  // LOOP pass over the whole job
    int32_t loop2Number = 0; // LOOP2 pass, 0 outside LOOP2
    int16_t loop2Remaining = 0;
    int16_t readNumber = 0;  // successful READs inside loops so far
    int width = 5;           // digits of a number in a WRITE name
};

// The outcome of a row an action carries out.
struct JobRowResult {
    bool advance = true;
    bool usedReadNumber = false; // READ: the loop's file number is used up
    QString status;              // for the status bar; empty: nothing to say
};

// The unit side of the job commands.
class JobUnitActions {
public:
    virtual ~JobUnitActions() = default;
    // Start is refused while false.
    virtual bool unitReady() = 0;
    // ACQUIRE with n >= -1 (-1: the preset already set). False: the row only
    // advances (nothing started).
    virtual bool acquire(int32_t n) = 0;
    virtual void stop() = 0;
    virtual void clear() = 0;
    virtual void setClearMode(int32_t mode) = 0;
    // One CheckStatTimer tick: reads the unit's state; true while it acquires.
    virtual bool acquisitionRunning() = 0;
    // Start creates the directory part of every WRITE row's file name.
    virtual void makeFileDir(const QString& param) = 0;
    virtual JobRowResult write(const QString& param, const JobLoopNumbers& loops) = 0;
    virtual JobRowResult read(const QString& param, const JobLoopNumbers& loops) = 0;
    // Starts the program and returns when it has ended.
    virtual void runProgram(const QString& path) = 0;
    // False when no one would carry out a print request now (the unit is
    // not connected, so the main window serves none).
    virtual bool printServed() = 0;

    // Job state the data module keeps.
    virtual int32_t& jobWaitSeconds() = 0;
    virtual int32_t& printRequest() = 0; // 0 none, 1 hard copy, 2 ROI print
    virtual int32_t& printRoi() = 0;     // ROI number, -1 all
};

// Where the job windows differ in the engine's own behaviour; the
// defaults are Kespa's.
struct JobEngineOptions {
    QString stopText = QStringLiteral("STATUS"); // StatusLbl after a STOP row (white)
    bool jobStopShowsStatus = true;  // JobStop: StatusLbl white with "STATUS"
    bool stepClearsStatusBar = true; // each tick empties the status bar
    bool stepSelectsAfter = true;    // after a row the grid selects CurrentRow
    // Status bar text after an HCOPY or PRINTROI row nobody serves.
    QString printDroppedText = QStringLiteral("the unit is not connected, nothing printed");
    // Status bar text for an ACQUIRE row whose preset is below -1; empty: the
    // row is passed over without a word.
    QString presetBelowMinusOneText;
};

class JobEngine {
public:
    using Options = JobEngineOptions;

    JobEngine(JobView& view, JobUnitActions& actions, const JobEntry* table, Options options = Options());

    // --- interpreter state ------------------------------------------------
    int16_t CurrentRow = 0;
    int16_t LoopActive = 0;
    int16_t LoopRemaining = 0;
    int16_t LoopTotal = 0;
    int16_t LoopReturnRow = 0;
    int16_t ReadNumber = 0;
    int16_t Loop2Active = 0;
    int16_t Loop2Remaining = 0;
    int16_t Loop2Total = 0;
    int16_t Loop2ReturnRow = 0;
    uint8_t Running = 0;
    uint8_t DioOpen = 0; // never reset while the program runs
    int32_t DioBoard = 0;
    int32_t LoopNumber = 0;
    int32_t Loop2Number = 0;

    // The Start button; true when the job started.
    bool Start();
    // Stop, END, closing the window. The unit is not stopped.
    void JobStop();
    // Showing the window: the interpreter is idle.
    void SetIdle() { Running = 0; }

    // The three timers' handlers.
    void JobconTimerTimer();
    void WaitTimerTimer();
    void CheckStatTimerTimer();

    // Whether the engine last switched a timer on.
    bool timerOn(JobTimer timer) const { return timers_[int(timer)]; }

private:
    // Runs table row CurrentRow.
    void execute(int16_t code, const QString& p);
    void advance() { ++CurrentRow; }
    void setTimer(JobTimer timer, bool on);
    void acquire(const QString& p);
    void wait(const QString& p);
    void write(const QString& p);
    void read(const QString& p);
    void runProgram(const QString& p);
    void loop(const QString& p);
    void next();
    void loop2(const QString& p);
    void next2();
    void printRequest(int kind, const QString& p);
    void wakeup(const QString& p);
    void digitalIo(int16_t code, const QString& p);
    // Skips the row, saying why on the status bar.
    void skip(const QString& why);
    JobLoopNumbers loopNumbers() const;
    QString rowText() const;

    JobView& view_;
    JobUnitActions& actions_;
    const JobEntry* table_;
    Options options_;
    bool timers_[3] = {false, false, false};
    bool inStep_ = false; // a step runs (a box it raises must not let the next tick in)
};

} // namespace mca
