#include "platform/vintrel/sim/source_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vintrel::sim {

namespace {
constexpr double kElectronRestKeV = 511.0;
constexpr double kSqrt2 = std::numbers::sqrt2;

// Resolution: FWHM^2 = noise^2 + k * E, 0.9 keV of electronic noise and
// 3.0 keV at 661.7 keV.
constexpr double kNoiseFwhmKeV = 0.9;
constexpr double kStatFwhmPerKeV = (3.0 * 3.0 - kNoiseFwhmKeV * kNoiseFwhmKeV) / 661.66;

// Room background falling with energy, plus a flat cosmic part.
constexpr double kBackgroundDensity = 4.0;  // counts/s/keV at 0 keV
constexpr double kBackgroundFoldKeV = 150.0;
constexpr double kCosmicDensity = 0.02;     // counts/s/keV
// Electronic noise and low-energy pile-up just above zero.
constexpr double kNoiseDensity = 50.0;      // counts/s/keV at 0 keV
constexpr double kNoiseFoldKeV = 4.0;

// Share of a line's Compton rate scattered back from the shielding into a
// broad peak, and the width of that peak.
constexpr double kBackscatterShare = 0.1;
constexpr double kBackscatterSigmaKeV = 12.0;
// Height of the step under each peak (multiple scattering in the crystal),
// relative to the peak rate per keV of the peak's width.
constexpr double kStepShare = 0.004;

// Peak rates keep every channel below a million counts an hour (278 per
// second) at every memory size from 256 channels up.
const std::vector<GammaLine> kLines = {
    {"Ba-137m K x-ray", 32.19, 40.0, 0.0},
    {"Am-241", 59.54, 180.0, 0.1},
    {"Pb K x-ray", 74.97, 25.0, 0.0},
    {"Cs-137", 661.66, 220.0, 2.5},
    {"Co-60", 1173.23, 110.0, 3.0},
    {"Co-60", 1332.49, 100.0, 3.2},
    {"K-40", 1460.82, 20.0, 3.5},
};

double comptonEdge(double e) { return e * (1.0 - 1.0 / (1.0 + 2.0 * e / kElectronRestKeV)); }
double backscatterEnergy(double e) { return e / (1.0 + 2.0 * e / kElectronRestKeV); }
double sigmaOf(double e) { return SourceModel::fwhmKeV(e) / (2.0 * std::sqrt(2.0 * std::numbers::ln2)); }

// Fraction of a normal distribution (mean m, width s) between a and b.
double gaussFraction(double a, double b, double m, double s)
{
    return 0.5 * (std::erf((b - m) / (kSqrt2 * s)) - std::erf((a - m) / (kSqrt2 * s)));
}

// Plateau height of a line's Compton continuum: the shape 1 + (E/Ec)^2 / 2
// from 0 to the edge holds the non-backscattered Compton rate.
double comptonHeight(const GammaLine& l)
{
    const double ec = comptonEdge(l.energyKeV);
    return l.peakRate * l.comptonRatio * (1.0 - kBackscatterShare) / (ec * 7.0 / 6.0);
}

// Everything but the Gaussian peaks (full-energy and backscatter), per keV.
double continuumDensity(double e)
{
    if (e < 0.0)
        return 0.0;
    double d = kBackgroundDensity * std::exp(-e / kBackgroundFoldKeV) + kCosmicDensity
             + kNoiseDensity * std::exp(-e / kNoiseFoldKeV);
    for (const GammaLine& l : kLines) {
        if (l.comptonRatio <= 0.0)
            continue;
        const double ec = comptonEdge(l.energyKeV);
        const double x = e / ec;
        d += comptonHeight(l) * (1.0 + 0.5 * std::min(x, 1.0) * std::min(x, 1.0))
           * 0.5 * std::erfc((e - ec) / (kSqrt2 * sigmaOf(ec)));
        const double s0 = sigmaOf(l.energyKeV);
        const double step = kStepShare * l.peakRate / (s0 * std::sqrt(2.0 * std::numbers::pi));
        d += step * 0.5 * std::erfc((e - l.energyKeV) / (kSqrt2 * s0)) * 0.5
           * std::erfc((ec - e) / (kSqrt2 * sigmaOf(ec)));
    }
    return d;
}

// 4-point Gauss-Legendre nodes and weights on [-1, 1].
constexpr double kGlX[4] = {-0.8611363115940526, -0.3399810435848563, 0.3399810435848563, 0.8611363115940526};
constexpr double kGlW[4] = {0.3478548451374538, 0.6521451548625461, 0.6521451548625461, 0.3478548451374538};

double continuumIntegral(double e0, double e1)
{
    // Sub-intervals of at most 1 keV keep the smeared edges resolved when a
    // channel is wide.
    const int parts = std::max(1, int(std::ceil((e1 - e0) / 1.0)));
    const double h = (e1 - e0) / parts;
    double sum = 0.0;
    for (int p = 0; p < parts; ++p) {
        const double mid = e0 + (p + 0.5) * h;
        for (int k = 0; k < 4; ++k)
            sum += kGlW[k] * continuumDensity(mid + 0.5 * h * kGlX[k]);
    }
    return sum * 0.5 * h;
}
} // namespace

SourceModel::SourceModel()
{
    const std::vector<double>& fine = channelRates(8192);
    totalRate_ = 0.0;
    for (double r : fine)
        totalRate_ += r;
}

const std::vector<GammaLine>& SourceModel::lines() { return kLines; }

double SourceModel::fwhmKeV(double e)
{
    return std::sqrt(kNoiseFwhmKeV * kNoiseFwhmKeV + kStatFwhmPerKeV * std::max(0.0, e));
}

double SourceModel::peakIntegral(double e0, double e1) const
{
    double sum = 0.0;
    for (const GammaLine& l : kLines) {
        sum += l.peakRate * gaussFraction(e0, e1, l.energyKeV, sigmaOf(l.energyKeV));
        if (l.comptonRatio > 0.0)
            sum += l.peakRate * l.comptonRatio * kBackscatterShare
                 * gaussFraction(e0, e1, backscatterEnergy(l.energyKeV), kBackscatterSigmaKeV);
    }
    return sum;
}

double SourceModel::density(double e) const
{
    constexpr double h = 1e-3;
    return continuumDensity(e) + peakIntegral(e - 0.5 * h, e + 0.5 * h) / h;
}

const std::vector<double>& SourceModel::channelRates(int channels)
{
    channels = std::clamp(channels, 1, 8192);
    auto it = cache_.find(channels);
    if (it != cache_.end())
        return it->second;
    std::vector<double> rates(static_cast<size_t>(channels), 0.0);
    const double width = kFullScaleKeV / channels;
    // Channel i is centred on energy i * width, so E = width * channel holds
    // exactly; channel 0 also takes what falls below zero (the noise edge).
    for (int i = 0; i < channels; ++i) {
        const double e0 = (i - 0.5) * width;
        const double e1 = e0 + width;
        const double lo = i == 0 ? -50.0 : e0;
        rates[size_t(i)] = peakIntegral(lo, e1) + continuumIntegral(std::max(0.0, e0), e1);
    }
    return cache_.emplace(channels, std::move(rates)).first->second;
}

double SourceModel::mcsRate(double t)
{
    // About 1500 counts per second, drifting by 30 % over ten minutes.
    return 1500.0 * (1.0 + 0.3 * std::sin(2.0 * std::numbers::pi * t / 600.0));
}

} // namespace vintrel::sim
