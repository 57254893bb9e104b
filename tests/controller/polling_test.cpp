// The round-robin polling step: the block cycle and its status points for
// each memory size, faulty, empty and negative reads, the walk over the
// marked units (MCS and offline units, units 17 and 18), and units that fail.

#include "tests/controller/controller_fixture.h"
#include "tests/core/link_test_fixture.h"

#include <algorithm>

namespace {

using kmtest::ControlFixture;
using kmtest::FaultKind;

// Unit 1 online with a fake driver whose results the test writes.
class FakePollTest : public kmtest::DataFixture {
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        auto owned = std::make_unique<linktest::FakeDriver>();
        // The driver is handed over to installDriver() below, so this plain pointer is just for
        // looking in. It must not be used once TearDown() has replaced the driver.
        fake = owned.get();
        // The two times differ from each other and from the ramp values 1 and 2 of channels 0 and
        // 1, so the tests can tell which one landed where.
        fake->live = 500;
        fake->real = 520;
        vintrel::installDriver(std::move(owned));
        control = std::make_unique<kespamon::UnitControl>(d.get());
    }
    void TearDown() override { vintrel::installDriver(nullptr); }

    // The channel count must be set before connecting. The log, the block list and the beeps are
    // cleared last, so that a test counts polling calls and not those of the connection.
    void online(int channels)
    {
        d->UnitRec[1].PhaChannels = uint16_t(channels);
        ASSERT_EQ(control->ConnectUnit(1), 0);
        control->RestartPolling();
        fake->log.clear();
        fake->blocksRead.clear();
        mca::resetBeepCount();
    }
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            control->PollStep();
    }

    linktest::FakeDriver* fake = nullptr;
    std::unique_ptr<kespamon::UnitControl> control;
};

TEST_F(FakePollTest, OneCycleReadsEveryBlockWithStatusAtItsPoints)
{
    struct Case {
        int channels;
        std::vector<int> blocks; // block numbers requested, in order
        int statusReads;
    };
    // Blocks are requested by numbers from 1, while extraAfter holds indexes from 0. For 4096
    // channels the list runs 1 to 9, then 1 again, then 10 to 16; with the status at block 0 that
    // makes two status reads.
    const auto cycle = [](int n, std::vector<int> extraAfter) {
        std::vector<int> b;
        for (int k = 0; k < n; ++k) {
            b.push_back(k + 1);
            if (std::find(extraAfter.begin(), extraAfter.end(), k) != extraAfter.end())
                b.push_back(1); // the read before the status
        }
        return b;
    };
    const Case cases[] = {
        {512, cycle(2, {}), 1},
        {4096, cycle(16, {8}), 2},
        {8192, cycle(32, {8, 23, 31}), 4},
    };
    for (const Case& c : cases) {
        // The fixture is set up and taken down by hand for each case, so that every memory size
        // starts with a new driver, new data and no leftover block number.
        SetUp();
        online(c.channels);
        // A block is 256 channels, and one tick reads one block, so a 512-channel unit needs two
        // ticks for a cycle.
        const int blocks = c.channels / 256;
        // Stopping one tick short of the cycle's end lets the display be checked before it is
        // renewed.
        tick(blocks - 1);
        EXPECT_EQ(control->UnitBlockNo[1], blocks - 1) << c.channels;
        EXPECT_EQ(d->DispBank[1][300], 300 + 1) << "the display waits for the end of the cycle";
        tick();
        EXPECT_EQ(fake->blocksRead, c.blocks) << c.channels;
        EXPECT_EQ(fake->count("Vexo_Mca_Status"), c.statusReads) << c.channels;
        EXPECT_EQ(fake->count("Vexo_Zero_Gain"), 1);
        EXPECT_EQ(mca::beepCount(), 1) << "one beep at block 0";
        EXPECT_EQ(control->UnitBlockNo[1], 0);
        // With a single unit marked, the walk comes back to the same unit.
        EXPECT_EQ(control->PollUnit, 1);
        // The display holds the cycle, live and real time in channels 0 and 1.
        EXPECT_EQ(d->DispBank[1][0], 500);
        EXPECT_EQ(d->DispBank[1][1], 520);
        EXPECT_EQ(d->DispBank[1][c.channels - 1], c.channels);
        if (c.channels < mca::kChannels)
            EXPECT_EQ(d->DispBank[1][c.channels], c.channels + 1) << "beyond the memory: the ramp stays";
        EXPECT_EQ(d->UnitRec[1].LiveTime, 500);
        EXPECT_EQ(d->UnitRec[1].AcqState, 1);
        TearDown();
    }
}

TEST_F(FakePollTest, FaultyReadRepeatsTheBlockUntilTheLimitThenGoesOn)
{
    online(512);
    // A whole block is 256 channels of four bytes, 1024 in all, so 1000 counts as faulty. The
    // third read is whole and lets the block advance.
    fake->results["Vexo_PHA_Read"] = {1000, 1000, 1024};
    tick(2);
    EXPECT_EQ(control->UnitBlockNo[1], 0);
    EXPECT_EQ(mca::beepCount(), 2);
    // The status point at block 0 is reached only by a whole read, so two faulty ones leave the
    // count at zero.
    EXPECT_EQ(fake->count("Vexo_Mca_Status"), 0);
    tick();
    EXPECT_EQ(control->UnitBlockNo[1], 1);
    EXPECT_EQ(fake->count("Vexo_Mca_Status"), 1);

    // A read that never comes whole: five tries, then the next block.
    fake->results["Vexo_PHA_Read"] = {1000, 1000, 1000, 1000};
    // Channel 256 is the first of the second block. The marker shows whether that block was stored
    // in the end, when 257 takes its place.
    d->AcqBank[1][256] = -7;
    tick(3);
    // Two faulty reads at block 0 and three here would already make five. The block is still held,
    // so the count must start afresh after a whole read.
    EXPECT_EQ(control->UnitBlockNo[1], 1);
    tick(); // fourth faulty read
    EXPECT_EQ(control->UnitBlockNo[1], 1);
    tick(); // the fifth came whole: the last block of the cycle
    EXPECT_EQ(control->UnitBlockNo[1], 0);
    EXPECT_EQ(d->AcqBank[1][256], 257);
}

TEST_F(FakePollTest, PersistentFaultyReadsNeverHoldTheUnitOnOneBlock)
{
    online(512);
    // A hundred short results are more than the test uses up, so no whole read can slip in.
    fake->results["Vexo_PHA_Read"] = std::deque<int32_t>(100, 1000);
    d->AcqBank[1][300] = 42;
    tick(kespamon::UnitControl::kFaultyReadLimit);
    EXPECT_EQ(control->UnitBlockNo[1], 1);
    EXPECT_EQ(fake->count("Vexo_Mca_Status"), 0) << "no status after a block that never came";
    tick(kespamon::UnitControl::kFaultyReadLimit);
    EXPECT_EQ(control->UnitBlockNo[1], 0);
    // Channel 300 belongs to the block that was given up, and skipping a block must leave its old
    // counts alone.
    EXPECT_EQ(d->AcqBank[1][300], 42);
    EXPECT_EQ(d->UnitRec[1].ConnectFlag, '1') << "the unit stays online";
}

TEST_F(FakePollTest, EmptyAndNegativeReadsKeepTheBlockAndTheCycleGoesOn)
{
    online(512);
    for (int i = 0; i < 512; ++i)
        d->AcqBank[1][i] = -1;
    // Neither an empty nor a negative result is retried like a short one: each costs one tick, and
    // two ticks end the cycle.
    fake->results["Vexo_PHA_Read"] = {0, -5};
    tick(2);
    EXPECT_EQ(control->UnitBlockNo[1], 0);
    EXPECT_EQ(fake->count("Vexo_Mca_Status"), 1) << "the status is read at block 0 all the same";
    EXPECT_EQ(d->AcqBank[1][5], -1);
    EXPECT_EQ(d->AcqBank[1][300], -1);
    // The times come from the status and not from the block, so channel 0 gets its live time even
    // though no counts arrived.
    EXPECT_EQ(d->AcqBank[1][0], 500);
    // The display is still renewed at the end of the cycle, which is why it shows the -1 filled in
    // above and no longer the ramp.
    EXPECT_EQ(d->DispBank[1][300], -1);
}

TEST_F(FakePollTest, FailedStatusBeepsAndReadsTheBlockAgain)
{
    online(512);
    // A single failure: the next status read succeeds, and the block can then advance.
    fake->results["Vexo_Mca_Status"] = {-1};
    d->UnitRec[1].AcqState = 1;
    tick();
    EXPECT_EQ(control->UnitBlockNo[1], 0);
    EXPECT_EQ(mca::beepCount(), 2) << "block 0 and the failure";
    // A failed status must not overwrite the last known state.
    EXPECT_EQ(d->UnitRec[1].AcqState, 1);
    tick();
    EXPECT_EQ(control->UnitBlockNo[1], 1);
    EXPECT_EQ(fake->blocksRead, (std::vector<int>{1, 1}));
}

TEST_F(ControlFixture, WalkTakesEachMarkedPhaUnitWholeAndPassesOverTheOthers)
{
    online({1, 3, 17}, 512);
    online({5}, 4096, 2); // MCS: started and stopped, never read
    control->RestartPolling();
    sim().clearCalls();

    std::vector<int> order;
    for (int i = 0; i < 7; ++i) {
        // The unit is noted before the tick, because the tick that ends a cycle already moves
        // PollUnit on.
        order.push_back(control->PollUnit);
        tick();
    }
    // 1 and 3 and 17 take two ticks each, the MCS unit one, then back to 1.
    EXPECT_EQ(order, (std::vector<int>{1, 1, 3, 3, 5, 17, 17}));
    EXPECT_EQ(control->PollUnit, 1);
    for (const auto& c : sim().calls())
        EXPECT_NE(c.unit, 5) << c.function;
    // The MCS unit is reported as a finished cycle too, although the driver was not called for it.
    EXPECT_EQ(views.cycles, (std::vector<int>{1, 3, 5, 17}));

    // Unit 18 when marked; unit 1 offline still costs its tick at the wrap.
    online({18}, 512);
    control->DisconnectUnit(1);
    control->RestartPolling();
    std::vector<int> after;
    for (int i = 0; i < 8; ++i) {
        after.push_back(control->PollUnit);
        tick();
    }
    EXPECT_EQ(after, (std::vector<int>{1, 3, 3, 5, 17, 17, 18, 18}));
}

TEST_F(ControlFixture, UnitDisconnectedMidCycleDoesNotHoldTheWalk)
{
    online({2, 4}, 4096);
    control->PollUnit = 2;
    // Three of the sixteen blocks are read, so the unit is well inside its cycle when it goes
    // offline.
    tick(3);
    ASSERT_EQ(control->UnitBlockNo[2], 3);
    // Taken offline behind the poll's back (as a failed reconnection does).
    d->PathRec[2].OnlineMark = '0';
    d->UnitRec[2].ConnectFlag = '0';
    tick();
    EXPECT_EQ(control->PollUnit, 4);
}

TEST_F(ControlFixture, ExceptionReconnectsAndAUnitThatKeepsFailingGoesOffline)
{
    online({1, 3}, 512);
    sim().injectFault(3, "Vexo_PHA_Read", FaultKind::Exception, false);
    int ticks = 0;
    // The bound of 100 keeps a unit that never goes offline from hanging the test. The ticks
    // counted include those spent on unit 1.
    while (d->UnitRec[3].ConnectFlag == '1' && ticks < 100) {
        tick();
        ++ticks;
    }
    EXPECT_LT(ticks, 20);
    EXPECT_EQ(d->UnitRec[3].ConnectFlag, '0');
    EXPECT_EQ(d->PathRec[3].OnlineMark, '0');
    // Two opens for each failure up to the limit, matching the two units online: a reconnection
    // opens both again, not just the failing one.
    EXPECT_EQ(sim().callCount("Vexo_Pexolda_Open"), 2 * kespamon::UnitControl::kExceptionLimit);
    EXPECT_GE(views.stateChanges, 1);

    // Unit 1 keeps polling.
    sim().clearCalls();
    // Four ticks give four reads, so the unit taken offline no longer costs a tick.
    tick(4);
    EXPECT_EQ(sim().callCount("Vexo_PHA_Read"), 4);
    for (const auto& c : sim().calls())
        EXPECT_EQ(c.unit, 1);
    EXPECT_EQ(d->UnitRec[1].ConnectFlag, '1');
}

TEST_F(ControlFixture, PersistentShortReadsOnOneUnitLeaveTheOthersPolled)
{
    online({1, 3}, 512);
    sim().injectFault(3, "Vexo_PHA_Read", FaultKind::ShortRead, false);
    tick(2); // unit 1's cycle
    EXPECT_EQ(control->PollUnit, 3);
    // A 512-channel unit has two blocks, and each is given up after kFaultyReadLimit tries, so
    // this many ticks end its cycle and lead back to unit 1.
    tick(2 * kespamon::UnitControl::kFaultyReadLimit);
    EXPECT_EQ(control->PollUnit, 1);
    EXPECT_EQ(d->UnitRec[3].ConnectFlag, '1');
    // Short reads are handled by repeating and skipping alone; they do not lead to a reconnection
    // as an exception does.
    EXPECT_EQ(sim().callCount("Vexo_Pexolda_Open"), 0);
}

} // namespace

namespace {

// Scripted prompts that run a polling step while a box is up.
struct PollingPrompts : testsupport::ScriptedPrompts {
    kespamon::UnitControl* control = nullptr;
    int polls = 0;
    // The step runs before the box is answered, that is, while the caller is still waiting inside
    // its reconnection. With no control set, this is a plain scripted prompt.
    mca::MsgAnswer message(const mca::MessageRequest& r) override
    {
        if (control) {
            ++polls;
            control->PollStep();
        }
        return testsupport::ScriptedPrompts::message(r);
    }
};

// Reading the units through before a write: a device error on a later unit
// reconnects all (which clears every online unit's spectra), so the units
// read before it are read again.
TEST_F(ControlFixture, ReadingTheUnitsThroughSurvivesADeviceErrorOnALaterUnit)
{
    for (int u : {1, 2})
        d->UnitRec[u].ModuleType = 1; // a connection clears its spectra
    online({1, 2}, 1024);
    control->StartAll();
    clock.advance(60000);
    sim().injectFault(2, "Vexo_PHA_Read", FaultKind::Exception, true);
    EXPECT_TRUE(control->ReadOnlineUnits().isEmpty());
    for (int u : {1, 2}) {
        EXPECT_EQ(d->UnitRec[u].ConnectFlag, '1') << u;
        EXPECT_GT(d->DispBank[u][1], 0) << u; // its real time
        qint64 sum = 0;
        for (int ch = 2; ch < 1024; ++ch)
            sum += d->DispBank[u][std::size_t(ch)];
        EXPECT_GT(sum, 0) << u;
    }
    // One that keeps failing its reads is named.
    sim().injectFault(1, "Vexo_Mca_Status", FaultKind::NegativeResult, false);
    EXPECT_EQ(control->ReadOnlineUnits(), QList<int>{1});
}

TEST_F(ControlFixture, NoPollingWhileAReconnectionWaitsOnItsBox)
{
    online({1, 2}, 512);
    PollingPrompts inner;
    inner.control = control.get();
    inner.answerMessage(mca::MsgAnswer::Ok);
    sim().setUnitPresent(1, false); // unit 1 cannot be reopened: its box
    // True makes the exception happen once. Unit 2's failed start sets off the reconnection, and
    // that then meets the missing unit 1.
    sim().injectFault(2, "Vexo_Pha_Start", FaultKind::Exception, true);
    control->StartAll();
    // One poll shows that the box did come up and the step was tried. Without this, the zero reads
    // checked next would prove nothing.
    EXPECT_EQ(inner.polls, 1);
    EXPECT_EQ(sim().callCount("Vexo_PHA_Read"), 0);
    EXPECT_TRUE(inner.done());
}

} // namespace
