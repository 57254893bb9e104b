#pragma once
// The factor the device library expects for a PHA time unit, the seconds one
// count of the preset stands for: time unit 0, 1, 2, 3 give 1, 10, 100, 255.
// A time unit outside 0..3 gives `outside` (1 unless the caller says).

#include <cstdint>

namespace mca {

constexpr int16_t PhaTimeFactor(int16_t timeUnit, int16_t outside = 1)
{
    constexpr int16_t kFactor[4] = {1, 10, 100, 255};
    return timeUnit >= 0 && timeUnit <= 3 ? kFactor[timeUnit] : outside;
}

static_assert(PhaTimeFactor(3) == 255 && PhaTimeFactor(4) == 1 && PhaTimeFactor(-1, 7) == 7);

} // namespace mca
