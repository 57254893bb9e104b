// Faults injected into the simulated units, and the log of calls the tests
// read back.
#include "tests/platform/vintrel_fixture.h"

#include "platform/vintrel/driver.h"

#include <algorithm>

using namespace vintreltest;
using vintrel::DeviceException;
using vintrel::sim::FaultKind;

namespace {
// Injects faults into simulated units, makes ordinary library calls and compares what the caller
// sees with what the simulator logs. A fault is matched by unit and function name, where unit 0
// reaches every unit and * every function. It is used up by one matching call or lasts until
// cleared. Tests set units up before injecting, so that the setup calls do not meet the fault.
// Time comes from the fixture's manual clock, which also stamps the log.
const int32_t kUntouched = 0x5A5A5A5A;

struct ReadOutcome {
    int32_t result;
    bool threw;
    int untouched; // entries of the buffer the call did not write
};

// Reads block 1 and turns an exception into a plain value, so that the three fault kinds can be
// compared in one table. After an exception the result stays 0.
ReadOutcome readBlock1(int16_t unit)
{
    int32_t buf[256];
    // Entries that still hold this value after the call count as not written.
    std::fill(std::begin(buf), std::end(buf), kUntouched);
    ReadOutcome o{0, false, 0};
    try {
        o.result = Vexo_PHA_Read(unit, 1, buf);
    } catch (const DeviceException&) {
        o.threw = true;
    }
    o.untouched = int(std::count(std::begin(buf), std::end(buf), kUntouched));
    return o;
}
} // namespace

TEST_F(VintrelTest, EachFaultKindOnceOrUntilCleared)
{
    struct Case {
        FaultKind kind;
        int32_t result; // of the faulted read
        bool threw;
        int untouched;
    };
    // A short read returns 512 bytes, which is 128 four-byte counts, so 128 of the 256 entries
    // stay untouched. The other two kinds write nothing.
    const Case cases[] = {
        {FaultKind::NegativeResult, -1, false, 256},
        {FaultKind::ShortRead, 512, false, 128},
        {FaultKind::Exception, 0, true, 256},
    };
    for (const Case& c : cases) {
        for (const bool once : {true, false}) {
            SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << (once ? ", once" : ", until cleared"));
            // Also empties the log, so the search for the first read below finds one from this
            // round.
            sim().reset();
            presetPha(1, 4096, 0, 1, 0);
            presetPha(2, 4096, 0, 1, 0);
            sim().injectFault(1, "Vexo_PHA_Read", c.kind, once);

            for (int attempt = 0; attempt < 3; ++attempt) {
                const ReadOutcome o = readBlock1(1);
                if (attempt == 0 || !once) {
                    EXPECT_EQ(o.result, c.result) << attempt;
                    EXPECT_EQ(o.threw, c.threw) << attempt;
                    EXPECT_EQ(o.untouched, c.untouched) << attempt;
                } else {
                    EXPECT_EQ(o.result, 1024) << attempt;
                    EXPECT_EQ(o.untouched, 0) << attempt;
                }
            }
            // Other units and other functions are not affected.
            EXPECT_EQ(readBlock1(2).result, 1024);
            // In the lasting case the read fault is still active here, so this shows that it is
            // tied to its function.
            EXPECT_EQ(Vexo_Pha_Start(1), 0);

            sim().clearFaults();
            EXPECT_EQ(readBlock1(1).result, 1024);

            // The log tells what happened, the thrown calls included.
            const auto& calls = sim().calls();
            const auto firstRead = std::find_if(calls.begin(), calls.end(), [](const auto& r) {
                return r.function == "Vexo_PHA_Read" && r.unit == 1;
            });
            // The first read of unit 1 is attempt 0, which is faulted in both the one-time and the
            // lasting case.
            ASSERT_NE(firstRead, calls.end());
            EXPECT_EQ(firstRead->threw, c.threw);
            EXPECT_EQ(firstRead->result, c.threw ? 0 : c.result);
            // The block number alone; the unit has its own field in the log.
            EXPECT_EQ(firstRead->args, std::vector<int64_t>{1});
        }
    }
}

TEST_F(VintrelTest, FaultsForEveryUnitAndEveryFunction)
{
    ASSERT_EQ(openUnit(1), 0);
    ASSERT_EQ(openUnit(5), 0);
    sim().injectFault(0, "Vexo_Pha_Start", FaultKind::NegativeResult, false);
    EXPECT_LT(Vexo_Pha_Start(1), 0);
    EXPECT_LT(Vexo_Pha_Start(5), 0);
    EXPECT_EQ(Vexo_Pha_Stop(5), 0);
    EXPECT_FALSE(sim().isAcquiring(1)) << "a refused start starts nothing";

    sim().clearFaults();
    sim().injectFault(5, "*", FaultKind::Exception, false);
    EXPECT_THROW(Vexo_Pha_Stop(5), DeviceException);
    EXPECT_THROW(Vexo_Set_LLD(5, 66), DeviceException);
    EXPECT_THROW(Vexo_Pexolda_Close(5), DeviceException);
    EXPECT_EQ(Vexo_Pha_Stop(1), 0);
    EXPECT_EQ(DllWait(16), 0) << "calls without a unit belong to no single unit";

    sim().clearFaults();
    // Unit 0 with * also reaches calls that have no unit, such as DllWait, which the fault on unit
    // 5 above did not.
    sim().injectFault(0, "*", FaultKind::ShortRead, false);
    EXPECT_LT(Vexo_Pha_Stop(1), 0) << "a short read on a call that reads no block is a negative result";
    EXPECT_LT(DllWait(16), 0);
    EXPECT_EQ(readBlock1(5).result, 512);
    // Starts with some text so that the empty result proves the call wrote to it.
    char text[256] = "old";
    Vintrel_Dll_Ver(text);
    EXPECT_STREQ(text, "") << "a failed version request gives an empty text";

    sim().clearFaults();
    Vintrel_Dll_Ver(text);
    EXPECT_STREQ(text, "VINTREL Ver 2.10 (simulated)");
}

TEST_F(VintrelTest, OneTimeFaultsAreUsedUpInTheOrderInjected)
{
    ASSERT_EQ(openUnit(1), 0);
    sim().injectFault(1, "Vexo_Pha_Stop", FaultKind::Exception, true);
    // Waits behind the exception for the same function: the first stop throws, the second returns
    // a negative result and the third works.
    sim().injectFault(1, "Vexo_Pha_Stop", FaultKind::NegativeResult, true);
    EXPECT_THROW(Vexo_Pha_Stop(1), DeviceException);
    EXPECT_LT(Vexo_Pha_Stop(1), 0);
    EXPECT_EQ(Vexo_Pha_Stop(1), 0);
}

TEST_F(VintrelTest, AStationRecoversFromEachFaultAndTheRunGoesOn)
{
    // A polling loop like the station's: one block per 60 ms tick, the status
    // at blocks 1 and 8; an exception closes the unit and opens it again.
    presetPha(1, 4096, 60, 1, 0);
    ASSERT_EQ(Vexo_Pha_Start(1), 0);
    // The one-time faults wait separately for each function. The first read comes up short, the
    // second throws, and the third succeeds but its status call fails. The status exception then
    // comes at block 8, which gives one failed read, one failed status and two recoveries.
    sim().injectFault(1, "Vexo_PHA_Read", FaultKind::ShortRead, true);
    sim().injectFault(1, "Vexo_Mca_Status", FaultKind::NegativeResult, true);
    sim().injectFault(1, "Vexo_PHA_Read", FaultKind::Exception, true);
    sim().injectFault(1, "Vexo_Mca_Status", FaultKind::Exception, true);

    // lastReal starts below zero so that a first reported time of 0 passes the check that time
    // never runs backwards.
    int block = 0, failedReads = 0, failedStatus = 0, recoveries = 0, lastReal = -1;
    int16_t state = 1;
    std::vector<int32_t> image(4096);
    // 2000 ticks of 60 ms are 120 s, twice the 60 s run, so the loop ends even if the state never
    // becomes 0.
    for (int tick = 0; tick < 2000 && state != 0; ++tick) {
        clock_.advance(60);
        try {
            int32_t buf[256];
            if (Vexo_PHA_Read(1, int16_t(block + 1), buf) != 1024) {
                ++failedReads;
                // Leaves block unchanged, so the same block is read again on the next tick.
                continue;
            }
            std::copy_n(buf, 256, image.begin() + block * 256);
            if (block == 0 || block == 7) {
                const Status s = status(1);
                // A failed status keeps the last known time and state, and the loop still moves on
                // to the next block.
                if (s.state < 0) {
                    ++failedStatus;
                } else {
                    EXPECT_GE(s.real, lastReal);
                    lastReal = s.real;
                    state = s.state;
                }
            }
            // 4096 channels make 16 blocks of 256. An exception skips this line, so the
            // interrupted block is repeated after the recovery.
            block = (block + 1) % 16;
        } catch (const DeviceException&) {
            ++recoveries;
            Vexo_Pexolda_Close(1);
            // The unit is opened again but not started again: the run has to survive the close,
            // and the time checks confirm that it does.
            ASSERT_EQ(openUnit(1), 0);
        }
    }
    EXPECT_EQ(failedReads, 1);
    EXPECT_EQ(failedStatus, 1);
    EXPECT_EQ(recoveries, 2);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(lastReal, 60);
    EXPECT_GT(sum(image), 0);
}

TEST_F(VintrelTest, CallLogRecordsNamesUnitsArgumentsResultsAndTimes)
{
    clock_.advance(1234);
    VexoRS_Init();
    ASSERT_EQ(openUnit(3, 4), 0);
    clock_.advance(10);
    ASSERT_EQ(Vexo_Pha_Pset_Sub(3, 2048, 500, 10, 1, 1), 0);
    ASSERT_EQ(Vexo_Pha_Start(3), 0);
    clock_.advance(5000);
    const Status s = status(3);
    EXPECT_LT(Vexo_Pha_Start(9), 0);

    const auto& calls = sim().calls();
    // The refused start on unit 9, which was never opened, is logged as the sixth call.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].function, "VexoRS_Init");
    EXPECT_EQ(calls[0].unit, 0);
    EXPECT_EQ(calls[0].timeMs, 1234);
    EXPECT_EQ(calls[1].function, "Vexo_Pexolda_Open");
    // The open call takes seven arguments; the first is logged as the unit, which leaves these
    // six.
    EXPECT_EQ(calls[1].args, (std::vector<int64_t>{4, 10, 3, 0, 0, 16}));
    EXPECT_EQ(calls[1].result, 0);
    EXPECT_EQ(calls[2].function, "Vexo_Pha_Pset_Sub");
    EXPECT_EQ(calls[2].unit, 3);
    EXPECT_EQ(calls[2].args, (std::vector<int64_t>{2048, 500, 10, 1, 1}));
    // 1234 + 10, the clock at the time of the call.
    EXPECT_EQ(calls[2].timeMs, 1244);
    EXPECT_EQ(calls[4].function, "Vexo_Mca_Status");
    EXPECT_EQ(calls[4].result, 1);
    EXPECT_EQ(calls[4].args, (std::vector<int64_t>{s.live, s.real, s.dead})) << "the status values reported";
    EXPECT_EQ(s.real, 5);
    EXPECT_EQ(calls[5].unit, 9);
    EXPECT_EQ(calls[5].result, -1);
    EXPECT_FALSE(calls[5].threw);

    // Leaves out VexoRS_Init, logged under unit 0, and the start on unit 9.
    EXPECT_EQ(sim().callNames(3), (std::vector<std::string>{"Vexo_Pexolda_Open", "Vexo_Pha_Pset_Sub",
                                                            "Vexo_Pha_Start", "Vexo_Mca_Status"}));
    EXPECT_EQ(sim().callNames().size(), 6u);
    EXPECT_EQ(sim().callCount("Vexo_Pha_Start"), 2);
    EXPECT_EQ(sim().callCount("Vexo_Pha_Pset"), 0) << "the preset with and without start have their own names";

    sim().clearCalls();
    EXPECT_TRUE(sim().calls().empty());
    EXPECT_TRUE(sim().isAcquiring(3)) << "clearing the log leaves the units alone";
}

TEST_F(VintrelTest, CallLogKeepsTheMostRecentHundredThousandCalls)
{
    // More than the upper bound of 125000 checked below, so the log must have dropped old entries
    // by the end.
    const int total = 130001;
    for (int i = 0; i < total; ++i)
        DllWait(i);
    const auto& calls = sim().calls();
    EXPECT_GE(calls.size(), 100000u);
    EXPECT_LE(calls.size(), 125000u);
    EXPECT_EQ(calls.back().args, std::vector<int64_t>{total - 1});
    // Oldest first and without gaps.
    const int64_t first = calls.front().args[0];
    // Each argument is the call's running number. A log of 105000 entries, for example, has to
    // begin at 25001, since 25001 + 105000 - 1 = 130000.
    EXPECT_EQ(first + int64_t(calls.size()) - 1, total - 1);
}
