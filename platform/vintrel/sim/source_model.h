#pragma once
// The radiation a simulated unit sees: a mixed gamma check source (Am-241,
// Cs-137, Co-60) in a room with K-40 and lead shielding, measured by a
// detector whose resolution widens with energy. The model gives expected
// count rates; the unit turns them into Poisson counts.
//
// The energy scale is fixed: the full memory spans 0 to 2048 keV, so 4096
// channels give 0.5 keV per channel, the station's default calibration.

#include <map>
#include <vector>

namespace vintrel::sim {

struct GammaLine {
    const char* name;
    double energyKeV;
    double peakRate;      // counts per second of live time in the full-energy peak
    double comptonRatio;  // Compton continuum (incl. backscatter) rate / peak rate
};

class SourceModel {
public:
    static constexpr double kFullScaleKeV = 2048.0;
    // The pulse-processing dead time: every pulse costs kPulseDeadSec; a pulse
    // that the ADC converts (between LLD and ULD) costs kConversionDeadSec more.
    static constexpr double kPulseDeadSec = 2e-6;
    static constexpr double kConversionDeadSec = 10e-6;

    SourceModel();

    static const std::vector<GammaLine>& lines();

    // Full width at half maximum of a peak at energy e (keV): electronic noise
    // and a statistical term growing as the square root of the energy.
    static double fwhmKeV(double e);
    // Channel of energy e at a memory size (channel i is centred on i * 2048 / channels keV).
    static double channelOf(double e, int channels) { return e / kFullScaleKeV * channels; }

    // Expected rate (counts per second of live time) in each channel of a
    // memory of `channels` channels (1 to 8192); computed once per size.
    const std::vector<double>& channelRates(int channels);

    // Rate of every pulse the detector delivers, counted or not.
    double totalRate() const { return totalRate_; }

    // Rate density (counts per second per keV) at energy e.
    double density(double e) const;

    // MCS input: a counting rate (per second) that drifts slowly with the
    // simulated time t (seconds).
    static double mcsRate(double t);

private:
    double peakIntegral(double e0, double e1) const;
    std::map<int, std::vector<double>> cache_;
    double totalRate_ = 0.0;
};

} // namespace vintrel::sim
