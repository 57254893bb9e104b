// MEM arithmetic against a 64-bit reference wrapped to 32 bits, over every
// operation, both operand signs, overflow and zero.
#include "analysis/mem_arithmetic.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <vector>

namespace {

using kespa::MemOp;

// The reference: the exact result reduced modulo 2^32 into the signed range.
int32_t reference(MemOp op, int64_t a, int64_t b)
{
    // 64 bits hold every exact result here: the largest, INT_MIN times INT_MIN, is 2^62.
    int64_t exact = 0;
    switch (op) {
    case MemOp::Add: exact = a + b; break;
    case MemOp::Subtract: exact = a - b; break;
    case MemOp::Multiply: exact = a * b; break;
    case MemOp::Divide:
        // A zero divisor is defined to give 0, which also keeps the reference itself from dividing
        // by zero.
        if (b == 0)
            return 0;
        exact = a / b; // truncates toward zero
        break;
    }
    // INT_MAX + 1 gives the low word 0x80000000, and taking 2^32 off it yields INT_MIN. INT_MIN /
    // -1 is also 2^31 and wraps to the same value.
    uint64_t low = uint64_t(exact) & 0xFFFFFFFFu;
    return low >= 0x80000000u ? int32_t(int64_t(low) - (int64_t(1) << 32)) : int32_t(low);
}

// Both ends of the range and their neighbours force overflow in sums and differences; 65536
// squared is 2^32 and wraps to exactly 0.
const std::vector<int32_t> kValues = {0, 1, -1, 7, -7, 1000, -1000, 123456789, -123456789, INT_MAX, INT_MIN,
                                      INT_MAX - 1, INT_MIN + 1, 65536, -65536};

TEST(MemArithmetic, EveryOperationMatchesTheWrappedReference)
{
    for (MemOp op : {MemOp::Add, MemOp::Subtract, MemOp::Multiply, MemOp::Divide})
        for (int32_t a : kValues)
            for (int32_t b : kValues)
                EXPECT_EQ(kespa::WrappedOp(op, a, b), reference(op, a, b))
                    << "op " << int(op) << " a " << a << " b " << b;
}

// Only division restricts the constant: below 1 the call returns false and leaves the spectrum
// alone. The other operations take zero and negative constants.
TEST(MemArithmetic, ConstantOverEveryChannel)
{
    struct Case {
        MemOp op;
        int32_t k;
        bool runs;
    };
    const Case cases[] = {
        {MemOp::Add, 5, true},         {MemOp::Add, -5, true},     {MemOp::Subtract, 99999999, true},
        {MemOp::Subtract, -9999999, true}, {MemOp::Multiply, -3, true}, {MemOp::Multiply, 99999999, true},
        {MemOp::Multiply, 0, true},    {MemOp::Divide, 3, true},   {MemOp::Divide, 1, true},
        {MemOp::Divide, 0, false},     {MemOp::Divide, -2, false},
    };
    for (const Case& c : cases) {
        // The operation works in place, so each case starts from a fresh copy and keeps the old
        // values for the reference.
        std::vector<int32_t> a(kValues.begin(), kValues.end());
        const std::vector<int32_t> before = a;
        EXPECT_EQ(kespa::MemOpConstant(a, c.op, c.k), c.runs) << int(c.op) << " " << c.k;
        for (std::size_t i = 0; i < a.size(); ++i)
            EXPECT_EQ(a[i], c.runs ? reference(c.op, before[i], c.k) : before[i]) << int(c.op) << " " << c.k;
    }
}

// The product b * k is cut to 32 bits before the operation uses it. For b = 100000 and k = 70000
// the exact 7000000000 wraps to -1589934592, so -2000000000 divided by it gives 1, where the exact
// product would give 0.
TEST(MemArithmetic, SpectrumTimesConstantWrapsTheProductFirst)
{
    const std::vector<int32_t> b = {3, -3, 0, INT_MAX, INT_MIN, -1, 100000, 1};
    for (MemOp op : {MemOp::Add, MemOp::Subtract, MemOp::Multiply, MemOp::Divide})
        for (int32_t k : {1, 2, -1, 70000}) {
            const std::vector<int32_t> before = {10, 10, 10, 10, 10, INT_MIN, -2000000000, INT_MAX};
            std::vector<int32_t> a = before;
            // The same limit as for a plain constant: k = -1 is refused for division but runs for
            // the other three operations.
            const bool runs = !(op == MemOp::Divide && k < 1);
            ASSERT_EQ(kespa::MemOpSpectrum(a, b, op, k), runs);
            if (!runs) {
                EXPECT_EQ(a, before);
                continue;
            }
            for (std::size_t i = 0; i < a.size(); ++i) {
                const int32_t bk = reference(MemOp::Multiply, b[i], k);
                int32_t want = reference(op, before[i], bk);
                if (op == MemOp::Divide && before[i] == INT_MIN && bk == -1)
                    want = INT_MIN; // the one quotient that would trap
                EXPECT_EQ(a[i], want) << "op " << int(op) << " k " << k << " i " << i;
            }
        }
}

// The products with k = 1 are 0, 5 and -1. They give 0 by the zero rule, -10, and INT_MIN, because
// 2^31 does not fit and wraps.
TEST(MemArithmetic, DivisionByAZeroProductGivesZeroAndConstantBelowOneLeavesMemAlone)
{
    std::vector<int32_t> a = {50, -50, INT_MIN};
    const std::vector<int32_t> b = {0, 5, -1};
    ASSERT_TRUE(kespa::MemOpSpectrum(a, b, MemOp::Divide, 1));
    EXPECT_EQ(a, (std::vector<int32_t>{0, -10, INT_MIN}));

    std::vector<int32_t> c = {50, -50, 7};
    EXPECT_FALSE(kespa::MemOpSpectrum(c, b, MemOp::Divide, 0));
    EXPECT_EQ(c, (std::vector<int32_t>{50, -50, 7}));
}

} // namespace
