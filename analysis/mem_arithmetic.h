#pragma once
// MEM arithmetic of the calculation module: the memory spectrum A combined
// with a constant k, or with a second spectrum B times k, channel by channel.
//
// Results wrap around as 32-bit signed integers do on the instrument's
// processor: every step is computed in 64 bits and the low 32 bits kept (a
// signed overflow in C++ itself would be undefined). Division truncates toward
// zero; a divisor of 0 gives 0, and INT_MIN / -1 (which would trap) gives
// INT_MIN, its wrapped value.

#include <cstdint>
#include <span>

namespace kespa {

// The operations of the combo box, by its index: "＋", "－", "×", "÷".
enum class MemOp { Add = 0, Subtract = 1, Multiply = 2, Divide = 3 };

// The low 32 bits of v as a signed value.
constexpr int32_t Wrap32(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

// a op b in wrapped 32-bit arithmetic, with the division rules above.
int32_t WrappedOp(MemOp op, int32_t a, int32_t b);

// A[i] = A[i] op k over every channel. A division by k below 1 is not made
// (false, A unchanged); every other call returns true.
bool MemOpConstant(std::span<int32_t> a, MemOp op, int32_t k);

// A[i] = A[i] op (B[i] x k) over every channel (B[i] x k wrapped first). A
// division with k below 1 leaves A unchanged (false).
bool MemOpSpectrum(std::span<int32_t> a, std::span<const int32_t> b, MemOp op, int32_t k);

} // namespace kespa
