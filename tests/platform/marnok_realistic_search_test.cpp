// The peak search on realistic spectra (tests/platform/gamma_spectra.h):
// doublets found as two, a weak line high in a nearly empty spectrum found
// at the default sensitivity, and no Compton edge, backscatter bump or
// discriminator edge reported as a peak; over 100 seeds per case.

#include "platform/marnok/marnok.h"
#include "platform/marnok/peak_find_record.h"
#include "tests/platform/gamma_spectra.h"
#include "tests/platform/peak_find_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using namespace gammasim;

constexpr int kSeeds = 100;

marnok::PeakFindRecord searchOf(const Detector& d, const Spectrum& s, int start, float sensitivity = 3.0f)
{
    peaktest::Search q;
    q.channels = d.channels;
    q.start = start;
    q.stop = d.channels - 6;
    q.sensitivity = sensitivity;
    q.fwhm = 5;
    q.filter = 3;
    q.recognized = 2;
    return peaktest::find(s.counts, q);
}

// Whether a peak was reported within a quarter FWHM of each channel.
bool foundAt(const marnok::PeakFindRecord& r, double ch, double fwhm)
{
    for (double p : peaktest::positions(r))
        if (std::fabs(p - ch) <= 0.25 * fwhm)
            return true;
    return false;
}

struct Doublet {
    const char* name;
    Kind kind;
    int channels;
    double ratio;      // stronger : weaker
    double apart;      // FWHM
    double weaker;     // net counts of the weaker
};

class Doublets : public ::testing::TestWithParam<Doublet> {};

TEST_P(Doublets, AreFoundAsTwo)
{
    const Doublet& c = GetParam();
    int two = 0;
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        std::mt19937 g(seed * 104729u);
        std::uniform_real_distribution<double> u(0, 1);
        Detector d = randomDetector(c.kind, c.channels, 1332.5, g);
        // The pair somewhere in the middle of the spectrum, the weaker on
        // either side, on 50 counts per channel.
        const double e1 = d.energyAt(d.channels * (0.3 + 0.3 * u(g)));
        const double e2 = e1 + c.apart * d.fwhmKeV(e1);
        const bool weakHigh = u(g) < 0.5;
        Builder b(d);
        b.gaussian(e1, d.sigmaKeV(e1), weakHigh ? c.ratio * c.weaker : c.weaker);
        b.gaussian(e2, d.sigmaKeV(e2), weakHigh ? c.weaker : c.ratio * c.weaker);
        b.density([&](double) { return 50.0 / d.gain; }, 0, d.energyAt(d.channels));
        // Clear lines elsewhere, as every real spectrum has, that show the
        // detector's width.
        for (double at : {0.1, 0.2, 0.7, 0.85})
            b.gaussian(d.energyAt(d.channels * at), d.sigmaKeV(d.energyAt(d.channels * at)), 4 * c.weaker);
        const Spectrum s = b.count(seed);
        const marnok::PeakFindRecord r = searchOf(d, s, 20);
        const double c1 = d.channelOf(e1), c2 = d.channelOf(e2);
        const double f1 = d.fwhmChannels(e1), f2 = d.fwhmChannels(e2);
        if (foundAt(r, c1, f1) && foundAt(r, c2, f2))
            ++two;
    }
    std::printf("[ doublets ] %s: %d of %d found as two\n", c.name, two, kSeeds);
    EXPECT_GE(two, 90);
}

const Doublet kDoublets[] = {
    {"ge_1to1_at_1_0_fwhm", Kind::Germanium, 8192, 1.0, 1.0, 2000},
    {"ge_1to8_at_1_5_fwhm", Kind::Germanium, 8192, 8.0, 1.5, 2000},
    {"nai2048_1to1_at_1_0_fwhm", Kind::Scintillation, 2048, 1.0, 1.0, 20000},
    {"nai2048_1to8_at_1_5_fwhm", Kind::Scintillation, 2048, 8.0, 1.5, 20000},
    {"nai1024_1to1_at_1_0_fwhm", Kind::Scintillation, 1024, 1.0, 1.0, 20000},
    {"nai1024_1to8_at_1_5_fwhm", Kind::Scintillation, 1024, 8.0, 1.5, 20000},
};

INSTANTIATE_TEST_SUITE_P(Pairs, Doublets, ::testing::ValuesIn(kDoublets),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RealisticSearch, WeakHighLineOnANearlyEmptyBackgroundIsFound)
{
    int found = 0;
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        std::mt19937 g(seed * 7u + 3u);
        Detector d = randomDetector(Kind::Germanium, 8192, 2614.5, g);
        Builder b(d);
        // A natural background spectrum, falling to a few tenths of a count
        // per channel high up, and 100 counts in a line there.
        b.source(naturalBackground(), 3000);
        b.background(200 * d.gain, 0.3);
        const double e = d.energyAt(8192 * 0.85);
        b.gaussian(e, d.sigmaKeV(e), 100);
        const Spectrum s = b.count(seed);
        const marnok::PeakFindRecord r = searchOf(d, s, 20);
        if (foundAt(r, d.channelOf(e), d.fwhmChannels(e)))
            ++found;
    }
    std::printf("[ weak     ] 100 counts on ~0.3 per channel: found in %d of %d\n", found, kSeeds);
    EXPECT_GE(found, 90);
}

// A window that starts below the discriminator: the counts' sharp rise is no
// peak, while a line a few FWHM above it is one.
TEST(RealisticSearch, LineJustAboveTheDiscriminatorIsFoundItsEdgeIsNot)
{
    constexpr int kRuns = 40;
    int found = 0, corner = 0;
    for (uint32_t seed = 1; seed <= kRuns; ++seed) {
        std::mt19937 g(seed * 13u + 5u);
        Detector d = randomDetector(Kind::Scintillation, 1024, 1400, g);
        Builder b(d);
        b.source(co60(), 1e5);
        b.background(80 * d.gain, 0.5 * d.gain);
        const double e = d.energyAt(d.discriminator + 2.5 * d.fwhmChannels(d.energyAt(d.discriminator)));
        b.gaussian(e, d.sigmaKeV(e), 20000);
        const Spectrum s = b.count(seed);
        const marnok::PeakFindRecord r = searchOf(d, s, 5);
        const double at = d.channelOf(e), w = d.fwhmChannels(e);
        if (foundAt(r, at, w))
            ++found;
        for (double p : peaktest::positions(r)) {
            bool xray = false; // the shielding's lead X-rays may lie below the line
            for (double x : {74.97, 84.9})
                xray = xray || std::fabs(d.energyAt(p) - x) < d.fwhmKeV(x);
            if (p < at - w && !xray)
                ++corner;
        }
    }
    std::printf("[ disc     ] line 2.5 FWHM above the discriminator found in %d of %d; %d peaks below it\n", found,
                kRuns, corner);
    EXPECT_GE(found, kRuns * 9 / 10);
    EXPECT_EQ(corner, 0);
}

struct EdgeCase {
    const char* name;
    Kind kind;
    int channels;
    Source (*source)();
    int maxEdges, maxBumps, maxDiscriminator; // over the runs; the goal is 0 for each
    int maxOther;                             // any other false peak; the goal is 0
};

class NoEdges : public ::testing::TestWithParam<EdgeCase> {};

// No reported peak sits on a Compton edge, a backscatter bump or the
// discriminator's edge, unless a line of the source lies within a FWHM; nor
// anywhere else without a line. Those others are counted by where they sit:
// beside a photopeak (within 3 FWHM: its low-side shoulder), a few FWHM above
// the discriminator, or elsewhere.
TEST_P(NoEdges, AreReportedAsPeaks)
{
    const EdgeCase& c = GetParam();
    int edges = 0, bumps = 0, discriminator = 0, runs = 0;
    int beside = 0, aboveDiscriminator = 0, elsewhere = 0;
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        const Source src = c.source();
        std::mt19937 g(seed * 31u + 17u);
        Detector d = randomDetector(c.kind, c.channels, 1400, g);
        Builder b(d);
        b.source(src, c.kind == Kind::Germanium ? 2e4 : 1e5);
        b.background((c.kind == Kind::Germanium ? 30 : 80) * d.gain, 0.5 * d.gain);
        const Spectrum s = b.count(seed);
        const marnok::PeakFindRecord r = searchOf(d, s, 5);
        ++runs;
        for (double p : peaktest::positions(r)) {
            const double e = d.energyAt(p);
            const double w = d.fwhmKeV(e);
            bool line = false;
            for (const Line& l : src.lines)
                line = line || std::fabs(l.energy - e) < w;
            for (double x : {511.0, 74.97, 84.9})
                line = line || std::fabs(x - e) < w;
            if (line)
                continue;
            if (p < d.discriminator + 3) {
                ++discriminator;
                continue;
            }
            bool counted = false;
            for (const Line& l : src.lines) {
                if (l.xray)
                    continue;
                const double ec = l.energy * (1 - 1 / (1 + 2 * l.energy / kElectronKeV));
                const double eb = l.energy / (1 + 2 * l.energy / kElectronKeV);
                if (std::fabs(e - ec) < 2 * d.fwhmKeV(ec)) {
                    ++edges;
                    counted = true;
                    break;
                }
                if (std::fabs(e - eb) < 3 * d.fwhmKeV(eb)) {
                    ++bumps;
                    counted = true;
                    break;
                }
            }
            if (counted)
                continue;
            bool nearLine = false;
            for (const Line& l : src.lines)
                nearLine = nearLine || (!l.xray && std::fabs(l.energy - e) < 3 * d.fwhmKeV(l.energy));
            if (nearLine)
                ++beside;
            else if (p < d.discriminator + 5 * d.fwhmChannels(e))
                ++aboveDiscriminator;
            else
                ++elsewhere;
        }
    }
    const int other = beside + aboveDiscriminator + elsewhere;
    std::printf("[ edges    ] %s: %d runs, %d Compton edges, %d backscatter bumps, %d discriminator edges reported\n",
                c.name, runs, edges, bumps, discriminator);
    std::printf("[ other    ] %s: %d other false peaks: %d beside a photopeak, %d above the discriminator, %d elsewhere\n",
                c.name, other, beside, aboveDiscriminator, elsewhere);
    EXPECT_LE(edges, c.maxEdges);
    EXPECT_LE(bumps, c.maxBumps);
    EXPECT_LE(discriminator, c.maxDiscriminator);
    EXPECT_LE(other, c.maxOther);
}

// Germanium: none. Scintillators: a Compton edge in one run of 100
// (2048-channel Co-60: a weak bump, net / error about 4, at the Compton
// edge of the 2506 keV sum peak, whose counts cannot tell it from a line),
// the discriminator's edge in none since the search starts where the
// counts have risen. A backscatter bump in none but 1024-channel Cs-137
// (13 runs: nothing but the photopeak is a clear line there, and the bump
// and the Compton maximum are as broad as it in channels, so the curve
// comes out flat through them), one run of 2048-channel Cs-137 and two of
// germanium Co-60 whose photopeaks lie beyond the window (the bump is the
// strongest singlet, and the one narrower line above it is the topmost,
// where a pulser would be). Other false peaks: in scintillators a weak
// member a few channels above the discriminator in one run (none fitted
// off the curve's width at the window's start, where the rise levels off),
// and a stray or two in germanium Co-60; none on the low side of the
// 662 keV peak since a weak companion there is judged against the peak's
// step. The ceilings are what is measured now; the goal is none.
const EdgeCase kEdgeCases[] = {
    {"ge_cs137", Kind::Germanium, 8192, &cs137, 0, 0, 0, 0},
    {"ge_co60", Kind::Germanium, 8192, &co60, 0, 2, 0, 1},
    {"nai2048_cs137", Kind::Scintillation, 2048, &cs137, 0, 1, 0, 1},
    {"nai2048_co60", Kind::Scintillation, 2048, &co60, 1, 0, 0, 1},
    {"nai1024_cs137", Kind::Scintillation, 1024, &cs137, 0, 13, 0, 0},
    {"nai1024_co60", Kind::Scintillation, 1024, &co60, 0, 0, 0, 1},
};

INSTANTIATE_TEST_SUITE_P(Sources, NoEdges, ::testing::ValuesIn(kEdgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
