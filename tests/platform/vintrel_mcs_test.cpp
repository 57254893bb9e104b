// MCS acquisitions of the simulated units: sweeps that follow the dwell time,
// the sweep count, the stop at the preset sweeps, and the sum and replace modes.
#include "tests/platform/vintrel_fixture.h"

#include "platform/vintrel/sim/source_model.h"

#include <algorithm>
#include <cmath>

using namespace vintreltest;
using vintrel::sim::SourceModel;

namespace {
// Dwell per channel in seconds for the time-unit argument (index + 1).
struct TimeUnit {
    int16_t arg;
    double seconds;
};
} // namespace

TEST_F(VintrelTest, SweepsFollowTheDwellTimeOfEveryTimeUnit)
{
    const TimeUnit units[] = {{1, 1e-5}, {2, 1e-4}, {3, 1e-3}, {4, 1e-2}, {5, 0.1}, {6, 1.0}, {7, 10.0}, {8, 1.0}};
    for (const TimeUnit u : units) {
        SCOPED_TRACE(testing::Message() << "time unit " << u.arg);
        sim().reset();
        ASSERT_EQ(openUnit(1), 0);
        // 512 channels, dwell 2: one sweep lasts 1024 dwell units.
        ASSERT_EQ(Vexo_Mcs_Pset(1, 512, 1, 0, 2, u.arg, 0, 1), 0);
        ASSERT_EQ(Vexo_Pha_Start(1), 0);
        const double sweep = 1024.0 * u.seconds;
        // Two and a half sweeps.
        clock_.advance(qint64(std::llround(2.5 * sweep * 1000.0)));
        int16_t state = -1;
        EXPECT_EQ(sweeps(1, &state), 2);
        EXPECT_EQ(state, 1);
    }
}

TEST_F(VintrelTest, ChannelsFillInSweepOrder)
{
    ASSERT_EQ(openUnit(1), 0);
    // 1 s per channel.
    ASSERT_EQ(Vexo_Mcs_Pset(1, 512, 1, 10, 1, 6, 0, 1), 0);
    ASSERT_EQ(Vexo_Pha_Start(1), 0);
    advanceSeconds(100.5);
    const std::vector<int32_t> m = readAll(1, 2);
    // Channels 0..99 have had their second; channel 100 half of it.
    for (int i = 0; i < 100; ++i)
        ASSERT_GT(m[size_t(i)], 1000) << i;
    EXPECT_GT(m[100], 300);
    EXPECT_LT(m[100], 1300);
    EXPECT_EQ(sum(m, 101), 0);
    EXPECT_EQ(sweeps(1), 0);
    EXPECT_EQ(sim().memorySize(1), 512);
}

TEST_F(VintrelTest, McsStopsAtPresetSweepsTimesTheSweepFactor)
{
    ASSERT_EQ(openUnit(1), 0);
    // 512 channels of 1 ms: 0.512 s a sweep; 3 sweeps x factor 2.
    ASSERT_EQ(Vexo_Mcs_Pset(1, 512, 2, 3, 1, 3, 0, 1), 0);
    ASSERT_EQ(Vexo_Pha_Start(1), 0);
    advanceSeconds(1.1, 100);
    int16_t state = -1;
    EXPECT_EQ(sweeps(1, &state), 2);
    EXPECT_EQ(state, 1);
    advanceSeconds(10, 100);
    EXPECT_EQ(sweeps(1, &state), 6);
    EXPECT_EQ(state, 0);
    EXPECT_FALSE(sim().isAcquiring(1));

    // Six windows of 1 ms at about 1500 counts per second in every channel.
    const double expected = 6 * 0.512 * SourceModel::mcsRate(1.5);
    const std::vector<int32_t> m = sim().memory(1);
    EXPECT_NEAR(double(sum(m)), expected, 5.0 * std::sqrt(expected));
    EXPECT_EQ(sum(m, 512), 0);

    // The status call of PHA reports the run's real time for an MCS unit.
    const Status s = status(1);
    EXPECT_EQ(s.state, 0);
    EXPECT_EQ(s.real, 3);
}

TEST_F(VintrelTest, SumModeAddsSweepsReplaceModeKeepsTheLastOne)
{
    struct Case {
        int16_t mcsMode;
        double perChannel; // expected counts per channel after 20 sweeps
    };
    // 512 channels of 10 ms: about 15 counts per channel and sweep.
    const double perSweep = 0.01 * SourceModel::mcsRate(51.2);
    for (const Case c : {Case{0, 20 * perSweep}, Case{1, perSweep}}) {
        SCOPED_TRACE(testing::Message() << "MCS mode " << c.mcsMode);
        sim().reset();
        ASSERT_EQ(openUnit(1), 0);
        ASSERT_EQ(Vexo_Mcs_Pset(1, 512, 1, 20, 1, 4, c.mcsMode, 1), 0);
        ASSERT_EQ(Vexo_Pha_Start(1), 0);
        int32_t buf[256];
        // Read as the station does, one block every 60 ms.
        for (int tick = 0; tick < 2000; ++tick) {
            clock_.advance(60);
            Vexo_PHA_Read(1, int16_t(1 + tick % 2), buf);
        }
        ASSERT_EQ(sweeps(1), 20);
        const std::vector<int32_t> m = sim().memory(1);
        const double mean = double(sum(m, 0, 512)) / 512.0;
        EXPECT_NEAR(mean, c.perChannel, 0.15 * c.perChannel);
    }
}

TEST_F(VintrelTest, McsClearModesKeepOrClearSweepsAndMemory)
{
    ASSERT_EQ(openUnit(1), 0);
    ASSERT_EQ(Vexo_Mcs_Pset(1, 512, 1, 4, 1, 3, 0, 1), 0);
    ASSERT_EQ(Vexo_Pha_Start(1), 0);
    advanceSeconds(5);
    ASSERT_EQ(sweeps(1), 4);
    const int64_t firstCounts = sum(sim().memory(1));

    // Keep both: four more sweeps are allowed only up to the preset of 4 in
    // total, so raise it to 6.
    ASSERT_EQ(Vexo_Mem_Clr_Mode(1, 1), 0);
    ASSERT_EQ(Vexo_RtLt_Clr_Mode(1, 1), 0);
    ASSERT_EQ(Vexo_Mcs_Pset(1, 512, 1, 6, 1, 3, 0, 1), 0);
    ASSERT_EQ(Vexo_Pha_Start(1), 0);
    advanceSeconds(5);
    EXPECT_EQ(sweeps(1), 6);
    EXPECT_GT(sum(sim().memory(1)), firstCounts);

    // Clear both at the next start.
    ASSERT_EQ(Vexo_Mem_Clr_Mode(1, 0), 0);
    ASSERT_EQ(Vexo_RtLt_Clr_Mode(1, 0), 0);
    ASSERT_EQ(Vexo_Pha_Start(1), 0);
    EXPECT_EQ(sweeps(1), 0);
    EXPECT_EQ(sum(sim().memory(1)), 0);
    advanceSeconds(5);
    EXPECT_EQ(sweeps(1), 6);
}

TEST_F(VintrelTest, StopEndsASweepPartWay)
{
    ASSERT_EQ(openUnit(1), 0);
    ASSERT_EQ(Vexo_Mcs_Pset(1, 8192, 1, 0, 1, 6, 0, 1), 0);
    ASSERT_EQ(Vexo_Pha_Start(1), 0);
    advanceSeconds(300);
    ASSERT_EQ(Vexo_Pha_Stop(1), 0);
    advanceSeconds(300);
    int16_t state = -1;
    EXPECT_EQ(sweeps(1, &state), 0);
    EXPECT_EQ(state, 0);
    const std::vector<int32_t> m = readAll(1, 32);
    EXPECT_GT(m[299], 0);
    EXPECT_EQ(sum(m, 300), 0);
}

TEST_F(VintrelTest, McsPresetsOutsideTheUnitsRangeAreRefused)
{
    ASSERT_EQ(openUnit(1), 0);
    EXPECT_LT(Vexo_Mcs_Pset(1, 100, 1, 10, 1, 3, 0, 1), 0) << "memory too small";
    EXPECT_LT(Vexo_Mcs_Pset(1, 512, 1, 10, 0, 3, 0, 1), 0) << "no dwell";
    EXPECT_LT(Vexo_Mcs_Pset(1, 512, 1, 10, 1, 9, 0, 1), 0) << "no such time unit";
    EXPECT_LT(Vexo_Mcs_Pset(1, 512, 1, -1, 1, 3, 0, 1), 0) << "negative sweeps";
    EXPECT_LT(Vexo_Mcs_Pset(1, 512, 1, 10, 1, 3, 3, 1), 0) << "no such MCS mode";
    EXPECT_EQ(Vexo_Mcs_Pset_Sub(1, 8192, 255, 65535, 9, 8, 1, 1), 0);
    EXPECT_EQ(sim().memorySize(1), 8192);
    EXPECT_EQ(Vexo_Meas_Mode(1, 1), 0);
}

TEST_F(VintrelTest, SwitchingBetweenPhaAndMcsUsesEachModesMemorySize)
{
    ASSERT_EQ(openUnit(1), 0);
    ASSERT_EQ(Vexo_Mcs_Pset_Sub(1, 1024, 1, 10, 1, 3, 0, 1), 0);
    EXPECT_EQ(sim().memorySize(1), 1024);
    ASSERT_EQ(Vexo_Pha_Pset_Sub(1, 2048, 10, 1, 0, 1), 0);
    EXPECT_EQ(sim().memorySize(1), 2048);
    ASSERT_EQ(Vexo_Pha_Start(1), 0);
    advanceSeconds(20);
    EXPECT_EQ(status(1).real, 10);
    EXPECT_GT(sum(sim().memory(1), 0, 2048), 0);
    EXPECT_EQ(sum(sim().memory(1), 2048), 0);
}

TEST_F(VintrelTest, TheSamePresetSentAgainDuringARunLeavesTheSweepGoing)
{
    // A station sends its preset again at every connection, also after a
    // recovery in the middle of a run.
    ASSERT_EQ(openUnit(1), 0);
    ASSERT_EQ(Vexo_Mcs_Pset(1, 512, 1, 0, 1, 6, 0, 1), 0);
    ASSERT_EQ(Vexo_Pha_Start(1), 0);
    advanceSeconds(700);
    ASSERT_EQ(Vexo_Pexolda_Close(1), 0);
    ASSERT_EQ(openUnit(1), 0);
    ASSERT_EQ(Vexo_Mcs_Pset_Sub(1, 512, 1, 0, 1, 6, 0, 1), 0);
    advanceSeconds(400);
    EXPECT_EQ(sweeps(1), 2);
    const std::vector<int32_t> m = sim().memory(1);
    EXPECT_GT(m[100], 2000) << "channel 100 has had two windows";

    // Another dwell begins a new sweep and keeps the sweeps done.
    ASSERT_EQ(Vexo_Mcs_Pset_Sub(1, 512, 1, 0, 2, 6, 0, 1), 0);
    advanceSeconds(10);
    EXPECT_EQ(sweeps(1), 2);
    EXPECT_TRUE(sim().isAcquiring(1));
}
