// The simulated time: the station clock times the speed factor, never going
// back, and the speed taken from VINTREL_SIM_SPEED.
#include "tests/platform/vintrel_fixture.h"

#include <cstdlib>

using namespace vintreltest;

TEST_F(VintrelTest, SpeedFactorMakesAWallSecondASimulatedMinute)
{
    presetPha(1, 4096, 0, 1, 0);
    sim().setSpeed(60);
    EXPECT_EQ(sim().speed(), 60);
    ASSERT_EQ(Vexo_Pha_Start(1), 0);
    clock_.advance(1000);
    EXPECT_EQ(status(1).real, 60);

    // A change of speed keeps the time so far.
    sim().setSpeed(1);
    clock_.advance(1000);
    EXPECT_EQ(status(1).real, 61);
}

TEST_F(VintrelTest, FastTimeStillStopsAtThePreset)
{
    sim().setSpeed(600);
    presetPha(1, 4096, 10, 100, 0);
    ASSERT_EQ(Vexo_Pha_Start(1), 0);
    advanceSeconds(1, 60);
    EXPECT_EQ(status(1).state, 1);
    advanceSeconds(1, 60);
    const Status s = status(1);
    EXPECT_EQ(s.state, 0);
    EXPECT_EQ(s.real, 1000);
}

TEST_F(VintrelTest, SpeedComesFromTheEnvironment)
{
    struct Case {
        const char* value;
        double speed;
    };
    for (const Case c : {Case{"60", 60.0}, Case{"0.5", 0.5}, Case{"abc", 1.0}, Case{"-3", 1.0}, Case{"0", 1.0},
                         Case{"", 1.0}, Case{"60x", 1.0}}) {
        setenv("VINTREL_SIM_SPEED", c.value, 1);
        sim().reset();
        EXPECT_EQ(sim().speed(), c.speed) << '"' << c.value << '"';
    }
    unsetenv("VINTREL_SIM_SPEED");
    sim().reset();
    EXPECT_EQ(sim().speed(), 1.0);
}

TEST_F(VintrelTest, ANewStationClockNeitherTurnsTimeBackNorJumps)
{
    presetPha(1, 4096, 0, 1, 0);
    ASSERT_EQ(Vexo_Pha_Start(1), 0);
    advanceSeconds(50);
    // The units see the time of a clock when they are called: the time seen
    // last carries on with the next clock.
    ASSERT_EQ(status(1).real, 50);
    mca::ManualClock other;
    other.advance(1000000000);
    mca::Clock::install(&other);
    EXPECT_EQ(status(1).real, 50);
    other.advance(5000);
    EXPECT_EQ(status(1).real, 55);
    mca::Clock::install(&clock_);
    // Back on the fixture's clock, whose reading is behind the other one's.
    EXPECT_EQ(status(1).real, 55);
    advanceSeconds(5);
    EXPECT_EQ(status(1).real, 60);
}
