/*
 * Maps x to t within -1..1, builds one row per point, solves by least squares and expands the
 * result back into powers of x. An empty optional reports unusable points or coefficients that are
 * not finite.
 */
#include "platform/marnok/least_squares.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <vector>

namespace marnok::detail {

std::optional<std::array<double, 3>> fitQuadratic(const double* x, const double* y, std::size_t n, const double* w)
{
    if (!x || !y || n < 2)
        return std::nullopt;
    double mean = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i]) || (w && !(w[i] > 0 && std::isfinite(w[i]))))
            return std::nullopt;
        mean += x[i];
    }
    mean /= double(n);
    double scale = 0;
    for (std::size_t i = 0; i < n; ++i)
        scale = std::max(scale, std::fabs(x[i] - mean));
    if (!(scale > 0))
        return std::nullopt; // a single distinct abscissa

    std::vector<double> distinct(x, x + n);
    std::sort(distinct.begin(), distinct.end());
    const std::size_t nd = std::size_t(std::unique(distinct.begin(), distinct.end()) - distinct.begin());

    // Two distinct abscissae cannot determine a curvature, so the square column is left out.
    const int terms = nd == 2 ? 2 : 3;
    Eigen::MatrixXd a(Eigen::Index(n), terms);
    Eigen::VectorXd b(static_cast<Eigen::Index>(n));
    for (std::size_t i = 0; i < n; ++i) {
        const double t = (x[i] - mean) / scale;
        // Residuals are squared, so weight 4 needs its row doubled to count four times.
        const double sw = w ? std::sqrt(w[i]) : 1.0;
        const auto r = Eigen::Index(i);
        a(r, 0) = sw;
        a(r, 1) = sw * t;
        if (terms == 3)
            a(r, 2) = sw * t * t;
        b(r) = sw * y[i];
    }
    const Eigen::VectorXd p = a.colPivHouseholderQr().solve(b);
    // y = p0 + p1 t + p2 t^2 with t = (x - m) / s.
    const double p0 = p(0), p1 = p(1), p2 = terms == 3 ? p(2) : 0.0;
    const double s = scale, m = mean;
    // Expands t = (x - m) / s. For points (1,1), (2,4), (3,9), m = 2 and s = 1 give p = 4, 4, 1
    // and c = 1, 4 - 4 = 0, 4 - 8 + 4 = 0.
    const std::array<double, 3> c{p2 / (s * s), p1 / s - 2 * p2 * m / (s * s), p0 - p1 * m / s + p2 * m * m / (s * s)};
    for (double v : c)
        if (!std::isfinite(v))
            return std::nullopt;
    return c;
}

} // namespace marnok::detail
