// The block cycle step by step against a fake unit whose blocks and status a
// test writes: where the status is read, where the shadow is refreshed fully,
// sparsely or not at all, live and real time in channels 0 and 1, clears, and
// a status record that would otherwise index outside a slot.
#include "tests/core/link_test_fixture.h"

#include <set>

using namespace linktest;

namespace {

enum class Refresh { Full, Sparse, None };

struct StepSeen {
    int block;        // the 1-based block read in this step
    bool status;      // the status was read
    Refresh refresh;  // how the shadow (slot 8) changed
};

class PollingCycle : public FakeFixture {
protected:
    void SetUp() override
    {
        FakeFixture::SetUp();
        markConnected();
        fake->live = 123;
        fake->real = 456;
    }

    void setMode(int16_t measMode, uint16_t channels)
    {
        d.Status[1].MeasMode = measMode;
        if (measMode == 1)
            d.Status[1].PhaChannels = channels;
        else
            d.Status[1].McsChannels = channels;
    }

    // One step, with the image (slot 9) and the shadow (slot 8) primed so that
    // every channel the step takes into the shadow is seen to change.
    StepSeen step(int n)
    {
        // Far from any count the fake unit sends, and new in every step.
        static int marker = 1000000;
        ++marker;
        d.Slots[9].fill(-marker);
        d.Slots[8].fill(marker);
        const size_t logBefore = fake->log.size();
        EXPECT_EQ(d.ReadBlock(), 0);

        StepSeen seen{fake->blocksRead.back(), false, Refresh::None};
        for (size_t i = logBefore; i < fake->log.size(); ++i)
            seen.status = seen.status || fake->log[i] == "Vexo_Mca_Status" || fake->log[i] == "Vexo_Mcs_Status";

        std::vector<int> changed;
        for (int ch = 0; ch < mca::kChannels; ++ch)
            if (d.Slots[8][ch] != marker)
                changed.push_back(ch);
        if (changed.empty())
            return seen;
        EXPECT_LT(changed.back(), n) << "beyond the cycle's channels";
        const int first = d.Status[1].MeasMode == 1 ? 2 : 0;
        if (changed.size() == size_t(n - first) && changed.front() == first) {
            seen.refresh = Refresh::Full;
            return seen;
        }
        // Sparse: exactly the multiples c, 2c, ... below n of one step c.
        const int c = changed.front();
        EXPECT_GE(c, 2);
        EXPECT_LE(c, 258);
        if (c < 2)
            return seen;
        std::vector<int> multiples;
        for (int ch = c; ch < n; ch += c)
            multiples.push_back(ch);
        EXPECT_EQ(changed, multiples) << "block " << seen.block;
        for (int ch : changed)
            EXPECT_EQ(d.Slots[8][ch], d.Slots[9][ch]);
        seen.refresh = Refresh::Sparse;
        return seen;
    }
};

TEST_F(PollingCycle, PhaCycleReadsSixteenBlocksWithStatusAtOneAndEight)
{
    for (uint16_t channels : {uint16_t(4096), uint16_t(1024), uint16_t(512)}) {
        SCOPED_TRACE(channels);
        setMode(1, channels);
        d.BlockNo = 0;
        std::vector<int> statusBlocks, blocks;
        for (int i = 0; i < 16; ++i) {
            const StepSeen s = step(4096);
            blocks.push_back(s.block);
            if (s.status)
                statusBlocks.push_back(s.block);
            const Refresh expected = s.block == 1 ? Refresh::Full
                                   : std::set<int>{2, 4, 6, 9, 11, 13}.count(s.block) ? Refresh::None
                                                                                       : Refresh::Sparse;
            EXPECT_EQ(s.refresh, expected) << "block " << s.block;
        }
        EXPECT_EQ(blocks, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
        EXPECT_EQ(statusBlocks, (std::vector<int>{1, 8}));
        EXPECT_EQ(d.BlockNo, 0);
    }
}

TEST_F(PollingCycle, McsCycleLengthAndStatusPointsFollowTheChannelCount)
{
    struct Case {
        uint16_t channels;
        std::vector<int> statusBlocks;
        std::vector<int> statusOnly; // status read, shadow left alone
    };
    const Case cases[] = {
        {512, {1}, {}},
        {1024, {1}, {}},
        {2048, {1}, {}},          // block 8 ends the cycle: the wrap comes first
        {4096, {1, 8}, {}},
        {8192, {1, 8, 23, 31}, {23, 31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        setMode(2, c.channels);
        d.BlockNo = 0;
        std::vector<int> statusBlocks, statusOnly, blocks;
        const int perCycle = c.channels / 256;
        for (int i = 0; i < perCycle; ++i) {
            const StepSeen s = step(c.channels);
            blocks.push_back(s.block);
            if (s.status)
                statusBlocks.push_back(s.block);
            if (s.status && s.refresh == Refresh::None)
                statusOnly.push_back(s.block);
        }
        EXPECT_EQ(blocks.front(), 1);
        EXPECT_EQ(blocks.back(), perCycle);
        EXPECT_EQ(statusBlocks, c.statusBlocks);
        EXPECT_EQ(statusOnly, c.statusOnly);
        EXPECT_EQ(d.BlockNo, 0);
        EXPECT_EQ(step(c.channels).block, 1);
    }
}

TEST_F(PollingCycle, SparseCopyNeverTakesChannelZero)
{
    setMode(2, 1024);
    d.BlockNo = 0;
    step(1024); // block 1: the full copy
    for (int i = 0; i < 200; ++i) {
        d.Slots[9][0] = -999;
        d.Slots[8][0] = 5;
        d.ReadBlock();
        if (d.BlockNo == 1) // the full copy takes channel 0 with the new block
            continue;
        ASSERT_EQ(d.Slots[8][0], 5);
        ASSERT_EQ(d.Slots[1][0], 5);
    }
}

TEST_F(PollingCycle, SparseStepsComeFromTheSeededGenerator)
{
    setMode(2, 8192);
    auto steps = [&] {
        kespa::sparse::seedRandom(77);
        d.BlockNo = 13; // blocks 14 to 17: a sparse copy in every step
        std::vector<int> cs;
        for (int i = 0; i < 4; ++i) {
            d.Slots[9].fill(1);
            d.Slots[8].fill(0);
            d.ReadBlock();
            int c = 1;
            while (c < mca::kChannels && d.Slots[8][c] == 0)
                ++c;
            cs.push_back(c);
        }
        return cs;
    };
    const std::vector<int> first = steps();
    EXPECT_EQ(steps(), first);
    EXPECT_GT(std::set<int>(first.begin(), first.end()).size(), 1u);
}

TEST_F(PollingCycle, GeneratorIsTheCRunTimesSequence)
{
    kespa::sparse::seedRandom(1);
    std::vector<int> v;
    for (int i = 0; i < 5; ++i)
        v.push_back(kespa::sparse::nextRandom());
    EXPECT_EQ(v, (std::vector<int>{41, 18467, 6334, 26500, 19169}));
    for (int i = 0; i < 10000; ++i) {
        const int c = kespa::sparse::nextStep();
        ASSERT_GE(c, 2);
        ASSERT_LE(c, 258);
    }
}

TEST_F(PollingCycle, PhaChannelsZeroAndOneHoldLiveAndRealTimeAfterZeroGain)
{
    setMode(1, 4096);
    for (int i = 0; i < 20; ++i) {
        const size_t zeroGains = size_t(fake->count("Vexo_Zero_Gain"));
        d.ReadBlock();
        EXPECT_EQ(size_t(fake->count("Vexo_Zero_Gain")), zeroGains + 1);
        EXPECT_EQ(d.Slots[1][0], 123);
        EXPECT_EQ(d.Slots[1][1], 456);
        if (fake->blocksRead.back() == 1) // times not yet written when the library sees the spectrum
            EXPECT_EQ(fake->zeroGainSaw01, (std::pair<int32_t, int32_t>{0, 0}));
    }
    EXPECT_EQ(d.Status[1].LiveTime, 123);
    EXPECT_EQ(d.Template.RealTime, 456);
    // Channels 2 and up of block 1 come from the unit.
    EXPECT_EQ(d.Slots[9][2], 3);
    EXPECT_EQ(d.Slots[9][300], 301);
}

TEST_F(PollingCycle, McsChannelsZeroAndOneHoldCounts)
{
    setMode(2, 512);
    d.ReadBlock();
    EXPECT_EQ(d.Slots[1][0], 1);
    EXPECT_EQ(d.Slots[1][1], 2);
    EXPECT_EQ(fake->count("Vexo_Zero_Gain"), 0);
}

TEST_F(PollingCycle, ClearTakesEffectAtBlockEightOrBlockOneWhicheverComesFirst)
{
    setMode(1, 4096);
    struct Case {
        int setAfterBlock; // BlockNo when the clear is asked for
        int clearedAt;     // the block whose step zeroes the buffers
    };
    for (Case c : {Case{3, 8}, Case{10, 1}, Case{0, 1}, Case{7, 8}}) {
        SCOPED_TRACE(c.setAfterBlock);
        d.BlockNo = c.setAfterBlock;
        d.ClearPending = true;
        for (int i = 0; i < 16 && d.ClearPending; ++i) {
            for (int s : {1, 8, 9})
                d.Slots[s].fill(7);
            d.ReadBlock();
        }
        EXPECT_FALSE(d.ClearPending);
        EXPECT_EQ(fake->blocksRead.back(), c.clearedAt);
        for (int ch = 0; ch < 4096; ++ch)
            ASSERT_EQ(d.Slots[9][ch], 0) << ch;
        EXPECT_EQ(d.Slots[9][4096], 7);
        EXPECT_EQ(d.Slots[1][300], 0);
        EXPECT_EQ(d.Slots[1][0], 123);
    }
}

TEST_F(PollingCycle, HostileStatusRecordNeverIndexesOutsideASlot)
{
    struct Case {
        int16_t measMode;
        uint16_t pha, mcs;
        int32_t blockNo;
        int maxBlock;
    };
    const Case cases[] = {
        {2, 4096, 60000, 40, 16}, // more channels than a slot: the default 4096
        {2, 4096, 100, -3, 16},   // fewer than one block
        {2, 4096, 1000, 31, 3},   // not a multiple of 256: whole blocks only
        {0, 0, 8192, 99, 32},     // unknown mode counts as MCS
        {1, 65535, 0, 16, 16},    // PHA reads 4096 whatever PhaChannels says
        {2, 4096, 256, 5, 1},     // one block per cycle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blockNo);
        d.SetDefaults();
        markConnected();
        d.Status[1].MeasMode = c.measMode;
        d.Status[1].PhaChannels = c.pha;
        d.Status[1].McsChannels = c.mcs;
        d.BlockNo = c.blockNo;
        fake->blocksRead.clear();
        for (int i = 0; i < 70; ++i) {
            d.ReadBlock();
            ASSERT_GE(d.BlockNo, 0);
            ASSERT_LT(d.BlockNo, 32);
        }
        EXPECT_EQ(*std::min_element(fake->blocksRead.begin(), fake->blocksRead.end()), 1);
        EXPECT_EQ(*std::max_element(fake->blocksRead.begin(), fake->blocksRead.end()), c.maxBlock);
        for (int slot : {0, 2, 3, 4, 5, 6})
            EXPECT_EQ(d.Slots[slot][0], slot) << "slot " << slot;
        for (int ch = c.maxBlock * 256; ch < mca::kChannels; ++ch)
            ASSERT_EQ(d.Slots[1][ch], 0) << "channel " << ch;
    }
}

TEST_F(PollingCycle, ReadAllPhaFillsSlotOneOnlyAndWritesTheTimes)
{
    setMode(1, 1024);
    d.Slots[8].fill(-1);
    d.Slots[9].fill(-1);
    d.ReadAll();
    EXPECT_EQ(fake->blocksRead, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(fake->count("Vexo_Mca_Status"), 1);
    EXPECT_EQ(d.Slots[1][2], 3);
    EXPECT_EQ(d.Slots[1][4095], 4096);
    EXPECT_EQ(d.Slots[1][0], 123);
    EXPECT_EQ(d.Slots[1][1], 456);
    EXPECT_EQ(d.Slots[8][10], -1);
    EXPECT_EQ(d.Slots[9][10], -1);
    EXPECT_EQ(d.Status[1].AcqState, 1);
}

TEST_F(PollingCycle, ReadAllMcsKeepsCountsInChannelsZeroAndOne)
{
    setMode(2, 512);
    fake->sweeps = 9;
    fake->state = 0;
    d.Status[1].AcqState = 1;
    d.ReadAll();
    EXPECT_EQ(fake->blocksRead, (std::vector<int>{1, 2}));
    EXPECT_EQ(d.Slots[1][0], 1);
    EXPECT_EQ(d.Slots[1][511], 512);
    EXPECT_EQ(d.Status[1].LiveTime, 9);
    EXPECT_EQ(d.Status[1].AcqState, 0);
    EXPECT_EQ(fake->count("Vexo_Zero_Gain"), 0);
}

} // namespace
