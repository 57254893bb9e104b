// Which energy scale the strong lines' backscatter bumps bear out (the rule
// is stated in backscatter_tie_break.h).

#include "platform/marnok/backscatter_tie_break.h"
#include "platform/marnok/compton_edges.h"
#include "platform/marnok/gaussian.h"
#include "platform/marnok/peak_fit.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace marnok::detail {

namespace {

constexpr int kRounds = 12;

struct Template {
    double position, sigma, weight;
};

// The Poisson fit of a sum of fixed shapes, each with a free amplitude,
// over the channels a..b: the deviance, the amplitudes and their errors.
struct LinearFit {
    bool ok = false;
    double deviance = 0;
    Eigen::VectorXd amplitude, sigma;
};

// Columns: 1, t, t^2 (t over the window), one per peak, and, where bumps
// are given, one for their sum (each weighted by its line's share).
LinearFit fitShapes(const int32_t* spectrum, int a, int b, const std::vector<int>& channels,
                    const std::vector<BackgroundStep>& edges, const std::vector<Template>& bumps)
{
    const int n = int(channels.size());
    const int cols = 3 + 2 * int(edges.size()) + (bumps.empty() ? 0 : 1);
    Eigen::MatrixXd J(n, cols);
    Eigen::VectorXd y(n);
    const double centre = 0.5 * (a + b), half = std::max(0.5 * (b - a), 1.0);
    for (int i = 0; i < n; ++i) {
        const double x = channels[std::size_t(i)], t = (x - centre) / half;
        y(i) = std::max(0, spectrum[channels[std::size_t(i)]]);
        J(i, 0) = 1;
        J(i, 1) = t;
        J(i, 2) = t * t;
        for (std::size_t k = 0; k < edges.size(); ++k) {
            J(i, 3 + 2 * int(k)) = FitResult::stepShape(x, edges[k]);
            J(i, 4 + 2 * int(k)) = FitResult::rampShape(x, edges[k]);
        }
        if (!bumps.empty()) {
            double v = 0;
            for (const Template& s : bumps)
                v += s.weight * countsAt({s.position, 1.0, s.sigma}, x); // a unit area
            J(i, cols - 1) = v;
        }
    }
    LinearFit out;
    Eigen::VectorXd m = y.cwiseMax(1.0);
    Eigen::MatrixXd info;
    for (int round = 0; round < kRounds; ++round) {
        const Eigen::VectorXd w = m.cwiseMax(0.5).cwiseInverse();
        info = J.transpose() * w.asDiagonal() * J;
        const Eigen::VectorXd rhs = J.transpose() * w.asDiagonal() * y;
        const Eigen::LDLT<Eigen::MatrixXd> solve(info);
        if (solve.info() != Eigen::Success)
            return out;
        out.amplitude = solve.solve(rhs);
        if (!out.amplitude.allFinite())
            return out;
        m = J * out.amplitude;
    }
    double d = 0;
    for (int i = 0; i < n; ++i) {
        const double mu = std::max(m(i), 1e-3);
        d += 2 * (mu - y(i) + (y(i) > 0 ? y(i) * std::log(y(i) / mu) : 0.0));
    }
    const Eigen::MatrixXd cov = info.inverse();
    out.sigma = cov.diagonal().cwiseMax(0.0).cwiseSqrt();
    out.deviance = d;
    out.ok = std::isfinite(d) && out.sigma.allFinite();
    return out;
}

// The channel of the bump that s places for a peak at channel x, and its
// energy; none where the line lies at or below m / 2 under s.
std::optional<double> bumpEnergy(const LineScale& s, double x)
{
    const double e = s.gain * x + s.offset;
    if (!(s.gain > 0) || !(e > 0.5 * kElectronRestKeV))
        return std::nullopt;
    return e - comptonEdgeKeV(e);
}

} // namespace

bool bumpsBearOut(const int32_t* spectrum, int lo, int hi, const SearchResult& found, const LineScale& first,
                  const LineScale& other)
{
    const LineScale both[2] = {first, other};
    double strongest = 0;
    for (std::size_t i = 0; i < found.peaks.size(); ++i)
        if (strongLine(found, i))
            strongest = std::max(strongest, found.peaks[i].net);
    // The lines, the same under both scales.
    std::vector<std::size_t> lines;
    for (std::size_t i = 0; i < found.peaks.size(); ++i) {
        if (!strongLine(found, i) || found.peaks[i].net < kBumpTieLineShare * strongest)
            continue;
        const bool a = bumpEnergy(first, found.peaks[i].position).has_value();
        const bool b = bumpEnergy(other, found.peaks[i].position).has_value();
        if (a != b)
            return false;
        if (a)
            lines.push_back(i);
    }
    if (lines.empty())
        return false;
    constexpr double widest = kBumpTieSpreads[std::size(kBumpTieSpreads) - 1];
    // Every bump's place and its widest spread, under each scale.
    std::vector<Template> places[2];
    double from = hi, to = lo;
    for (int k = 0; k < 2; ++k)
        for (std::size_t i : lines) {
            const double eb = *bumpEnergy(both[k], found.peaks[i].position);
            const double at = (eb - both[k].offset) / both[k].gain;
            const double detector = found.curve.at(at) / kFwhmPerSigma;
            const double sigma = std::hypot(detector, widest * eb / both[k].gain);
            places[k].push_back({at, sigma, found.peaks[i].net});
            from = std::min(from, at - kBumpTieReach * sigma);
            to = std::max(to, at + kBumpTieReach * sigma);
        }
    if (!(from >= lo && to <= hi))
        return false;
    const int a = int(std::floor(from)), b = int(std::ceil(to));
    // The continuum alone: every found peak's channels are left out.
    std::vector<int> channels;
    for (int ch = a; ch <= b; ++ch)
        if (std::none_of(found.peaks.begin(), found.peaks.end(), [&](const FoundPeak& pk) {
                return std::fabs(ch - pk.position) <= kBumpTiePeakReach * pk.fwhm / kFwhmPerSigma;
            }))
            channels.push_back(ch);
    if (channels.size() < 8)
        return false;
    // The breaks of the continuum at the lines' Compton edges inside the
    // window, under each scale (sharp: the detector's width and the edge's
    // own spread).
    std::vector<BackgroundStep> edges[2];
    for (int k = 0; k < 2; ++k)
        for (std::size_t i : lines) {
            const double e = both[k].gain * found.peaks[i].position + both[k].offset;
            const double ec = comptonEdgeKeV(e), at = (ec - both[k].offset) / both[k].gain;
            if (at < a || at > b)
                continue;
            const double sigma = std::hypot(found.curve.at(at) / kFwhmPerSigma, kSharpEdgeSpread * ec / both[k].gain);
            edges[k].push_back({at, sigma, 0, 0});
        }
    if (edges[0].size() != edges[1].size())
        return false;
    const LinearFit none = fitShapes(spectrum, a, b, channels, edges[0], {});
    if (!none.ok)
        return false;
    // Each scale's bumps at every spread, its best fit.
    LinearFit best[2];
    for (int k = 0; k < 2; ++k)
        for (double spread : kBumpTieSpreads) {
            std::vector<Template> bumps;
            double total = 0;
            for (const Template& s : places[k])
                total += s.weight;
            for (std::size_t j = 0; j < lines.size(); ++j) {
                const Template& s = places[k][j];
                const double eb = both[k].gain * s.position + both[k].offset;
                const double detector = found.curve.at(s.position) / kFwhmPerSigma;
                bumps.push_back({s.position, std::hypot(detector, spread * eb / both[k].gain), s.weight / total});
            }
            const LinearFit f = fitShapes(spectrum, a, b, channels, edges[k], bumps);
            if (f.ok && (!best[k].ok || f.deviance < best[k].deviance))
                best[k] = f;
        }
    if (!best[0].ok || !best[1].ok)
        return false;
    const long last = best[0].amplitude.size() - 1;
    const bool shows = best[0].amplitude(last) > 0 && none.deviance - best[0].deviance >= kAddDeviance;
    const double otherZ = best[1].sigma(last) > 0 ? best[1].amplitude(last) / best[1].sigma(last) : 0.0;
    return shows && best[1].deviance - best[0].deviance >= kTieEdgeMargin && otherZ < kBumpTieOtherZ;
}

} // namespace marnok::detail
