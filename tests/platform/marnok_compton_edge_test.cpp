// The peak search on a scintillator's spectrum: the Compton maximum of a
// strong line lies less than a FWHM below its smeared edge and must not be
// reported as a peak; a real line of the same strength at the same place
// must. Co-60: the 1332 keV line's edge (1118 keV) lies less than a FWHM
// below the 1173 keV peak. Cs-137: the 662 keV line's maximum (edge 477 keV)
// is fitted as a lone peak, wider than the curve. Th-232's 2614 keV line:
// its maximum (edge 2382 keV) is fitted as two members beside the photopeak.

#include "platform/marnok/marnok.h"
#include "platform/marnok/peak_find_record.h"
#include "tests/platform/found_energies.h"

#include <gtest/gtest.h>

namespace {

using namespace gammasim;

bool near(const std::vector<double>& found, double e, double keV)
{
    for (double f : found)
        if (std::fabs(f - e) < keV)
            return true;
    return false;
}

// Th-232's top line alone, at its strength in the chain's spectra.
Source thallium2614() { return {"", {{2614.51, 0.2}}, {}}; }

struct Case {
    const char* name;
    Source (*source)();
    double gain;               // keV per channel
    double maximum;            // keV, where the smeared edge peaks
    double maximumCounts;      // what a Gaussian fitted there holds
    double clearFrom;          // keV: no peak from here to the lower photopeak
    std::vector<uint32_t> seeds;
    bool realLine;             // a photopeak at the maximum instead of the edge
};

class ComptonMaximum : public ::testing::TestWithParam<Case> {};

TEST_P(ComptonMaximum, IsNoPeakWhereARealLineThereIsOne)
{
    const Case& c = GetParam();
    const Detector d = sodiumIodide(c.gain);
    const Source src = c.source();
    for (uint32_t seed : c.seeds) {
        Builder b(d);
        if (c.realLine) {
            // The photopeaks without their continua, and a line of the
            // strength the Compton maximum is fitted with, on the same kind
            // of falling background.
            for (const Line& l : src.lines)
                if (!l.xray && l.counts > 0.1)
                    b.gaussian(l.energy, d.sigmaKeV(l.energy), 1e5 * l.counts);
            b.gaussian(c.maximum, d.sigmaKeV(c.maximum), c.maximumCounts);
            b.background(300 * d.gain, 40 * d.gain);
        } else {
            b.source(src, 1e5);
            b.background(80 * d.gain, 0.5 * d.gain);
        }
        const std::vector<double> found = peaktest::energiesFound(d, b.count(seed));
        double lowest = 1e9;
        for (const Line& l : src.lines) {
            if (l.xray || l.counts <= 0.1)
                continue;
            lowest = std::min(lowest, l.energy);
            EXPECT_TRUE(near(found, l.energy, 0.25 * d.fwhmKeV(l.energy))) << "seed " << seed << ": " << l.energy;
        }
        const double w = d.fwhmKeV(c.maximum);
        if (c.realLine) {
            EXPECT_TRUE(near(found, c.maximum, 0.25 * w)) << "seed " << seed;
        } else {
            for (double f : found)
                EXPECT_FALSE(f > c.clearFrom && f < lowest - 0.5 * d.fwhmKeV(lowest))
                    << "seed " << seed << ": a peak at " << f << " keV";
        }
    }
}

// Co-60: nothing between the 1173 keV line's edge (963 keV) and its peak.
// Cs-137: nothing within two FWHM below the 662 keV line's edge up to its
// peak. The seeds are those in which the maximum was reported.
const Case kCases[] = {
    {"co60_edge", &co60, 1.6, 1087, 8000, 963 - 65, {3, 11, 29}, false},
    {"co60_line", &co60, 1.6, 1087, 8000, 0, {3, 11, 29}, true},
    {"cs137_edge", &cs137, 1.0, 457, 17500, 477 - 75, {4, 5, 39}, false},
    {"cs137_line", &cs137, 1.0, 457, 17500, 0, {4, 5, 39}, true},
    // At 1.2 keV per channel the maximum's rise was fitted as a row of three.
    {"cs137_row", &cs137, 1.2, 457, 17500, 477 - 75, {15}, false},
    // At 1.1 keV per channel a break took the rise and left the top standing
    // on it, weak (net / error about 5) for the break beneath.
    {"cs137_top_on_break", &cs137, 1.1, 457, 17500, 477 - 75, {7}, false},
    // Th-232's 2614 keV line (edge 2382 keV): a break took the maximum's
    // rise and left its top, strong, beside the photopeak; nothing within
    // two FWHM below the edge up to the peak.
    {"tl208_top_of_break", &thallium2614, 2.4, 2340, 3000, 2382 - 236, {1, 2, 9}, false},
    {"tl208_line", &thallium2614, 2.4, 2340, 3000, 0, {1, 2, 9}, true},
    // The break took the rise and left a top too weak for the member test
    // (net / error 10-15) beside the photopeak.
    {"tl208_weak_top_on_break", &thallium2614, 2.4, 2340, 3000, 2382 - 236, {4, 21, 30}, false},
};

INSTANTIATE_TEST_SUITE_P(Scintillator, ComptonMaximum, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
