// CPU cost of one polling step (TComData::ReadBlock) against a simulated unit
// with no link latency, in a steady PHA acquisition: the unit counts for the
// 60 ms of each main-window tick and the step reads one block, copies and
// refreshes the display buffers and, at its status points, reads the status.
#include "core/comdata.h"
#include "platform/seams/clock.h"
#include "platform/vintrel/sim/sim_control.h"

#include <benchmark/benchmark.h>

namespace {

// A connected unit 1 in a long PHA run, polled through a few cycles already.
struct SteadyPha {
    mca::ManualClock clock;
    mca::ScopedClock scoped{&clock};
    kespa::TComData data;

    explicit SteadyPha(uint16_t channels)
    {
        vintrel::sim::Simulator& sim = vintrel::sim::simulator();
        sim.reset();
        sim.setSpeed(1.0);
        data.SetDefaults();
        data.UnitNo = 1;
        for (mca::SpcStatus* s : {&data.Template, &data.Status[1]}) {
            s->PhaChannels = channels;
            s->PresetTime = 1000000; // never ends during the benchmark
        }
        if (data.Connect() != 0)
            throw std::runtime_error("the simulated unit did not connect");
        data.SetClearMode(0);
        data.StartAcq(data.Status[1].PresetTime);
        for (int i = 0; i < 64; ++i)
            step(60);
    }

    int32_t step(int ms)
    {
        clock.advance(ms);
        return data.ReadBlock();
    }
};

// One tick as the main window makes it: 60 ms of counting, then the step.
void BM_ReadBlockPhaTick(benchmark::State& state)
{
    SteadyPha run(uint16_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(run.step(60));
    state.counters["AcqState"] = run.data.Status[1].AcqState;
}
BENCHMARK(BM_ReadBlockPhaTick)->Arg(4096)->Arg(1024)->Unit(benchmark::kMicrosecond);

// The same step with the clock standing still: the station's own share, with
// the unit's counting (the simulator's Poisson draws) left out.
void BM_ReadBlockPhaNoCounting(benchmark::State& state)
{
    SteadyPha run(4096);
    for (auto _ : state)
        benchmark::DoNotOptimize(run.step(0));
}
BENCHMARK(BM_ReadBlockPhaNoCounting)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
