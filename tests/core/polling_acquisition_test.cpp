// A whole acquisition against a simulated unit: connect, preset, start, poll
// at the main window's 60 ms tick until the unit stops at its preset, and find
// the unit's spectrum in slot 1.
#include "tests/core/link_test_fixture.h"

#include <numeric>

using namespace linktest;

namespace {

// These tests run the link from start to stop. The settings are put in before connect(),
// StartAcq() starts the unit, and repeated ticks bring its blocks through the image in slot 9 into
// slot 1, which is then compared with the simulated memory. BlockNo holds the last block read and
// decides what the next tick does, so several tests bring it to a known value first. The later
// tests make one call fail and check which of BlockNo, the slots and the two status records may
// change.
class PollingAcquisition : public SimFixture {
protected:
    // Polls until slot 1 reports the unit stopped; returns the ticks it took.
    int pollUntilStopped(int maxTicks)
    {
        // The bound keeps a unit that never stops from hanging the test; the caller has to check
        // AcqState itself. The status is read at certain blocks only, so the stop shows up some
        // ticks after it happened.
        int ticks = 0;
        while (ticks < maxTicks) {
            EXPECT_EQ(tick(), 0);
            ++ticks;
            if (d.Status[1].AcqState == 0)
                break;
        }
        return ticks;
    }

    // One more full cycle, so every block is read after the stop, ending with
    // the step that copies the whole image into slot 1.
    void pollOneFullCycle(int blocks)
    {
        // Other steps copy sparsely or not at all, so slot 1 can lag behind the image until block
        // 1 is read. If a PHA stop is seen at block 8, 16 ticks lead back to 8 and nine more reach
        // block 1 of the next cycle. blocks must be the cycle's length.
        for (int i = 0; i < blocks; ++i)
            tick();
        while (d.BlockNo != 1)
            tick();
    }

    // The start value sets the type of the sum; a plain 0 would add up in int and could overflow.
    static int64_t sum(const std::vector<int32_t>& v) { return std::accumulate(v.begin(), v.end(), int64_t(0)); }
};

TEST_F(PollingAcquisition, PhaRunEndsAtItsPresetWithTheUnitsSpectrumInSlotOne)
{
    setBoth([](mca::SpcStatus& s) {
        s.PresetTime = 5;
        s.PhaTimeUnit = 0;
        s.StopMode = 1; // live time
    });
    connect();
    d.SetClearMode(0);
    d.StartAcq(d.Status[1].PresetTime);
    ASSERT_TRUE(sim().isAcquiring(1));

    const int ticks = pollUntilStopped(2000);
    ASSERT_EQ(d.Status[1].AcqState, 0) << "still acquiring after " << ticks << " ticks";
    EXPECT_GT(ticks, 60); // at least the preset's 5 s of 60 ms ticks
    EXPECT_FALSE(sim().isAcquiring(1));
    pollOneFullCycle(16);

    const std::vector<int32_t> memory = sim().memory(1);
    // The unit holds 8192 channels, but a PHA cycle reads 16 blocks of 256, so the upper half of
    // slot 1 must stay zero.
    ASSERT_EQ(memory.size(), 8192u);
    EXPECT_GT(sum(memory), 1000);
    // Channels 0 and 1 are left out because PHA overwrites them with live and real time, checked
    // below.
    for (int ch = 2; ch < 4096; ++ch)
        ASSERT_EQ(d.Slots[1][ch], memory[size_t(ch)]) << "channel " << ch;
    for (int ch = 4096; ch < 8192; ++ch)
        ASSERT_EQ(d.Slots[1][ch], 0) << "channel " << ch;
    EXPECT_EQ(d.Status[1].LiveTime, 5);
    // The preset counts live time, so that ends at exactly 5; real time also includes the dead
    // time and may be longer.
    EXPECT_GE(d.Status[1].RealTime, 5);
    EXPECT_EQ(d.Slots[1][0], d.Status[1].LiveTime);
    EXPECT_EQ(d.Slots[1][1], d.Status[1].RealTime);
    EXPECT_EQ(d.Template.AcqState, 0);
}

TEST_F(PollingAcquisition, McsRunEndsAtItsSweepsWithTheUnitsSpectrumInSlotOne)
{
    setBoth([](mca::SpcStatus& s) {
        s.MeasMode = 2;
        s.McsChannels = 1024;
        s.McsTimeUnit = 2; // 1 ms
        s.DwellTime = 1;
        s.PresetSweeps = 3;
        s.SweepFactor = 1;
        s.McsMode = 0;
    });
    connect();
    d.SetClearMode(0);
    // No preset time is given: three sweeps of 1024 channels at 1 ms end the run after about 3 s.
    d.StartAcq(0);
    ASSERT_TRUE(sim().isAcquiring(1));

    const int ticks = pollUntilStopped(2000);
    ASSERT_EQ(d.Status[1].AcqState, 0) << "still acquiring after " << ticks << " ticks";
    EXPECT_FALSE(sim().isAcquiring(1));
    // 1024 channels are four blocks of 256.
    pollOneFullCycle(4);

    const std::vector<int32_t> memory = sim().memory(1);
    EXPECT_GT(sum(memory), 0);
    for (int ch = 0; ch < 1024; ++ch) // channels 0 and 1 hold counts in MCS
        ASSERT_EQ(d.Slots[1][ch], memory[size_t(ch)]) << "channel " << ch;
    EXPECT_EQ(d.Status[1].LiveTime, 3); // the sweeps
    EXPECT_EQ(sim().callCount("Vexo_Zero_Gain"), 0);
}

TEST_F(PollingAcquisition, ReadAllFetchesTheWholeSpectrumAtOnce)
{
    setBoth([](mca::SpcStatus& s) { s.PresetTime = 3; });
    connect();
    d.SetClearMode(0);
    d.StartAcq(3);
    // Ten seconds are well past the preset of 3, so the unit has stopped and its memory cannot
    // change between ReadAll() and the comparison.
    clock.advance(10000);
    // No count is negative, so a -1 still there afterwards shows that ReadAll() went past the
    // shadow and the image.
    d.Slots[8].fill(-1);
    d.Slots[9].fill(-1);
    sim().clearCalls();

    d.ReadAll();

    EXPECT_EQ(sim().callCount("Vexo_PHA_Read"), 16);
    EXPECT_EQ(sim().callCount("Vexo_Mca_Status"), 1);
    EXPECT_EQ(sim().callCount("Vexo_Zero_Gain"), 1);
    const std::vector<int32_t> memory = sim().memory(1);
    for (int ch = 2; ch < 4096; ++ch)
        ASSERT_EQ(d.Slots[1][ch], memory[size_t(ch)]) << "channel " << ch;
    EXPECT_EQ(d.Slots[1][0], 3);
    EXPECT_EQ(d.Slots[1][1], d.Status[1].RealTime);
    EXPECT_EQ(d.Status[1].AcqState, 0);
    EXPECT_EQ(d.Slots[8][100], -1);
    EXPECT_EQ(d.Slots[9][100], -1);
}

TEST_F(PollingAcquisition, ShortOrFailedReadRepeatsTheSameBlockNextTick)
{
    connect();
    d.StartAcq(100);
    for (int i = 0; i < 5; ++i)
        tick();
    ASSERT_EQ(d.BlockNo, 5);
    // With ErrorBeep on, the two failed reads account for the two beeps at the end.
    d.ErrorBeep = true;

    for (FaultKind kind : {FaultKind::ShortRead, FaultKind::NegativeResult}) {
        // The copy shows that a short read leaves no partial block in the image.
        const kespa::SpcSlot image = d.Slots[9];
        sim().clearCalls();
        sim().injectFault(1, "Vexo_PHA_Read", kind, true);
        EXPECT_EQ(tick(), -1);
        EXPECT_EQ(d.BlockNo, 5);
        EXPECT_EQ(d.Slots[9], image);
        EXPECT_EQ(tick(), 0);
        // The failed tick stops after its read; the zero gain call comes only with the repeat that
        // succeeds.
        ASSERT_EQ(sim().calls().size(), 3u) << "read, read, zero gain";
        EXPECT_EQ(sim().calls()[0].args, (std::vector<int64_t>{6}));
        EXPECT_EQ(sim().calls()[1].args, (std::vector<int64_t>{6}));
        EXPECT_EQ(d.BlockNo, 6);
        // Steps back so that the second kind of fault meets block 6 as well.
        d.BlockNo = 5;
    }
    EXPECT_EQ(mca::beepCount(), 2);
}

TEST_F(PollingAcquisition, FailedStatusReadStillRefreshesTheBuffers)
{
    connect();
    d.StartAcq(100);
    clock.advance(2000);
    d.Slots[1].fill(-1);
    sim().injectFault(1, "Vexo_Mca_Status", FaultKind::NegativeResult, true);
    d.Status[1].AcqState = 1;

    // Unlike a failed block read, a failed status does not hold the cycle back: BlockNo moves on
    // to 1 although the step returns -2.
    EXPECT_EQ(d.ReadBlock(), -2);

    EXPECT_EQ(d.BlockNo, 1);
    EXPECT_NE(d.Slots[1][300], -1); // the full copy of the image happened
    EXPECT_EQ(d.Template.AcqState, -1);
    // Slot 1 keeps its running state, so code waiting for 0 does not take the failure for the end
    // of the run.
    EXPECT_EQ(d.Status[1].AcqState, 1);
}

TEST_F(PollingAcquisition, StatusExceptionEndsTheStepAndRestartsTheCycle)
{
    connect();
    d.StartAcq(100);
    // Seven ticks leave block 8 next, the second point in a PHA cycle where the status is read.
    for (int i = 0; i < 7; ++i)
        tick();
    sim().injectFault(1, "Vexo_Mca_Status", FaultKind::Exception, true);
    sim().clearCalls();

    EXPECT_EQ(tick(), 0); // reads block 8, whose status call throws

    EXPECT_TRUE(d.Connected);
    EXPECT_EQ(sim().callCount("Vexo_Pexolda_Open"), 1);
    EXPECT_EQ(sim().callCount("Vexo_Zero_Gain"), 0);
    EXPECT_EQ(d.BlockNo, 0); // the reconnection starts a fresh cycle
    sim().clearCalls();
    tick();
    EXPECT_EQ(sim().calls().front().args, (std::vector<int64_t>{1}));
}

} // namespace
