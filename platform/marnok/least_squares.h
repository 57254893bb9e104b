#pragma once
// The library's polynomial fit, shared by CalcKaikiSquare and the energy
// calibration: y = c[0] x^2 + c[1] x + c[2] by least squares in double
// precision. x is centred on its mean and scaled by its largest distance
// from it, the system is solved by Householder QR with column pivoting
// (Eigen), and the result carried back to the coefficients of x. Exactly two
// distinct x give the straight line through them (c[0] = 0); fewer, or a
// value that is not finite, give std::nullopt. With weights, point i counts
// w[i] times (w[i] > 0; its row is scaled by sqrt(w[i])).

#include <array>
#include <cstddef>
#include <optional>

namespace marnok::detail {

std::optional<std::array<double, 3>> fitQuadratic(const double* x, const double* y, std::size_t n,
                                                  const double* w = nullptr);

} // namespace marnok::detail
