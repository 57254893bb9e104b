// The realistic spectrum generator holds what real detectors record: their
// resolution, a scintillator's non-linearity, Compton edges and backscatter
// where physics puts them, nothing below the discriminator, and the same
// counts for the same seed.

#include "tests/platform/gamma_spectra.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using namespace gammasim;

double meanOver(const std::vector<double>& m, const Detector& d, double e0, double e1)
{
    const int a = int(d.channelOf(e0)), b = int(d.channelOf(e1));
    double s = 0;
    for (int ch = a; ch <= b; ++ch)
        s += m[std::size_t(ch)];
    return s / (b - a + 1);
}

TEST(GammaSpectraTruth, ResolutionAndNonLinearityOfBothKinds)
{
    Detector ge;
    EXPECT_NEAR(ge.fwhmKeV(1332.5), 1.8, 0.02);
    Detector nai;
    nai.kind = Kind::Scintillation;
    EXPECT_NEAR(nai.fwhmKeV(661.66) / 661.66, 0.07, 0.001);
    nai.nonlinearity = 0.02;
    EXPECT_NEAR(nai.apparent(100) / 100 - 1, 0.02 * 0.77, 0.002);
    EXPECT_LT(nai.apparent(662) / 662 - 1, 0.0003);
    EXPECT_NEAR(nai.energyAt(nai.channelOf(250.0)), 250.0, 1e-6);
}

TEST(GammaSpectraTruth, ComptonEdgeBackscatterAndDiscriminatorWhereThePhysicsPutsThem)
{
    for (Kind kind : {Kind::Germanium, Kind::Scintillation}) {
        SCOPED_TRACE(int(kind));
        Detector d;
        d.kind = kind;
        d.channels = kind == Kind::Germanium ? 8192 : 2048;
        d.gain = kind == Kind::Germanium ? 0.2 : 1.0;
        d.discriminator = 40;
        Builder b(d);
        b.source(cs137(), 1e5);
        const Spectrum s = b.count(1);
        // Cs-137's Compton edge at 477 keV: the continuum below it is well
        // above the valley beyond it.
        const double edge = 661.66 * (1 - 1 / (1 + 2 * 661.66 / 511.0));
        EXPECT_NEAR(edge, 477.3, 0.1);
        EXPECT_GT(meanOver(s.mean, d, edge - 120, edge - 60), 1.5 * meanOver(s.mean, d, 565, 580));
        // The backscatter bump near 184 keV stands above its surroundings.
        const double bs = 661.66 / (1 + 2 * 661.66 / 511.0);
        EXPECT_GT(meanOver(s.mean, d, bs - 2, bs + 2), meanOver(s.mean, d, bs + 60, bs + 70));
        // Nothing below the discriminator; counts from it on.
        for (int ch = 0; ch < d.discriminator - 2; ++ch)
            EXPECT_EQ(s.counts[std::size_t(ch)], 0);
        EXPECT_GT(s.counts[std::size_t(d.discriminator + 1)], 0);
        // Nothing beyond the memory; the photopeak holds its counts.
        for (int ch = d.channels; ch < 8192; ++ch)
            EXPECT_EQ(s.counts[std::size_t(ch)], 0);
        const double peak = meanOver(s.mean, d, 661.66 - 2 * d.fwhmKeV(661.66), 661.66 + 2 * d.fwhmKeV(661.66));
        const double sigma = d.sigmaKeV(661.66);
        EXPECT_GT(peak, 20 * meanOver(s.mean, d, 661.66 + 6 * sigma, 661.66 + 8 * sigma));
        // The same seed gives the same counts, another seed others.
        EXPECT_EQ(b.count(1).counts, s.counts);
        EXPECT_NE(b.count(2).counts, s.counts);
    }
}

TEST(GammaSpectraTruth, RandomDetectorsStayInTheirRanges)
{
    std::mt19937 g(5);
    for (int i = 0; i < 200; ++i) {
        const Detector ge = randomDetector(Kind::Germanium, 8192, 1332.5, g);
        EXPECT_GE(ge.gain, 0.1);
        EXPECT_LE(ge.gain, 0.4);
        EXPECT_LE(std::fabs(ge.offset), 20.0);
        const Detector nai = randomDetector(Kind::Scintillation, 1024, 1332.5, g);
        const double full = nai.offset + nai.gain * 1024;
        EXPECT_GE(full, 1.5 * 1332.5 - 1e-6);
        EXPECT_LE(full, 3.0 * 1332.5 + 1e-6);
        EXPECT_GE(std::fabs(nai.nonlinearity), 0.01);
        EXPECT_LE(std::fabs(nai.nonlinearity), 0.02);
    }
}

} // namespace
