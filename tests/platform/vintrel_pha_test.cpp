// PHA acquisitions of the simulated units: presets, start and stop, status,
// block reads, the gamma spectrum, discriminators and clear modes.
#include "tests/platform/vintrel_fixture.h"

#include "platform/vintrel/sim/source_model.h"

#include <algorithm>
#include <cmath>

using namespace vintreltest;
using vintrel::sim::SourceModel;

namespace {
// Centroid of the counts above the local background in [lo, hi].
double centroid(const std::vector<int32_t>& s, int lo, int hi)
{
    // The background is the mean of the two end channels, so the window must reach past the peak
    // on both sides. Counts 10, 10, 30, 20, 10 in channels 0 to 4 give a background of 10, net
    // counts of 20 and 10 in channels 2 and 3, and a centroid of 70 / 30 = 2.33.
    const double bg = 0.5 * (s[size_t(lo)] + s[size_t(hi)]);
    double w = 0.0, m = 0.0;
    for (int i = lo; i <= hi; ++i) {
        const double net = s[size_t(i)] - bg;
        // Channels below the background are skipped, because negative weights would pull the
        // centroid away from the peak.
        if (net > 0) {
            w += net;
            m += net * i;
        }
    }
    // With no net counts the result is -1, which is no channel number and so fails the comparisons
    // made with it.
    return w > 0 ? m / w : -1.0;
}

// Channels at or above half the background-subtracted maximum in [lo, hi].
int halfMaxWidth(const std::vector<int32_t>& s, int lo, int hi)
{
    // The background is taken as in centroid. Net counts of 2, 5, 10, 6, 1 have a maximum of 10
    // and a limit of 5, so the width is 3. Each qualifying channel in the window counts, whether
    // or not it touches the peak, so the window should hold a single line.
    const double bg = 0.5 * (s[size_t(lo)] + s[size_t(hi)]);
    double peak = 0.0;
    for (int i = lo; i <= hi; ++i)
        peak = std::max(peak, s[size_t(i)] - bg);
    int n = 0;
    for (int i = lo; i <= hi; ++i)
        n += s[size_t(i)] - bg >= 0.5 * peak;
    return n;
}
} // namespace

TEST_F(VintrelTest, PresetArmsAndStartBeginsCounting)
{
    presetPha(1, 4096, 100, 1, 1);
    // The same preset goes out a second time through the other preset call, and the unit must
    // still be idle after both.
    ASSERT_EQ(Vexo_Pha_Pset_Sub(1, 4096, 100, 1, 1, 1), 0);
    advanceSeconds(10);
    EXPECT_EQ(status(1).state, 0) << "a preset alone does not start";
    EXPECT_EQ(sum(sim().memory(1)), 0);

    ASSERT_GE(Vexo_Pha_Start(1), 0);
    EXPECT_TRUE(sim().isAcquiring(1));
    advanceSeconds(10);
    const Status s = status(1);
    EXPECT_EQ(s.state, 1);
    EXPECT_EQ(s.real, 10);
    EXPECT_GT(sum(sim().memory(1)), 0);

    ASSERT_EQ(Vexo_Pha_Stop(1), 0);
    const int64_t atStop = sum(sim().memory(1));
    advanceSeconds(10);
    EXPECT_EQ(status(1).state, 0);
    EXPECT_EQ(status(1).real, 10);
    EXPECT_EQ(sum(sim().memory(1)), atStop) << "nothing is counted after the stop";
}

TEST_F(VintrelTest, StatusTimesGrowWithLiveNeverAboveReal)
{
    // A preset of 0 keeps the unit running, so the state can be required to be 1 at each of the
    // 200 steps.
    presetPha(1, 4096, 0, 1, 1);
    ASSERT_EQ(Vexo_Set_LLD(1, 66), 0);
    ASSERT_EQ(Vexo_Set_ULD(1, 4000), 0);
    ASSERT_EQ(Vexo_Pha_Start(1), 0);
    Status last = status(1);
    EXPECT_EQ(last.real, 0);
    for (int step = 1; step <= 200; ++step) {
        // Half a second is shorter than the one-second resolution of the reported times, so two
        // readings in a row may be equal. That is why the comparisons below allow equality.
        advanceSeconds(0.5, 60);
        const Status s = status(1);
        ASSERT_EQ(s.state, 1);
        ASSERT_LE(s.live, s.real);
        ASSERT_GE(s.real, last.real);
        ASSERT_GE(s.live, last.live);
        last = s;
    }
    EXPECT_EQ(last.real, 100);
    EXPECT_GE(last.live, 95);
    EXPECT_LT(last.live, 100) << "a few percent of the time is dead";
    EXPECT_GE(last.dead, 1);
    EXPECT_LE(last.dead, 10);
}

TEST_F(VintrelTest, DeadTimeGrowsWithTheCountedRate)
{
    // Unit 1 counts the whole scale, unit 2 only a narrow window.
    presetPha(1, 4096, 0, 1, 0);
    presetPha(2, 4096, 0, 1, 0);
    ASSERT_EQ(Vexo_Set_LLD(2, 3000), 0);
    ASSERT_EQ(Vexo_Set_ULD(2, 3100), 0);
    ASSERT_EQ(Vexo_Pha_Start(1), 0);
    ASSERT_EQ(Vexo_Pha_Start(2), 0);
    // The run is long because the status reports whole seconds: the small difference in dead time
    // between the two windows has to grow until it shows in the live times.
    advanceSeconds(10000, 100000);
    const Status wide = status(1), narrow = status(2);
    ASSERT_EQ(wide.real, 10000);
    ASSERT_EQ(narrow.real, 10000);
    EXPECT_LT(wide.live, narrow.live);
    EXPECT_GT(wide.dead, narrow.dead);
}

TEST_F(VintrelTest, SixteenBlocksOfEveryMemorySizeWithZerosBeyondIt)
{
    for (const uint16_t channels : {512, 1024, 2048, 4096}) {
        sim().reset();
        presetPha(1, channels, 0, 1, 0);
        ASSERT_EQ(Vexo_Pha_Start(1), 0);
        advanceSeconds(100, 60);
        const std::vector<int32_t> s = readAll(1, 16);
        EXPECT_GT(sum(s, 0, channels), 0) << channels;
        EXPECT_EQ(sum(s, channels), 0) << channels;
        // readAll fills the spectrum with -7 first, so one unwritten entry would make the minimum
        // -7. At 4096 channels the 16 blocks hold nothing beyond the memory, and the zero has to
        // come from a channel without counts.
        EXPECT_EQ(*std::min_element(s.begin(), s.end()), 0) << "every entry written, " << channels;
    }
    // Blocks 17 to 32 exist too (an MCS memory of 8192 channels reads 32).
    int32_t buf[256];
    // The filler of 5 shows that the block is really written with zeros. Block 32 covers channels
    // 7936 to 8191, well past this unit's 4096, yet it returns the same 1024 as a filled block,
    // which equals 256 entries of 4 bytes.
    std::fill(std::begin(buf), std::end(buf), 5);
    EXPECT_EQ(Vexo_PHA_Read(1, 32, buf), 1024);
    EXPECT_EQ(*std::max_element(std::begin(buf), std::end(buf)), 0);
}

TEST_F(VintrelTest, BlockNumbersOutsideTheMemoryFailWithoutTouchingTheBuffer)
{
    presetPha(1, 4096, 0, 1, 0);
    // Block 33 is the first one past the largest memory, 8192 / 256 = 32.
    for (const int16_t block : {0, -1, 33, 1000}) {
        int32_t buf[256];
        std::fill(std::begin(buf), std::end(buf), 77);
        EXPECT_LT(Vexo_PHA_Read(1, block, buf), 0) << block;
        EXPECT_TRUE(std::all_of(std::begin(buf), std::end(buf), [](int32_t v) { return v == 77; })) << block;
    }
}

TEST_F(VintrelTest, SpectrumShowsTheSourceLinesAtTheirEnergies)
{
    presetPha(1, 4096, 0, 1, 1);
    ASSERT_EQ(Vexo_Set_LLD(1, 66), 0);
    ASSERT_EQ(Vexo_Set_ULD(1, 4000), 0);
    ASSERT_EQ(Vexo_Pha_Start(1), 0);
    advanceSeconds(1800, 60000);
    const std::vector<int32_t> s = readAll(1, 16);

    // 0.5 keV per channel at 4096 channels.
    struct Line {
        double keV;
        int halfWindow;
    };
    // The half windows grow with energy because the peaks widen. They must hold the whole peak and
    // still end on background, which centroid takes from the end channels.
    for (const Line l : {Line{59.54, 8}, Line{661.66, 15}, Line{1173.23, 20}, Line{1332.49, 20}, Line{1460.82, 20}}) {
        const double expected = l.keV * 2.0;
        // The line at 661.66 keV is expected at 1323.32, so its window is centred on channel 1323
        // and runs from 1308 to 1338. The continuum is sampled at 1323 + 45 = 1368, clear of the
        // peak.
        const int c = int(std::lround(expected));
        EXPECT_NEAR(centroid(s, c - l.halfWindow, c + l.halfWindow), expected, 0.5) << l.keV << " keV";
        // A peak stands well above the continuum next to it.
        EXPECT_GT(s[size_t(c)], 3 * s[size_t(c + 3 * l.halfWindow)]) << l.keV << " keV";
    }
    const auto peak = std::max_element(s.begin() + 1250, s.begin() + 1400);
    EXPECT_NEAR(double(peak - s.begin()), 1323.3, 1.0) << "Cs-137 at 661.7 keV";

    // The resolution widens with energy.
    const int am = halfMaxWidth(s, 109, 129), cs = halfMaxWidth(s, 1303, 1343), co = halfMaxWidth(s, 2645, 2685);
    EXPECT_LT(am, cs);
    EXPECT_LT(cs, co);
    EXPECT_GE(cs, 4);
    EXPECT_LE(cs, 9) << "a few keV at 662 keV";
}

TEST_F(VintrelTest, PeakStaysAtItsEnergyAtOtherMemorySizes)
{
    for (const uint16_t channels : {512, 1024, 2048, 4096, 8192}) {
        sim().reset();
        presetPha(1, channels, 0, 1, 1);
        ASSERT_EQ(Vexo_Pha_Start(1), 0);
        advanceSeconds(1800, 60000);
        const std::vector<int32_t> s = sim().memory(1);
        // 2048 keV full scale at every memory size.
        for (double kev : {59.54, 661.66, 1173.23, 1332.49, 1460.82}) {
            // At 512 channels the line at 661.66 keV falls at 661.66 / 2048 * 512 = 165.4, and at
            // 8192 channels at 2646.6.
            const double expected = kev / 2048.0 * channels;
            const int c = int(std::lround(expected));
            // The window scales with the memory size, 16 channels either side at 8192, but never
            // drops below 3. At 512 channels the scaled value would be 1, too narrow for a peak
            // and its background.
            const int hw = std::max(3, int(channels / 512));
            EXPECT_NEAR(centroid(s, c - hw, c + hw), expected, 0.5) << channels << " channels, " << kev << " keV";
        }
    }
}

TEST_F(VintrelTest, CountsMatchTheSourceRateWhateverTheReadCadence)
{
    // The expected total of the counted window over a live time, to within
    // five standard deviations, read block by block every 60 ms or not at all.
    SourceModel model;
    // The expected total comes from the source model's rate per channel, summed over the same
    // inclusive range, 66 to 4000, that the discriminators leave open below.
    const std::vector<double>& rates = model.channelRates(4096);
    double windowRate = 0.0;
    for (int i = 66; i <= 4000; ++i)
        windowRate += rates[size_t(i)];

    for (const bool polled : {true, false}) {
        sim().reset();
        presetPha(1, 4096, 200, 1, 1);
        ASSERT_EQ(Vexo_Set_LLD(1, 66), 0);
        ASSERT_EQ(Vexo_Set_ULD(1, 4000), 0);
        ASSERT_EQ(Vexo_Pha_Start(1), 0);
        int32_t buf[256];
        // 4000 ticks of 60 ms make 240 s, which leaves room for the dead time on top of the 200
        // live seconds. Both passes move the clock alike, so the block reads are the only
        // difference.
        for (int tick = 0; tick < 4000; ++tick) {
            clock_.advance(60);
            if (polled)
                Vexo_PHA_Read(1, int16_t(1 + tick % 16), buf);
        }
        ASSERT_EQ(status(1).state, 0);
        ASSERT_EQ(status(1).live, 200);
        const double expected = windowRate * 200.0;
        const std::vector<int32_t> m = sim().memory(1);
        // The spread of a random count is the square root of its expected value: an expected 40000
        // would allow 5 * 200 = 1000 either way.
        EXPECT_NEAR(double(sum(m)), expected, 5.0 * std::sqrt(expected)) << (polled ? "polled" : "unread");
        EXPECT_EQ(sum(m, 0, 66), 0);
        EXPECT_EQ(sum(m, 4001), 0);
    }
}

TEST_F(VintrelTest, NoChannelReachesAMillionCountsInAnHour)
{
    // The smallest memory is the hardest case, since the same source is spread over the fewest
    // channels.
    for (const uint16_t channels : {256, 512, 1024, 2048, 4096, 8192}) {
        sim().reset();
        presetPha(1, channels, 3600, 1, 0);
        ASSERT_EQ(Vexo_Pha_Start(1), 0);
        advanceSeconds(3700, 100000);
        const std::vector<int32_t> m = sim().memory(1);
        EXPECT_LT(*std::max_element(m.begin(), m.end()), 1000000) << channels;
    }
}

TEST_F(VintrelTest, UnitStopsAtItsPreset)
{
    struct Case {
        int32_t preset;
        int16_t factor;
        int16_t stopMode;
        int32_t seconds; // preset x factor
    };
    // The rows pair a preset with a factor, as in 30 x 10 = 300 s, and use stop mode 0 for real
    // time and 1 for live time.
    for (const Case c : {Case{100, 1, 0, 100}, Case{30, 10, 1, 300}, Case{2, 100, 0, 200}, Case{1, 255, 1, 255}}) {
        sim().reset();
        presetPha(1, 4096, c.preset, c.factor, c.stopMode);
        ASSERT_EQ(Vexo_Pha_Start(1), 0);
        const bool live = c.stopMode == 1;
        // Poll once a second as the station does until the unit stops.
        Status s = status(1);
        int polls = 0;
        // The limit of 1000 polls ends the loop if a unit never stops. The longest row needs
        // little more than 300.
        while (s.state != 0 && polls < 1000) {
            advanceSeconds(1);
            s = status(1);
            ++polls;
        }
        SCOPED_TRACE(testing::Message() << c.preset << " x " << c.factor << (live ? " live" : " real"));
        EXPECT_EQ(live ? s.live : s.real, c.seconds);
        if (live)
            EXPECT_GT(s.real, c.seconds);
        else
            EXPECT_LT(s.live, c.seconds);
        // A live preset takes longer in real time, so the bound allows a tenth more and two polls:
        // 300 live seconds must end within 332 polls.
        EXPECT_LE(polls, c.seconds * 1.1 + 2);
        EXPECT_FALSE(sim().isAcquiring(1));

        // Stopped is stopped: later time adds nothing.
        const std::vector<int32_t> atStop = sim().memory(1);
        advanceSeconds(500, 100000);
        EXPECT_EQ(status(1).real, s.real);
        EXPECT_EQ(sim().memory(1), atStop);
    }
}

TEST_F(VintrelTest, PresetIsReachedExactlyWhenNobodyAsksInBetween)
{
    presetPha(1, 4096, 100, 1, 1);
    ASSERT_EQ(Vexo_Pha_Start(1), 0);
    // The step is as long as the whole 5000 s, so the clock moves in one jump. The unit has to
    // work out when the preset was reached inside that jump, or both times would run far past it.
    advanceSeconds(5000, 5000000);
    const Status s = status(1);
    EXPECT_EQ(s.state, 0);
    EXPECT_EQ(s.live, 100);
    EXPECT_GE(s.real, 101);
    EXPECT_LE(s.real, 110);
}

TEST_F(VintrelTest, ClearModesKeepOrClearMemoryAndTimesAtTheNextStart)
{
    struct Case {
        int16_t memMode, timeMode;
        bool memoryKept, timesKept;
    };
    for (const Case c : {Case{0, 0, false, false}, Case{1, 0, true, false}, Case{0, 1, false, true},
                         Case{1, 1, true, true}}) {
        SCOPED_TRACE(testing::Message() << "memory mode " << c.memMode << ", time mode " << c.timeMode);
        sim().reset();
        presetPha(1, 4096, 0, 1, 0);
        ASSERT_EQ(Vexo_Pha_Start(1), 0);
        advanceSeconds(100, 100000);
        ASSERT_EQ(Vexo_Pha_Stop(1), 0);
        const std::vector<int32_t> first = sim().memory(1);
        const int64_t firstCounts = sum(first);
        ASSERT_GT(firstCounts, 10000);

        // The modes are set while the unit is stopped and act at the next start, so the first
        // readings after that start already show what was kept.
        ASSERT_EQ(Vexo_Mem_Clr_Mode(1, c.memMode), 0);
        ASSERT_EQ(Vexo_RtLt_Clr_Mode(1, c.timeMode), 0);
        ASSERT_EQ(Vexo_Pha_Start(1), 0);
        EXPECT_EQ(status(1).real, c.timesKept ? 100 : 0);
        EXPECT_EQ(sum(sim().memory(1)), c.memoryKept ? firstCounts : 0);
        advanceSeconds(10, 100000);
        const std::vector<int32_t> second = sim().memory(1);
        EXPECT_EQ(status(1).real, c.timesKept ? 110 : 10);
        if (c.memoryKept) {
            // Comparing channel by channel is stricter than comparing totals: a kept memory may
            // only grow, and a loss in one channel cannot hide behind gains in others.
            for (size_t i = 0; i < second.size(); ++i)
                ASSERT_GE(second[i], first[i]) << "channel " << i;
        } else {
            // The second run lasts 10 s against 100 s, so about a tenth of the counts is expected.
            // The limit of a fifth leaves room for scatter but not for kept counts.
            EXPECT_LT(sum(second), firstCounts / 5);
        }
    }
    EXPECT_LT(Vexo_Mem_Clr_Mode(1, 2), 0);
    EXPECT_LT(Vexo_RtLt_Clr_Mode(1, -1), 0);
}

TEST_F(VintrelTest, KeptTimesBeyondThePresetStopAtOnce)
{
    presetPha(1, 4096, 50, 1, 0);
    ASSERT_EQ(Vexo_Pha_Start(1), 0);
    // The clock goes 10 s past the preset, but the unit stops at 50 s, and that is the time kept
    // for the next start.
    advanceSeconds(60, 60000);
    ASSERT_EQ(status(1).state, 0);
    ASSERT_EQ(Vexo_RtLt_Clr_Mode(1, 1), 0);
    // The start is accepted although the kept time already meets the preset. The extra second must
    // then add nothing to the 50 s.
    EXPECT_EQ(Vexo_Pha_Start(1), 0);
    advanceSeconds(1);
    EXPECT_EQ(status(1).state, 0);
    EXPECT_EQ(status(1).real, 50);
}

TEST_F(VintrelTest, MemoryClearEmptiesTheMemoryAndCountingGoesOn)
{
    presetPha(1, 4096, 0, 1, 0);
    ASSERT_EQ(Vexo_Pha_Start(1), 0);
    advanceSeconds(100, 100000);
    ASSERT_EQ(Vexo_Mem_Clr(1), 0);
    // The clock has not moved since the clear, so a running unit must still read exactly zero
    // here.
    EXPECT_EQ(sum(readAll(1, 16)), 0);
    EXPECT_EQ(status(1).state, 1);
    EXPECT_EQ(status(1).real, 100) << "the memory clear leaves the times";
    advanceSeconds(1);
    const int64_t afterOneSecond = sum(sim().memory(1));
    // The upper bound rules out counts left from the 100 s before the clear, and the lower one
    // shows that the unit went on counting.
    EXPECT_GT(afterOneSecond, 1000);
    EXPECT_LT(afterOneSecond, 6000);
}

TEST_F(VintrelTest, DiscriminatorsBoundWhatIsCountedOnTheFullScale)
{
    struct Case {
        uint16_t channels;
        int16_t lld, uld;
        int first, last; // counted channels
    };
    // Discriminators are set on a scale of 4096 whatever the memory size. At 1024 channels each
    // channel spans 4 steps, so LLD 400 gives channel 100. Channel 500 would span 2000 to 2003 and
    // is not wholly below ULD 2000, so 499 is the last one counted.
    for (const Case c : {Case{4096, 400, 2000, 400, 2000}, Case{1024, 400, 2000, 100, 499},
                         Case{2048, 0, 4095, 0, 2047}, Case{4096, 1, 4094, 1, 4094}}) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, LLD " << c.lld << ", ULD " << c.uld);
        sim().reset();
        presetPha(1, c.channels, 0, 1, 0);
        ASSERT_EQ(Vexo_Set_LLD(1, c.lld), 0);
        ASSERT_EQ(Vexo_Set_ULD(1, c.uld), 0);
        EXPECT_EQ(sim().lld(1), c.lld);
        EXPECT_EQ(sim().uld(1), c.uld);
        ASSERT_EQ(Vexo_Pha_Start(1), 0);
        // The run is this long so that even the sparse channels at the edges of the window are
        // expected to hold counts.
        advanceSeconds(3000, 1000000);
        const std::vector<int32_t> m = sim().memory(1);
        EXPECT_EQ(sum(m, 0, size_t(c.first)), 0);
        EXPECT_EQ(sum(m, size_t(c.last) + 1), 0);
        EXPECT_GT(m[size_t(c.first)], 0);
        EXPECT_GT(m[size_t(c.last)], 0);
    }
    EXPECT_LT(Vexo_Set_LLD(1, 4096), 0);
    EXPECT_LT(Vexo_Set_ULD(1, -1), 0);
    // The 1 is the LLD of the last row above, so this check depends on the order of the cases.
    EXPECT_EQ(sim().lld(1), 1) << "a refused value leaves the setting";
}

TEST_F(VintrelTest, ChangingTheDiscriminatorsDuringARunKeepsWhatWasCounted)
{
    presetPha(1, 4096, 0, 1, 0);
    ASSERT_EQ(Vexo_Pha_Start(1), 0);
    advanceSeconds(100, 100000);
    const std::vector<int32_t> before = sim().memory(1);
    ASSERT_EQ(Vexo_Set_ULD(1, 1000), 0);
    advanceSeconds(100, 100000);
    const std::vector<int32_t> after = sim().memory(1);
    // The ULD channel itself still counts, so the part that must stay unchanged begins at 1001.
    // Equality also shows that the new limit does not erase earlier counts there.
    EXPECT_EQ(sum(after, 1001), sum(before, 1001)) << "nothing more above the new ULD";
    EXPECT_GT(sum(after, 0, 1001), sum(before, 0, 1001));
}

TEST_F(VintrelTest, ZeroAndThresholdAreStoredAndZeroGainChangesNothing)
{
    presetPha(1, 4096, 0, 1, 0);
    ASSERT_EQ(Vexo_Set_ZERO(1, 267), 0);
    ASSERT_EQ(Vexo_Set_THRESH(1, 1000), 0);
    EXPECT_EQ(sim().zero(1), 267);
    EXPECT_EQ(sim().thresh(1), 1000);

    ASSERT_EQ(Vexo_Pha_Start(1), 0);
    advanceSeconds(30);
    std::vector<int32_t> spectrum(8192);
    // The pattern differs from channel to channel, so a shift or a rescaling of the spectrum would
    // show up in the comparison with the copy.
    for (size_t i = 0; i < spectrum.size(); ++i)
        spectrum[i] = int32_t(i * 7 % 1000);
    const std::vector<int32_t> copy = spectrum;
    EXPECT_GE(Vexo_Zero_Gain(1, spectrum.data()), 0);
    EXPECT_EQ(spectrum, copy);
}

TEST_F(VintrelTest, PresetsOutsideTheUnitsRangeAreRefused)
{
    ASSERT_EQ(openUnit(1), 0);
    // Each refused call has one bad argument: no channels, one channel too many, a negative
    // preset, a factor of 0 and an unknown stop mode.
    EXPECT_LT(Vexo_Pha_Pset(1, 0, 100, 1, 1, 1), 0);
    EXPECT_LT(Vexo_Pha_Pset(1, 8193, 100, 1, 1, 1), 0);
    EXPECT_LT(Vexo_Pha_Pset(1, 4096, -1, 1, 1, 1), 0);
    EXPECT_LT(Vexo_Pha_Pset(1, 4096, 100, 0, 1, 1), 0);
    EXPECT_LT(Vexo_Pha_Pset(1, 4096, 100, 1, 2, 1), 0);
    EXPECT_EQ(Vexo_Pha_Pset(1, 8192, 100, 6, 1, 1), 0) << "the largest memory and an odd factor";
    EXPECT_EQ(sim().memorySize(1), 8192);
    EXPECT_EQ(Vexo_Meas_Mode(1, 2), 0);
    EXPECT_LT(Vexo_Meas_Mode(1, 3), 0);
}

TEST_F(VintrelTest, SameSeedAndClockGiveTheSameSpectrum)
{
    // The clock is not set back between runs, so each one starts 200 * 60 ms = 12 s later than the
    // one before. Equal spectra therefore require counts that depend on the seed and the elapsed
    // time, not on the absolute time. The read pattern is also the same in each run.
    const auto run = [&](uint64_t seed) {
        sim().reset();
        sim().setSeed(seed);
        presetPha(1, 4096, 0, 1, 0);
        EXPECT_EQ(Vexo_Pha_Start(1), 0);
        for (int tick = 0; tick < 200; ++tick) {
            clock_.advance(60);
            int32_t buf[256];
            Vexo_PHA_Read(1, int16_t(1 + tick % 16), buf);
        }
        return sim().memory(1);
    };
    const std::vector<int32_t> a = run(11), b = run(11), c = run(12);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}
