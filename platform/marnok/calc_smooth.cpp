// Smoothing: binomial 3 points, Savitzky-Golay quadratic 5, 7 and 9 points.

#include "platform/marnok/marnok.h"

#include <climits>
#include <cstdint>
#include <vector>

namespace {

// Weights for 2 x half + 1 neighbouring channels, with norm their sum, so a constant spectrum
// stays as it is. kernelFor picks one, CalcSmooth slides it over a copy of the counts, and
// roundedQuotient brings each sum back to 32 bits.
struct Kernel {
    int half;
    int64_t weights[9];
    int64_t norm;
};

const Kernel* kernelFor(int32_t points)
{
    static const Kernel k3{1, {1, 2, 1}, 4};
    static const Kernel k5{2, {-3, 12, 17, 12, -3}, 35};
    static const Kernel k7{3, {-2, 3, 6, 7, 6, 3, -2}, 21};
    static const Kernel k9{4, {-21, 14, 39, 54, 59, 54, 39, 14, -21}, 231};
    switch (points) {
    case 3: return &k3;
    case 5: return &k5;
    case 7: return &k7;
    case 9: return &k9;
    default: return nullptr;
    }
}

// sum / norm rounded to the nearest integer, halves away from zero, held in 32 bits.
int32_t roundedQuotient(int64_t sum, int64_t norm)
{
    // Division truncates toward zero, so negative sums are mirrored first: -6 / 4 gives -((12 + 4)
    // / 8) = -2.
    const int64_t q = sum >= 0 ? (2 * sum + norm) / (2 * norm) : -((-2 * sum + norm) / (2 * norm));
    if (q > INT32_MAX)
        return INT32_MAX;
    if (q < INT32_MIN)
        return INT32_MIN;
    return int32_t(q);
}

} // namespace

int32_t CalcSmooth(int32_t* spectrum, int32_t points, int32_t count)
{
    const Kernel* k = kernelFor(points);
    if (!k || !spectrum || count < 1 || count > 8192)
        return -1;
    // Smoothing from the array itself would mix in left neighbours already replaced.
    const std::vector<int32_t> in(spectrum, spectrum + count);
    // With count at most 2 x half the loop does not run, and the call still returns 0.
    for (int32_t i = k->half; i < count - k->half; ++i) {
        int64_t sum = 0;
        for (int j = -k->half; j <= k->half; ++j)
            sum += k->weights[j + k->half] * int64_t(in[std::size_t(i + j)]);
        spectrum[i] = roundedQuotient(sum, k->norm);
    }
    return 0;
}
