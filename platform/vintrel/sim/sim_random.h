#pragma once
// The counting noise of a simulated unit: a small, fast, seedable generator
// (xoshiro256**) and the Poisson draws built on it. Every unit owns one, so
// a given seed and sequence of calls always give the same spectrum.

#include <cstdint>

namespace vintrel::sim {

class SimRandom {
public:
    explicit SimRandom(uint64_t seed = 1) { reseed(seed); }

    void reseed(uint64_t seed);

    uint64_t next()
    {
        const uint64_t result = rotl(s_[1] * 5, 7) * 9;
        const uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return result;
    }

    // Uniform in [0, 1).
    double uniform() { return double(next() >> 11) * 0x1.0p-53; }

    // Standard normal deviate (Box-Muller, the second value of each pair kept).
    double gaussian();

    // A Poisson deviate of the given mean: exact inversion for small means,
    // the normal approximation (continuity-corrected) for large ones.
    int64_t poisson(double mean);

private:
    static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    uint64_t s_[4] = {};
    double spare_ = 0.0;
    bool hasSpare_ = false;
};

} // namespace vintrel::sim
