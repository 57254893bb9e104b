// Peak Find with the energy known (the record holds a calibration, as after
// Auto Calib): a peak where a much stronger line puts its Compton edge must
// be a line, not the continuum's maximum. Fixed scintillators, seeded, the
// calibration the detector's own.

#include "platform/marnok/marnok.h"
#include "platform/marnok/peak_find_record.h"
#include "tests/platform/gamma_spectra.h"
#include "tests/platform/peak_find_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace gammasim;

// The peaks Peak Find reports (channels) with E = a ch^2 + b ch + c in the record.
std::vector<double> peakFind(const Detector& d, const Spectrum& s, float a, float b, float c)
{
    const peaktest::Search q = peaktest::wholeSpectrum(d.channels);
    marnok::PeakFindRecord r = peaktest::recordFor(q);
    r.coefA = a;
    r.coefB = b;
    r.coefC = c;
    return peaktest::positions(peaktest::find(s.counts, r));
}

struct Case {
    const char* name;
    Source source;
    double gain;                 // keV per channel
    std::vector<uint32_t> seeds;
    double clearFrom, clearTo;   // keV: no peak reported here (the maximum)
    std::vector<double> lines;   // keV: each found within half its FWHM
};

// Without the energy these seeds report the maximum (1215, 110 and 2351
// keV), or did (583 + 609 keV's at ~407 keV, until that blend's edge showed
// the scale in three of them);
// with it they must not, and the lines beside it and on it stay.
TEST(ComptonEdgeWithEnergy, MaximumIsNoPeakLinesBesideAndOnItAre)
{
    const Source k40{"", {{1120.29, 0.12}, {1460.82, 1.0}}, {}};
    const Source k40Bi{"", {{1120.29, 0.12}, {1238.11, 0.15}, {1460.82, 1.0}}, {}};
    const Source tl208{"", {{583.19, 0.45}, {2614.51, 1.0}}, {}};
    const Case cases[] = {
        {"K-40's maximum beside 1120 keV", k40, 1.5, {1, 2, 3, 4, 5}, 1170, 1245, {1120.29, 1460.82}},
        {"Bi-214 1238 keV on K-40's maximum", k40Bi, 1.5, {1, 2, 3}, 0, 0, {1120.29, 1238.11, 1460.82}},
        // Seeds 3 and 4 need the backscatter bump (123 keV) on the edge (115 keV).
        {"Th-232 238.63 keV's maximum above the X-rays", th232(), 1.5, {1, 2, 3, 4}, 100, 118, {77.11, 87.3, 238.63}},
        {"Tl-208 2614.51 keV's maximum", tl208, 1.8, {1, 2, 3, 4}, 2300, 2400, {583.19, 2614.51}},
        // 583.19 and 609.31 keV are fitted as one peak, broader than a line;
        // their maximum (~407 keV) lies beside 351.93 keV.
        {"583 + 609 keV's maximum beside 352 keV", naturalBackground(), 3.0, {1, 4, 6, 7}, 395, 430,
         {238.63, 295.22, 351.93, 511.0, 609.31, 1460.82}},
        {"583 + 609 keV's maximum at 2.5 keV/ch", naturalBackground(), 2.5, {3}, 395, 430,
         {238.63, 295.22, 351.93, 511.0, 609.31, 1460.82}},
    };
    for (const Case& c : cases) {
        const Detector d = sodiumIodide(c.gain);
        for (uint32_t seed : c.seeds) {
            const Spectrum s = roomSpectrum(d, c.source, seed);
            const std::vector<double> found = peakFind(d, s, 0, float(d.gain), float(d.offset));
            for (double p : found) {
                const double e = d.energyAt(p);
                EXPECT_FALSE(e >= c.clearFrom && e <= c.clearTo) << c.name << ", seed " << seed << ": a peak at " << e << " keV";
            }
            for (double e : c.lines) {
                bool near = false;
                for (double p : found)
                    near = near || std::fabs(d.energyAt(p) - e) <= 0.5 * d.fwhmKeV(e);
                EXPECT_TRUE(near) << c.name << ", seed " << seed << ": " << e << " keV not found";
            }
        }
    }
}

// Only a scale that rises over the whole window places the edges: none, one
// that falls, and a quadratic that turns inside the window leave Peak Find's
// peaks as they are without a calibration.
TEST(ComptonEdgeWithEnergy, ScaleThatDoesNotRiseChangesNothing)
{
    const Detector d = sodiumIodide(1.5);
    const Spectrum s = roomSpectrum(d, {"", {{1120.29, 0.12}, {1460.82, 1.0}}, {}}, 1);
    const std::vector<double> plain = peakFind(d, s, 0, 0, 0);
    const struct {
        const char* what;
        float a, b, c;
    } scales[] = {
        {"offset only", 0, 0, 100},
        {"falling", 0, -1.5f, 3000},
        {"turning at channel 1000", -0.00075f, 1.5f, 0},
    };
    for (const auto& k : scales)
        EXPECT_EQ(peakFind(d, s, k.a, k.b, k.c), plain) << k.what;
    // The fixture shows what the rule does: with the detector's own scale
    // the maximum at 1215 keV goes.
    EXPECT_LT(peakFind(d, s, 0, float(d.gain), 0).size(), plain.size());
}

} // namespace
