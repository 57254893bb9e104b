/*
 * Applies one arithmetic operation to a spectrum in place, channel by channel, through WrappedOp,
 * which holds the overflow and zero-divisor rules for both loops.
 */
#include "analysis/mem_arithmetic.h"

#include <algorithm>
#include <climits>

namespace kespa {

int32_t WrappedOp(MemOp op, int32_t a, int32_t b)
{
    switch (op) {
    case MemOp::Add: return Wrap32(int64_t(a) + b);
    case MemOp::Subtract: return Wrap32(int64_t(a) - b);
    case MemOp::Multiply: return Wrap32(int64_t(a) * b);
    case MemOp::Divide:
        if (b == 0)
            return 0;
        if (a == INT32_MIN && b == -1)
            return INT32_MIN;
        return a / b;
    }
    return a;
}

bool MemOpConstant(std::span<int32_t> a, MemOp op, int32_t k)
{
    if (op == MemOp::Divide && k < 1)
        return false;
    for (int32_t& v : a)
        v = WrappedOp(op, v, k);
    return true;
}

bool MemOpSpectrum(std::span<int32_t> a, std::span<const int32_t> b, MemOp op, int32_t k)
{
    if (op == MemOp::Divide && k < 1)
        return false;
    // Channels past the shorter span stay unchanged.
    const std::size_t n = std::min(a.size(), b.size());
    // Even with k at least 1 the wrapped product can be 0: 65536 x 65536 has only zeros in its low
    // 32 bits, and a division then gives 0.
    for (std::size_t i = 0; i < n; ++i)
        a[i] = WrappedOp(op, a[i], WrappedOp(MemOp::Multiply, b[i], k));
    return true;
}

} // namespace kespa
