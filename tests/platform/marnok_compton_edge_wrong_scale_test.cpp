// Peak Find with a calibration in the record that is wrong for the spectrum
// (a slot never calibrated keeps 0.5 keV per channel; a calibration made at
// another gain): the Compton-edge and backscatter rules would place the
// strong lines' edges onto weak real lines and drop them. Where the
// continuum drops at none of the edges the scale places, or where every
// peak the scale would drop sits on or above its edge (no Compton maximum
// does), the scale is not used for them, and the lines stay. Where it is
// used, a line it puts on an edge must only beat the break there, whose
// bump is the edge's own line's.

#include "platform/marnok/marnok.h"
#include "platform/marnok/peak_find_record.h"
#include "tests/platform/gamma_spectra.h"
#include "tests/platform/peak_find_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using namespace gammasim;

TEST(ComptonEdgeWrongScale, WeakLinesStayWhereTheSpectrumDoesNotBearTheScaleOut)
{
    // Spectra of known truth that lost the line with the scale given, and
    // kept it without a calibration.
    const struct {
        const char* what;
        Kind kind;
        int channels;
        Source (*source)();
        double top;     // keV at the detector's last channel, about
        uint32_t seed;
        double factor;  // on the true gain and offset; 0: the never-calibrated 0.5 keV/ch
        double line;    // keV
    } cases[] = {
        {"Ge, room background, 0.5 keV/ch: annihilation", Kind::Germanium, 8192, &naturalBackground, 2614.51, 20, 0,
         511.0},
        {"Ge, room background, 0.6 x the gain: Pb K-beta X-ray", Kind::Germanium, 8192, &naturalBackground, 2614.51,
         1, 0.6, 84.9},
        // 583.19 keV's edge placed on the line, where no maximum lies.
        {"NaI 2048, Th-232, 1.6 x the gain: 463 keV", Kind::Scintillation, 2048, &th232, 2614.51, 58, 1.6, 463.0},
        {"NaI 1024, Th-232, 1.6 x the gain: 463 keV", Kind::Scintillation, 1024, &th232, 2614.51, 52, 1.6, 463.0},
        // 351.93 keV's edge placed on the line, with its bump: fitted from
        // the edge, the bump moves 1.3-1.5 FWHM up onto 583.19 and 609.31
        // keV's bumps, no longer the line's own, and would take the line.
        {"NaI 2048, room background, 0.8 x the gain: 186.2 keV", Kind::Scintillation, 2048, &naturalBackground,
         2614.51, 26, 0.8, 186.2},
        {"NaI 2048, room background, 0.8 x the gain: 186.2 keV", Kind::Scintillation, 2048, &naturalBackground,
         2614.51, 79, 0.8, 186.2},
        {"NaI 1024, room background, 0.8 x the gain: 186.2 keV", Kind::Scintillation, 1024, &naturalBackground,
         2614.51, 69, 0.8, 186.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::mt19937 g(c.seed * 31u + 17u);
        const Detector d = randomDetector(c.kind, c.channels, c.top, g);
        Spectrum s;
        if (c.kind == Kind::Germanium) {
            Builder b(d);
            b.source(c.source(), 2e4);
            b.background(30 * d.gain, 0.5 * d.gain);
            s = b.count(c.seed);
        } else {
            s = roomSpectrum(d, c.source(), c.seed);
        }

        marnok::PeakFindRecord in = peaktest::recordFor(peaktest::wholeSpectrum(d.channels));
        in.coefA = 0;
        in.coefB = float(c.factor > 0 ? c.factor * d.gain : 0.5);
        in.coefC = float(c.factor > 0 ? c.factor * d.offset : 0);
        int32_t result = -1;
        const marnok::PeakFindRecord out = peaktest::find(s.counts, in, &result);
        ASSERT_GE(result, 0); // the count of peaks found
        bool found = false;
        for (double p : peaktest::positions(out))
            found = found || std::fabs(d.energyAt(p) - c.line) < d.fwhmKeV(c.line);
        EXPECT_TRUE(found) << c.line << " keV not reported";
    }
}

} // namespace
