/*
 * Runs a job in simulated time and records what it does. A test fills the job table with job(),
 * calls start(), and lets time pass with run(), ticks() or runToEnd(). The engine switches its
 * timers through the view, which keeps their due times; run() moves the clock from one due time to
 * the next and calls the matching engine handler. What the engine does in return lands in the
 * view's logs, in the lists filled by the action hooks, or in the simulators' call records. Tests
 * that need the unit call connect() first.
 */
#pragma once
// The job interpreter under test: Kespa's unit actions on a data module
// connected to a simulated unit, a recording job view, the simulated digital
// I/O boards, and a manual clock whose passing fires the three job timers as
// QTimer would (a timer switched on fires one interval later, then every
// interval until it is switched off).

#include "automation/job_engine.h"
#include "automation/kespa_job_actions.h"
#include "core/comdata.h"
#include "platform/seams/beep.h"
#include "platform/seams/clock.h"
#include "platform/seams/codepage.h"
#include "platform/selvik/sim/sim_control.h"
#include "platform/vintrel/driver.h"
#include "platform/vintrel/sim/sim_control.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace jobtest {

// One line of a job as a test writes it; "#30" puts code 30 into the table without looking up a
// name, so codes that have no name can be tried too.
struct Row {
    QString command; // the command's name, or "#<code>" for a raw code
    QString param;
};

// Takes the place of the job window: it keeps the latest value of what it is told and, for several
// calls, the whole sequence, so tests can check the order as well as the end state. The engine's
// questions are answered from members that a test can change beforehand.
class RecordingView : public mca::JobView {
public:
    explicit RecordingView(mca::ManualClock& clock) : clock_(clock) {}

    void setTimer(mca::JobTimer timer, bool on) override
    {
        const int t = int(timer);
        // The enum value is used as an index, so the three timers must number 0 to 2; run() counts
        // through them the same way.
        on_[t] = on;
        // Switching on a timer that is already running starts its interval again from now.
        // Switching off leaves the old due time behind, so due() means something only while on()
        // is true.
        if (on)
            due_[t] = clock_.nowMs() + interval(timer);
        timerLog.push_back({timer, on});
    }
    void setStatusLabel(const QString& text, const QColor& colour) override
    {
        statusLabel = text;
        statusColour = colour;
        statusLabels.push_back(text);
    }
    void setMeasModeLabel(const QString& text) override { measMode = text; }
    void setLoopLabels(int32_t total, int32_t now) override
    {
        loopTotal = total;
        loopNow = now;
        loopLabels.push_back({total, now});
    }
    void setLoopColour(const QColor& colour) override { loopColour = colour; }
    void setStatusText(const QString& text) override
    {
        statusText = text;
        // Clearing the text changes statusText but is not logged, so statusTexts holds only the
        // messages that had content.
        if (!text.isEmpty())
            statusTexts.push_back(text);
    }
    void selectRow(int row) override { selected.push_back(row); }
    // Also copies the state into the data module, so code that looks at JobRunning sees the same
    // as the view. The data pointer must be set before the engine calls this or firstRowIsEnd; the
    // fixture's constructor does it.
    void setRunningState(bool r) override
    {
        running = r;
        data->JobRunning = r ? 1 : 0;
    }
    int numberWidth() const override { return width; }
    void refuseStart(mca::JobStartRefusal why) override { refusals.push_back(why); }
    bool firstRowIsEnd() const override { return data->JobTable[0].Code == 0; }
    // Copies nothing, since job() writes the table directly; a test sets acceptCopy to false to
    // play a grid that is refused.
    bool copyGridToTable() override { return acceptCopy; }
    void setEditState(int16_t s) override { editState = s; }
    void showParameters() override { ++parameterShows; }
    void rowStarting(int16_t code) override { rowCodes.push_back(code); }
    void acquisitionEnded() override { ++acquisitionEnds; }

    static int interval(mca::JobTimer t)
    {
        return t == mca::JobTimer::Jobcon ? mca::kJobconIntervalMs
             : t == mca::JobTimer::Wait   ? mca::kWaitIntervalMs
                                          : mca::kCheckStatIntervalMs;
    }
    bool on(mca::JobTimer t) const { return on_[int(t)]; }
    qint64 due(mca::JobTimer t) const { return due_[int(t)]; }
    // The next timeout after one fires at `now`: one interval on, or one
    // interval from now when the timer is that late (as Qt's timers do).
    void pushDue(mca::JobTimer t, qint64 now)
    {
        // With an interval of 100, a timer due at 100 and fired on time is next due at 200. Fired
        // only at 350, it would be due at 200, already past, so it is set to 450 and the missed
        // timeouts are not made up for.
        due_[int(t)] += interval(t);
        if (due_[int(t)] < now)
            due_[int(t)] = now + interval(t);
    }

    kespa::TComData* data = nullptr;
    int width = 5;
    bool acceptCopy = true;
    bool running = false;
    int16_t editState = -1;
    int parameterShows = 0;
    std::vector<int16_t> rowCodes;
    int acquisitionEnds = 0;
    QString statusLabel, measMode, statusText;
    QColor statusColour, loopColour;
    int32_t loopTotal = 0, loopNow = 0;
    std::vector<QString> statusLabels, statusTexts;
    std::vector<std::pair<int32_t, int32_t>> loopLabels;
    std::vector<int> selected;
    std::vector<mca::JobStartRefusal> refusals;
    std::vector<std::pair<mca::JobTimer, bool>> timerLog;

private:
    mca::ManualClock& clock_;
    bool on_[3] = {false, false, false};
    qint64 due_[3] = {0, 0, 0};
};

class JobEngineTest : public ::testing::Test {
protected:
    // The simulators and the beep counter are shared by the whole process, so they are reset here,
    // and the simulators again in the destructor.
    JobEngineTest()
    {
        mca::setBeepSound([] {});
        mca::resetBeepCount();
        vintrel::sim::simulator().reset();
        vintrel::sim::simulator().setSpeed(1.0);
        selvik::sim::simulator().reset();
        d.SetDefaults();
        d.UnitNo = 1;
        d.DataDir = dir.path();
        view.data = &d;
        actions.hooks().presetLabel = [this](bool mcs, int32_t n) { presetLabels.push_back({mcs, n}); };
        actions.hooks().realTimeLabel = [this](int32_t s) { realTimes.push_back(s); };
        actions.hooks().dispInfoItem = [this](int item) { infoItems.push_back(item); };
        actions.hooks().drawSpectrum = [this] { ++draws; };
        actions.hooks().saveImageFile = [this](const QString& path) {
            images.push_back(path);
            return true;
        };
        // Rows a test does not fill must not look like a command; 0 would be END, so -1 marks
        // them.
        for (auto& row : d.JobTable)
            row.Code = -1;
    }
    ~JobEngineTest() override
    {
        vintrel::sim::simulator().reset();
        selvik::sim::simulator().reset();
        mca::setBeepSound({});
    }

    void connect()
    {
        ASSERT_EQ(d.Connect(), 0);
        ASSERT_TRUE(d.DeviceOpen);
        // Connecting talks to the unit itself; clearing both records leaves only the calls and
        // sleeps caused by the job.
        vintrel::sim::simulator().clearCalls();
        clock.clearSleeps();
    }

    static int16_t codeOf(const QString& name)
    {
        // The position in the list is the command's code: END is 0, WAIT is 3, OUTBIT is 16. The
        // order must not change, and a new name needs the 22 raised in both places.
        static const char* const names[22] = {"END", "ACQUIRE", "STOP", "WAIT", "WRITE", "READ", "PROGRAM", "LOOP",
                                              "CLEAR", "NEXT", "HCOPY", "PRINTROI", "WAKEUP", "LOOP2", "NEXT2",
                                              "INBIT", "OUTBIT", "RESETBIT", "MEM,RLT Clr", "MEM no Clr",
                                              "R,LT no Clr", "MEM,RLT no"};
        if (name.startsWith(u'#'))
            return int16_t(name.mid(1).toInt());
        for (int i = 0; i < 22; ++i)
            if (name == QLatin1String(names[i]))
                return int16_t(i);
        ADD_FAILURE() << "no command " << name.toStdString();
        return -1;
    }

    // Puts the rows into the job table from row 0 on.
    void job(const std::vector<Row>& rows)
    {
        // No END row is added, and rows beyond the list keep what they had; a second, shorter job
        // in the same test still has the tail of the first below it.
        for (size_t i = 0; i < rows.size(); ++i) {
            d.JobTable[i].Code = codeOf(rows[i].command);
            mca::setFieldText(d.JobTable[i].Param, rows[i].param);
        }
    }

    // Starts the job and checks it started.
    void start()
    {
        ASSERT_TRUE(engine.Start());
        ASSERT_TRUE(view.running);
    }

    // Lets ms pass on the clock, firing the job timers that fall due in order.
    void run(qint64 ms)
    {
        const qint64 end = clock.nowMs() + ms;
        for (;;) {
            int next = -1;
            for (int t = 0; t < 3; ++t) {
                const auto timer = mca::JobTimer(t);
                // Picks the earliest due time up to and including the end. The strict comparison
                // means that on a tie the timer with the lower number goes first.
                if (view.on(timer) && view.due(timer) <= end && (next < 0 || view.due(timer) < view.due(mca::JobTimer(next))))
                    next = t;
            }
            if (next < 0)
                break;
            const auto timer = mca::JobTimer(next);
            // If a handler has itself moved the clock past this due time, the timer is simply
            // late: it fires now, and the clock is never set back.
            if (view.due(timer) > clock.nowMs())
                clock.advance(view.due(timer) - clock.nowMs());
            // Must come before the handler. If the handler switches its own timer on again,
            // setTimer sets a fresh due time, and pushing afterwards would add a second interval
            // to it.
            view.pushDue(timer, clock.nowMs());
            fire(timer);
        }
        if (end > clock.nowMs())
            clock.advance(end - clock.nowMs());
    }

    void fire(mca::JobTimer timer)
    {
        switch (timer) {
        case mca::JobTimer::Jobcon: engine.JobconTimerTimer(); break;
        case mca::JobTimer::Wait: engine.WaitTimerTimer(); break;
        case mca::JobTimer::CheckStat: engine.CheckStatTimerTimer(); break;
        }
    }

    // Runs until the job has stopped (or the time is up); the time it took.
    qint64 runToEnd(qint64 limitMs = 3600 * 1000)
    {
        // Time passes in steps of one Jobcon interval, so the result is accurate to such a step
        // only. A result of limitMs or more means that the job may not have ended.
        const qint64 t0 = clock.nowMs();
        while (engine.Running && clock.nowMs() - t0 < limitMs)
            run(mca::kJobconIntervalMs);
        return clock.nowMs() - t0;
    }

    // Runs up to the next n JobconTimer ticks, one row each.
    void ticks(int n)
    {
        // The other timers also fire if they fall due on the way. A Jobcon timer that is already
        // late gives a negative distance, which becomes run(0) and fires it at once; the loop ends
        // early when the job switches the timer off.
        for (int i = 0; i < n && view.on(mca::JobTimer::Jobcon); ++i)
            run(std::max<qint64>(0, view.due(mca::JobTimer::Jobcon) - clock.nowMs()));
    }

    std::vector<std::string> deviceCalls() const { return vintrel::sim::simulator().callNames(); }
    static selvik::sim::Simulator& board() { return selvik::sim::simulator(); }

    QTemporaryDir dir;
    // The order of these members matters: the view and the scoped clock refer to the clock, the
    // actions to the data, and the engine to all of them. Each is built after what it refers to
    // and destroyed before it.
    mca::ManualClock clock;
    mca::ScopedClock scoped{&clock};
    kespa::TComData d;
    RecordingView view{clock};
    kespa::KespaJobActions actions{d};
    mca::JobEngine engine{view, actions, d.JobTable};

    std::vector<std::pair<bool, int32_t>> presetLabels;
    std::vector<int32_t> realTimes;
    std::vector<int> infoItems;
    std::vector<QString> images;
    int draws = 0;
};

} // namespace jobtest
