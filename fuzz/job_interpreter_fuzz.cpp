// The job interpreter over a job file's rows: whatever the parameters hold
// (numbers out of range, missing fields, odd separators, long names), every
// row is read without fault and the job ends or waits in a known state. The
// unit side is dry (names are built, nothing is written, started or read);
// digital I/O goes to the simulated boards, whose input bits are the bytes
// after the table (0x0F when the input ends with the table).
#include "fuzz/fuzz_support.h"

#include "automation/job_engine.h"
#include "automation/job_file.h"
#include "automation/job_file_names.h"
#include "platform/seams/codepage.h"
#include "platform/selvik/sim/sim_control.h"

#include <cstdlib>

namespace {

// Records timer switches in timers, indexed by JobTimer, in place of starting real timers; the
// loop in LLVMFuzzerTestOneInput reads them and calls the matching engine handler itself.
class DryView : public mca::JobView {
public:
    void setTimer(mca::JobTimer t, bool on) override { timers[int(t)] = on; }
    void setStatusLabel(const QString&, const QColor&) override {}
    void setMeasModeLabel(const QString&) override {}
    void setLoopLabels(int32_t, int32_t) override {}
    void setLoopColour(const QColor&) override {}
    void setStatusText(const QString&) override {}
    void selectRow(int row) override
    {
        // Rows are 1-based here, so row 0 is already out of range and stops the run.
        if (row < 1 || row > mca::kJobRows)
            std::abort();
    }
    void setRunningState(bool) override {}
    int numberWidth() const override { return width; }
    void refuseStart(mca::JobStartRefusal) override {}
    bool firstRowIsEnd() const override { return false; }
    // Reports success without touching the table, so the job runs on the rows decoded from the
    // input.
    bool copyGridToTable() override { return true; }
    void setEditState(int16_t) override {}
    void showParameters() override {}
    bool timers[3] = {};
    int width = 3;
};

// Stands in for the unit with answers that depend only on the order of calls, so the same input
// replays the same way. The polls counter is shared by acquisitionRunning, read and printServed.
class DryActions : public mca::JobUnitActions {
public:
    bool unitReady() override { return true; }
    bool acquire(int32_t n) override
    {
        // -1 is the lowest value let through; anything below it counts as a parameter the engine
        // should have refused.
        if (n < -1)
            std::abort();
        return true;
    }
    void stop() override {}
    void clear() override {}
    void setClearMode(int32_t mode) override
    {
        if (mode < 0 || mode > 3)
            std::abort();
    }
    // Starting from 0, calls 1 to 6 say running and call 7 says finished, so a wait for the end of
    // an acquisition can finish. Calls to read also advance polls and shift this pattern.
    bool acquisitionRunning() override { return (++polls % 7) != 0; }
    void makeFileDir(const QString&) override {}
    mca::JobRowResult write(const QString& p, const mca::JobLoopNumbers& loops) override
    {
        // The built names are dropped; the call is here to run the name building on the row's
        // parameter.
        mca::jobWriteNames(p, loops, QStringLiteral("/data"));
        return {};
    }
    mca::JobRowResult read(const QString& p, const mca::JobLoopNumbers& loops) override
    {
        mca::jobReadName(p, loops);
        mca::JobRowResult r;
        // True when the new count is odd, so successive reads alternate unless acquisitionRunning
        // is polled between them.
        r.usedReadNumber = (++polls & 1) != 0;
        return r;
    }
    void runProgram(const QString&) override {}
    // Doesn't advance polls: the answer is true at counts 2, 3, 6 and 7, and changes only after
    // acquisitionRunning or read has been called.
    bool printServed() override { return (polls & 2) != 0; }
    int32_t& jobWaitSeconds() override { return waitSeconds; }
    int32_t& printRequest() override
    {
        // The caller gets a reference it may write through, but each call sets the value back to 0
        // first, so a stored request is gone at the next look.
        request = 0; // served at once
        return request;
    }
    int32_t& printRoi() override { return roi; }
    int polls = 0;
    int32_t waitSeconds = 0, request = 0, roi = 0;
};

} // namespace

void fuzzsupport::writeSeeds(const QString& dir)
{
    auto table = [](std::initializer_list<std::pair<int16_t, const char*>> rows) {
        mca::JobEntry t[mca::kJobRows];
        mca::clearJobTable(t);
        int i = 0;
        for (const auto& [code, param] : rows) {
            t[i].Code = code;
            mca::setFieldText(t[i].Param, QString::fromLatin1(param));
            ++i;
        }
        return mca::encodeJobTable(t);
    };
    writeSeed(dir, QStringLiteral("user_run.job"),
              table({{7, "3"}, {8, ""}, {1, "10"}, {3, "-1"}, {4, "RUN.DAT"}, {6, "pullsample"}, {9, ""}, {0, ""}}));
    writeSeed(dir, QStringLiteral("loops.job"),
              table({{7, "2"}, {13, "-32768"}, {4, "/d/DATA.V2/R.asc"}, {14, ""}, {9, ""}, {13, "1"}, {5, "IN.DAT"},
                     {0, ""}}));
    const QByteArray io = table({{15, "1,0F"}, {16, "1,3,500"}, {17, "1 2"}, {12, "2007/01/01 00:00:00"}, {11, "7"},
                                 {10, ""}, {3, "2"}, {18, ""}, {21, ""}, {0, ""}});
    writeSeed(dir, QStringLiteral("io.job"), io);
    // The boards' inputs: board 1 has bits 0 and 2, board 2 none of them.
    writeSeed(dir, QStringLiteral("io_inputs.job"), io + QByteArray("\x05\x00", 2));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    mca::JobEntry table[mca::kJobRows];
    mca::decodeJobTable(fuzzsupport::bytesOf(data, size), table);
    selvik::sim::simulator().reset();
    // The input bits of the boards the job may ask: the bytes after the table.
    const size_t tableBytes = size_t(mca::jobfile::kFileSize);
    for (int board = 1; board <= 4; ++board) {
        const size_t at = tableBytes + size_t(board - 1);
        selvik::sim::simulator().setInputBits(board, at < size ? data[at] : 0x0F);
    }
    DryView view;
    DryActions actions;
    mca::JobEngine engine(view, actions, table);
    if (!engine.Start())
        std::abort();
    // A few hundred timer events, whichever timers the job switched on.
    for (int i = 0; i < 400 && engine.Running; ++i) {
        fuzzsupport::clock().advance(100);
        if (view.timers[int(mca::JobTimer::Jobcon)])
            engine.JobconTimerTimer();
        if (view.timers[int(mca::JobTimer::Wait)])
            engine.WaitTimerTimer();
        if (view.timers[int(mca::JobTimer::CheckStat)])
            engine.CheckStatTimerTimer();
        if (engine.CurrentRow < 0 || engine.CurrentRow > mca::kJobRows)
            std::abort();
    }
    engine.JobStop();
    return 0;
}
