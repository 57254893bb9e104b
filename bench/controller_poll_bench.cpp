// CPU cost of Kespamon's polling: one round-robin pass over 16 online
// simulated PHA units of 4096 channels, 256 ticks of 10 ms (2.56 s of
// station time), each tick reading one block of one unit, the status at its
// points and, at the end of a unit's cycle, the copy into its display.
#include "controller/comdata.h"
#include "controller/unit_control.h"
#include "platform/seams/beep.h"
#include "platform/seams/clock.h"
#include "platform/vintrel/sim/sim_control.h"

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

} // namespace

BENCHMARK_MAIN();
