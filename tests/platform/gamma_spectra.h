#pragma once
// Realistic synthetic gamma spectra of known truth, seeded (the same seed
// gives the same spectrum), for the peak search and the automatic energy
// calibration: what a germanium or a scintillation detector really records
// from a source, not only Gaussians on a line.
//
// Detector response to a gamma line of energy E with P counts in its
// full-energy peak:
//   photopeak     Gaussian, FWHM(E): germanium sqrt(0.81 + 0.00182 E) keV
//                 (0.9 keV noise, 1.8 keV at 1332 keV), scintillation
//                 sqrt(2.25 E + 0.0015 E^2) keV (7.0 % at 662 keV), both
//                 times the case's resolution factor;
//   step          under the peak, 0.05 % (germanium) or 1 % (scintillation)
//                 of the peak's height, from the peak down to the Compton edge
//                 (small-angle scattering before the crystal);
//   Compton       the Klein-Nishina distribution of the electron energy
//                 T = 0..Ec, Ec = E (1 - 1 / (1 + 2E/511)), holding C = P r(E)
//                 counts, r = 4 (E/1332)^0.6 (germanium) or 1.1 (E/662)^0.6
//                 (scintillation); its edge smeared by the resolution at Ec
//                 (and 1 % of Ec more for the electron's binding); multiple
//                 scattering fills Ec..E at 5 % (germanium) or 10 % of the
//                 height at the edge, smeared the same way;
//   backscatter   a bump at E / (1 + 2E/511) holding 4 % (germanium) or 12 %
//                 of C, its width sqrt((2.5 s)^2 + (0.04 Eb)^2), s the
//                 resolution's standard deviation there;
// and for the source: X-ray peaks, the annihilation line at 511 keV (pair
// production of lines above 1022 keV in the shielding; wider than a gamma
// line by 1.6 keV of Doppler FWHM), sum peaks of lines in cascade, lead
// K X-rays from the shielding, and the room's falling background
// b0 exp(-E / 200 keV) + b1. Counts start at the discriminator's channel
// (a soft threshold of one channel) and each channel collects its Poisson
// count around the expectation.
//
// Energy to channel: ch = (E (1 + d f(E)) - offset) / gain, f(E) =
// 1 / (1 + (E/150)^3): a scintillator's light output is off by d (1-2 %) at
// low energy and linear above 300 keV; d is 0 for germanium.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace gammasim {

constexpr double kFwhmPerSigma = 2.3548200450309493;
constexpr double kElectronKeV = 511.0;

enum class Kind { Germanium, Scintillation };

struct Detector {
    Kind kind = Kind::Germanium;
    int channels = 8192;
    double gain = 0.25;      // keV per channel
    double offset = 0;       // keV at channel 0
    double nonlinearity = 0; // d of the light output below 300 keV
    double resolution = 1.0; // factor on the FWHM
    int discriminator = 20;  // first channel that counts

    double fwhmKeV(double e) const
    {
        e = std::max(e, 0.0);
        const double f = kind == Kind::Germanium ? std::sqrt(0.81 + 0.00182 * e) : std::sqrt(2.25 * e + 0.0015 * e * e);
        return resolution * f;
    }
    double sigmaKeV(double e) const { return fwhmKeV(e) / kFwhmPerSigma; }
    // The energy the detector reports for a deposit e (its light or charge).
    double apparent(double e) const
    {
        const double r = e / 150.0;
        return e * (1 + nonlinearity / (1 + r * r * r));
    }
    double channelOf(double e) const { return (apparent(e) - offset) / gain; }
    double fwhmChannels(double e) const
    {
        const double h = std::max(0.5, e * 1e-3);
        return fwhmKeV(e) * (channelOf(e + h) - channelOf(e - h)) / (2 * h);
    }
    // The true energy at a channel (inverse of channelOf, by bisection).
    double energyAt(double ch) const
    {
        double lo = -100, hi = 20000;
        for (int i = 0; i < 80; ++i) {
            const double mid = 0.5 * (lo + hi);
            (channelOf(mid) < ch ? lo : hi) = mid;
        }
        return 0.5 * (lo + hi);
    }
};

struct Line {
    double energy;  // keV
    double counts;  // in the full-energy peak
    bool xray = false; // no continuum of its own (too soft to scatter much)
};

struct Source {
    std::string name;
    std::vector<Line> lines; // per unit of activity: relative peak counts
    std::vector<double> table; // the energy table a user would take for it
    std::vector<double> scintTable = {}; // and for a scintillator, when another
};

// The sources; counts are relative peak counts (detection efficiency folded in).
inline Source cs137() { return {"Cs-137", {{32.19, 0.09, true}, {36.4, 0.02, true}, {661.66, 1.0}}, {32.19, 661.66}}; }
inline Source co60()
{
    return {"Co-60", {{1173.24, 1.0}, {1332.5, 0.9}, {2505.7, 0.004}}, {1173.24, 1332.5}};
}
inline Source ba133()
{
    return {"Ba-133",
            {{30.97, 0.9, true}, {35.0, 0.22, true}, {53.16, 0.03}, {79.61, 0.03}, {81.0, 0.45}, {160.6, 0.01},
             {223.2, 0.006}, {276.4, 0.09}, {302.85, 0.23}, {356.01, 0.7}, {383.85, 0.09}, {437.0, 0.004}},
            {81.0, 302.85, 356.01},
            {81.0, 356.01}};
}
inline Source th232()
{
    return {"Th-232",
            {{74.97, 0.10, true}, {77.11, 0.16, true}, {87.3, 0.07, true}, {238.63, 1.0}, {241.0, 0.08}, {270.2, 0.06},
             {300.1, 0.06}, {338.3, 0.18}, {463.0, 0.07}, {510.77, 0.11}, {583.19, 0.45}, {727.33, 0.09},
             {763.1, 0.02}, {785.4, 0.015}, {794.9, 0.055}, {860.56, 0.055}, {911.2, 0.28}, {964.8, 0.06},
             {968.97, 0.17}, {1078.6, 0.008}, {1588.2, 0.03}, {1620.5, 0.014}, {2614.51, 0.2}},
            {238.63, 583.19, 911.2, 2614.51}};
}
inline Source eu152()
{
    return {"Eu-152",
            {{39.9, 0.9, true}, {45.4, 0.25, true}, {121.78, 1.0}, {244.7, 0.14}, {344.28, 0.45}, {411.1, 0.03},
             {443.96, 0.04}, {778.9, 0.1}, {867.38, 0.03}, {964.08, 0.1}, {1085.84, 0.07}, {1112.08, 0.09},
             {1408.01, 0.1}},
            {121.78, 344.28, 778.9, 964.08, 1408.01}};
}
inline Source naturalBackground()
{
    return {"background",
            {{74.97, 0.15, true}, {77.11, 0.25, true}, {186.2, 0.08}, {238.63, 0.4}, {295.22, 0.25}, {351.93, 0.45},
             {583.19, 0.2}, {609.31, 0.45}, {911.2, 0.15}, {968.97, 0.08}, {1120.29, 0.12}, {1460.82, 1.0},
             {1764.49, 0.12}, {2614.51, 0.2}},
            {238.63, 351.93, 609.31, 1460.82, 2614.51}};
}
// Our std_mix (lang/std_mix.eng): Co-57, Ce-139, Cs-137, Y-88, Co-60.
inline Source stdMix()
{
    return {"std_mix",
            {{14.4, 0.1, true}, {33.0, 0.3, true}, {122.06, 1.0}, {136.47, 0.12}, {165.86, 0.4}, {661.66, 0.8},
             {898.04, 0.45}, {1173.24, 0.3}, {1332.5, 0.28}, {1836.06, 0.25}, {2734.0, 0.002}},
            {122.06, 136.47, 165.86, 661.66, 898.04, 1173.24, 1332.5, 1836.06},
            {661.66, 898.04, 1173.24, 1332.5, 1836.06}};
}

struct Spectrum {
    std::vector<double> mean;    // expected counts, 8192 channels
    std::vector<int32_t> counts; // Poisson counts around it
};

inline double normalCdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

// Klein-Nishina distribution of the electron's energy T for a photon E,
// up to a constant.
inline double kleinNishina(double e, double t)
{
    const double a = e / kElectronKeV, s = t / e;
    if (s <= 0 || s >= 1)
        return s <= 0 ? 2.0 : 0.0;
    return 2 + s * s / (a * a * (1 - s) * (1 - s)) + s / (1 - s) * (s - 2 / a);
}

class Builder {
public:
    explicit Builder(const Detector& d) : d_(d), m_(8192, 0.0), edges_(8193)
    {
        for (int ch = 0; ch <= 8192; ++ch)
            edges_[std::size_t(ch)] = d_.energyAt(ch - 0.5);
    }

    // A Gaussian of `counts` at energy e and width sigma (keV), channel-integrated.
    void gaussian(double e, double sigmaKeV, double counts)
    {
        const double c = d_.channelOf(e);
        const double h = std::max(0.5, e * 1e-3);
        const double dch = (d_.channelOf(e + h) - d_.channelOf(e - h)) / (2 * h);
        const double s = sigmaKeV * dch;
        const int from = std::max(0, int(c - 8 * s) - 1), to = std::min(d_.channels - 1, int(c + 8 * s) + 1);
        for (int ch = from; ch <= to; ++ch)
            m_[std::size_t(ch)] += counts * (normalCdf((ch + 0.5 - c) / s) - normalCdf((ch - 0.5 - c) / s));
    }
    // A density in counts per keV of true energy, put into channels.
    template <class F> void density(F f, double eFrom, double eTo)
    {
        const int from = std::max(0, int(std::floor(d_.channelOf(std::max(eFrom, 0.0))))),
                  to = std::min(d_.channels - 1, int(std::ceil(d_.channelOf(eTo))));
        for (int ch = from; ch <= to; ++ch) {
            const double e0 = edges_[std::size_t(ch)], e1 = edges_[std::size_t(ch + 1)];
            double sum = 0;
            for (int k = 0; k < 4; ++k) {
                const double e = e0 + (k + 0.5) * (e1 - e0) / 4;
                sum += f(e);
            }
            m_[std::size_t(ch)] += sum * (e1 - e0) / 4;
        }
    }

    // Photopeak, step, Compton continuum and backscatter of a line.
    void line(const Line& l, double counts)
    {
        const double e = l.energy;
        const bool ge = d_.kind == Kind::Germanium;
        const double s = d_.sigmaKeV(e);
        gaussian(e, e == 511.0 ? std::hypot(s, 1.6 / kFwhmPerSigma) : s, counts);
        if (l.xray)
            return;
        const double ec = e * (1 - 1 / (1 + 2 * e / kElectronKeV));
        const double se = std::hypot(d_.sigmaKeV(ec), 0.01 * ec);
        const double peakHeight = counts / (std::sqrt(2 * M_PI) * s); // per keV
        const double stepHeight = (ge ? 0.0005 : 0.01) * peakHeight;
        const double compton = counts * (ge ? 4.0 * std::pow(e / 1332.0, 0.6) : 1.1 * std::pow(e / 662.0, 0.6));
        // Normalise the Klein-Nishina shape over 0..Ec.
        double norm = 0;
        for (int k = 0; k < 200; ++k)
            norm += kleinNishina(e, (k + 0.5) * ec / 200) * ec / 200;
        const double kn = compton * (1 - (ge ? 0.04 : 0.12)) / norm;
        const double edgeHeight = kn * kleinNishina(e, ec * 0.999);
        const double multiple = (ge ? 0.05 : 0.10) * edgeHeight;
        auto cont = [&](double t) {
            const double below = normalCdf((ec - t) / se); // 1 below the edge
            double v = kn * kleinNishina(e, std::min(t, ec * 0.999)) * below;
            v += multiple * (1 - below) * normalCdf((e - t) / s);
            v += stepHeight * normalCdf((e - t) / s) * (1 - below * 0.0);
            return v;
        };
        density(cont, 0, e + 5 * s);
        const double eb = e / (1 + 2 * e / kElectronKeV);
        gaussian(eb, std::hypot(2.5 * d_.sigmaKeV(eb), 0.04 * eb), compton * (ge ? 0.04 : 0.12));
    }

    void background(double b0, double b1)
    {
        density([&](double e) { return b0 * std::exp(-e / 200.0) + b1; }, 0, d_.energyAt(d_.channels));
    }

    // Every line of the source scaled to `peakCounts` for a relative 1.0,
    // with lead X-rays and annihilation from the shielding.
    void source(const Source& src, double peakCounts)
    {
        double hard = 0, all = 0;
        for (const Line& l : src.lines) {
            line(l, l.counts * peakCounts);
            all += l.counts * peakCounts;
            if (l.energy > 1022)
                hard += l.counts * peakCounts;
        }
        if (hard > 0)
            line({511.0, 0.03 * hard}, 0.03 * hard);
        line({74.97, 0.01 * all, true}, 0.01 * all);
        line({84.9, 0.003 * all, true}, 0.003 * all);
    }

    // The expectation as counted: nothing below the discriminator (a soft
    // threshold one channel wide) nor beyond the memory, then Poisson counts.
    Spectrum count(uint32_t seed) const
    {
        Spectrum s;
        s.mean = m_;
        for (int ch = 0; ch < 8192; ++ch) {
            double& v = s.mean[std::size_t(ch)];
            v = ch >= d_.channels ? 0.0 : std::max(0.0, v) * normalCdf((ch - d_.discriminator + 0.5) / 0.6);
        }
        std::mt19937 gen(seed * 2654435761u + 12345u);
        s.counts.assign(8192, 0);
        for (std::size_t i = 0; i < 8192; ++i)
            if (s.mean[i] > 0)
                s.counts[i] = std::poisson_distribution<int32_t>(s.mean[i])(gen);
        return s;
    }

private:
    Detector d_;
    std::vector<double> m_;
    std::vector<double> edges_; // true energy at the lower edge of each channel
};

// A source's lines (1e5 counts for a relative 1.0) on the room's falling
// background, counted with the seed: the spectrum the search's scintillator
// tests take.
inline Spectrum roomSpectrum(const Detector& d, const Source& src, uint32_t seed)
{
    Builder b(d);
    b.source(src, 1e5);
    b.background(80 * d.gain, 0.5 * d.gain);
    return b.count(seed);
}

// A fixed 2048-channel scintillator at the given keV per channel: zero
// offset, linear, nominal resolution, counting from channel 12.
inline Detector sodiumIodide(double gain)
{
    Detector d;
    d.kind = Kind::Scintillation;
    d.channels = 2048;
    d.gain = gain;
    d.offset = 0;
    d.nonlinearity = 0;
    d.resolution = 1.0;
    d.discriminator = 12;
    return d;
}

// Random detector settings of one case, from the seed: germanium 8192
// channels at 0.1-0.4 keV per channel; scintillation 1024 or 2048 channels
// whose full scale is 1.5-3 times the top energy, non-linearity 1-2 % of
// either sign; offset -20..20 keV; resolution 0.9-1.1 of nominal.
inline Detector randomDetector(Kind kind, int channels, double topEnergy, std::mt19937& g)
{
    std::uniform_real_distribution<double> u(0, 1);
    Detector d;
    d.kind = kind;
    d.channels = channels;
    d.offset = -20 + 40 * u(g);
    d.resolution = 0.9 + 0.2 * u(g);
    if (kind == Kind::Germanium) {
        d.gain = 0.1 + 0.3 * u(g);
        d.discriminator = 30 + int(40 * u(g));
    } else {
        const double full = topEnergy * (1.5 + 1.5 * u(g));
        d.gain = (full - d.offset) / channels;
        d.nonlinearity = (u(g) < 0.5 ? -1 : 1) * (0.01 + 0.01 * u(g));
        d.discriminator = 8 + int(12 * u(g));
    }
    return d;
}

// The spectrum of one seed as the calibration tests draw it: a random
// detector for the source's top table line, the source at a random strength
// (germanium 1e4..4e4, scintillation 5e4..2e5 decays), the room's background.
inline Spectrum calibrationSpectrum(const Source& src, Kind kind, int channels, uint32_t seed, Detector& d)
{
    double top = 0;
    for (double e : src.table)
        top = std::max(top, e);
    std::mt19937 g(seed * 7919u + uint32_t(channels));
    d = randomDetector(kind, channels, top, g);
    std::uniform_real_distribution<double> u(0, 1);
    Builder b(d);
    const bool ge = kind == Kind::Germanium;
    b.source(src, (ge ? 1e4 : 5e4) * (1 + 3 * u(g)));
    b.background((ge ? 30 : 80) * d.gain, 0.5 * d.gain);
    return b.count(seed);
}

} // namespace gammasim
