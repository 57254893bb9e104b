// Peak Find with the energy known (the record holds a calibration, as after
// Auto Calib): a peak on the backscatter bumps of strong lines must be a
// line, not the top of the bumps. Fixed scintillators, seeded, the
// calibration the detector's own.

#include "platform/marnok/marnok.h"
#include "platform/marnok/peak_find_record.h"
#include "tests/platform/found_energies.h"

#include <gtest/gtest.h>

namespace {

using namespace gammasim;

// A line's backscatter place, E - Ec = E / (1 + 2 E / 511 keV).
double backscatterOf(double e) { return e / (1 + 2 * e / kElectronKeV); }

struct Case {
    const char* name;
    Source source;
    double gain;                 // keV per channel
    std::vector<uint32_t> seeds;
    double clearFrom, clearTo;   // keV: the bumps' top, reported without the energy and not with it
    std::vector<double> lines;   // keV: each found within half its FWHM with the energy
};

// Th-232's 583, 911 and 969 keV lines put their bumps at 178-202 keV; on
// the falling continuum below 238.63 keV their top is fitted as a peak of
// the detector's width. Real lines on such bumps stay: 186.2 keV sits on
// the bumps of 583 and 609 keV (the background's radium line).
TEST(BackscatterWithEnergy, BumpTopIsNoPeakLinesOnItAre)
{
    const Source onBumps{"", {{186.2, 0.10}, {583.19, 0.45}, {609.31, 1.0}, {911.2, 0.3}}, {}};
    const Case cases[] = {
        {"Th-232 bumps below 238.63 keV", th232(), 2.9, {1, 2, 4, 6}, 170, 210, {238.63, 583.19, 2614.51}},
        {"186.2 keV on 583 and 609 keV's bumps", onBumps, 1.5, {1, 2, 3, 4, 5}, 0, 0, {186.2}},
        {"the background's 186.2 keV", naturalBackground(), 2.9, {5, 6}, 0, 0, {186.2, 238.63, 351.93}},
    };
    // The fixture holds the place: 186.2 keV lies within a FWHM of 609 keV's bump.
    ASSERT_LT(std::fabs(backscatterOf(609.31) - 186.2), sodiumIodide(1.5).fwhmKeV(186.2));
    for (const Case& c : cases) {
        const Detector d = sodiumIodide(c.gain);
        int shown = 0; // runs whose bump top Peak Find reports without the energy
        for (uint32_t seed : c.seeds) {
            const Spectrum s = roomSpectrum(d, c.source, seed);
            const std::vector<double> found = peaktest::energiesFound(d, s, true);
            if (c.clearTo > c.clearFrom) {
                shown += peaktest::anyWithin(peaktest::energiesFound(d, s), c.clearFrom, c.clearTo) ? 1 : 0;
                EXPECT_FALSE(peaktest::anyWithin(found, c.clearFrom, c.clearTo)) << c.name << ", seed " << seed;
            }
            for (double e : c.lines)
                EXPECT_TRUE(peaktest::anyWithin(found, e - 0.5 * d.fwhmKeV(e), e + 0.5 * d.fwhmKeV(e)))
                    << c.name << ", seed " << seed << ": " << e << " keV not found";
        }
        // The fixture shows the bump: without the energy the search reports
        // it in some of the runs (in the others a Compton maximum shows the
        // gain and the search places the bumps itself).
        if (c.clearTo > c.clearFrom)
            EXPECT_GT(shown, 0) << c.name << ": the fixture shows no bump without the energy";
    }
}

} // namespace
