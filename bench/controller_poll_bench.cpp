// CPU cost of Kespamon's polling: one round-robin pass over 16 online
// simulated PHA units of 4096 channels, 256 ticks of 10 ms (2.56 s of
// station time), each tick reading one block of one unit, the status at its
// points and, at the end of a unit's cycle, the copy into its display. The
// second pass runs the same with the multi display shown (units 1 to 8) and
// the one-unit viewer open on unit 1, with the windows' paint events.
#include "controller/comdata.h"
#include "controller/tfrmmain.h"
#include "controller/tfrmstatuspanel.h"
#include "controller/tfrmworkmain.h"
#include "controller/tmainform.h"
#include "controller/unit_control.h"
#include "platform/seams/beep.h"
#include "platform/seams/clock.h"
#include "platform/vintrel/sim/sim_control.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

namespace {

struct SixteenUnits {
    mca::ManualClock clock;
    mca::ScopedClock scoped{&clock};
    std::unique_ptr<kespamon::TComData> data = std::make_unique<kespamon::TComData>();
    kespamon::UnitControl control{data.get()};

    SixteenUnits()
    {
        mca::setBeepSound([] {});
        vintrel::sim::Simulator& sim = vintrel::sim::simulator();
        sim.reset();
        sim.setSpeed(1.0);
        for (int u = 0; u < kespamon::kUnits; ++u) {
            data->SetDefaults(u);
            data->UnitRec[u].ConnectFlag = '0';
        }
        for (int u = 1; u <= 16; ++u) {
            data->UnitRec[u].PhaChannels = 4096;
            data->UnitRec[u].PresetTime = 1000000; // never ends during the benchmark
            if (control.ConnectUnit(u) != 0)
                throw std::runtime_error("a simulated unit did not connect");
        }
        control.RestartPolling();
        control.StartAll();
        pass(); // one pass before measuring
    }

    void pass()
    {
        for (int t = 0; t < 256; ++t) {
            clock.advance(10);
            control.PollStep();
        }
    }
};

void BM_RoundRobinPass16x4096(benchmark::State& state)
{
    SixteenUnits units;
    for (auto _ : state)
        units.pass();
    // Share of the 2.56 s that one pass spans.
    state.counters["tick_us"] =
        benchmark::Counter(256.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["running"] = units.control.CountRunningUnits();
}
BENCHMARK(BM_RoundRobinPass16x4096)->Unit(benchmark::kMicrosecond);

// The controller window's polling with its views: the multi display redraws
// its eight boxes whenever a unit ends or skips a read cycle, the viewer
// redraws when its unit ends one.
struct SixteenUnitsShown {
    mca::ManualClock clock;
    mca::ScopedClock scoped{&clock};

    SixteenUnitsShown()
    {
        mca::setBeepSound([] {});
        vintrel::sim::Simulator& sim = vintrel::sim::simulator();
        sim.reset();
        sim.setSpeed(1.0);
        kespamon::frmMain = new kespamon::TfrmMain;
        kespamon::ComData = new kespamon::TComData;
        kespamon::frmMain->control().setData(kespamon::ComData);
        kespamon::frmStatusPanel = new kespamon::TfrmStatusPanel(kespamon::frmMain);
        kespamon::MainForm = new kespamon::TMainForm(kespamon::frmMain);
        kespamon::TComData& d = *kespamon::ComData;
        for (int u = 0; u < kespamon::kUnits; ++u) {
            d.SetDefaults(u);
            d.UnitRec[u].ConnectFlag = '0';
        }
        kespamon::UnitControl& control = kespamon::frmMain->control();
        for (int u = 1; u <= 16; ++u) {
            d.UnitRec[u].PhaChannels = 4096;
            d.UnitRec[u].PresetTime = 1000000;
            if (control.ConnectUnit(u) != 0)
                throw std::runtime_error("a simulated unit did not connect");
            d.PathRec[u].OnlineMark = '1';
        }
        kespamon::frmMain->DispMonitorClick(0);
        d.SelUnit = 1;
        kespamon::MainForm->SetDispUnit(1);
        kespamon::MainForm->show();
        control.RestartPolling();
        control.StartAll();
        QCoreApplication::processEvents();
        pass();
    }
    ~SixteenUnitsShown()
    {
        delete kespamon::frmMain;
        kespamon::frmMain = nullptr;
        kespamon::frmWorkMain = nullptr;
        kespamon::frmStatusPanel = nullptr;
        kespamon::MainForm = nullptr;
        delete kespamon::ComData;
        kespamon::ComData = nullptr;
    }

    void pass()
    {
        for (int t = 0; t < 256; ++t) {
            clock.advance(10);
            kespamon::frmMain->DataTimerTimer();
            QCoreApplication::processEvents();
        }
    }
};

void BM_RoundRobinPass16x4096WithViews(benchmark::State& state)
{
    SixteenUnitsShown units;
    for (auto _ : state)
        units.pass();
    state.counters["tick_us"] =
        benchmark::Counter(256.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["box_copies"] = kespamon::frmWorkMain ? kespamon::frmWorkMain->copies : 0;
}
BENCHMARK(BM_RoundRobinPass16x4096WithViews)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
