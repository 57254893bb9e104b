// Start, Stop, Clear, clear modes, levels and the running count fanned out
// to every online unit: call orders, arguments and what an exception does.

#include "tests/controller/controller_fixture.h"

namespace {

using kmtest::ControlFixture;
using kmtest::FaultKind;
using Calls = std::vector<std::pair<std::string, int>>;

// Checks the commands sent to all online units by comparing the simulator's log as (function,
// unit) pairs, so the order counts as much as the content. online() connects units and empties the
// log, which leaves only the calls under test. A start runs in phases across the units, presets
// first and starts last. An exception breaks off the fan-out and reconnects the online units,
// while a status call that merely returns a failure keeps the unit's last known state.
TEST_F(ControlFixture, StartSendsEveryPresetBeforeTheFirstStart)
{
    d->UnitRec[4].PhaTimeUnit = 2;
    d->UnitRec[4].ModuleType = 2;
    d->UnitRec[4].StopMode = 0;
    d->UnitRec[4].PresetTime = 300;
    d->UnitRec[2].McsChannels = 2048;
    online({1, 4}, 1024);
    // Mode 2 makes unit 2 an MCS unit, which gets its own preset call and a stop before the first
    // start. Within a phase the units go in number order, not in the order they were connected.
    online({2}, 1024, 2);
    clock.setLocalNow(QDateTime(QDate(2006, 6, 1), QTime(12, 0, 0)));
    // Polling is put in the middle of a cycle so that the reset to block 0 and unit 1 by StartAll
    // can be seen.
    control->UnitBlockNo[1] = 3;
    control->PollUnit = 4;

    control->StartAll();
    EXPECT_EQ(calls(), (Calls{{"Vexo_Pha_Pset", 1},
                              {"Vexo_Mcs_Pset", 2},
                              {"Vexo_Pha_Pset", 4},
                              {"Vexo_Pha_Stop", 2},
                              {"Vexo_Pha_Start", 1},
                              {"Vexo_Pha_Start", 2},
                              {"Vexo_Pha_Start", 4}}));
    // Unit 4: 1024 channels, 300 units of 100 s, real-time stop, module flag 1.
    const auto& preset4 = sim().calls()[2];
    EXPECT_EQ(preset4.args, (std::vector<int64_t>{1024, 300, 100, 0, 1}));
    const auto& mcs = sim().calls()[1];
    EXPECT_EQ(mcs.args[0], 2048);
    // The driver's MCS time unit counts from one above the record's value.
    EXPECT_EQ(mcs.args[4], d->UnitRec[2].McsTimeUnit + 1);
    EXPECT_EQ(views.stamped, (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(d->UnitRec[2].StartDate[0], 2006);
    EXPECT_EQ(control->UnitBlockNo[1], 0);
    EXPECT_EQ(control->PollUnit, 1);
    EXPECT_TRUE(sim().isAcquiring(1));
    EXPECT_TRUE(sim().isAcquiring(4));
}

// The log must stay empty, so the running count does not even ask an offline unit for its status.
TEST_F(ControlFixture, NothingOnlineSendsNothing)
{
    control->StartAll();
    control->StopAll();
    control->ClearAll();
    control->SetClearModeAll(3);
    control->SetLevelsAll();
    EXPECT_EQ(control->CountRunningUnits(), 0);
    EXPECT_TRUE(sim().calls().empty());
}

TEST_F(ControlFixture, StopClearAndClearModesGoToTheOnlineUnitsOnly)
{
    online({2, 7});
    // Unit 5 is offline: StopAll sends it nothing but still resets its running state.
    d->UnitRec[5].AcqState = 1;
    control->PollUnit = 7;
    control->StopAll();
    EXPECT_EQ(calls(), (Calls{{"Vexo_Pha_Stop", 2}, {"Vexo_Pha_Stop", 7}}));
    EXPECT_EQ(d->UnitRec[5].AcqState, 0);
    EXPECT_EQ(control->PollUnit, 1);

    sim().clearCalls();
    control->ClearAll();
    EXPECT_EQ(calls(), (Calls{{"Vexo_Mem_Clr", 2}, {"Vexo_Mem_Clr", 7}}));

    // Each row is a type with its memory and time flags. Type 3 sets both, yet 9 sets neither
    // although its lowest bit is set, so types are matched as whole values and not as bit masks.
    const std::pair<int, std::pair<int, int>> modes[] = {
        {1, {1, 0}}, {2, {0, 1}}, {3, {1, 1}}, {0, {0, 0}}, {9, {0, 0}}};
    for (const auto& [type, flags] : modes) {
        sim().clearCalls();
        control->SetClearModeAll(type);
        // Two calls for each of two units, so index 3 is the second call of unit 7.
        ASSERT_EQ(sim().calls().size(), 4u);
        const auto& c = sim().calls();
        EXPECT_EQ(c[0].function, "Vexo_Mem_Clr_Mode");
        EXPECT_EQ(c[0].args[0], flags.first) << type;
        EXPECT_EQ(c[1].function, "Vexo_RtLt_Clr_Mode");
        EXPECT_EQ(c[1].args[0], flags.second) << type;
        EXPECT_EQ(c[3].unit, 7);
    }
}

TEST_F(ControlFixture, LevelsGoToUnitsWithAModuleAndClearTheirSpectra)
{
    online({1, 2});
    // The module is set after connecting, and only on unit 1, so unit 2 shows that units without
    // one are passed over.
    d->UnitRec[1].ModuleType = 1;
    d->UnitRec[1].Lld = 123;
    d->DispBank[1][10] = 5;
    d->AcqBank[1][10] = 5;
    d->DispBank[2][10] = 5;
    control->SetLevelsAll();
    EXPECT_EQ(calls(), (Calls{{"Vexo_Set_LLD", 1}, {"Vexo_Set_ULD", 1}, {"Vexo_Set_ZERO", 1}}));
    EXPECT_EQ(sim().lld(1), 123);
    EXPECT_EQ(d->DispBank[1][10], 0);
    EXPECT_EQ(d->AcqBank[1][10], 0);
    EXPECT_EQ(d->DispBank[2][10], 5) << "ModuleType 0 keeps its spectrum";
    EXPECT_EQ(sim().callCount("Vexo_Set_THRESH"), 0);
}

TEST_F(ControlFixture, RunningCountKeepsTheLastStateOfAFailedStatus)
{
    online({1, 2, 3});
    control->StartAll();
    EXPECT_EQ(control->CountRunningUnits(), 3);
    sim().injectFault(2, "Vexo_Mca_Status", FaultKind::NegativeResult, false);
    control->StopAll();
    // Unit 2's status call returns a negative result; adding that would push the sum below zero,
    // so the state left by StopAll, 0, is counted instead.
    EXPECT_EQ(control->CountRunningUnits(), 0) << "never negative";
    control->StartAll();
    // Set by hand because the status call still fails; the count of 3 is two states read from the
    // driver plus this kept one.
    d->UnitRec[2].AcqState = 1;
    EXPECT_EQ(control->CountRunningUnits(), 3);
}

TEST_F(ControlFixture, ExceptionEndsTheFanOutWithOneReconnection)
{
    online({1, 2, 3});
    sim().injectFault(2, "Vexo_Pha_Start", FaultKind::Exception, true);
    control->PollUnit = 3;
    control->StartAll();
    // Unit 1 was started before unit 2 threw, and unit 3 was still to come.
    EXPECT_FALSE(sim().isAcquiring(3)) << "the starts after the failure are not sent";
    EXPECT_EQ(sim().callCount("Vexo_Pexolda_Open"), 3);
    // The exception comes before the polling reset, so PollUnit keeps its 3 here, where a complete
    // start puts it at 1.
    EXPECT_EQ(control->PollUnit, 3);
    for (int u : {1, 2, 3})
        EXPECT_EQ(d->UnitRec[u].ConnectFlag, '1');
    EXPECT_EQ(clock.sleeps(), (std::vector<int>{64, 64, 64}));
}

} // namespace
