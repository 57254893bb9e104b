// The peak search on realistic spectra (tests/platform/gamma_spectra.h):
// doublets found as two, a weak line high in a nearly empty spectrum found
// at the default sensitivity, and no Compton edge, backscatter bump or
// discriminator edge reported as a peak, on one- and two-line sources and on
// Ba-133, Th-232, Eu-152 and the natural background; over 100 seeds per case.

#include "platform/marnok/marnok.h"
#include "platform/marnok/peak_find_record.h"
#include "platform/marnok/peak_search.h"
#include "tests/platform/gamma_spectra.h"
#include "tests/platform/peak_find_fixture.h"
#include "tests/platform/user_energy_table.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace gammasim;

constexpr int kSeeds = 100;

marnok::PeakFindRecord searchOf(const Detector& d, const Spectrum& s, int start, float sensitivity = 3.0f)
{
    peaktest::Search q = peaktest::wholeSpectrum(d.channels, start);
    q.sensitivity = sensitivity;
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

// What a source's spectrum holds, in relative peak counts as Builder::source
// puts it: the source's own lines, the annihilation line of its lines above
// 1022 keV and the shield's lead K X-rays.
std::vector<Line> linesOf(const Source& src)
{
    std::vector<Line> all = src.lines;
    double hard = 0, sum = 0;
    for (const Line& l : src.lines) {
        sum += l.counts;
        if (l.energy > 1022)
            hard += l.counts;
    }
    if (hard > 0)
        all.push_back({511.0, 0.03 * hard});
    all.push_back({74.97, 0.01 * sum, true});
    all.push_back({84.9, 0.003 * sum, true});
    return all;
}

// A line's Compton edge and backscatter peak.
double comptonEdgeOf(double e) { return e * (1 - 1 / (1 + 2 * e / kElectronKeV)); }
double backscatterOf(double e) { return e / (1 + 2 * e / kElectronKeV); }

// A Compton edge or backscatter bump is only the place's when the line that
// makes it is much stronger than every photopeak of the spectrum within two
// FWHM of the reported peak: a weaker line's peak found there, a little off,
// is no edge.
constexpr double kMuchStronger = 5;

enum class FalsePeak { None, Discriminator, ComptonEdge, Backscatter, BesidePhotopeak, AboveDiscriminator, Elsewhere };

// Whether a peak reported at channel p is a false one, and of which kind.
// A line of the spectrum within a FWHM makes it a real one. Otherwise it
// is, in this order: the discriminator's edge (within three channels of
// it), the Compton edge or backscatter bump of a line that dominates the
// place, beside a photopeak (within 3 FWHM: its low-side shoulder), a few
// FWHM above the discriminator, or elsewhere.
FalsePeak falsePeakAt(double p, const Detector& d, const std::vector<Line>& lines, const Line** maker = nullptr)
{
    const double e = d.energyAt(p);
    const double w = d.fwhmKeV(e);
    for (const Line& l : lines)
        if (std::fabs(l.energy - e) < w)
            return FalsePeak::None;
    if (p < d.discriminator + 3)
        return FalsePeak::Discriminator;
    auto dominates = [&](const Line& m) {
        for (const Line& l : lines)
            if (&l != &m && std::fabs(l.energy - e) < 2 * w && m.counts < kMuchStronger * l.counts)
                return false;
        return true;
    };
    // The lines that dominate the place and have their Compton edge or
    // backscatter bump there (within two FWHM of the edge, three of the
    // bump: both are broader than a line). Of those within a factor two of
    // the strongest, the nearest edge or bump, in units of its window, names
    // the kind: where several lines' bumps and edges overlap, a weak line's
    // does not make the place's shape.
    struct Near {
        const Line* line;
        double distance;
        FalsePeak kind;
    };
    std::vector<Near> near;
    double strongest = 0;
    for (const Line& l : lines) {
        if (l.xray || !dominates(l))
            continue;
        const double ec = comptonEdgeOf(l.energy), eb = backscatterOf(l.energy);
        const double toEdge = std::fabs(e - ec) / (2 * d.fwhmKeV(ec)), toBump = std::fabs(e - eb) / (3 * d.fwhmKeV(eb));
        if (std::min(toEdge, toBump) < 1) {
            near.push_back({&l, std::min(toEdge, toBump), toEdge <= toBump ? FalsePeak::ComptonEdge : FalsePeak::Backscatter});
            strongest = std::max(strongest, l.counts);
        }
    }
    FalsePeak kind = FalsePeak::None;
    double nearest = 1;
    for (const Near& n : near)
        if (2 * n.line->counts >= strongest && n.distance < nearest) {
            nearest = n.distance;
            kind = n.kind;
            if (maker)
                *maker = n.line;
        }
    if (kind != FalsePeak::None)
        return kind;
    for (const Line& l : lines)
        if (!l.xray && std::fabs(l.energy - e) < 3 * d.fwhmKeV(l.energy))
            return FalsePeak::BesidePhotopeak;
    return p < d.discriminator + 5 * d.fwhmChannels(e) ? FalsePeak::AboveDiscriminator : FalsePeak::Elsewhere;
}

// The count's own rule, on a fixed 2048-channel scintillator (1.5 keV per
// channel): a peak on a line, however weak and wherever it lies, is real; an
// edge or bump is the place's only when its line outweighs the photopeaks
// there.
TEST(NoEdges, FalsePeaksAreTakenForTheShapeThatMakesThem)
{
    Detector d;
    d.kind = Kind::Scintillation;
    d.channels = 2048;
    d.gain = 1.5;
    d.discriminator = 10;
    const Source weakBeside{"", {{661.66, 1.0}, {430.0, 0.3}}, {}};
    const struct {
        const char* what;
        Source source;
        double keV;
        FalsePeak kind;
    } rows[] = {
        {"Th-232 238.63 keV Compton maximum", th232(), 110.0, FalsePeak::ComptonEdge},
        {"Th-232 2614.51 keV Compton maximum", th232(), 2335.0, FalsePeak::ComptonEdge},
        {"Th-232 X-ray", th232(), 87.3, FalsePeak::None},
        {"background 1120 keV line beside the 1460 keV edge", naturalBackground(), 1150.0, FalsePeak::None},
        {"background 1460.82 keV Compton edge", naturalBackground(), 1215.0, FalsePeak::ComptonEdge},
        {"Cs-137 backscatter", cs137(), 184.0, FalsePeak::Backscatter},
        {"Th-232 bumps of 583-2614 keV, not 338 keV's edge", th232(), 190.0, FalsePeak::Backscatter},
        {"edge under a line a third as strong", weakBeside, 477.0 - 2, FalsePeak::BesidePhotopeak},
        {"the discriminator", cs137(), d.energyAt(11.5), FalsePeak::Discriminator},
    };
    for (const auto& r : rows)
        EXPECT_EQ(falsePeakAt(d.channelOf(r.keV), d, linesOf(r.source)), r.kind) << r.what;
}

// The most false peaks of each kind over the runs; the goal is 0 for each.
struct Ceilings {
    int edges, bumps, discriminator;
    int other; // any other false peak
};

struct EdgeCase {
    const char* name;
    Kind kind;
    int channels;
    Source (*source)();
    double top;      // keV the detector's full scale is set for (1.5-3 times it)
    Ceilings plain;  // Peak Find without a calibration
    Ceilings user;   // after Auto Calib (uncalibrated where it refuses)
};

// The false peaks of one path over the runs, by kind.
struct FalseTally {
    int n[7] = {};
    int edges() const { return n[int(FalsePeak::ComptonEdge)]; }
    int bumps() const { return n[int(FalsePeak::Backscatter)]; }
    int discriminator() const { return n[int(FalsePeak::Discriminator)]; }
    int beside() const { return n[int(FalsePeak::BesidePhotopeak)]; }
    int above() const { return n[int(FalsePeak::AboveDiscriminator)]; }
    int elsewhere() const { return n[int(FalsePeak::Elsewhere)]; }
    int other() const { return beside() + above() + elsewhere(); }

    // Classifies every peak of the record; EDGE_SHOW=1 prints each false one.
    void add(const marnok::PeakFindRecord& r, const Detector& d, const std::vector<Line>& lines, const char* what,
             uint32_t seed)
    {
        for (int i = 1; i <= r.peaksFound && i < marnok::kPeakEntries; ++i) {
            const double p = r.peakChannel[std::size_t(i)];
            const Line* maker = nullptr;
            const FalsePeak k = falsePeakAt(p, d, lines, &maker);
            ++n[int(k)];
            if (k != FalsePeak::None && std::getenv("EDGE_SHOW"))
                std::printf("  %s seed %u: %.1f keV (ch %.1f, net %.0f +- %.0f) kind %d of %.2f keV, disc %d\n", what, seed,
                            d.energyAt(p), p, double(r.netArea[std::size_t(i)]), double(r.error[std::size_t(i)]),
                            int(k), maker ? maker->energy : 0.0, d.discriminator);
        }
    }
    void expectWithin(const Ceilings& c, const char* path) const
    {
        EXPECT_LE(edges(), c.edges) << path;
        EXPECT_LE(bumps(), c.bumps) << path;
        EXPECT_LE(discriminator(), c.discriminator) << path;
        EXPECT_LE(other(), c.other) << path;
    }
    void print(const char* name, const char* path, int runs) const
    {
        std::printf("[ edges    ] %s%s: %d runs, %d Compton edges, %d backscatter bumps, %d discriminator edges "
                    "reported\n",
                    name, path, runs, edges(), bumps(), discriminator());
        std::printf("[ other    ] %s%s: %d other false peaks: %d beside a photopeak, %d above the discriminator, %d "
                    "elsewhere\n",
                    name, path, other(), beside(), above(), elsewhere());
    }
};

// The user's path: Auto Calib with the table a user would take for the
// detector (through CalcEngCalib, with the program's parameters for it and
// the search's window), then Peak Find with its coefficients in the record;
// uncalibrated where the calibration refuses. Whether it calibrated.
bool searchAsTheUserDoes(const Detector& d, const Spectrum& s, const Source& src, const QTemporaryDir& dir, int start,
                         marnok::PeakFindRecord& out)
{
    const peaktest::Search q = peaktest::wholeSpectrum(d.channels, start);
    marnok::PeakFindRecord in = peaktest::recordFor(q);
    float k[3] = {0, 0, 0};
    const std::vector<double> table = userTable(src, d);
    bool calibrated = false;
    if (table.size() >= 2) {
        const std::string path = writeEnergyTable(dir, table);
        marnok::PeakFindParamBytes block{};
        marnok::encodePeakFindParams(peaktest::calibrationParams(d.channels, start), block.data());
        calibrated = CalcEngCalib(s.counts.data(), block.data(), path.c_str(), k) >= 0;
    }
    if (calibrated) {
        in.coefA = k[0];
        in.coefB = k[1];
        in.coefC = k[2];
    }
    out = peaktest::find(s.counts, in);
    return calibrated;
}

// One run of the false-peak count: the detector and spectrum of a seed.
struct EdgeRun {
    Detector d;
    Spectrum s;
};
EdgeRun edgeRun(Kind kind, int channels, double top, const Source& src, uint32_t seed)
{
    std::mt19937 g(seed * 31u + 17u);
    Detector d = randomDetector(kind, channels, top, g);
    Builder b(d);
    b.source(src, kind == Kind::Germanium ? 2e4 : 1e5);
    b.background((kind == Kind::Germanium ? 30 : 80) * d.gain, 0.5 * d.gain);
    return {d, b.count(seed)};
}

// Lines 0.9-1.0 FWHM apart in the sources, on the realistic spectra of the
// false-peak count below (edgeRun), through Peak Find without a
// calibration: both found within a quarter FWHM, and a peak within a FWHM
// of the stronger as often as before (holding the weaker must not cost it;
// where neither is found the region's fit took the pair for an edge).
// Before the counts held such a pair together, 276.4 keV was found beside
// 302.85 keV in 4 runs of 100: its own peak range's sidebands lie on its
// neighbour's flank and on 356.01 keV's Compton edge. Held as a pair on
// straight sidebands only, in 53 (2048 channels) and 44 (1024): the joined
// range's sidebands lie beyond the region, on that edge and on 356.01 /
// 383.85 keV, and judged only so the pair's counts fell below half its fit.
// With a mate taken only within 1.1 FWHM (the weaker's curve width), 276.4 keV
// fitted a little low was judged alone in a third of the runs: 60 and 57.
// Before a line in the valley below stronger members was held on its
// region's fitted shape, 91 and 87.
// Th-232's 911.2 / 968.97 keV were fitted as two and then dropped as a step
// in 19 runs (1024 channels) and 11 (2048): the lower sideband lay on 727 /
// 795 keV, in no fit where the 727 keV region had put its companion on
// 583.19 keV and kept only that. A sideband on a line no fit took up shows
// no step: 81 -> 98 and 89 -> 100.
struct ClosePair {
    const char* name;
    int channels;
    Source (*source)();
    double top;
    double weaker, stronger; // keV
    int least;               // runs of 100 with both found
    int strongerLeast;       // with a peak within a FWHM of the stronger
};

class ClosePairs : public ::testing::TestWithParam<ClosePair> {};

TEST_P(ClosePairs, AreFoundAsTwo)
{
    const ClosePair& c = GetParam();
    const Source src = c.source();
    int two = 0, stronger = 0;
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        const auto [d, s] = edgeRun(Kind::Scintillation, c.channels, c.top, src, seed);
        const marnok::PeakFindRecord r = searchOf(d, s, 5);
        const double at = d.channelOf(c.stronger), fwhm = d.fwhmChannels(c.stronger);
        bool near = false;
        for (double p : peaktest::positions(r))
            near = near || std::fabs(p - at) <= fwhm;
        stronger += near ? 1 : 0;
        two += foundAt(r, at, fwhm) && foundAt(r, d.channelOf(c.weaker), d.fwhmChannels(c.weaker)) ? 1 : 0;
    }
    std::printf("[ pairs    ] %s: %d of %d found as two, a peak within a FWHM of the stronger in %d\n", c.name, two,
                kSeeds, stronger);
    EXPECT_GE(two, c.least);
    EXPECT_GE(stronger, c.strongerLeast);
}

// A weak line in the valley between a stronger line's Compton edge and that
// line: Th-232's 463 keV (583.19 keV's edge at 405 keV lies just below its
// peak range, 510.77 / 583.19 keV above it) and the background's 511 keV
// (583.19 / 609.31 keV above it, their edges below), and its 295.22 keV
// (351.93 keV above it, other lines' flanks in its lower sideband too: only
// its own region's members above count). One sideband lies on
// the Compton continuum below the edge, the other on the neighbours' flanks,
// and the straight line through them runs far above the counts under the
// line: the counts alone refused it in these runs at 1024 channels. Found
// once, within a quarter FWHM, and not split into two.
TEST(ClosePairs, AWeakLineInTheValleyBelowStrongerOnesIsFound)
{
    struct Row {
        Source (*source)();
        double line; // keV
        std::vector<uint32_t> seeds;
    };
    const Row rows[] = {{&th232, 463.0, {1, 2, 3, 4}}, {&naturalBackground, 511.0, {2, 7, 9, 11}},
                         {&naturalBackground, 295.22, {7, 11, 37, 39}}};
    for (const Row& row : rows) {
        const Source src = row.source();
        for (uint32_t seed : row.seeds) {
            const auto [d, s] = edgeRun(Kind::Scintillation, 1024, 2614.51, src, seed);
            const marnok::PeakFindRecord r = searchOf(d, s, 5);
            const double at = d.channelOf(row.line), fwhm = d.fwhmChannels(row.line);
            int near = 0;
            for (double p : peaktest::positions(r))
                near += std::fabs(p - at) <= 0.5 * fwhm ? 1 : 0;
            EXPECT_TRUE(foundAt(r, at, fwhm)) << row.line << " keV, seed " << seed;
            EXPECT_LE(near, 1) << row.line << " keV, seed " << seed;
        }
    }
}

class NoEdges : public ::testing::TestWithParam<EdgeCase> {};

// No reported peak sits on a Compton edge, a backscatter bump or the
// discriminator's edge, nor anywhere else without a line: uncalibrated, and
// on the user's path (Auto Calib, then Peak Find with the calibration known).
// EDGE_SHOW=1 prints each false peak.
TEST_P(NoEdges, AreReportedAsPeaks)
{
    const EdgeCase& c = GetParam();
    const Source src = c.source();
    const std::vector<Line> lines = linesOf(src);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FalseTally plain, user;
    int calibrated = 0;
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        const auto [d, s] = edgeRun(c.kind, c.channels, c.top, src, seed);
        plain.add(searchOf(d, s, 5), d, lines, c.name, seed);
        marnok::PeakFindRecord r;
        if (searchAsTheUserDoes(d, s, src, dir, 5, r))
            ++calibrated;
        user.add(r, d, lines, (std::string(c.name) + " calibrated").c_str(), seed);
    }
    plain.print(c.name, "", kSeeds);
    user.print(c.name, " calibrated", kSeeds);
    std::printf("[ calib    ] %s: Auto Calib succeeded in %d of %d runs\n", c.name, calibrated, kSeeds);
    plain.expectWithin(c.plain, "uncalibrated");
    user.expectWithin(c.user, "after Auto Calib");
}

// Single runs of the count, on the user's path (Auto Calib, then Peak Find),
// plain (no calibration) or with a record's calibration a fifth low (0.8
// times the gain, the offset true): Compton maxima that go, and real lines
// beside an edge that stay (each found within `reach` of its FWHM).
TEST(NoEdges, MaximaGoAndLinesBesideEdgesStay)
{
    enum Path { Plain, User, FifthLow };
    const struct {
        const char* what;
        Path path;
        int channels;
        Source (*source)();
        double top;
        std::vector<uint32_t> seeds;
        double clearFrom, clearTo; // keV: no peak reported here
        std::vector<double> lines;
        double reach = 1.0;
    } rows[] = {
        // The line shares its region with 295 and 352 keV, apart from both.
        {"background 238.63 keV's maximum", User, 2048, &naturalBackground, 2614.51, {7, 14, 60}, 100, 118,
         {77.11, 238.63, 295.22, 351.93}},
        // The search took the maximum's rise for a break of the region.
        {"Tl-208 2614.51 keV's maximum on the region's break", User, 2048, &th232, 2614.51, {8, 9}, 2290, 2330,
         {1588.2, 2614.51}},
        {"186 keV beside 352 keV's edge", User, 1024, &naturalBackground, 2614.51, {89}, 0, 0, {186.2, 238.63, 351.93}},
        {"Eu-152 867 keV beside the 1085/1112 keV blend's edge", User, 2048, &eu152, 1408.01, {249}, 0, 0,
         {778.9, 867.38, 964.08, 1112.08}},
        // A straight rise below the edge left the steepening of the line's
        // own continuum to a Gaussian, which beat the break by 16-37.
        {"Tl-208 2614.51 keV's maximum on its own continuum", User, 2048, &th232, 2614.51, {22, 47, 80}, 2290, 2330,
         {1588.2, 2614.51}},
        {"Tl-208 2614.51 keV's maximum on its own continuum", Plain, 2048, &th232, 2614.51, {9, 22}, 2290, 2330,
         {1588.2, 2614.51}},
        {"the room's 2614.51 keV maximum on its own continuum", Plain, 1024, &naturalBackground, 2614.51,
         {18, 23, 26, 42}, 2290, 2340, {1460.82, 1764.49, 2614.51}},
        {"K-40 1460.82 keV's maximum on its own continuum", Plain, 1024, &naturalBackground, 2614.51, {12, 33, 60},
         1195, 1235, {1120.29, 1460.82, 1764.49, 2614.51}},
        // A low line's continuum rises hardly more than straight to its
        // edge; judged with the Klein-Nishina rise, the X-ray below
        // 238.63 keV's edge (the scale placing it on the X-ray) went.
        {"Th-232 87.3 keV X-ray at 238.63 keV's edge", FifthLow, 2048, &th232, 2614.51, {45}, 0, 0, {87.3}, 0.5},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& row : rows) {
        const Source src = row.source();
        for (uint32_t seed : row.seeds) {
            const auto [d, s] = edgeRun(Kind::Scintillation, row.channels, row.top, src, seed);
            marnok::PeakFindRecord r;
            if (row.path == User) {
                ASSERT_TRUE(searchAsTheUserDoes(d, s, src, dir, 5, r)) << row.what << ", seed " << seed;
            } else {
                marnok::PeakFindRecord in = peaktest::recordFor(peaktest::wholeSpectrum(d.channels, 5));
                if (row.path == FifthLow) {
                    in.coefB = float(0.8 * d.gain);
                    in.coefC = float(d.offset);
                }
                r = peaktest::find(s.counts, in);
            }
            std::vector<double> keV;
            for (int i = 1; i <= r.peaksFound && i < marnok::kPeakEntries; ++i)
                keV.push_back(d.energyAt(r.peakChannel[std::size_t(i)]));
            for (double e : keV)
                EXPECT_FALSE(e >= row.clearFrom && e <= row.clearTo)
                    << row.what << ", seed " << seed << ": a peak at " << e << " keV";
            for (double line : row.lines)
                EXPECT_TRUE(std::any_of(keV.begin(), keV.end(),
                                        [&](double e) { return std::fabs(e - line) < row.reach * d.fwhmKeV(line); }))
                    << row.what << ", seed " << seed << ": " << line << " keV not found";
        }
    }
}

// Germanium: none. Scintillators: a Compton edge in one run of 100
// (2048-channel Co-60: a weak bump, net / error about 4, at the Compton
// edge of the 2506 keV sum peak, whose counts cannot tell it from a line),
// the discriminator's edge in none since the search starts where the
// counts have risen. A backscatter bump in none but 1024-channel Cs-137
// (2 runs: nothing but the photopeak is a clear line there, and the bump
// and the Compton maximum are about as broad as it in channels; the curve
// came out flat through them in 25 runs, 13 with the bump reported, until
// singlets broader than the photopeak below it gave no point; flat still
// where the maximum is within an error of the photopeak's width) and two of
// germanium Co-60 whose photopeaks lie beyond the window (the bump is the
// strongest singlet, and the one narrower line above it is the topmost,
// where a pulser would be). Other false peaks: in scintillators a weak
// member a few channels above the discriminator in one run (none fitted
// off the curve's width at the window's start, where the rise levels off),
// and a stray or two in germanium Co-60; none on the low side of the
// 662 keV peak since a weak companion there is judged against the peak's
// step.
// The multi-line sources, the detector set for their top table line:
// germanium none but one stray beside Eu-152's X-rays. Scintillators report
// the Compton maxima of their strong lines, each run at the same place,
// peaks of 700-25000 net counts fitted beside a real line, on the continuum
// of the lines above:
// Th-232 238.63 keV (~110 keV, 79 and 23 runs; at 1024 channels another 4
// lie within three channels of the discriminator) and 2614.51 keV (~2335
// keV, 23 and 27), the background's 1460.82 keV (~1215 keV, 66 and 68) and
// 2614.51 keV (~2335 keV, 30 and 36), Eu-152 344.28 keV (~192 keV, 44 and 18)
// and 778.9 keV (~575 keV, 4 and 3), Ba-133 81 keV (~16 keV, 17 and 20).
// (2614.51 keV's maximum was reported in 64-73 runs before its rise and top,
// fitted as two members beside the photopeak, were taken for one break, and
// a top left weak on the break beside the photopeak was judged by its
// sidebands; most of those left are tops of net / error below 10 on the
// break, or lie in regions where no break was taken.)
// The discriminator's edge: where the window starts on the counts' rise
// (searched from channel 5), a Gaussian at the start took the first
// channel's shortfall (the threshold is soft) for a line; judged without
// that channel, the rise's corner goes (from 6 and 4 runs of Eu-152, 19-23
// keV below its 40 keV X-rays, to 3 and 2, and from 2 and 5 of Th-232 to 1
// and 4; four more such corners at 23 keV were counted as 121.78 keV's
// Compton edge, one at 9 keV as 81 keV's). Left: corners in regions that
// begin a channel after the window's start (Eu-152: 1 run at 2048
// channels, 2 at 1024), where a refit from the next channel would cut into
// a line's top as readily; corners that keep their significance without
// the first channel, held by the bend of a long region's background at the
// start (2048 channels: Eu-152 2, Th-232 1); and at 1024 channels Th-232's
// 238.63 keV maximum (~110 keV) within three channels of the discriminator
// (4 runs), which the energy takes on the user's path.
// Backscatter bumps where the bumps of Th-232's 583-2614 keV lines meet
// (~190 keV, 50 and 29 runs) and Ba-133's 356 keV bump (~135 keV). The
// other false peaks are Compton maxima and bumps too, at the same place
// every run, but within two FWHM of a photopeak that their line does not
// outweigh five to one, so the rule names no maker: the background's
// 583 + 609 keV maximum (~407 keV, 1.6 FWHM above 351.93 keV; 18 and 12
// runs), its 352 keV edge with the 1460 and 2614 keV bumps between 186 and
// 238 keV (~210 keV; 8 and 6), its 238.63 keV maximum beside the lead
// X-rays (~106 keV; 5 at 2048 channels) and Eu-152's 344.28 keV maximum
// 1.9 FWHM below 244.7 keV (~202 keV; 7 and 8). The ceilings are what is
// measured now; the goal is none.
// Without a calibration, where two strong lines' maxima agree on the gain
// (and nothing else does as well), Peak Find reads the scale from them and
// judges those maxima at their edges: Compton maxima fall from 107 to 83
// and 107 to 72 (background; other false peaks 31 to 29 and 18 to 16),
// 102 to 89 and 50 to 49 (Th-232), 48 to 45 (Eu-152 at 2048 channels),
// mostly 1460.82 and 2614.51 keV's. Most runs show one maximum or none
// (Ba-133, Eu-152 at 1024 channels, the single-line sources, germanium),
// and the maxima of lines below about 400 keV lie where the scale's
// spread moves their edge too far to judge (238.63, 344.28, 352 keV).
// Where one line alone shows its maximum, the edges of two or more other
// strong lines (one of them higher), dropping most steeply where its scale
// puts them, agree on that scale: Th-232's 238.63 keV and Eu-152's 344.28
// keV maxima go, from 89 to 51 and 49 to 39 (Th-232), 45 to 36 and 21 to 18
// (Eu-152; other false peaks at 2048 channels 8 to 7); with lines below the
// maximum's line counted too, the background's 1460.82 and 2614.51 keV
// maxima, from 82 to 50 and 72 to 58 (Eu-152 1024's other false peaks 9 to 8).
// After Auto Calib (the table a user takes, the program's parameters) Peak
// Find knows the energy and places each strong line's Compton edge: a peak
// there must fit better than a break of the continuum. Auto Calib refuses
// or cannot run in some runs (Cs-137 in a scintillator: 32 keV lies at the
// discriminator, leaving a one-line table, so never; germanium Co-60 whose
// photopeaks lie beyond the window; Ba-133's ambiguous two-line table), and
// those runs count as searched without. Compton maxima fall from 102 to 3
// and 50 to 7 (Th-232), 107 to 7 and 107 to 14 (background), 48 to 3 and
// 21 to 4 (Eu-152), 20 to 4 and 20 to 3 (Ba-133). (238.63 keV's maximum at
// 110 keV needs its backscatter bump, 123 keV, in the break's model: the
// bump lies on the edge; in the background its line shares its region with
// 295 and 352 keV and judges as a clean member of it. 2614.51 keV's maximum
// on a break the search took for its rise needs that break moved to the
// edge.) What is left: 2614.51 keV's maximum (2-11 runs) that beats the
// break by 16-40 or lies more than a FWHM below the edge (2140-2270 keV),
// 1460.82 keV's that beats it by 16-30 (3 and 2 runs), Ba-133's peaks at
// the discriminator (6-17 keV, counted as 53 and 81 keV's edges; 3 and 3
// runs) and one 356.01 keV maximum 1.9 FWHM above its edge, Eu-152's
// weak maxima of 778.9 keV (~575 keV, net / error 4-7: the line is no
// clean one there, or no break with a drop fits) and those of 344.28 keV
// that beat the break by 17-25 or lie above the edge, where no break lies
// above the peak (those count as "other", 200-212 keV); the background's
// ~210 keV peaks stay "other" (352 keV's edge with the 1460 and 2614 keV
// bumps, a fifth of 352 keV, which a clean member does not judge). The
// discriminator's count in 1024-channel Th-232 (4 to 0) is the same
// maximum near it.
// Peak Find also places each strong line's backscatter bump, E - Ec: a
// peak there must fit better than a bump of the continuum. Backscatter
// bumps fall from 50 to 2 and 30 to 4 (Th-232), 7 to 4 and 5 to 4
// (Ba-133), 5 to 4 (background; with the edges above, its other false
// peaks fall from 28 to 18, Th-232 2048's from 2 to 1). Those left are
// bump tops that a bump fits worse, or whose fit failed. Real lines on a
// bump (the background's 186 keV on 583 and 609 keV's) stay.
// Two close members of comparable nets that the counts hold as a pair stay
// (Ba-133's 276.4 keV beside 302.85 keV); so does, in one Th-232 2048 run,
// a bump's top beside its neighbour (175 keV uncalibrated, 197 keV after
// Auto Calib: 50 to 51 and 2 to 3).
// Without the energy, a peak where the bumps of two or more strong lines
// meet, at a gain that one strong line's Compton maximum allows and that
// puts a strong line's edge where the continuum drops, must fit better
// than a bump as well: Th-232's bumps fall from 51 to 29 (2048 channels)
// and 30 to 24 (1024), Eu-152's maxima on the bumps from 36 to 33 and 18
// to 17 (and other false peaks of Eu-152 2048 from 7 to 6), the
// background's from 83 to 82. Where no strong line's maximum was found,
// nothing places the bumps and they stay. (Without the edge test Th-232
// kept one bump fewer each, but the 87 keV X-ray of one run went with a
// gain twice too high.)
// Where one pair's span of gains is wide (the topmost line's maximum,
// whose edge hardly moves with the gain), the other lines' edges are tried
// over steps of it that place them alike, not at its middle alone:
// Compton maxima fall from 39 to 31 (Th-232) and 58 to 50 (background) at
// 1024 channels, 51 to 50 and 50 to 43 at 2048, mostly 2614.51 and 1460.82
// keV's.
// The background's 583.19 and 609.31 keV, 0.6 FWHM apart, are fitted as one
// peak at ~601 keV, 1.25-1.36 times the curve's width; their Compton maximum
// (~407 keV, 1.6-1.8 FWHM above 351.93 keV, which it does not outweigh five
// to one: "other") was reported in 15 and 9 runs after Auto Calib, 16 and
// 10 without. A blend that stands alone, of net / error 50 or more, now
// places its edge as a line does and judges peaks of an eighth of its net
// or less there: after Auto Calib the background's other false peaks fall
// from 18 to 3 and 15 to 6 (what is left is the ~210 keV one), and its
// Compton maxima from 13 to 12 at 1024 channels; without a calibration the
// blend's maximum shows the scale with 1460.82 keV's, so both go: Compton
// maxima from 43 to 29 and 50 to 42, other false peaks from 29 to 19 and
// 16 to 11 (the background), and Eu-152 2048's maxima from 33 to 29 (its
// 1408.01 keV fitted broad, where the curve runs narrow, shows the scale
// with 344.28 keV's maximum). Real lines by a blend's edge hold more of it
// (Eu-152's 867.38 keV below 1085.84 + 1112.08 keV a fifth or so) and are
// not judged.
// Where the gains that show the scale spread a maximum's own line's edge
// too far to judge it (the background's 1460.82 keV and blend maxima beside
// 2614.51 keV's wide span), the other lines' edges narrow them, for lines
// whose edge lies above the backscatter bumps: Compton maxima fall from 42
// to 31 and 29 to 28, other false peaks from 11 to 7 and 19 to 14 (the
// background at 1024 / 2048 channels).
// Ba-133's peaks at 16-17 keV (17 of the 20 at 2048 channels, all 20 at
// 1024) are the top of 81 keV's Compton continuum below its edge at 19.5
// keV: where the discriminator starts the window within two FWHM below
// it, the counts leave the peak no lower sideband and cannot judge it. A
// break of the continuum two widths or more above such a peak that fits
// better than it takes it: from 20 to 8 (2048 channels; the rest: 81 keV's
// tops that a break beats by less or whose lower sideband is only cut
// short, two of 356.01 keV's maxima, and two corners
// of the rise at 2.5 and 6.6 keV, within two FWHM of 53.16 keV's edge) and
// 20 to 6 (1024); after Auto Calib from 4 to 2 at 2048 channels.
// Where no pair allows the gain (the bumps' top is itself the one peak a
// pair takes for a maximum), three strong lines' bumps meeting on a peak
// and three lines' edges dropping most steeply where that gain puts them
// place it as well: Th-232's bumps at 2048 channels fall from 29 to 27, and
// the background's 238.63 keV maxima at ~108 keV, judged there as a bumps'
// top, from 28 to 24 and 31 to 30. Th-232 at 1024 channels keeps its 24:
// two edges agreeing would reach most of them, but took the lead X-rays
// (at twice the gain) and the background's 186 keV line for the bumps' top.
// Where only one other line's edge agrees with a pair, and none agrees with
// two (Eu-152's 344.28 keV maximum with 1408.01 keV's edge, the
// background's 1460.82 keV with 2614.51 keV's), the pair shows the scale
// when that line lies above its own and its own line's edge shows as well:
// Compton maxima fall from 29 to 22 and 17 to 13 (Eu-152; other false
// peaks 6 to 3 and 8 to 7, the same maxima above 344.28 keV's edge), 24
// to 22 and 30 to 24 (background). Beside another found peak (244.7 keV
// above 344.28 keV's edge, 1120.29 keV below 1460.82 keV's) the continuum
// is read with that peak's fitted shape taken away; a side there outweighs
// the pair's own edge only where it drops half as steeply again: Compton
// maxima fall on to 17 and 10 (Eu-152) and 21 and 23 (background; 20 at
// 2048 channels with the two-edge rule for the bumps below). What is
// left of 344.28 keV's (14 and 7 runs) is mostly scales that two lines'
// maxima show (5 and 3), runs where no line agrees (4 and 1) and peaks
// beside the one the pair takes for the maximum (2), and a few whose own
// edge still does not show (2 and 3); of 1460.82 keV's (7 and 12), mostly
// maxima of a scale two lines show that stay unjudged or beat the break (4
// and 8; 2 more where two such scales are ambiguous).
// Two edges do, with three bumps, where each drops more steeply than the
// continuum anywhere within 3.5 FWHM of it (at twice the gain a line's edge
// falls a FWHM or two above its true one): Th-232's bumps fall from 27 to
// 24 (2048 channels) and 24 to 22 (1024), the background's maxima at 2048
// channels from 22 to 21 and its other false peaks from 14 to 13.
// A low line's maximum (238.63 keV's at 110 keV, 344.28 keV's at ~195 keV)
// beside another line's pair, whose gains spread its edge too far to judge
// it at one, is judged at each of those gains in steps and goes where it
// fails at every one, if it holds an eighth of its line's net or less and
// no peak nearer the line pairs with it as well: Compton maxima fall from
// 50 to 42 (Th-232) and 17 to 15 (Eu-152) at 2048 channels, 10 to 8
// (Eu-152) at 1024. Judged once at the middle of the gains, or without
// either condition, the 87.3 keV X-ray and the background's 186.2 keV line
// went in some runs.
// Where three strong lines' maxima show the scale (the background's 351.93
// keV or the 583 + 609 keV blend, 1460.82 keV and 2614.51 keV)
// and every pair's gains together spread a high maximum's own line's edge
// too far to judge it, while the other lines' edges narrow nothing, the
// gains the two other lines' maxima allow together are its spread: the
// background's Compton maxima fall from 20 to 17 (2048 channels) and 23 to
// 20 (1024), all 1460.82 keV's. So do the gains of one other pair, a
// higher line's (2614.51 keV's), where the maximum's own line's edge shows
// at their middle: 20 to 18 at 1024 channels (one pair of a lower line
// took Eu-152's peaks 0.6 FWHM above 1112.08 keV in a few runs of 1000).
// Without the energy a peak on piled bumps is judged in windows set by its
// own place and the curve (reaching a FWHM further below it, none further,
// a FWHM further above), not by the bump places of the gain that judged
// it, whose windows made the verdict swing between gains a few percent
// apart: Th-232's bumps fall from 24 to 18 (2048 channels) and 22 to 20
// (1024), the background's maxima at 2048 channels from 20 to 19 and its
// other false peaks from 13 to 12, Th-232 2048's from 2 to 1. The window
// reaching below keeps three widths from the window's start: on the
// discriminator's rise it took the background's 186 keV line for a top.
// Where only one line's edge agrees with the topmost line's pair (2614.51
// keV's maximum at ~2310-2350 keV, agreed by 583, 911 or 1588 keV's edge
// below it), the pair shows the scale when nothing as strong lies above
// that line and its own edge drops more steeply than the continuum
// anywhere within 3.5 FWHM of it: Compton maxima fall from 31 to 26
// (Th-232 at 1024 channels), 42 to 40 (Th-232 at 2048) and 16 to 14 (the
// background at 2048).
// The bump that rides on 238.63 keV's edge, placed by a scale with no
// offset 0.3-0.8 FWHM below the edge instead of just above it, is fitted
// from the edge as well (after the bumps are judged, and counted only where
// it stays within a FWHM of the edge): Th-232's Compton maxima fall from 40
// to 33 (2048 channels) and 26 to 23 (1024).
// With no pair, two strong lines' bumps and two edges place the bumps' top
// too where the peak lies high enough above the window's start to be judged
// in the window reaching below it: Th-232's bumps fall from 18 to 15 (2048
// channels) and 20 to 18 (1024), and 2048's other false peak (a top beside
// 238.63 keV) goes.
// A weak member just above the window's start whose counts do not fall from
// it as its Gaussian says, level or rising into the X-ray above, is the
// continuum's corner: discriminator edges fall from 3 to 0 (Eu-152, 2048
// channels), 2 to 0 (Eu-152, 1024) and 1 to 0 (Th-232, 2048), and 81 keV's
// Compton continuum top below Ba-133's X-ray from 8 to 7 and 6 to 5.
// At the edge of a line above 413 keV (its edge above m / 2) the break is
// tried as well with the line's own Klein-Nishina continuum below it, whose
// steepening towards the edge a straight rise left to a Gaussian: the room's
// Compton maxima at 1024 channels fall from 18 to 3 (2614.51 and 1460.82
// keV's; 12 to 1 after Auto Calib), Th-232's from 33 to 31 (2048; 3 to 0
// after Auto Calib) and 23 to 22 (1024; 7 to 5), the room's at 2048 channels
// after Auto Calib from 7 to 6.
// Auto Calib, taking the right Ba-133 scale where the peaks' widths deny the
// one 50 keV higher, calibrates 3 more of 100 runs at 1024 channels, and
// Ba-133's edges after it fall from 2 to 1 there; Th-232's bumps after Auto
// Calib at 1024 channels have stood at 3, not 4.
// Where no scale the pairs show judges 238.63 keV's maximum, its own pair
// does, in steps over the pair's gains, when the pair shows a low line's
// maximum (the peak of the curve's width, the line's bump on the edge, the
// continuum's steepest drop up to the line at that edge): 31 to 18 (2048
// channels) and 22 to 21 (1024).
// Where Th-232's 911.2 / 968.97 keV went as a step (their lower sideband on
// 727 / 795 keV, lines in no fit), their backscatter bumps at ~190 keV were
// judged by no line: with a sideband on a line no fit took up showing no
// step, bumps fall from 15 to 12 (2048 channels) and 18 to 17 (1024), and
// calibrated from 3 to 1 (1024).
// Ba-133's 81 keV continuum top at the window's start, the lowest member of
// its region beneath the X-rays, goes where a break beats it by the margin a
// further component needs: Compton edges fall from 7 to 5 at 2048 channels
// (2 to 1 calibrated). A scale that two lines' pairs show but that is
// refused as a coincidence (Eu-152's low lines at 4-10 times the gain), and
// a single pair's agreement that puts a line's edge on it, no longer keep a
// pair with other lines' edges from showing the scale: Eu-152's Compton
// maxima at 2048 channels fall from 15 to 12.
// Where 238.63 keV's maximum shows no drop of its own (read with it taken
// away), its own pair still judges it: 18 to 17 (2048 channels) and 21 to
// 20 (1024), and a discriminator edge at 1024 channels (the maximum at the
// window's start) from 4 to 3.
const EdgeCase kEdgeCases[] = {
    {"ge_cs137", Kind::Germanium, 8192, &cs137, 1400, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"ge_co60", Kind::Germanium, 8192, &co60, 1400, {0, 2, 0, 1}, {0, 2, 0, 1}},
    {"ge_ba133", Kind::Germanium, 8192, &ba133, 356.01, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"ge_th232", Kind::Germanium, 8192, &th232, 2614.51, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"ge_eu152", Kind::Germanium, 8192, &eu152, 1408.01, {0, 0, 0, 1}, {0, 0, 0, 1}},
    {"ge_background", Kind::Germanium, 8192, &naturalBackground, 2614.51, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"nai2048_cs137", Kind::Scintillation, 2048, &cs137, 1400, {0, 0, 0, 1}, {0, 0, 0, 1}},
    {"nai2048_co60", Kind::Scintillation, 2048, &co60, 1400, {1, 0, 0, 1}, {1, 0, 0, 1}},
    {"nai2048_ba133", Kind::Scintillation, 2048, &ba133, 356.01, {5, 7, 0, 0}, {1, 4, 0, 0}},
    {"nai2048_th232", Kind::Scintillation, 2048, &th232, 2614.51, {17, 12, 0, 0}, {0, 3, 0, 1}},
    {"nai2048_eu152", Kind::Scintillation, 2048, &eu152, 1408.01, {12, 0, 0, 3}, {3, 0, 0, 3}},
    {"nai2048_background", Kind::Scintillation, 2048, &naturalBackground, 2614.51, {14, 5, 0, 12}, {6, 4, 0, 3}},
    {"nai1024_cs137", Kind::Scintillation, 1024, &cs137, 1400, {0, 2, 0, 0}, {0, 2, 0, 0}},
    {"nai1024_co60", Kind::Scintillation, 1024, &co60, 1400, {0, 0, 0, 1}, {0, 0, 0, 1}},
    {"nai1024_ba133", Kind::Scintillation, 1024, &ba133, 356.01, {5, 5, 0, 0}, {1, 4, 0, 0}},
    {"nai1024_th232", Kind::Scintillation, 1024, &th232, 2614.51, {20, 17, 3, 2}, {5, 1, 0, 2}},
    {"nai1024_eu152", Kind::Scintillation, 1024, &eu152, 1408.01, {8, 0, 0, 7}, {4, 0, 0, 7}},
    {"nai1024_background", Kind::Scintillation, 1024, &naturalBackground, 2614.51, {3, 0, 0, 7}, {1, 0, 0, 6}},
};

INSTANTIATE_TEST_SUITE_P(Sources, NoEdges, ::testing::ValuesIn(kEdgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The width curve the search learns from the spectrum drives its filter,
// its fits and its shape tests: where it is far wider than the detector, a
// backscatter bump passes for a line of its width. Held: within 25 % of the
// detector's true FWHM at every strong line inside the window (a fifth of
// the strongest line's counts or more, X-rays aside: they are blends in a
// scintillator), and at the strongest line's backscatter bump.
struct CurveHeld {
    bool lines = true;
    bool bumpInside = false, bump = false;
};

CurveHeld curveHeld(const marnok::detail::FwhmCurve& k, const Detector& d, const Source& src)
{
    auto inside = [&](double e) {
        const double ch = d.channelOf(e), w = d.fwhmChannels(e);
        return ch > d.discriminator + 2 * w && ch < d.channels - 6 - 2 * w;
    };
    auto holds = [&](double e) { return std::fabs(k.at(d.channelOf(e)) / d.fwhmChannels(e) - 1) <= 0.25; };
    double strongest = 0, top = 0;
    for (const Line& l : src.lines)
        if (!l.xray && l.counts > strongest) {
            strongest = l.counts;
            top = l.energy;
        }
    CurveHeld h;
    for (const Line& l : src.lines)
        if (!l.xray && l.counts >= 0.2 * strongest && inside(l.energy))
            h.lines = h.lines && holds(l.energy);
    h.bumpInside = inside(backscatterOf(top));
    h.bump = h.bumpInside && holds(backscatterOf(top));
    return h;
}

// Runs of 100 (the same spectra as NoEdges) whose curve is held at the
// strong lines, and at the bump (of the runs whose bump lies inside the
// window), at least: what is measured now. Off at the lines: the natural
// background's curve in 30 and 11 runs, taken as sqrt(x) through 1460 keV
// (the 2614 keV line gives it no point there, so the square term is not
// tried), 25-40 % too wide at 238-352 keV and 12-17 % too narrow at 2614
// keV. At the bump: germanium Co-60's curve, 25-65 % too wide at 210 keV
// where it is nearly flat, and at 1024 channels Cs-137's, flat through the
// photopeak where the one other singlet beside the bump, the Compton
// maximum, is within an error of the photopeak's width (4 runs), and one
// whose photopeak gave no singlet.
struct CurveFloor {
    const char* name;
    int lines, bump;
};

const CurveFloor kCurveFloors[] = {
    {"ge_cs137", 100, 97},
    {"ge_co60", 100, 84},
    {"ge_ba133", 100, 100},
    {"ge_th232", 100, 100},
    {"ge_eu152", 100, 100},
    {"ge_background", 100, 100},
    {"nai2048_cs137", 100, 99},
    {"nai2048_co60", 100, 100},
    {"nai2048_ba133", 98, 100},
    {"nai2048_th232", 97, 99},
    {"nai2048_eu152", 100, 99},
    {"nai2048_background", 70, 71},
    {"nai1024_cs137", 99, 95},
    {"nai1024_co60", 100, 99},
    {"nai1024_ba133", 100, 100},
    {"nai1024_th232", 99, 69},
    {"nai1024_eu152", 99, 74},
    {"nai1024_background", 89, 89},
};

class LearntWidth : public ::testing::TestWithParam<EdgeCase> {};

// CURVE_SHOW=1 prints each run whose curve is not held.
TEST_P(LearntWidth, FollowsTheDetectorAtItsLines)
{
    const EdgeCase& c = GetParam();
    const CurveFloor* floor = nullptr;
    for (const CurveFloor& f : kCurveFloors)
        if (std::string(f.name) == c.name)
            floor = &f;
    ASSERT_NE(floor, nullptr) << c.name;
    const Source src = c.source();
    int lines = 0, bump = 0, bumpRuns = 0;
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        const auto [d, s] = edgeRun(c.kind, c.channels, c.top, src, seed);
        const peaktest::Search q = peaktest::wholeSpectrum(d.channels);
        const marnok::detail::SearchResult r = marnok::detail::searchPeaks(s.counts.data(), peaktest::recordFor(q).params);
        const CurveHeld h = curveHeld(r.curve, d, src);
        lines += h.lines ? 1 : 0;
        bumpRuns += h.bumpInside ? 1 : 0;
        bump += h.bump ? 1 : 0;
        if ((!h.lines || (h.bumpInside && !h.bump)) && std::getenv("CURVE_SHOW"))
            std::printf("  %s seed %u: curve %s at the lines, %s at the bump\n", c.name, seed, h.lines ? "held" : "off",
                        h.bump ? "held" : "off");
    }
    std::printf("[ curve    ] %s: width curve within 25 %% at the strong lines in %d of %d runs, at the bump in %d of "
                "%d\n",
                c.name, lines, kSeeds, bump, bumpRuns);
    EXPECT_GE(lines, floor->lines);
    EXPECT_GE(bump, floor->bump);
}

INSTANTIATE_TEST_SUITE_P(Sources, LearntWidth, ::testing::ValuesIn(kEdgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

const ClosePair kClosePairs[] = {
    {"nai2048_ba133_276_302", 2048, &ba133, 356.01, 276.4, 302.85, 92, 96},
    {"nai1024_ba133_276_302", 1024, &ba133, 356.01, 276.4, 302.85, 95, 98},
    {"nai2048_th232_911_969", 2048, &th232, 2614.51, 968.97, 911.2, 100, 100},
    {"nai1024_th232_911_969", 1024, &th232, 2614.51, 968.97, 911.2, 98, 98},
    {"nai2048_background_911_969", 2048, &naturalBackground, 2614.51, 968.97, 911.2, 78, 92},
    {"nai1024_background_911_969", 1024, &naturalBackground, 2614.51, 968.97, 911.2, 69, 80},
};

INSTANTIATE_TEST_SUITE_P(Sources, ClosePairs, ::testing::ValuesIn(kClosePairs),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
