// The status read: where live, real and dead time and the acquisition state
// land, in PHA and MCS, with and without the slot-1 state, and on failure.
#include "tests/core/link_test_fixture.h"

using namespace linktest;

namespace {

// ReadStatus() is called directly, without a block read around it. A test sets what the fake unit
// reports and then checks which values reached slot 1's status, Template and DeadPercent.
// Status[1].MeasMode selects the PHA or MCS call, and markConnected() leaves the log empty, so it
// can be compared whole.
class PollingStatus : public FakeFixture {
protected:
    void SetUp() override
    {
        FakeFixture::SetUp();
        markConnected();
    }
};

TEST_F(PollingStatus, PhaStatusFillsSlotOneAndTheTemplate)
{
    fake->live = 40;
    fake->real = 50;
    fake->dead = 20;
    fake->state = 1;
    EXPECT_EQ(d.ReadStatus(1), 0);
    EXPECT_EQ(fake->log, (std::vector<std::string>{"Vexo_Mca_Status"}));
    EXPECT_EQ(d.DeadPercent, 20);
    for (const mca::SpcStatus* s : {&d.Status[1], &d.Template}) {
        EXPECT_EQ(s->LiveTime, 40);
        EXPECT_EQ(s->RealTime, 50);
        EXPECT_EQ(s->AcqState, 1);
    }
    // full = 0 leaves slot 1's state alone.
    fake->state = 0;
    EXPECT_EQ(d.ReadStatus(0), 0);
    EXPECT_EQ(d.Template.AcqState, 0);
    EXPECT_EQ(d.Status[1].AcqState, 1);
}

TEST_F(PollingStatus, McsStatusPutsTheSweepsIntoLiveTime)
{
    d.Status[1].MeasMode = 2;
    // 77 and 9 are planted values: an MCS status brings neither real nor dead time, so both must
    // survive.
    d.Status[1].RealTime = 77;
    d.DeadPercent = 9;
    fake->sweeps = 12;
    fake->state = 0;
    d.Status[1].AcqState = 1;
    EXPECT_EQ(d.ReadStatus(1), 0);
    EXPECT_EQ(fake->log, (std::vector<std::string>{"Vexo_Mcs_Status"}));
    EXPECT_EQ(d.Status[1].LiveTime, 12);
    EXPECT_EQ(d.Template.LiveTime, 12);
    EXPECT_EQ(d.Status[1].RealTime, 77);
    EXPECT_EQ(d.DeadPercent, 9);
    EXPECT_EQ(d.Status[1].AcqState, 0); // what the job interpreter waits for
}

TEST_F(PollingStatus, FailedStatusReturnsMinusTwoAndKeepsTheTimes)
{
    for (int16_t mode : {int16_t(1), int16_t(2)}) {
        SCOPED_TRACE(mode);
        d.Status[1].MeasMode = mode;
        d.Status[1].LiveTime = 5;
        d.Status[1].AcqState = 1;
        d.Template.AcqState = 1;
        // Both sources hold 99, so a failed read that still took the time would show in either
        // mode.
        fake->live = fake->sweeps = 99;
        fake->state = -3;
        mca::resetBeepCount();

        d.ErrorBeep = false;
        EXPECT_EQ(d.ReadStatus(0), -2);
        EXPECT_EQ(d.Template.AcqState, 1); // only a full read passes a failed state on
        EXPECT_EQ(mca::beepCount(), 0);

        d.ErrorBeep = true;
        EXPECT_EQ(d.ReadStatus(1), -2);
        EXPECT_EQ(mca::beepCount(), 1);
        EXPECT_EQ(d.Template.AcqState, -3);
        // Even a full read keeps the error state out of slot 1, where a waiting loop looks for 0.
        EXPECT_EQ(d.Status[1].AcqState, 1);
        EXPECT_EQ(d.Status[1].LiveTime, 5);
    }
}

TEST_F(PollingStatus, ExceptionRunsTheRecoveryAndReadsAsSuccess)
{
    fake->throwing.insert("Vexo_Mca_Status");
    // Here 0 means that the link was recovered, not that new times arrived: the log shows a reopen
    // and the settings sent again, but no second status call.
    EXPECT_EQ(d.ReadStatus(1), 0);
    EXPECT_EQ(fake->log,
              (std::vector<std::string>{"Vexo_Mca_Status", "Vexo_Pexolda_Close", "Vexo_Pexolda_Open", "Vintrel_Dll_Ver",
                                        "Vexo_Data_Block", "DllWait", "Vexo_Set_LLD", "Vexo_Set_ULD", "Vexo_Set_ZERO",
                                        "Vexo_Set_THRESH", "Vexo_Pha_Pset_Sub"}));
    EXPECT_TRUE(d.Connected);
}

} // namespace
