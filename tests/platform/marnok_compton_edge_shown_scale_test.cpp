// Peak Find without a calibration: where two strong lines' Compton maxima
// agree on the energy scale, the maxima go and the lines stay. Fixed
// scintillators, seeded; the record holds no calibration.

#include "platform/marnok/marnok.h"
#include "platform/marnok/peak_find_record.h"
#include "tests/platform/gamma_spectra.h"
#include "tests/platform/peak_find_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace gammasim;

// The room's strong lines: K-40's 1460.82 keV and Tl-208's 2614.51 keV
// both put their maximum (~1215 and ~2345 keV) above a weaker line.
const Source kRoom{"", {{609.31, 0.45}, {1120.29, 0.15}, {1460.82, 1.0}, {1764.49, 0.15}, {2614.51, 0.7}}, {}};

std::vector<double> plainPeakFind(const Detector& d, const Spectrum& s)
{
    const peaktest::Search q = peaktest::wholeSpectrum(d.channels);
    return peaktest::positions(peaktest::find(s.counts, peaktest::recordFor(q)));
}

// These runs reported both maxima before the scale was read from them.
TEST(ComptonEdgeWithoutEnergy, TwoMaximaShowTheScaleAndGo)
{
    const struct {
        double gain; // keV per channel
        std::vector<uint32_t> seeds;
    } runs[] = {{1.5, {3, 4, 5}}, {1.8, {7}}, {2.4, {1, 6}}};
    const struct {
        double from, to; // keV
    } maxima[] = {{1170, 1250}, {2300, 2400}};
    for (const auto& r : runs) {
        const Detector d = sodiumIodide(r.gain);
        for (uint32_t seed : r.seeds) {
            const std::vector<double> found = plainPeakFind(d, roomSpectrum(d, kRoom, seed));
            for (double p : found)
                for (const auto& m : maxima)
                    EXPECT_FALSE(d.energyAt(p) >= m.from && d.energyAt(p) <= m.to)
                        << r.gain << " keV/ch, seed " << seed << ": a peak at " << d.energyAt(p) << " keV";
            for (const Line& l : kRoom.lines) {
                bool near = false;
                for (double p : found)
                    near = near || std::fabs(d.energyAt(p) - l.energy) <= 0.5 * d.fwhmKeV(l.energy);
                EXPECT_TRUE(near) << r.gain << " keV/ch, seed " << seed << ": " << l.energy << " keV not found";
            }
        }
    }
}

} // namespace
