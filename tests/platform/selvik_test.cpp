// The digital I/O library and its simulated boards: opening, inputs set by
// the test, outputs with and without a reset time on the station clock,
// faults per board and function, and the log of calls.
#include "platform/seams/clock.h"
#include "platform/selvik/driver.h"
#include "platform/selvik/selvik.h"
#include "platform/selvik/sim/sim_control.h"

#include <gtest/gtest.h>
#include <cstdlib>

using selvik::BoardException;
using selvik::sim::FaultKind;

namespace {

// Exercises the Vexo_DIO calls against a simulated set of boards and checks them through the
// simulator's own controls. A test opens a board, sets input bits or faults or moves the clock,
// then compares call results, output bits and the call log. The simulator is shared by the tests
// and outlives each one, so the fixture resets it before and after. Time advances only when a test
// moves the manual clock, which lets timed output resets be checked to the millisecond. The preset
// tests cover the text that gives the inputs their starting bits.
class SelvikTest : public ::testing::Test {
protected:
    // The body runs after both members are built, so this reset already happens under the manual
    // clock.
    SelvikTest() : scoped_(&clock_) { sim().reset(); }
    ~SelvikTest() override { sim().reset(); }
    static selvik::sim::Simulator& sim() { return selvik::sim::simulator(); }

    // Folds the call's result and the bits read into one number: a negative result is returned as
    // it is, otherwise the bits. The start value -7 shows up if a call succeeds without writing.
    // Bits with the top one set are negative too, so the sign alone does not mean failure.
    static int32_t input(int32_t board)
    {
        int32_t v = -7;
        const int32_t r = Vexo_DIO_Input(board, &v);
        return r < 0 ? r : v;
    }

    mca::ManualClock clock_;
    // Must stay declared after clock_: members are destroyed in reverse order, so the scope ends
    // while the clock it points to still exists.
    mca::ScopedClock scoped_;
};

TEST_F(SelvikTest, BoardsAnswerOnlyOnceOpenAndOnlyWhenPresent)
{
    sim().setBoardPresent(4, false);
    struct Case {
        int32_t board;
        int32_t openResult;
    };
    // 1 and 16 are the ends of the board range, 0, 17 and -1 lie outside it, and 4 is in range but
    // was made absent above.
    for (const Case c : {Case{1, 0}, Case{16, 0}, Case{0, -1}, Case{17, -1}, Case{-1, -1}, Case{4, -1}}) {
        SCOPED_TRACE(c.board);
        int32_t v = 0;
        EXPECT_EQ(Vexo_DIO_Input(c.board, &v), -1) << "before open";
        EXPECT_EQ(Vexo_DIO_Output(c.board, 1, 0), -1) << "before open";
        EXPECT_EQ(Vexo_DIO_Reset_Output(c.board, 1), -1) << "before open";
        EXPECT_EQ(Vexo_DIO_Open(c.board), c.openResult);
        EXPECT_EQ(Vexo_DIO_Open(c.board), c.openResult) << "opening again";
        EXPECT_EQ(sim().isOpen(c.board), c.openResult == 0);
        const int32_t expected = c.openResult == 0 ? 0 : -1;
        EXPECT_EQ(Vexo_DIO_Input(c.board, &v), expected);
        EXPECT_EQ(Vexo_DIO_Output(c.board, 1, 0), expected);
        EXPECT_EQ(Vexo_DIO_Reset_Output(c.board, 1), expected);
    }
    // A board that vanishes after opening stops answering.
    sim().setBoardPresent(1, false);
    EXPECT_EQ(input(1), -1);
    EXPECT_EQ(Vexo_DIO_Input(1, nullptr), -1);
}

TEST_F(SelvikTest, InputsShowWhatTheTestSetsOnEachBoardApart)
{
    ASSERT_EQ(Vexo_DIO_Open(1), 0);
    ASSERT_EQ(Vexo_DIO_Open(2), 0);
    EXPECT_EQ(input(1), 0);
    sim().setInputBits(1, 0x0F);
    // Sets the highest and lowest bits; the cast keeps the 32-bit pattern in a signed value.
    sim().setInputBits(2, int32_t(0x80000001u));
    EXPECT_EQ(input(1), 0x0F);
    EXPECT_EQ(input(2), int32_t(0x80000001u));
    // Outputs do not loop back into the inputs.
    ASSERT_EQ(Vexo_DIO_Output(1, 0xF0, 0), 0);
    EXPECT_EQ(input(1), 0x0F);
    EXPECT_EQ(sim().outputBits(2), 0);
}

TEST_F(SelvikTest, OutputsSetBitsAndTimedOnesResetOnTheStationClock)
{
    ASSERT_EQ(Vexo_DIO_Open(3), 0);
    ASSERT_EQ(Vexo_DIO_Output(3, 0x3, 500), 0);
    ASSERT_EQ(Vexo_DIO_Output(3, 0x10, 0), 0);
    EXPECT_EQ(sim().outputBits(3), 0x13);
    // One millisecond short of the 500 ms, so 0x3 and 0x10 are still both set.
    clock_.advance(499);
    EXPECT_EQ(sim().outputBits(3), 0x13);
    clock_.advance(1);
    EXPECT_EQ(sim().outputBits(3), 0x10) << "the timed bits reset after 500 ms, the others stay";

    // Setting a bit again restarts its time; a time of 0 makes it stay.
    ASSERT_EQ(Vexo_DIO_Output(3, 0x1, 300), 0);
    // The first setting of 0x1 was due at 300 ms. Setting it again at 200 ms moves that to 500,
    // while 0x2 is due at 300. At 350 ms only 0x2 has gone, leaving 0x10 and 0x1.
    clock_.advance(200);
    ASSERT_EQ(Vexo_DIO_Output(3, 0x1, 300), 0);
    ASSERT_EQ(Vexo_DIO_Output(3, 0x2, 100), 0);
    clock_.advance(150);
    EXPECT_EQ(sim().outputBits(3), 0x11);
    ASSERT_EQ(Vexo_DIO_Output(3, 0x1, 0), 0);
    clock_.advance(1000);
    EXPECT_EQ(sim().outputBits(3), 0x11);

    // A reset clears bits at once and cancels their timed reset.
    ASSERT_EQ(Vexo_DIO_Output(3, 0x6, 400), 0);
    // Clears 0x10 and 0x1 but not 0x6, whose timed reset stays pending.
    ASSERT_EQ(Vexo_DIO_Reset_Output(3, 0x11), 0);
    EXPECT_EQ(sim().outputBits(3), 0x6);
    ASSERT_EQ(Vexo_DIO_Reset_Output(3, 0x4), 0);
    // Sets 0x4 again without a time. If its old reset were still pending, the advance by 400 ms
    // would clear it along with 0x2 and leave 0.
    ASSERT_EQ(Vexo_DIO_Output(3, 0x4, 0), 0);
    clock_.advance(400);
    EXPECT_EQ(sim().outputBits(3), 0x4);

    // A negative time is refused and changes nothing.
    EXPECT_EQ(Vexo_DIO_Output(3, 0x100, -1), -1);
    EXPECT_EQ(sim().outputBits(3), 0x4);
    // The top bit works like the others.
    ASSERT_EQ(Vexo_DIO_Output(3, int32_t(0x80000000u), 10), 0);
    EXPECT_EQ(sim().outputBits(3), int32_t(0x80000004u));
    clock_.advance(10);
    EXPECT_EQ(sim().outputBits(3), 0x4);
}

TEST_F(SelvikTest, FaultsPerBoardAndFunctionOnceOrUntilCleared)
{
    const char* const functions[] = {"Vexo_DIO_Open", "Vexo_DIO_Input", "Vexo_DIO_Output", "Vexo_DIO_Reset_Output"};
    // Calls a function by its name with valid arguments, so one loop can cover all four. A name
    // that matches none of the first three ends up at Vexo_DIO_Reset_Output.
    auto call = [](const std::string& f, int32_t board) -> int32_t {
        int32_t v = 0;
        if (f == "Vexo_DIO_Open")
            return Vexo_DIO_Open(board);
        if (f == "Vexo_DIO_Input")
            return Vexo_DIO_Input(board, &v);
        if (f == "Vexo_DIO_Output")
            return Vexo_DIO_Output(board, 0x1, 0);
        return Vexo_DIO_Reset_Output(board, 0x1);
    };
    for (const char* f : functions) {
        for (const FaultKind kind : {FaultKind::NegativeResult, FaultKind::Exception}) {
            for (const bool once : {true, false}) {
                SCOPED_TRACE(testing::Message() << f << " kind " << int(kind) << (once ? " once" : " until cleared"));
                // Each combination needs an empty log and no faults, because the log is read by
                // index below.
                sim().reset();
                ASSERT_EQ(Vexo_DIO_Open(1), 0);
                ASSERT_EQ(Vexo_DIO_Open(2), 0);
                // Injected after both opens; otherwise the fault on Vexo_DIO_Open would already
                // hit the opening of board 1.
                sim().injectFault(1, f, kind, once);
                for (int attempt = 0; attempt < 3; ++attempt) {
                    // A one-time fault hits attempt 0 only, a lasting one hits all three.
                    const bool faulted = attempt == 0 || !once;
                    if (faulted && kind == FaultKind::Exception) {
                        EXPECT_THROW(call(f, 1), BoardException) << attempt;
                    } else {
                        EXPECT_EQ(call(f, 1), faulted ? -1 : 0) << attempt;
                    }
                }
                EXPECT_EQ(call(f, 2), 0) << "another board";
                sim().clearFaults();
                EXPECT_EQ(call(f, 1), 0) << "after clearing";
                const auto& log = sim().calls();
                ASSERT_GE(log.size(), 3u);
                // Entries 0 and 1 are the two opens, so entry 2 is the first faulted call. Calls
                // that throw are logged as well.
                EXPECT_EQ(log[2].function, f);
                EXPECT_EQ(log[2].threw, kind == FaultKind::Exception);
            }
        }
    }
}

TEST_F(SelvikTest, FaultedCallsChangeNothingAndEveryBoardFaultsReachAll)
{
    ASSERT_EQ(Vexo_DIO_Open(1), 0);
    ASSERT_EQ(Vexo_DIO_Output(1, 0x1, 0), 0);
    sim().injectFault(selvik::sim::kEveryBoard, "*", FaultKind::NegativeResult, false);
    EXPECT_EQ(Vexo_DIO_Output(1, 0x2, 0), -1);
    EXPECT_EQ(Vexo_DIO_Reset_Output(1, 0x1), -1);
    EXPECT_EQ(Vexo_DIO_Open(5), -1);
    EXPECT_FALSE(sim().isOpen(5));
    // Neither the refused output of 0x2 nor the refused reset of 0x1 had an effect.
    EXPECT_EQ(sim().outputBits(1), 0x1);
}

TEST_F(SelvikTest, CallLogHoldsArgumentsResultsAndTimes)
{
    sim().setInputBits(2, 0x5A);
    clock_.advance(40);
    Vexo_DIO_Open(2);
    clock_.advance(128);
    int32_t v = 0;
    Vexo_DIO_Input(2, &v);
    Vexo_DIO_Output(2, 0x3, 500);
    Vexo_DIO_Reset_Output(2, 0x1);
    Vexo_DIO_Input(9, &v);
    const auto& log = sim().calls();
    // The read on board 9, which was never opened, is logged too.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].function, "Vexo_DIO_Open");
    EXPECT_EQ(log[0].timeMs, 40);
    // For an input call the log holds the bits that were read.
    EXPECT_EQ(log[1].args, (std::vector<int64_t>{0x5A}));
    EXPECT_EQ(log[1].timeMs, 168);
    EXPECT_EQ(log[2].args, (std::vector<int64_t>{0x3, 500}));
    EXPECT_EQ(log[3].args, (std::vector<int64_t>{0x1}));
    EXPECT_EQ(log[4].result, -1);
    // The names are for board 2 alone, so the call on board 9 is left out; the count on the next
    // line spans boards and includes it.
    EXPECT_EQ(sim().callNames(2).size(), 4u);
    EXPECT_EQ(sim().callCount("Vexo_DIO_Input"), 2);
    sim().clearCalls();
    EXPECT_TRUE(sim().calls().empty());
}

TEST(SelvikPresets, EnvironmentTextGivesInputPresets)
{
    using P = std::vector<std::pair<int32_t, int32_t>>;
    struct Case {
        const char* text;
        P presets;
    };
    // A value without a board number is filed under board 0. Parts that cannot be used are
    // skipped: no hex number, a board outside 1 to 16, a missing board or value, or more than
    // eight digits.
    const Case cases[] = {
        {nullptr, {}},
        {"", {}},
        {"0F", {{0, 0x0F}}},
        {"ffffffff", {{0, -1}}},
        {"1:0F, 3:80", {{1, 0x0F}, {3, 0x80}}},
        {"0F,2:1", {{0, 0x0F}, {2, 0x1}}},
        {"xyz,17:1,0:3,1:,:4,123456789", {}},
        {"16:a", {{16, 0xA}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(unset)");
        EXPECT_EQ(selvik::sim::Simulator::inputPresets(c.text), c.presets);
    }
}

TEST_F(SelvikTest, EnvironmentPresetsTheInputsAtReset)
{
    ::setenv("SELVIK_SIM_INPUT", "0F,2:3", 1);
    // The variable is read during the reset, so it can be removed straight afterwards and the
    // presets still hold until the next reset.
    sim().reset();
    ::unsetenv("SELVIK_SIM_INPUT");
    EXPECT_EQ(sim().inputBits(1), 0x0F);
    // The board's own preset replaces the general one; combining 0x0F with 0x3 would give 0x0F.
    EXPECT_EQ(sim().inputBits(2), 0x3);
    EXPECT_EQ(sim().inputBits(16), 0x0F);
    sim().reset();
    EXPECT_EQ(sim().inputBits(1), 0);
}

} // namespace
