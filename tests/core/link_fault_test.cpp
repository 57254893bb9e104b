// Exceptions from the device library during a run: the program carries on,
// the unit is either reconnected or shown as disconnected, and a fault that
// persists never turns into a loop of reconnections.
#include "tests/core/link_test_fixture.h"

#include <functional>

using namespace linktest;

namespace {

struct FaultCase {
    const char* function;
    bool mcs;
    bool usedByConnect; // a persistent fault here also breaks the reconnection
    bool polled = false; // called by every polling step after a reconnection
};

// Googletest prints the parameter of a failing case through this; it has to stay in the namespace
// of FaultCase to be found by lookup.
std::ostream& operator<<(std::ostream& os, const FaultCase& c)
{
    return os << c.function << (c.mcs ? " (MCS)" : " (PHA)");
}

class DeviceFault : public SimFixture, public ::testing::WithParamInterface<FaultCase> {
protected:
    // The order matters: the base set-up restores the defaults, so settings come after it, and
    // connect() comes last because it sends the preset and empties the log. opens() therefore
    // counts reconnections alone.
    void SetUp() override
    {
        SimFixture::SetUp();
        if (GetParam().mcs)
            setBoth([](mca::SpcStatus& s) {
                s.MeasMode = 2;
                s.McsChannels = 1024;
                s.McsTimeUnit = 2;
                s.DwellTime = 1;
                s.PresetSweeps = 50;
            });
        setBoth([](mca::SpcStatus& s) { s.PresetTime = 50; });
        connect();
    }

    int opens() const { return sim().callCount("Vexo_Pexolda_Open"); }

    // A run as the main window and the job interpreter make it. Each operation
    // may start at most one reconnection, however often the fault repeats.
    void runAndCheckBounded()
    {
        // ReadBlock is not in the table because it runs forty times between the second and third
        // entry. The entries are picked by index below, so the clear mode and the start have to
        // stay first.
        const std::vector<std::pair<const char*, std::function<void()>>> steps = {
            {"SetClearMode", [&] { d.SetClearMode(0); }},
            {"StartAcq", [&] { d.StartAcq(d.Status[1].PresetTime); }},
            {"SetAdc", [&] { d.SetAdc(1); }},
            {"SetMeasMode", [&] { d.SetMeasMode(); }},
            {"ReadAll", [&] { d.ReadAll(); }},
            {"ReadStatus", [&] { d.ReadStatus(1); }},
            {"StopAcq", [&] { d.StopAcq(); }},
            {"ClearBuffer", [&] { d.ClearBuffer(1); }},
        };
        // Compares the log before and after one operation: one more open at most, and fewer than
        // 40 calls in total, which would also catch retries that never reopen the port. The log
        // must not be cleared inside an operation, or the unsigned difference wraps.
        auto bounded = [&](const char* what, const std::function<void()>& op) {
            const size_t before = sim().calls().size();
            const int opensBefore = opens();
            op();
            EXPECT_LE(opens() - opensBefore, 1) << what;
            EXPECT_LT(sim().calls().size() - before, 40u) << what;
        };
        bounded(steps[0].first, steps[0].second);
        bounded(steps[1].first, steps[1].second);
        // Forty ticks of 60 ms make 2.4 s of polling, enough for a fault in a polled function to
        // repeat until the unit is given up.
        for (int i = 0; i < 40; ++i)
            bounded("ReadBlock", [&] { tick(); });
        for (size_t i = 2; i < steps.size(); ++i)
            bounded(steps[i].first, steps[i].second);
    }

    // What the windows read agrees with the unit's link.
    void expectConsistentLinkState()
    {
        // The simulator's own view is the reference here. After a loss by fault the state
        // character goes to '0' too, whereas Disconnect by hand leaves it at '1'.
        EXPECT_EQ(d.Connected, sim().isOpen(1));
        EXPECT_EQ(d.DeviceOpen, d.Connected);
        const char flag = d.Connected ? '1' : '0';
        EXPECT_EQ(d.Template.ConnectFlag, flag);
        EXPECT_EQ(d.Status[1].ConnectFlag, flag);
        EXPECT_EQ(d.Template.StateChars[1], flag);
    }
};

TEST_P(DeviceFault, OneExceptionClosesAndReconnectsOnce)
{
    sim().injectFault(1, GetParam().function, FaultKind::Exception, true);
    runAndCheckBounded();

    EXPECT_EQ(threwCount(), 1);
    EXPECT_EQ(opens(), 1);
    EXPECT_EQ(sim().callCount("Vexo_Pexolda_Close"), 1);
    EXPECT_TRUE(d.Connected);
    EXPECT_EQ(d.ErrorCount, 1); // the recovery's own reopen keeps the count
    expectConsistentLinkState();
    // The unit answers as before.
    sim().clearCalls();
    d.BlockNo = 0;
    EXPECT_EQ(d.ReadBlock(), 0);
    EXPECT_EQ(sim().callCount("Vexo_PHA_Read"), 1);
}

TEST_P(DeviceFault, PersistentExceptionNeverLoops)
{
    sim().injectFault(1, GetParam().function, FaultKind::Exception, false);
    runAndCheckBounded();

    EXPECT_GE(threwCount(), 1);
    EXPECT_LE(opens(), threwCount());
    expectConsistentLinkState();
    EXPECT_EQ(d.ErrorCount, threwCount()) << "every fault is counted";
    // The reopen itself succeeds, but it sets the discriminators again and meets the same fault,
    // which ends the attempt.
    if (GetParam().usedByConnect) {
        EXPECT_FALSE(d.Connected);
        EXPECT_EQ(opens(), 1); // the one reconnection attempt; nothing after it
    } else if (GetParam().polled) {
        // Every reconnection is followed by the next fault: given up after the
        // third, with two reconnections between them.
        EXPECT_FALSE(d.Connected);
        EXPECT_EQ(threwCount(), kespa::TComData::kFaultsInARow);
        EXPECT_EQ(opens(), kespa::TComData::kFaultsInARow - 1);
    } else {
        // These functions take part neither in the reconnection nor in the polling, so the reopen
        // after each fault holds.
        EXPECT_TRUE(d.Connected);
    }
}

// The last two flags must match what Connect and the polling really call, since they choose the
// expected ending. Vexo_Pha_Stop is listed for both modes because an MCS start begins with a stop
// and a PHA start does not.
const FaultCase kRunCalls[] = {
    {"Vexo_Mem_Clr_Mode", false, false}, {"Vexo_RtLt_Clr_Mode", false, false}, {"Vexo_Pha_Pset", false, false},
    {"Vexo_Set_LLD", false, true},       {"Vexo_Set_ULD", false, true},        {"Vexo_Set_ZERO", false, true},
    {"Vexo_Set_THRESH", false, true},    {"Vexo_Pha_Start", false, false},     {"Vexo_PHA_Read", false, false, true},
    {"Vexo_Mca_Status", false, false, true}, {"Vexo_Zero_Gain", false, false, true},     {"Vexo_Pha_Stop", false, false},
    {"Vexo_Mem_Clr", false, false},      {"Vexo_Meas_Mode", false, false},     {"Vexo_Pha_Stop", true, false},
    {"Vexo_Mcs_Pset", true, false},      {"Vexo_Set_THRESH", true, true},      {"Vexo_Pha_Start", true, false},
    {"Vexo_PHA_Read", true, false, true}, {"Vexo_Mcs_Status", true, false, true},
};

INSTANTIATE_TEST_SUITE_P(RunCalls, DeviceFault, ::testing::ValuesIn(kRunCalls),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                             return std::string(info.param.function) + (info.param.mcs ? "_Mcs" : "_Pha");
                         });

class LinkFault : public SimFixture {};

TEST_F(LinkFault, OpenThatThrowsReportsFailure)
{
    sim().injectFault(1, "Vexo_Pexolda_Open", FaultKind::Exception, false);
    EXPECT_EQ(d.Connect(), -1);
    EXPECT_FALSE(d.Connected);
    EXPECT_FALSE(d.DeviceOpen);
    EXPECT_EQ(d.Template.StateChars[1], '0');
    EXPECT_EQ(sim().callNames(), (std::vector<std::string>{"Vexo_Pexolda_Open"}));
}

TEST_F(LinkFault, PersistentOpenExceptionLeavesTheUnitDisconnectedAfterAFault)
{
    connect();
    d.StartAcq(100);
    sim().injectFault(1, "Vexo_Pexolda_Open", FaultKind::Exception, false);
    // One read fault sets off the recovery, whose reopen then fails. Both are injected after
    // connect() so that the first connection works.
    sim().injectFault(1, "Vexo_PHA_Read", FaultKind::Exception, true);

    EXPECT_EQ(tick(), 0);

    EXPECT_FALSE(d.Connected);
    EXPECT_FALSE(d.DeviceOpen);
    EXPECT_EQ(d.Template.ConnectFlag, '0');
    EXPECT_EQ(d.Status[1].ConnectFlag, '0');
    // Two calls threw, the read and the reopen, but a failed open is not added to the count.
    EXPECT_EQ(d.ErrorCount, 1);
    EXPECT_FALSE(sim().isOpen(1));
    // Nothing more is asked of the unit until someone connects again.
    sim().clearCalls();
    for (int i = 0; i < 20; ++i)
        tick();
    d.StartAcq(100);
    EXPECT_TRUE(sim().calls().empty());
}

TEST_F(LinkFault, ExceptionInTheReconnectionPresetLeavesItDisconnected)
{
    connect();
    sim().injectFault(1, "Vexo_Pha_Pset_Sub", FaultKind::Exception, false);
    sim().injectFault(1, "Vexo_Mca_Status", FaultKind::Exception, true);
    EXPECT_EQ(tick(), 0);
    EXPECT_FALSE(d.Connected);
    // The reopen had succeeded before the preset threw, so the port has to be closed again on the
    // way out.
    EXPECT_FALSE(sim().isOpen(1));
    EXPECT_EQ(d.Template.ConnectFlag, '0');
    // And a connection by hand reports it.
    EXPECT_EQ(d.Connect(), -1);
    EXPECT_FALSE(d.Connected);
}

TEST_F(LinkFault, EveryCallThrowingEndsInOneFailedReconnection)
{
    connect();
    // The star matches every function, and the fault reaches unit 1 although 0 is given. So the
    // preset, the close and the reopen all throw: the close's exception is passed over, the open's
    // ends the attempt.
    sim().injectFault(0, "*", FaultKind::Exception, false);
    d.StartAcq(100);
    EXPECT_EQ(sim().callNames(),
              (std::vector<std::string>{"Vexo_Pha_Pset", "Vexo_Pexolda_Close", "Vexo_Pexolda_Open"}));
    EXPECT_FALSE(d.Connected);
    EXPECT_EQ(d.Template.ConnectFlag, '0');
}

TEST_F(LinkFault, DiscriminatorFaultDuringStartEndsTheStart)
{
    connect();
    sim().injectFault(1, "Vexo_Set_ZERO", FaultKind::Exception, true);
    d.StartAcq(100);
    // Reconnected (its own discriminators went through), but nothing was started.
    EXPECT_TRUE(d.Connected);
    // The recovery leaves the unit connected but idle, so StartAcq has to give up rather than go
    // on with the remaining settings and the start.
    EXPECT_EQ(sim().callCount("Vexo_Pha_Start"), 0);
    EXPECT_EQ(d.Status[1].AcqState, 0);
}

TEST_F(LinkFault, FaultInAConnectionByHandDoesNotStartAnotherOne)
{
    sim().injectFault(1, "Vexo_Set_ULD", FaultKind::Exception, true);
    EXPECT_EQ(d.Connect(), -1);
    EXPECT_EQ(sim().callCount("Vexo_Pexolda_Open"), 1);
    EXPECT_FALSE(d.Connected);
    EXPECT_FALSE(sim().isOpen(1));
    // The version text was already read when Vexo_Set_ULD threw; a failed connection puts it back
    // to the bare prefix.
    EXPECT_EQ(d.DeviceLibVerText, QStringLiteral("VINTREL:"));
    // The fault was a passing one: the next attempt works.
    EXPECT_EQ(d.Connect(), 0);
    EXPECT_TRUE(d.Connected);
}

TEST_F(LinkFault, ExceptionFromTheCloseIsSwallowed)
{
    connect();
    sim().injectFault(1, "Vexo_Pexolda_Close", FaultKind::Exception, true);
    EXPECT_EQ(d.Disconnect(), 0);
    EXPECT_FALSE(d.Connected);
    EXPECT_EQ(d.Template.ConnectFlag, '0');
}

class LinkFaultFake : public FakeFixture {};

TEST_F(LinkFaultFake, AnyStandardExceptionIsHandledLikeADeviceException)
{
    struct Thrower : FakeDriver {
        int16_t start(int16_t) override
        {
            log.push_back("Vexo_Pha_Start");
            throw std::length_error("odd answer");
        }
    };
    auto owned = std::make_unique<Thrower>();
    // Taken before the move, since installDriver owns the object from then on; the checks need it
    // to count calls.
    Thrower* t = owned.get();
    vintrel::installDriver(std::move(owned));
    // Sets the flags without calling the driver, so the one open counted below is the reopen.
    markConnected();
    d.StartAcq(10);
    EXPECT_TRUE(d.Connected); // closed and reopened
    EXPECT_EQ(t->count("Vexo_Pexolda_Close"), 1);
    EXPECT_EQ(t->count("Vexo_Pexolda_Open"), 1);
    EXPECT_EQ(d.Status[1].AcqState, 0);
}

} // namespace
