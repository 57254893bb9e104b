// The persistent fault a user names in VINTREL_SIM_FAULT to try the recovery.
#include "platform/vintrel/sim/environment_fault.h"

#include <gtest/gtest.h>

namespace {

using vintrel::sim::FaultKind;
using vintrel::sim::parseEnvironmentFault;

// Checks how a fault text is parsed and that the simulator takes it up from the environment. A
// text names a function or *, optionally with a unit before a slash, a kind after a colon and a
// delay in seconds after an @. The parser turns it into a fault or into nothing, and the simulator
// applies it when it is reset.
TEST(EnvironmentFault, TextsGiveTheirFaultOrNone)
{
    struct Case {
        const char* text;
        bool valid;
        const char* function;
        FaultKind kind;
        // The delay is added to the reset time: @0.5 gives 1000 + 500 = 1500.
        int64_t fromMs; // the reset was at 1000 ms
        // Stays 0 in the rows whose text names no unit.
        int unit = 0;
    } cases[] = {
        {"3/Vexo_PHA_Read:short", true, "Vexo_PHA_Read", FaultKind::ShortRead, 1000, 3},
        {"18/*@2", true, "*", FaultKind::Exception, 3000, 18},
        {"0/Vexo_PHA_Read", false, "", FaultKind::Exception, 0},
        {"19/Vexo_PHA_Read", false, "", FaultKind::Exception, 0},
        {"x/Vexo_PHA_Read", false, "", FaultKind::Exception, 0},
        {"4/", false, "", FaultKind::Exception, 0},
        {"Vexo_PHA_Read", true, "Vexo_PHA_Read", FaultKind::Exception, 1000},
        {"Vexo_PHA_Read:negative@5", true, "Vexo_PHA_Read", FaultKind::NegativeResult, 6000},
        {"*:short@0.5", true, "*", FaultKind::ShortRead, 1500},
        {"Vexo_Mca_Status:exception", true, "Vexo_Mca_Status", FaultKind::Exception, 1000},
        {"", false, "", FaultKind::Exception, 0},
        {"Vexo_PHA_Read:sometimes", false, "", FaultKind::Exception, 0},
        {"Vexo_PHA_Read@soon", false, "", FaultKind::Exception, 0},
        {"Vexo_PHA_Read@-3", false, "", FaultKind::Exception, 0},
        {":negative", false, "", FaultKind::Exception, 0},
    };
    for (const Case& c : cases) {
        const auto f = parseEnvironmentFault(c.text, 1000);
        ASSERT_EQ(f.has_value(), c.valid) << c.text;
        // A refused text has no fault to look at, so the other columns of its row are not
        // compared.
        if (!f)
            continue;
        EXPECT_EQ(f->function, c.function) << c.text;
        EXPECT_EQ(f->kind, c.kind) << c.text;
        EXPECT_EQ(f->fromMs, c.fromMs) << c.text;
        EXPECT_EQ(f->unit, c.unit) << c.text;
    }
    EXPECT_FALSE(parseEnvironmentFault(nullptr, 0));
}

} // namespace

#include "platform/vintrel/driver.h"
#include "platform/vintrel/sim/sim_control.h"
#include "platform/vintrel/vintrel.h"

#include <cstdlib>

namespace {

TEST(EnvironmentFault, ANamedUnitFaultsAlone)
{
    ::setenv("VINTREL_SIM_FAULT", "3/Vexo_PHA_Read:short", 1);
    // The variable has to be set before this reset, which reads it; removing it afterwards does
    // not lift the fault.
    vintrel::sim::simulator().reset();
    ::unsetenv("VINTREL_SIM_FAULT");
    int32_t buf[256];
    for (int16_t u : {1, 3}) {
        ASSERT_EQ(Vexo_Pexolda_Open(u, 1, 0, 0, 0, 0, 16), 0);
        ASSERT_GE(Vexo_Pha_Pset_Sub(u, 1024, 100, 1, 1, 0), 0);
    }
    EXPECT_EQ(Vexo_PHA_Read(1, 1, buf), 1024);
    // Half of the 1024 bytes a full block of 256 four-byte counts gives.
    EXPECT_EQ(Vexo_PHA_Read(3, 1, buf), 512);
    // With the variable gone, this reset drops the fault so that it does not reach later tests.
    vintrel::sim::simulator().reset();
    vintrel::installDriver(nullptr);
}

} // namespace
