// Quadratic least squares of up to 20 points (channels against energies).

#include "platform/marnok/least_squares.h"
#include "platform/marnok/marnok.h"

#include <limits>

// Widens the points to double, lets fitQuadratic solve them and narrows the result to float. The
// coefficients become NaN before the points are checked, so a refused count, a null array and a
// failed fit all report alike.
void CalcKaikiSquare(const float* x, const float* y, int32_t n, float* coeffs)
{
    if (!coeffs)
        return;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    coeffs[0] = coeffs[1] = coeffs[2] = nan;
    if (!x || !y || n < 1 || n > 20)
        return;
    double xd[20], yd[20];
    for (int i = 0; i < n; ++i) {
        xd[i] = x[i];
        yd[i] = y[i];
    }
    const auto c = marnok::detail::fitQuadratic(xd, yd, std::size_t(n));
    if (!c)
        return;
    coeffs[0] = float((*c)[0]);
    coeffs[1] = float((*c)[1]);
    coeffs[2] = float((*c)[2]);
}
