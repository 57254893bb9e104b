// The persistent fault a user names in VINTREL_SIM_FAULT to try the recovery.
#include "platform/vintrel/sim/environment_fault.h"

#include <gtest/gtest.h>

namespace {

using vintrel::sim::FaultKind;
using vintrel::sim::parseEnvironmentFault;

TEST(EnvironmentFault, TextsGiveTheirFaultOrNone)
{
    struct Case {
        const char* text;
        bool valid;
        const char* function;
        FaultKind kind;
        int64_t fromMs; // the reset was at 1000 ms
    } cases[] = {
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
        if (!f)
            continue;
        EXPECT_EQ(f->function, c.function) << c.text;
        EXPECT_EQ(f->kind, c.kind) << c.text;
        EXPECT_EQ(f->fromMs, c.fromMs) << c.text;
    }
    EXPECT_FALSE(parseEnvironmentFault(nullptr, 0));
}

} // namespace
