// The peak search on a scintillator's Co-60 spectrum: the 1332 keV line's
// Compton edge (1118 keV) lies less than a FWHM below the 1173 keV peak, and
// its maximum must not be reported as a peak; a real line of the same
// strength at the same place must.

#include "platform/marnok/marnok.h"
#include "platform/marnok/peak_find_record.h"
#include "tests/platform/gamma_spectra.h"
#include "tests/platform/peak_find_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace gammasim;

Detector sodiumIodide()
{
    Detector d;
    d.kind = Kind::Scintillation;
    d.channels = 2048;
    d.gain = 1.6;
    d.offset = 0;
    d.nonlinearity = 0;
    d.resolution = 1.0;
    d.discriminator = 12;
    return d;
}

std::vector<double> energiesFound(const Detector& d, const Spectrum& s)
{
    peaktest::Search q;
    q.channels = d.channels;
    q.start = 5;
    q.stop = d.channels - 6;
    q.fwhm = 5;
    std::vector<double> e;
    for (double p : peaktest::positions(peaktest::find(s.counts, q)))
        e.push_back(d.energyAt(p));
    return e;
}

bool near(const std::vector<double>& found, double e, double keV)
{
    for (double f : found)
        if (std::fabs(f - e) < keV)
            return true;
    return false;
}

struct Case {
    const char* name;
    bool realLine; // a photopeak at the Compton maximum instead of the edge
};

class ComptonMaximum : public ::testing::TestWithParam<Case> {};

TEST_P(ComptonMaximum, IsNoPeakWhereARealLineThereIsOne)
{
    const Detector d = sodiumIodide();
    const double maximum = 1087; // where the smeared 1118 keV edge peaks
    for (uint32_t seed : {3u, 11u, 29u}) {
        Builder b(d);
        if (GetParam().realLine) {
            // The two photopeaks without their continua, and a line of the
            // strength the Compton maximum is fitted with (about 8000
            // counts), on the same kind of falling background.
            b.gaussian(1173.24, d.sigmaKeV(1173.24), 1e5);
            b.gaussian(1332.5, d.sigmaKeV(1332.5), 0.9e5);
            b.gaussian(maximum, d.sigmaKeV(maximum), 8000);
            b.background(300 * d.gain, 40 * d.gain);
        } else {
            b.source(co60(), 1e5);
            b.background(80 * d.gain, 0.5 * d.gain);
        }
        const std::vector<double> found = energiesFound(d, b.count(seed));
        const double w = d.fwhmKeV(maximum);
        EXPECT_TRUE(near(found, 1173.24, 0.25 * d.fwhmKeV(1173.24))) << "seed " << seed;
        EXPECT_TRUE(near(found, 1332.5, 0.25 * d.fwhmKeV(1332.5))) << "seed " << seed;
        if (GetParam().realLine) {
            EXPECT_TRUE(near(found, maximum, 0.25 * w)) << "seed " << seed;
        } else {
            // Nothing between the 1173 keV line's edge (963 keV) and the peak.
            for (double f : found)
                EXPECT_FALSE(f > 963 - w && f < 1173.24 - 0.5 * d.fwhmKeV(1173.24))
                    << "seed " << seed << ": a peak at " << f << " keV";
        }
    }
}

const Case kCases[] = {{"edge", false}, {"line", true}};

INSTANTIATE_TEST_SUITE_P(Co60, ComptonMaximum, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
