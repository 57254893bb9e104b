// The link to the simulated units: opening and closing, presence of units and
// ports, refusal of calls on a unit that is not open, and the driver slot.
#include "tests/platform/vintrel_fixture.h"

#include "platform/vintrel/driver.h"

#include <cstring>
#include <functional>
#include <string>

using namespace vintreltest;
using vintrel::sim::simulator;

// There are 18 units but 16 ports, so the port number wraps: unit 17 gets (17 - 1) % 16 + 1 = 1
// and unit 18 gets 2. Those two ports carry two open units each, so an open must not be refused
// because its port is in use.
TEST_F(VintrelTest, EveryUnitOpensOnEveryPortAndCloses)
{
    for (int16_t unit = 1; unit <= 18; ++unit) {
        const int16_t port = int16_t((unit - 1) % 16 + 1);
        EXPECT_EQ(openUnit(unit, port), 0) << unit;
        EXPECT_TRUE(sim().isOpen(unit));
    }
    // Unit 8 is checked after unit 7 is closed to show that a close ends one link and not its
    // neighbour's.
    EXPECT_EQ(Vexo_Pexolda_Close(7), 0);
    EXPECT_FALSE(sim().isOpen(7));
    EXPECT_TRUE(sim().isOpen(8));
}

TEST_F(VintrelTest, OpenRefusesBadUnitsPortsAndLineSettings)
{
    struct Case {
        const char* what;
        int16_t unit, port, baud, dataBits, parity, stopBits;
    };
    // Each row spoils one argument of an otherwise good open and lies one step past the accepted
    // end, such as baud index 13 where 12 still opens. The name in the row labels a failure, since
    // all rows share the same two checks.
    const Case cases[] = {
        {"unit 0", 0, 1, 10, 3, 0, 0},      {"unit 19", 19, 1, 10, 3, 0, 0},
        {"port 0", 1, 0, 10, 3, 0, 0},      {"port 17", 1, 17, 10, 3, 0, 0},
        {"baud index 13", 1, 1, 13, 3, 0, 0}, {"data bits index 4", 1, 1, 10, 4, 0, 0},
        {"parity index 5", 1, 1, 10, 3, 5, 0}, {"stop bits index 3", 1, 1, 10, 3, 0, 3},
    };
    for (const Case& c : cases) {
        EXPECT_LT(Vexo_Pexolda_Open(c.unit, c.port, c.baud, c.dataBits, c.parity, c.stopBits, 16), 0) << c.what;
        // This also asks about units 0 and 19, so isOpen must answer false for a number outside
        // the range of units.
        EXPECT_FALSE(sim().isOpen(c.unit)) << c.what;
    }
    EXPECT_EQ(Vexo_Pexolda_Open(1, 16, 12, 0, 4, 2, 16), 0) << "the widest settings the line accepts";
}

TEST_F(VintrelTest, AbsentUnitOrPortDoesNotOpenAndAnOpenOneStopsAnswering)
{
    sim().setUnitPresent(3, false);
    EXPECT_LT(openUnit(3), 0);
    EXPECT_EQ(openUnit(4), 0);

    // Unit 6 fails on the missing port 5 and then opens on port 2, which shows that the fault
    // belongs to the port and that a failed open leaves the unit free to try again.
    sim().setPortPresent(5, false);
    EXPECT_LT(openUnit(6, 5), 0);
    EXPECT_EQ(openUnit(6, 2), 0);

    // The cable is pulled while the link is open: calls fail until it is back.
    sim().setUnitPresent(4, false);
    EXPECT_LT(Vexo_Pha_Start(4), 0);
    // Start succeeds here without a second open: absence makes calls fail but does not end the
    // link. The port check below relies on the same rule, as unit 6 was opened on port 2.
    sim().setUnitPresent(4, true);
    EXPECT_EQ(Vexo_Pha_Start(4), 0);

    sim().setPortPresent(2, false);
    EXPECT_LT(Vexo_Pha_Stop(6), 0);
    sim().setPortPresent(2, true);
    EXPECT_EQ(Vexo_Pha_Stop(6), 0);

    sim().reset();
    EXPECT_EQ(openUnit(3), 0) << "reset makes every unit present again";
}

TEST_F(VintrelTest, EveryUnitCallOnAClosedUnitFails)
{
    int32_t buf[256];
    int32_t live = 0, real = 0, sweeps = 0;
    int16_t dead = 0;
    std::vector<int32_t> spectrum(8192);
    // The names serve twice, as failure labels and as keys into the simulator's call log, so they
    // must match the logged spelling exactly. The common int64_t result lets the 16-bit and 32-bit
    // return values go through one comparison.
    const std::vector<std::pair<const char*, std::function<int64_t()>>> calls = {
        {"Vexo_Data_Block", [] { return Vexo_Data_Block(2, 4); }},
        {"Vexo_Meas_Mode", [] { return Vexo_Meas_Mode(2, 2); }},
        {"Vexo_Pha_Pset", [] { return Vexo_Pha_Pset(2, 4096, 100, 1, 1, 1); }},
        {"Vexo_Pha_Pset_Sub", [] { return Vexo_Pha_Pset_Sub(2, 4096, 100, 1, 1, 1); }},
        {"Vexo_Mcs_Pset", [] { return Vexo_Mcs_Pset(2, 512, 1, 10, 1, 3, 0, 1); }},
        {"Vexo_Mcs_Pset_Sub", [] { return Vexo_Mcs_Pset_Sub(2, 512, 1, 10, 1, 3, 0, 1); }},
        {"Vexo_Pha_Start", [] { return Vexo_Pha_Start(2); }},
        {"Vexo_Pha_Stop", [] { return Vexo_Pha_Stop(2); }},
        {"Vexo_Mca_Status", [&] { return Vexo_Mca_Status(2, &live, &real, &dead); }},
        {"Vexo_Mcs_Status", [&] { return Vexo_Mcs_Status(2, &sweeps); }},
        {"Vexo_PHA_Read", [&] { return Vexo_PHA_Read(2, 1, buf); }},
        {"Vexo_Zero_Gain", [&] { return Vexo_Zero_Gain(2, spectrum.data()); }},
        {"Vexo_Mem_Clr", [] { return Vexo_Mem_Clr(2); }},
        {"Vexo_Mem_Clr_Mode", [] { return Vexo_Mem_Clr_Mode(2, 0); }},
        {"Vexo_RtLt_Clr_Mode", [] { return Vexo_RtLt_Clr_Mode(2, 0); }},
        {"Vexo_Set_LLD", [] { return Vexo_Set_LLD(2, 66); }},
        {"Vexo_Set_ULD", [] { return Vexo_Set_ULD(2, 4000); }},
        {"Vexo_Set_ZERO", [] { return Vexo_Set_ZERO(2, 267); }},
        {"Vexo_Set_THRESH", [] { return Vexo_Set_THRESH(2, 1000); }},
    };
    // The unit is opened and closed first, so the calls meet a link that has ended and not just
    // one that never existed.
    ASSERT_EQ(openUnit(2), 0);
    ASSERT_EQ(Vexo_Pexolda_Close(2), 0);
    // This loop makes each call exactly once, and the count of 1 below depends on that. Refused
    // calls must therefore be logged too, and a name listed twice in the table would break the
    // count.
    for (const auto& [name, call] : calls)
        EXPECT_LT(call(), 0) << name;
    // The log names every call with the library's name.
    for (const auto& [name, call] : calls)
        EXPECT_EQ(sim().callCount(name), 1) << name;
}

TEST_F(VintrelTest, LinkLayerVersionWaitAndDataBlock)
{
    EXPECT_EQ(VexoRS_Init(), 0);
    char text[256];
    // The buffer is filled with letters so that the comparison passes only if the version call
    // writes its own terminating zero.
    std::memset(text, 'x', sizeof text);
    Vintrel_Dll_Ver(text);
    EXPECT_STREQ(text, "VINTREL Ver 2.10 (simulated)");
    EXPECT_EQ(DllWait(16), 0);

    ASSERT_EQ(openUnit(1), 0);
    EXPECT_GE(Vexo_Data_Block(1, 4), 0);
    EXPECT_GE(Vexo_Data_Block(1, 16), 0);

    // Ending the link layer closes every link.
    ASSERT_EQ(openUnit(2), 0);
    EXPECT_EQ(VexoRS_End(), 0);
    EXPECT_FALSE(sim().isOpen(1));
    EXPECT_FALSE(sim().isOpen(2));
}

TEST_F(VintrelTest, AUnitKeepsCountingWhileItsLinkIsClosed)
{
    // A preset of 0 sets no end to the run. The 10 s before the close and the 20 s after it must
    // therefore both appear in the real time, and opening again must not reset the run.
    presetPha(1, 4096, 0, 1, 0);
    ASSERT_EQ(Vexo_Pha_Start(1), 0);
    advanceSeconds(10);
    ASSERT_EQ(Vexo_Pexolda_Close(1), 0);
    advanceSeconds(20);
    ASSERT_EQ(openUnit(1), 0);
    const Status s = status(1);
    EXPECT_EQ(s.state, 1);
    EXPECT_EQ(s.real, 30);
}

TEST_F(VintrelTest, UnitsAreIndependent)
{
    presetPha(1, 4096, 0, 1, 0);
    presetPha(2, 1024, 0, 1, 0);
    ASSERT_EQ(Vexo_Set_LLD(2, 800), 0);
    ASSERT_EQ(Vexo_Pha_Start(1), 0);
    // Unit 1 runs 5 s alone and 5 s together with unit 2, which gives 10 and 5 and shows that the
    // start of one unit does not restart the time of the other.
    advanceSeconds(5);
    ASSERT_EQ(Vexo_Pha_Start(2), 0);
    advanceSeconds(5);
    EXPECT_EQ(status(1).real, 10);
    EXPECT_EQ(status(2).real, 5);
    EXPECT_EQ(sim().lld(1), 0);
    EXPECT_EQ(sim().lld(2), 800);
    EXPECT_EQ(sim().memorySize(2), 1024);
    EXPECT_FALSE(sim().isAcquiring(3));
}

namespace {
// A stand-in for a driver of real units: answers every call with 42.
class FixedDriver : public vintrel::Driver {
public:
    // The value 42 is neither the 0 of success nor a negative refusal, so seeing it shows that the
    // call went through this driver.
    int16_t initLink() override { return 42; }
    int16_t endLink() override { return 42; }
    int16_t open(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int32_t) override { return 42; }
    int16_t close(int16_t) override { return 42; }
    std::string version() override { return "fixed"; }
    int16_t setWait(int32_t) override { return 42; }
    int32_t dataBlock(int16_t, int16_t) override { return 42; }
    int16_t measMode(int16_t, int16_t) override { return 42; }
    int16_t phaPreset(int16_t, uint16_t, int32_t, int16_t, int16_t, int16_t, bool) override { return 42; }
    int16_t mcsPreset(int16_t, uint16_t, int32_t, int32_t, int16_t, int16_t, int16_t, int16_t, bool) override
    {
        return 42;
    }
    int16_t start(int16_t) override { return 42; }
    int16_t stop(int16_t) override { return 42; }
    // The output pointers are left unwritten here and in the other overrides that take them, so
    // callers may use only the return value.
    int16_t mcaStatus(int16_t, int32_t*, int32_t*, int16_t*) override { return 42; }
    int16_t mcsStatus(int16_t, int32_t*) override { return 42; }
    int32_t readBlock(int16_t, int16_t, int32_t*) override { return 42; }
    int16_t zeroGain(int16_t, int32_t*) override { return 42; }
    int16_t memClear(int16_t) override { return 42; }
    int16_t memClearMode(int16_t, int16_t) override { return 42; }
    int16_t timeClearMode(int16_t, int16_t) override { return 42; }
    int16_t setLld(int16_t, int16_t) override { return 42; }
    int16_t setUld(int16_t, int16_t) override { return 42; }
    int16_t setZero(int16_t, int16_t) override { return 42; }
    int16_t setThresh(int16_t, int16_t) override { return 42; }
};
} // namespace

TEST_F(VintrelTest, AnotherDriverTakesEveryCallUntilTheSimulatorIsAskedFor)
{
    // The slot takes ownership of the driver through the unique_ptr. The fixture's destructor asks
    // for the simulator, so this driver does not stay installed for the next test.
    vintrel::installDriver(std::make_unique<FixedDriver>());
    EXPECT_EQ(Vexo_Pha_Start(1), 42);
    char text[256];
    Vintrel_Dll_Ver(text);
    EXPECT_STREQ(text, "fixed");

    // Asking for the simulator puts a simulator back in place.
    vintrel::sim::Simulator& s = simulator();
    EXPECT_EQ(&vintrel::driver(), static_cast<vintrel::Driver*>(&s));
    EXPECT_LT(Vexo_Pha_Start(1), 0) << "unit 1 of the fresh simulator is not open";
    // A count of 1 means that the earlier start, answered by the other driver, never entered this
    // simulator's log.
    EXPECT_EQ(s.callCount("Vexo_Pha_Start"), 1);

    vintrel::installDriver(nullptr);
    EXPECT_EQ(Vexo_Pexolda_Open(1, 1, 10, 3, 0, 0, 16), 0) << "an empty slot falls back to the simulator";
}
