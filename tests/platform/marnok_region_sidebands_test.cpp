// The step test over a region's sidebands must not take a photopeak for an
// edge because a weak neighbour grouped with it has its far sideband on
// counts no fit took up. On scintillator Eu-152 spectra the 121.78 keV peak
// is fitted with the X-rays beside it, whose far sideband lies on the
// europium K X-rays or the discriminator's rise; the peak must still be
// found (within a quarter FWHM) by Peak Find and by the calibration's search
// (without companions). The floors are the rates measured now (before the
// step test spared the photopeak: 88 / 88 at 2048 channels, 98 / 96 at
// 1024); the misses left are not the step test's (Peak Find places the peak
// more than a quarter FWHM off, fitted alone beside the X-rays, or the
// region's own fit loses it).

#include "platform/marnok/peak_search.h"
#include "tests/platform/gamma_spectra.h"
#include "tests/platform/peak_find_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace gammasim;

struct SidebandCase {
    const char* name;
    int channels;
    double minPeakFind, minCalib; // shares of the spectra whose 121.78 keV peak is found
};

class PhotopeakBesideXrays : public ::testing::TestWithParam<SidebandCase> {};

TEST_P(PhotopeakBesideXrays, IsNotDroppedAsAStep)
{
    const SidebandCase& c = GetParam();
    constexpr int kSeeds = 100;
    int eligible = 0, foundPeakFind = 0, foundCalib = 0;
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        // The calibration test's spectra of this source.
        Detector d;
        const Spectrum s = calibrationSpectrum(eu152(), Kind::Scintillation, c.channels, seed, d);
        const double ch = d.channelOf(121.78), fwhm = d.fwhmChannels(121.78);
        if (ch < std::max(20.0, d.discriminator + 2 * fwhm))
            continue;
        ++eligible;
        auto hit = [&](const std::vector<double>& positions) {
            for (double p : positions)
                if (std::fabs(p - ch) <= 0.25 * fwhm)
                    return true;
            return false;
        };

        peaktest::Search q;
        q.channels = c.channels;
        q.stop = c.channels - 6;
        const bool byPeakFind = hit(peaktest::positions(peaktest::find(s.counts, q)));

        // The calibration's search: its own parameters, no companions.
        q.sensitivity = 10.0f;
        const marnok::PeakFindParams params = peaktest::recordFor(q).params;
        std::vector<double> calib;
        for (const marnok::detail::FoundPeak& p : marnok::detail::searchPeaks(s.counts.data(), params, false).peaks)
            calib.push_back(p.position);
        const bool byCalib = hit(calib);

        foundPeakFind += byPeakFind ? 1 : 0;
        foundCalib += byCalib ? 1 : 0;
        if ((!byPeakFind || !byCalib) && std::getenv("SIDEBAND_SHOW"))
            std::printf("  %s seed %u: 121.78 keV at %.1f (FWHM %.1f): Peak Find %s, calibration %s\n", c.name, seed,
                        ch, fwhm, byPeakFind ? "found" : "missed", byCalib ? "found" : "missed");
    }
    std::printf("[ 121.78   ] %s: %d spectra, found by Peak Find in %d, by the calibration's search in %d\n", c.name,
                eligible, foundPeakFind, foundCalib);
    ASSERT_GT(eligible, 90);
    EXPECT_GE(foundPeakFind, c.minPeakFind * eligible);
    EXPECT_GE(foundCalib, c.minCalib * eligible);
}

const SidebandCase kSidebandCases[] = {
    {"nai2048", 2048, 0.95, 0.99},
    {"nai1024", 1024, 1.00, 1.00},
};

INSTANTIATE_TEST_SUITE_P(Eu152, PhotopeakBesideXrays, ::testing::ValuesIn(kSidebandCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
