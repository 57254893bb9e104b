#pragma once
// The pseudo-random source of the polling's sparse display refresh: the C run
// time's classic linear congruential generator (range 0 to 32767, seed 1 at
// start), kept here so its sequence is the same on every platform and tests
// can seed it.

#include <cstdint>

namespace kespa::sparse {

constexpr int32_t kRandMax = 32767;

// The next value, 0 to kRandMax.
int32_t nextRandom();
// Restarts the sequence (1 is the sequence at program start).
void seedRandom(uint32_t seed);
// The channel step of one sparse refresh: nextRandom() / 127, at least 2 (2 to 258).
int32_t nextStep();

} // namespace kespa::sparse
