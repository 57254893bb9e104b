#include "core/sparse_random.h"

#include <algorithm>

namespace kespa::sparse {

namespace {
uint32_t state = 1; // UI thread only, like the rest of the polling
}

int32_t nextRandom()
{
    state = state * 214013u + 2531011u;
    return int32_t((state >> 16) & 0x7fffu);
}

void seedRandom(uint32_t seed) { state = seed; }

int32_t nextStep() { return std::max<int32_t>(2, nextRandom() / 127); }

} // namespace kespa::sparse
