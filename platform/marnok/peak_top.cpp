// A fitted peak's position from the channels near its maximum (rules in
// peak_top.h).

#include "platform/marnok/peak_top.h"
#include "platform/marnok/sideband.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>

namespace marnok::detail {

// Estimates the sidebands once around the fitted position, then repeats a weighted parabola fit to
// the logarithm of the net counts, each round centred on the top found by the one before.
// Background, peak width and the other peaks' counts stay fixed meanwhile; only the centre and its
// error change. A refusal in any round discards the earlier rounds too. The caller's window must
// lie within the spectrum, as channels are read unchecked.
std::optional<PeakTop> peakTop(const int32_t* spectrum, int lo, int hi, const std::vector<FitComponent>& peaks,
                               std::size_t index, double positionSigma)
{
    if (!spectrum || index >= peaks.size())
        return std::nullopt;
    const FitComponent& peak = peaks[index];
    const double s = peak.width, fitted = peak.position;
    // Written as a negated comparison so that a NaN width is refused along with zero and negative
    // ones.
    if (!(s > 0) || !std::isfinite(fitted))
        return std::nullopt;
    // The sidebands must lie wholly inside the window.
    if (fitted - kTopSidebandFar * s < lo || fitted + kTopSidebandFar * s > hi)
        return std::nullopt;
    const TakenAway every = TakenAway::all(peaks);
    const Sideband below =
        sideband(spectrum, channelsBetween(fitted - kTopSidebandFar * s, fitted - kTopSidebandNear * s, lo, hi), every);
    const Sideband above =
        sideband(spectrum, channelsBetween(fitted + kTopSidebandNear * s, fitted + kTopSidebandFar * s, lo, hi), every);
    // Middles in ascending order keep both divisors in the background below from being zero.
    if (below.n < 2 || above.n < 2 || !(above.middle > below.middle))
        return std::nullopt;
    // Half the straight line through the sideband means, half the peak's
    // own step through them (the share of the peak's counts above x).
    auto share = [&](double x) { return 0.5 * std::erfc((x - fitted) / (s * std::sqrt(2.0))); };
    const double shareBelow = share(below.middle), shareAbove = share(above.middle);
    // Line and step both pass through the two means, so their mix does too. With means 200 and 100
    // at 3 widths either side, one width below the position gives about 167 and 184, mixed to
    // 175.5.
    auto background = [&](double x) {
        const double line =
            below.mean + (above.mean - below.mean) * (x - below.middle) / (above.middle - below.middle);
        const double step =
            above.mean + (below.mean - above.mean) * (share(x) - shareAbove) / (shareBelow - shareAbove);
        return (1 - kTopStepShare) * line + kTopStepShare * step;
    };
    auto others = [&](int ch) {
        double v = 0;
        for (std::size_t j = 0; j < peaks.size(); ++j)
            if (j != index)
                v += nearCountsAt(peaks[j], ch);
        return v;
    };

    double centre = fitted, sigma = positionSigma;
    for (int round = 0; round < kTopRounds; ++round) {
        Eigen::Matrix3d normal = Eigen::Matrix3d::Zero();
        Eigen::Vector3d rhs = Eigen::Vector3d::Zero();
        int used = 0;
        const int from = std::max(lo, int(std::ceil(centre - kTopWidths * s)));
        const int to = std::min(hi, int(std::floor(centre + kTopWidths * s)));
        for (int ch = from; ch <= to; ++ch) {
            const double n = spectrum[ch];
            const double y = n - background(ch) - others(ch);
            // The logarithm needs positive net counts and the weight divides by the gross counts.
            if (!(y > 0) || !(n > 0))
                continue;
            const double u = (ch - centre) / s, w = y * y / n;
            const Eigen::Vector3d f(1.0, u, u * u);
            normal += w * f * f.transpose();
            rhs += w * std::log(y) * f;
            ++used;
        }
        if (used < kTopMinChannels)
            return std::nullopt;
        const Eigen::LDLT<Eigen::Matrix3d> ldlt(normal);
        if (ldlt.info() != Eigen::Success || !ldlt.isPositive())
            return std::nullopt;
        const Eigen::Vector3d c = ldlt.solve(rhs);
        // A NaN curvature fails here as well, and the divisions by c[2] below rely on it being
        // nonzero.
        if (!(c[2] < 0) || !c.allFinite())
            return std::nullopt;
        // The top u0 = -b / (2c); its variance through the gradient
        // (0, -1 / (2c), b / (2c^2)) and the covariance (the inverse normal
        // matrix: the weights are the inverse variances).
        const Eigen::Matrix3d cov = ldlt.solve(Eigen::Matrix3d::Identity());
        const Eigen::Vector3d grad(0.0, -1.0 / (2 * c[2]), c[1] / (2 * c[2] * c[2]));
        // For example, b = 0.2 and c = -0.5 put the top 0.2 widths above the centre.
        const double u0 = -c[1] / (2 * c[2]);
        centre += s * u0;
        sigma = s * std::sqrt(std::max(grad.dot(cov * grad), 0.0));
        // Measured from the fitted position, not the last centre, so small shifts cannot add up
        // over the rounds.
        if (!std::isfinite(centre) || std::fabs(centre - fitted) > kTopMaxShift * s)
            return std::nullopt;
    }
    return PeakTop{centre, std::max(sigma, positionSigma)};
}

} // namespace marnok::detail
