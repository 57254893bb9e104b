#pragma once
// Poisson fit of a few peaks (or one step) on a polynomial background over a
// region of channels, for the peak search.
//
// Model of channel x (its centre), t = (x - centre of the region) / half width:
//   m(x) = b0 + b1 t [+ b2 t^2] + sum_e [h_e P(u_e) + r_e (u_e P(u_e) + p(u_e))]
//          + sum_i A_i g(x; mu_i, s_i),   u_e = (x_e - x) / s_e
//   Gaussian component  g = exp(-(x - mu)^2 / (2 se^2)) / (sqrt(2 pi) se),
//                       se^2 = s^2 + 1/12 (a channel's own width), so A is
//                       the component's net area in counts;
//   step component      g = erfc((x - mu) / (sqrt 2 s)) / 2, A its height in
//                       counts per channel (negative: a step up);
//   widths              s_i = k w_i: w_i is the width the caller gives each
//                       component (the detector's curve at its place), k one
//                       scale shared by the region, held within kMin..kMax;
//   edges               breaks of the background at places x_e, smeared by
//                       widths s_e the caller fixes (P, p the normal
//                       distribution and density): below x_e the background
//                       is higher by h_e and rises towards x_e by r_e per
//                       width, both free. A Compton edge is such a break: the
//                       continuum rises to the edge and drops there. A break
//                       may instead carry a line's own Compton continuum
//                       (BackgroundStep::lineEnergy): r_e then scales
//                       K(s(x)) / K(s_e) P(u_e), K the Klein-Nishina
//                       distribution of the electron's energy T = s E for a
//                       line of energy E, s_e = 2 E / (2 E + m) its edge
//                       (m the electron's rest energy), T proportional to
//                       x - x0 (x0 the channel of zero energy) and held at
//                       the edge above it: r_e is the continuum's height
//                       just below the edge, h_e a step of the rest.
// Fit: the Poisson likelihood is maximised by Levenberg-Marquardt on the
// deviance D = 2 sum [m - y + y ln(y / m)] (model held at 1e-3 or more),
// whose Gauss-Newton system weights each channel by 1 / m: the
// iteratively reweighted least squares of Poisson counts. Linear
// parameters start from a weighted linear solve with the positions fixed.
// The covariance is the inverse of the Fisher information J^T W J at the
// optimum; an area's error is the root of its diagonal element.
// D also judges one model against another on the same channels: under the
// simpler model a further parameter lowers D by chi^2(1) on average.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace marnok::detail {

enum class Shape { Gaussian, Step };

struct FitComponent {
    double position = 0; // channel
    double area = 0;     // counts (Gaussian) or counts per channel (step)
    double width = 1;    // w, standard deviation in channels before the scale k
};

// What a fitted Gaussian component puts into channel x (the model above,
// se^2 = width^2 + 1/12), and its height at its position.
inline double countsAt(const FitComponent& c, double x)
{
    const double se2 = c.width * c.width + 1.0 / 12.0, d = x - c.position;
    return c.area * std::exp(-0.5 * d * d / se2) / std::sqrt(2 * M_PI * se2);
}
inline double heightOf(const FitComponent& c)
{
    return c.area / std::sqrt(2 * M_PI * (c.width * c.width + 1.0 / 12.0));
}
// The same, nothing beyond eight of its widths, where its share is below
// any count.
inline double nearCountsAt(const FitComponent& c, double x)
{
    const double se2 = c.width * c.width + 1.0 / 12.0, d = x - c.position;
    return d * d < 64 * se2 ? c.area * std::exp(-0.5 * d * d / se2) / std::sqrt(2 * M_PI * se2) : 0.0;
}

// A break of the background: below its position the background is higher by
// `height` and rises towards it by `slope` per width.
struct BackgroundStep {
    double position = 0; // channel
    double width = 1;    // standard deviation of its smoothing, channels
    double height = 0;   // counts per channel (fitted)
    double slope = 0;    // counts per channel and width (fitted)
    // Where above 0: the rise below is the Compton continuum of a line of
    // this energy in electron rest energies (E / m), the electron's energy
    // proportional to the channel less zeroChannel (above).
    double lineEnergy = 0;
    double zeroChannel = 0;
};

struct FitSpec {
    int from = 0, to = 0;           // channels fitted, both included
    int backgroundTerms = 2;        // 2 straight line, 3 parabola
    std::vector<BackgroundStep> steps; // edges in the background, heights fitted
    Shape shape = Shape::Gaussian;
    double kMin = 0.8, kMax = 1.25; // the shared width scale's range
    double kStart = 1.0;
};

struct FitResult {
    bool ok = false;
    std::vector<FitComponent> components; // fitted; width = k w
    std::vector<double> areaSigma, positionSigma;
    double k = 1;
    double deviance = 0;
    int freeParameters = 0;
    double centre = 0, halfWidth = 1;
    double b[3] = {0, 0, 0};
    std::vector<BackgroundStep> steps; // as given, with their fitted heights
    double background(double x) const
    {
        const double t = (x - centre) / halfWidth;
        double v = b[0] + b[1] * t + b[2] * t * t;
        for (const BackgroundStep& e : steps)
            v += e.height * stepShape(x, e) + e.slope * rampShape(x, e);
        return v;
    }
    // The fit at x: its background and every fitted Gaussian.
    double modelAt(double x) const
    {
        double m = background(x);
        for (const FitComponent& c : components)
            m += countsAt(c, x);
        return m;
    }
    // D of the fitted Gaussians on their background over channels from..to
    // (any channels, not only those fitted).
    double devianceOver(const int32_t* spectrum, int from, int to) const;
    static double stepShape(double x, const BackgroundStep& e);
    static double rampShape(double x, const BackgroundStep& e);
    // Net area / its error of component i (0 without an error).
    double significance(std::size_t i) const
    {
        return areaSigma[i] > 0 ? components[i].area / areaSigma[i] : 0.0;
    }
    // Takes component i out, the others keeping their fit; a fit left
    // with none is no fit.
    void removeComponent(std::size_t i)
    {
        components.erase(components.begin() + long(i));
        areaSigma.erase(areaSigma.begin() + long(i));
        positionSigma.erase(positionSigma.begin() + long(i));
        if (components.empty())
            *this = FitResult{};
    }
    // Puts component c back with its errors, in order of position.
    void insertComponent(const FitComponent& c, double cAreaSigma, double cPositionSigma)
    {
        std::size_t at = 0;
        while (at < components.size() && components[at].position < c.position)
            ++at;
        components.insert(components.begin() + long(at), c);
        areaSigma.insert(areaSigma.begin() + long(at), cAreaSigma);
        positionSigma.insert(positionSigma.begin() + long(at), cPositionSigma);
    }
};

FitResult fitPeaks(const int32_t* spectrum, const FitSpec& spec, const std::vector<FitComponent>& start);

// A region's window reaches this many of its widths beyond its outer peaks.
constexpr double kRegionSigmas = 3.5;
// The fall in D a further component (or a break against a peak) must bring
// to be kept: a chance gain of that size has p < 1e-3 for its two
// parameters (position and area).
constexpr double kAddDeviance = 16.0;

// The window from..to in whole channels within lo..hi, on a straight line,
// or on a parabola where it spans more than 14 widths sigma.
inline FitSpec regionAround(double from, double to, int lo, int hi, double sigma)
{
    FitSpec f;
    f.from = std::max(lo, int(std::floor(from)));
    f.to = std::min(hi, int(std::ceil(to)));
    f.backgroundTerms = (f.to - f.from) > 14 * sigma ? 3 : 2;
    return f;
}

} // namespace marnok::detail
