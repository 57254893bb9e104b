// Start, stop, clear, clear modes and discriminators against a simulated
// unit: what is sent in which order, the settling waits, the beeps and the
// state the windows read afterwards.
#include "tests/core/link_test_fixture.h"

#include <numeric>

using namespace linktest;

namespace {

using Names = std::vector<std::string>;
using Args = std::vector<int64_t>;

class RunControl : public SimFixture {};

TEST_F(RunControl, PhaStartPresetsSetsDiscriminatorsWaitsAndStarts)
{
    connect();
    setBoth([](mca::SpcStatus& s) {
        s.PhaChannels = 2048;
        s.PhaTimeUnit = 2;
        s.StopMode = 0;
        s.Lld = 70;
    });
    // Non-zero values show that the start resets them; moving the clock makes the stamp below the
    // time of StartAcq, not of the connection.
    d.BlockNo = 5;
    d.DeadPercent = 12;
    clock.advance(3000);

    d.StartAcq(30);

    EXPECT_EQ(names(), (Names{"Vexo_Pha_Pset", "Vexo_Set_LLD", "Vexo_Set_ULD", "Vexo_Set_ZERO", "Vexo_Set_THRESH",
                              "Vexo_Pha_Start"}));
    // The 30 is StartAcq's argument and the 100 the factor for time-unit index 2; 2048 and 0 come
    // from the record changed above.
    EXPECT_EQ(argsOf("Vexo_Pha_Pset"), (Args{2048, 30, 100, 0, 1}));
    EXPECT_EQ(argsOf("Vexo_Set_LLD"), (Args{70}));
    EXPECT_EQ(clock.sleeps(), (std::vector<int>{16, 16, 16, 16, 16}));
    EXPECT_TRUE(sim().isAcquiring(1));
    EXPECT_EQ(d.Status[1].AcqState, 1);
    EXPECT_EQ(d.Template.AcqState, 1);
    EXPECT_EQ(d.DeadPercent, 0);
    EXPECT_EQ(d.BlockNo, 0);
    // The start is stamped on slot 1 and the template (manual clock: 2005-03-07 09:05:07).
    for (const mca::SpcStatus* s : {&d.Status[1], &d.Template}) {
        EXPECT_EQ(s->StartDate[0], 2005);
        EXPECT_EQ(s->StartDate[1], 3);
        EXPECT_EQ(s->StartDate[2], 7);
        EXPECT_EQ(s->StartDate[4], 9);
        EXPECT_EQ(s->StartDate[5], 5);
        EXPECT_EQ(s->StartDate[6], 7);
    }
}

TEST_F(RunControl, PhaTimeUnitOutsideTheTableIsPassedUnchangedAtStart)
{
    connect();
    // Changed in slot 1 alone: StartAcq reads that record. Connect falls back to factor 1 for such
    // an index, but here 7 goes out as 7.
    d.Status[1].PhaTimeUnit = 7;
    d.StartAcq(10);
    EXPECT_EQ(argsOf("Vexo_Pha_Pset").at(2), 7);
}

TEST_F(RunControl, McsStartStopsPresetsWaitsSetsDiscriminatorsAndStarts)
{
    setBoth([](mca::SpcStatus& s) {
        s.MeasMode = 2;
        s.McsChannels = 1024;
        s.McsTimeUnit = 2;
        s.DwellTime = 1;
        s.PresetSweeps = 4;
        s.SweepFactor = 2;
        s.McsMode = 0;
    });
    connect();
    // The 999 turns up in no call: the MCS preset carries a number of sweeps instead, here 4. The
    // time unit goes out as index 2 + 1 = 3.
    d.StartAcq(999);

    EXPECT_EQ(names(), (Names{"Vexo_Pha_Stop", "Vexo_Mcs_Pset", "Vexo_Set_LLD", "Vexo_Set_ULD", "Vexo_Set_ZERO",
                              "Vexo_Set_THRESH", "Vexo_Pha_Start"}));
    EXPECT_EQ(argsOf("Vexo_Mcs_Pset"), (Args{1024, 2, 4, 1, 3, 0, 1}));
    EXPECT_EQ(clock.sleeps(), (std::vector<int>{16, 16, 16, 16, 16}));
    EXPECT_TRUE(sim().isAcquiring(1));
    EXPECT_EQ(d.Status[1].AcqState, 1);
}

TEST_F(RunControl, RmcsStartSendsOnlyTheStopAndStillMarksTheRun)
{
    setBoth([](mca::SpcStatus& s) {
        s.MeasMode = 2;
        s.McsMode = 2;
    });
    connect();
    d.StartAcq(0);
    // No preset, discriminator or start goes out in this mode; the zero answer to the stop is what
    // lets the run be marked.
    EXPECT_EQ(names(), (Names{"Vexo_Pha_Stop"}));
    EXPECT_EQ(d.Status[1].AcqState, 1);
    EXPECT_EQ(d.Template.AcqState, 1);
    EXPECT_EQ(d.Status[1].StartDate[0], 2005);
}

TEST_F(RunControl, StopRetriesUntilTheUnitAnswersZero)
{
    setBoth([](mca::SpcStatus& s) {
        s.MeasMode = 2;
        s.McsMode = 2;
    });
    connect();
    d.ErrorBeep = true;
    // Each one-time fault spoils one try, so tries one and two fail and the third answers zero. A
    // retry that ends well stays silent even with ErrorBeep on.
    sim().injectFault(1, "Vexo_Pha_Stop", FaultKind::NegativeResult, true);
    sim().injectFault(1, "Vexo_Pha_Stop", FaultKind::NegativeResult, true);
    d.StartAcq(0);
    EXPECT_EQ(sim().callCount("Vexo_Pha_Stop"), 3);
    EXPECT_EQ(mca::beepCount(), 0);
    EXPECT_EQ(d.Status[1].AcqState, 1);
}

TEST_F(RunControl, StopThatNeverSucceedsIsTriedFiveTimesAndFailsTheRmcsStart)
{
    setBoth([](mca::SpcStatus& s) {
        s.MeasMode = 2;
        s.McsMode = 2;
    });
    connect();
    d.ErrorBeep = true;
    sim().injectFault(1, "Vexo_Pha_Stop", FaultKind::NegativeResult, false);
    d.StartAcq(0);
    // Five tries are the limit, so a unit that keeps refusing cannot hold the program here. In
    // this mode the stop's result stands in for the start's.
    EXPECT_EQ(sim().callCount("Vexo_Pha_Stop"), 5);
    EXPECT_EQ(mca::beepCount(), 2); // the last stop, then the failed start
    EXPECT_EQ(d.Status[1].AcqState, 0);
}

TEST_F(RunControl, FailedStartBeepsAndLeavesTheRunUnmarked)
{
    connect();
    d.BlockNo = 3;
    sim().injectFault(1, "Vexo_Pha_Start", FaultKind::NegativeResult, true);
    d.StartAcq(10);
    EXPECT_EQ(mca::beepCount(), 0); // error-beep mode is off
    EXPECT_EQ(d.Status[1].AcqState, 0);
    // BlockNo goes back to 0 on a successful start, so a failed one leaves the polling cycle where
    // it was.
    EXPECT_EQ(d.BlockNo, 3);

    d.ErrorBeep = true;
    // A negative answer to the preset does not end the start, unlike an exception: Vexo_Pha_Start
    // is still sent and beeps on its own.
    sim().injectFault(1, "Vexo_Pha_Pset", FaultKind::NegativeResult, true);
    sim().injectFault(1, "Vexo_Pha_Start", FaultKind::NegativeResult, true);
    d.StartAcq(10);
    EXPECT_EQ(mca::beepCount(), 2); // the preset, then the start
}

TEST_F(RunControl, StopAcqStopsAndRestartsTheCycle)
{
    connect();
    d.StartAcq(100);
    d.BlockNo = 7;
    sim().clearCalls();
    d.StopAcq();
    EXPECT_EQ(names(), (Names{"Vexo_Pha_Stop"}));
    EXPECT_FALSE(sim().isAcquiring(1));
    EXPECT_EQ(d.BlockNo, 0);
}

TEST_F(RunControl, ClearModesSendTheirPairAndOnlyModeZeroAsksForAClear)
{
    struct Case {
        int mode;
        int64_t mem, time;
        bool pending;
    };
    // Modes 1 to 3 read like two bits, memory 1 and time 2, but the mode is not a mask: 7 has both
    // bits set and still sends 0, 0 like mode 0.
    const Case cases[] = {{1, 1, 0, false}, {2, 0, 1, false}, {3, 1, 1, false}, {0, 0, 0, true}, {7, 0, 0, true}};
    connect();
    for (const Case& c : cases) {
        sim().clearCalls();
        // Starts from the opposite value, so the check fails if SetClearMode leaves ClearPending
        // untouched.
        d.ClearPending = !c.pending;
        d.SetClearMode(c.mode);
        EXPECT_EQ(names(), (Names{"Vexo_Mem_Clr_Mode", "Vexo_RtLt_Clr_Mode"})) << "mode " << c.mode;
        EXPECT_EQ(argsOf("Vexo_Mem_Clr_Mode"), (Args{c.mem})) << "mode " << c.mode;
        EXPECT_EQ(argsOf("Vexo_RtLt_Clr_Mode"), (Args{c.time})) << "mode " << c.mode;
        EXPECT_EQ(d.ClearPending, c.pending) << "mode " << c.mode;
    }
}

TEST_F(RunControl, FailingFirstClearModeBeepsTwiceAndSkipsTheSecond)
{
    connect();
    d.ErrorBeep = true;
    d.ClearPending = true;
    sim().injectFault(1, "Vexo_Mem_Clr_Mode", FaultKind::NegativeResult, true);
    d.SetClearMode(0);
    EXPECT_EQ(names(), (Names{"Vexo_Mem_Clr_Mode"}));
    EXPECT_EQ(mca::beepCount(), 2);
    // ClearPending depends on the first call: a failure there drops the request although mode 0
    // was asked, while a failure of the second call below keeps it and beeps once.
    EXPECT_FALSE(d.ClearPending);

    mca::resetBeepCount();
    sim().injectFault(1, "Vexo_RtLt_Clr_Mode", FaultKind::NegativeResult, true);
    d.SetClearMode(0);
    EXPECT_EQ(mca::beepCount(), 1);
    EXPECT_TRUE(d.ClearPending);
}

TEST_F(RunControl, SetAdcSendsOneValueOfSlotOne)
{
    connect();
    d.Status[1].Lld = 11;
    d.Status[1].Uld = 3900;
    d.Status[1].Zero = 250;
    d.Status[1].Thresh = 900;
    d.Template.Lld = 99; // the template is not what is sent
    for (int which : {1, 2, 3, 4, 0, 5})
        d.SetAdc(which);
    EXPECT_EQ(names(), (Names{"Vexo_Set_LLD", "Vexo_Set_ULD", "Vexo_Set_ZERO", "Vexo_Set_THRESH"}));
    EXPECT_EQ(sim().lld(1), 11);
    EXPECT_EQ(sim().uld(1), 3900);
    EXPECT_EQ(sim().zero(1), 250);
    EXPECT_EQ(sim().thresh(1), 900);
    // The settling waits belong to Connect and StartAcq; SetAdc by itself does not sleep.
    EXPECT_TRUE(clock.sleeps().empty());
}

TEST_F(RunControl, ZeroSettingClearsTheLiveBuffersOfTheModesLength)
{
    struct Case {
        int16_t measMode;
        uint16_t pha, mcs;
        // Number of channels cleared. Mode 1 takes the PHA length and 2 the MCS length; 0 is
        // neither and clears 4096. Lengths of 65535 and 60000 are cut to 8192.
        int expect;
    };
    // A hostile record (65535 channels) still clears no more than one slot.
    const Case cases[] = {{1, 1024, 8192, 1024}, {2, 1024, 512, 512}, {0, 1024, 512, 4096}, {1, 65535, 0, 8192},
                          {2, 0, 60000, 8192}};
    connect();
    for (const Case& c : cases) {
        for (int s : {1, 8, 9})
            d.Slots[s].fill(5);
        d.Slots[2].fill(2);
        std::fill(std::begin(d.BlockBuf), std::end(d.BlockBuf), 3);
        d.Status[1].MeasMode = c.measMode;
        d.Status[1].PhaChannels = c.pha;
        d.Status[1].McsChannels = c.mcs;
        d.SetAdc(3);
        for (int s : {1, 8, 9}) {
            // Checks both sides of the edge: for 512, channel 511 is cleared and 512 keeps its 5.
            // A full slot has no channel after its last one.
            EXPECT_EQ(d.Slots[s][c.expect - 1], 0) << "slot " << s << " case " << c.expect;
            if (c.expect < mca::kChannels)
                EXPECT_EQ(d.Slots[s][c.expect], 5) << "slot " << s << " case " << c.expect;
        }
        EXPECT_EQ(d.Slots[2][0], 2);
        EXPECT_EQ(d.BlockBuf[0], 3);
    }
}

TEST_F(RunControl, ClearBufferOfSlotOneClearsTheUnitAndTheLiveBuffers)
{
    connect();
    d.StartAcq(100);
    clock.advance(5000);
    // Summed in 64 bits, since the counts of all channels together may exceed 32.
    const auto total = [&] {
        const std::vector<int32_t> m = sim().memory(1);
        return std::accumulate(m.begin(), m.end(), int64_t(0));
    };
    ASSERT_GT(total(), 0);
    for (int s : {1, 8, 9})
        d.Slots[s].fill(5);
    d.BlockNo = 4;
    sim().clearCalls();

    d.ClearBuffer(1);

    EXPECT_EQ(names(), (Names{"Vexo_Mem_Clr"}));
    EXPECT_EQ(total(), 0);
    EXPECT_TRUE(d.ClearPending);
    EXPECT_EQ(d.BlockNo, 0);
    for (int s : {1, 8, 9}) {
        EXPECT_EQ(d.Slots[s][4095], 0);
        EXPECT_EQ(d.Slots[s][4096], 5); // PhaChannels is 4096
    }
}

TEST_F(RunControl, ClearBufferOfAnotherSlotTouchesOnlyThatSlot)
{
    connect();
    d.ClearBuffer(6);
    // Neither 10 nor -1 names a slot; both are ignored without a driver call.
    d.ClearBuffer(10);
    d.ClearBuffer(-1);
    EXPECT_TRUE(names().empty());
    EXPECT_EQ(d.Slots[6][8191], 0);
    // An untouched slot still holds its pattern from the defaults, channel number plus slot
    // number.
    EXPECT_EQ(d.Slots[5][8191], 8191 + 5);
    EXPECT_FALSE(d.ClearPending);
}

TEST_F(RunControl, ClosedLinkSendsNothingButClearBufferStillClearsLocally)
{
    d.ErrorBeep = true;
    d.ClearPending = true;
    d.StartAcq(10);
    d.StopAcq();
    d.SetClearMode(0);
    for (int which = 1; which <= 4; ++which)
        d.SetAdc(which);
    d.SetMeasMode();
    // Even the recovery does nothing on a closed link: it neither counts an error nor tries to
    // open the port.
    d.HandleDeviceError();
    EXPECT_EQ(d.ReadBlock(), 0);
    d.ReadAll();
    EXPECT_EQ(d.ReadStatus(1), 0);
    EXPECT_TRUE(names().empty());
    EXPECT_TRUE(d.ClearPending);
    EXPECT_EQ(d.ErrorCount, 0);

    d.Slots[1].fill(7);
    d.BlockNo = 9;
    // Clearing slot 1 has a device part and a local part; with the link closed the local part is
    // still done, silently even with ErrorBeep on.
    d.ClearBuffer(1);
    EXPECT_TRUE(names().empty());
    EXPECT_EQ(d.Slots[1][0], 0);
    EXPECT_EQ(d.Slots[1][4095], 0);
    EXPECT_EQ(d.BlockNo, 0);
    EXPECT_EQ(mca::beepCount(), 0);
}

} // namespace
