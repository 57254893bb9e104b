/*
 * Tracks a board's output bits and their reset times without a timer: due resets are applied
 * before each read or change, at the time the caller passes in.
 */
#include "platform/selvik/sim/sim_board.h"

namespace selvik::sim {

void SimBoard::applyDue(int64_t nowMs)
{
    for (int b = 0; b < 32; ++b) {
        // kNever is -1, so without the first test a bit with no reset time would look overdue.
        if (resetAt_[size_t(b)] != kNever && nowMs >= resetAt_[size_t(b)]) {
            output_ &= ~(uint32_t(1) << b);
            resetAt_[size_t(b)] = kNever;
        }
    }
}

int32_t SimBoard::output(int64_t nowMs)
{
    applyDue(nowMs);
    return int32_t(output_);
}

void SimBoard::setOutput(int64_t nowMs, int32_t bits, int32_t timeMs)
{
    applyDue(nowMs);
    const uint32_t mask = uint32_t(bits);
    output_ |= mask;
    for (int b = 0; b < 32; ++b)
        if (mask & (uint32_t(1) << b))
            resetAt_[size_t(b)] = timeMs > 0 ? nowMs + timeMs : kNever;
}

void SimBoard::resetOutput(int64_t nowMs, int32_t bits)
{
    applyDue(nowMs);
    const uint32_t mask = uint32_t(bits);
    output_ &= ~mask;
    for (int b = 0; b < 32; ++b)
        if (mask & (uint32_t(1) << b))
            resetAt_[size_t(b)] = kNever;
}

} // namespace selvik::sim
