// The Calc slot: what a result takes from its source, and the larger-count
// rule of MEM op MCA and MEM op File.
#include "analysis/calc_slot.h"

#include <gtest/gtest.h>

namespace {

using kespa::SpcStatus;

SpcStatus rec(int16_t mode, uint16_t pha, uint16_t mcs)
{
    SpcStatus s{};
    s.MeasMode = mode;
    s.PhaChannels = pha;
    s.McsChannels = mcs;
    return s;
}

TEST(CalcSlot, LargerCountRule)
{
    struct Case {
        SpcStatus m, o;
        int n;          // channels of the Calc slot
        int16_t mode;   // its mode
        uint16_t pha, mcs;
    };
    const Case cases[] = {
        // MEM 1024 PHA, MCA#1 4096 PHA: the larger.
        {rec(1, 1024, 4096), rec(1, 4096, 4096), 4096, 1, 4096, 4096},
        // MEM larger: MEM's mode decides which count.
        {rec(1, 8192, 4096), rec(1, 1024, 4096), 8192, 1, 8192, 4096},
        {rec(2, 4096, 2048), rec(1, 4096, 512), 2048, 2, 2048, 2048},
        // Equal counts: nothing changes.
        {rec(1, 2048, 4096), rec(2, 2048, 4096), 2048, 1, 2048, 4096},
        // The other spectrum is MCS with more channels: the Calc slot is MCS
        // with that count (never mode 0).
        {rec(1, 1024, 1024), rec(2, 1024, 8192), 8192, 2, 8192, 8192},
        // PHA other with more PHA channels, MEM's MCS count larger than both.
        {rec(1, 512, 8192), rec(1, 2048, 64), 2048, 1, 2048, 8192},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        kespa::TComData cd;
        const int n = kespa::StoreCalcSlot(cd, c.m, cd.Slots[6], &c.o);
        const SpcStatus& s = cd.Status[kespa::kCalcSlot];
        EXPECT_EQ(n, c.n) << "case " << i;
        EXPECT_EQ(s.MeasMode, c.mode) << "case " << i;
        EXPECT_EQ(s.PhaChannels, c.pha) << "case " << i;
        EXPECT_EQ(s.McsChannels, c.mcs) << "case " << i;
        EXPECT_EQ(cd.Disp[kespa::kCalcSlot].ChCount, c.n) << "case " << i;
    }
}

TEST(CalcSlot, ResultTakesTheSourceRecordCountsAndWindow)
{
    kespa::TComData cd;
    SpcStatus src = rec(2, 4096, 1024);
    src.EngCoefB = 0.25f;
    src.CurRoi = 7;
    std::array<int32_t, 8192> a{};
    a[10] = 77;
    a[8191] = -5;
    cd.Disp[5].StartCh = 300;
    EXPECT_EQ(kespa::StoreCalcSlot(cd, src, a, nullptr), 1024);
    EXPECT_EQ(cd.Status[5].EngCoefB, 0.25f);
    EXPECT_EQ(cd.Status[5].CurRoi, 7);
    EXPECT_EQ(cd.Status[5].PhaChannels, 1024);
    EXPECT_EQ(cd.Disp[5].StartCh, 0);
    EXPECT_EQ(cd.Disp[5].CursorCh, 512);
    EXPECT_EQ(cd.Slots[5], a);
    EXPECT_TRUE(cd.DisplayChanged);

    // A count past the spectrum is held at 8192.
    EXPECT_EQ(kespa::StoreCalcSlot(cd, rec(1, 65535, 0), a, nullptr), 8192);
}

} // namespace
