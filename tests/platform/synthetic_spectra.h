#pragma once
// Synthetic spectra of known truth for the calculation library's tests:
// Gaussian lines on a background, with Poisson counting noise from a seeded
// generator (the same seed gives the same spectrum).
//
// A detector maps energy to channel by E = a ch^2 + b ch + c and widens its
// lines as FWHM(E) in keV; channel ch collects the counts between ch - 0.5
// and ch + 0.5. Two detectors our users have:
//   germanium()     8192 channels, about 0.25 keV per channel, FWHM 2.0 keV
//                   at 1332 keV (0.9 keV at low energy), linear background;
//   scintillation() 2048 channels, about 1 keV per channel with a slight
//                   curvature, FWHM 7 % at 662 keV (sqrt(E + 0.0034 E^2)),
//                   nothing below channel 20, a falling linear background.

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace synth {

struct Line {
    double energy; // keV
    double area;   // counts
};

struct Detector {
    int channels = 8192;
    double a = 0, b = 1, c = 0; // E = a ch^2 + b ch + c
    std::function<double(double)> fwhmKeV;
    std::function<double(int)> background; // expected counts per channel
    int firstChannel = 0;                  // nothing is counted below it

    double energyAt(double ch) const { return (a * ch + b) * ch + c; }
    double slopeAt(double ch) const { return 2 * a * ch + b; }
    double channelOf(double e) const
    {
        if (a == 0)
            return (e - c) / b;
        return (-b + std::sqrt(b * b - 4 * a * (c - e))) / (2 * a);
    }
    // Line width in channels (standard deviation) at energy e.
    double sigmaChannels(double e) const { return fwhmKeV(e) / 2.3548200450309493 / slopeAt(channelOf(e)); }
};

inline Detector germanium()
{
    Detector d;
    d.channels = 8192;
    d.a = -2.0e-9;
    d.b = 0.25;
    d.c = 0.3;
    d.fwhmKeV = [](double e) { return std::sqrt(0.81 + 0.0023 * e); };
    d.background = [](int ch) { return 60.0 - 0.006 * ch; };
    return d;
}

inline Detector scintillation()
{
    Detector d;
    d.channels = 2048;
    d.a = 2.0e-5;
    d.b = 0.95;
    d.c = 1.0;
    // Statistical and non-statistical terms: 7.0 % at 662 keV, 6.4 % at 1332 keV.
    d.fwhmKeV = [](double e) { return std::sqrt(1.0 * e + 0.0034 * e * e); };
    d.background = [](int ch) { return 36.0 - 0.017 * ch; };
    d.firstChannel = 20;
    return d;
}

// The std_mix source's lines with the given areas.
inline std::vector<Line> stdMix(double scale = 1.0)
{
    return {{122.06, 20000 * scale}, {136.47, 2500 * scale},  {165.86, 8000 * scale},
            {661.66, 15000 * scale}, {898.04, 9000 * scale},  {1173.24, 6000 * scale},
            {1332.5, 6000 * scale},  {1836.06, 5000 * scale}};
}

inline double normalCdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

// Expected counts: lines at their channels and widths, plus the background.
inline std::vector<double> expected(const Detector& d, const std::vector<Line>& lines)
{
    std::vector<double> m(8192, 0.0);
    for (int ch = d.firstChannel; ch < d.channels; ++ch)
        m[std::size_t(ch)] = std::max(0.0, d.background ? d.background(ch) : 0.0);
    for (const Line& l : lines) {
        const double centre = d.channelOf(l.energy);
        const double s = d.sigmaChannels(l.energy);
        const int from = std::max(d.firstChannel, int(centre - 8 * s) - 1);
        const int to = std::min(d.channels - 1, int(centre + 8 * s) + 1);
        for (int ch = from; ch <= to; ++ch)
            m[std::size_t(ch)] += l.area * (normalCdf((ch + 0.5 - centre) / s) - normalCdf((ch - 0.5 - centre) / s));
    }
    return m;
}

// Poisson counts around the expectation, from a seeded generator.
inline std::vector<int32_t> counted(const std::vector<double>& mean, uint32_t seed)
{
    std::mt19937 gen(seed);
    std::vector<int32_t> s(mean.size(), 0);
    for (std::size_t i = 0; i < mean.size(); ++i)
        if (mean[i] > 0)
            s[i] = std::poisson_distribution<int32_t>(mean[i])(gen);
    return s;
}

inline std::vector<int32_t> spectrum(const Detector& d, const std::vector<Line>& lines, uint32_t seed)
{
    return counted(expected(d, lines), seed);
}

// One Gaussian of the given area and standard deviation (channels) at centre
// on the straight background b0 + b1 ch, over 8192 channels.
inline std::vector<double> gaussianOnLine(double centre, double sigma, double area, double b0, double b1)
{
    std::vector<double> m(8192);
    for (int ch = 0; ch < 8192; ++ch)
        m[std::size_t(ch)] = std::max(0.0, b0 + b1 * ch) +
                             area * (normalCdf((ch + 0.5 - centre) / sigma) - normalCdf((ch - 0.5 - centre) / sigma));
    return m;
}

} // namespace synth
