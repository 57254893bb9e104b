#include "platform/vintrel/sim/sim_random.h"

#include <cmath>
#include <numbers>

namespace vintrel::sim {

namespace {
// Below this mean the Poisson deviate is drawn exactly by inversion; above it
// the normal approximation is within a fraction of a count of the true
// distribution's shape and much cheaper.
constexpr double kInversionLimit = 12.0;

uint64_t splitmix64(uint64_t& x)
{
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
} // namespace

void SimRandom::reseed(uint64_t seed)
{
    uint64_t x = seed;
    for (auto& s : s_)
        s = splitmix64(x);
    hasSpare_ = false;
    spare_ = 0.0;
}

double SimRandom::gaussian()
{
    if (hasSpare_) {
        hasSpare_ = false;
        return spare_;
    }
    double u1 = uniform();
    while (u1 <= 0.0)
        u1 = uniform();
    const double u2 = uniform();
    const double r = std::sqrt(-2.0 * std::log(u1));
    const double theta = 2.0 * std::numbers::pi * u2;
    spare_ = r * std::sin(theta);
    hasSpare_ = true;
    return r * std::cos(theta);
}

int64_t SimRandom::poisson(double mean)
{
    if (!(mean > 0.0))
        return 0;
    if (mean < kInversionLimit) {
        const double u = uniform();
        double p = std::exp(-mean);
        double cumulative = p;
        int64_t k = 0;
        while (u > cumulative && k < 200) {
            ++k;
            p *= mean / double(k);
            cumulative += p;
        }
        return k;
    }
    const double x = mean + std::sqrt(mean) * gaussian();
    return x <= 0.0 ? 0 : int64_t(std::floor(x + 0.5));
}

} // namespace vintrel::sim
