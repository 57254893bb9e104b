// The automatic calibration where two lines of a table fit two pairs of
// peaks about equally well: a scintillator's Ba-133 with 81 and 356.01 keV,
// where a scale about 50 keV higher puts them on the 31 keV X-ray and
// 302.85 keV. The peaks cannot tell the two apart; the continuum can: it
// drops at the Compton edge of the strong 356 keV line (207 keV) and not
// where the other scale puts that edge (about 200 keV). Where the continuum
// shows no such drop, or drops at both places, the calibration still
// refuses. On germanium the same table is often no tie for the peaks (the
// 31 keV X-ray's peak beats the 81 keV one) but the two lines prove
// nothing: the sharp edge of 356 keV decides, or the calibration refuses;
// where the peaks do tie, the sharp edge decides the tie too. Which kind
// the detector is, its peaks' widths tell whatever the scale; on germanium
// a scale that reads its peaks wider than a germanium crystal's is none.

#include "platform/marnok/marnok.h"
#include "platform/marnok/peak_find_record.h"
#include "tests/platform/gamma_spectra.h"
#include "tests/platform/peak_find_fixture.h"
#include "tests/platform/user_energy_table.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <vector>

namespace {

using namespace gammasim;

double comptonEdge(double e)
{
    return e * (1 - 1 / (1 + 2 * e / kElectronKeV));
}

enum class Continuum { None, AtTheEdge, AtBothPlaces };

// Auto Calib of s with the table (81 and 356.01 keV unless given) over the
// detector's channels: where the continuum must not decide, -21 with the
// coefficients left as they were; else success, each of `lines` within
// tolerance(e) of the scale found.
void expectTwoLineCalibration(const Detector& d, const Spectrum& s, bool calibrates, std::initializer_list<double> lines,
                              const std::function<double(double)>& tolerance,
                              const std::vector<double>& table = {81.0, 356.01})
{
    QTemporaryDir dir;
    const std::string path = writeEnergyTable(dir, table);
    marnok::PeakFindParamBytes block{};
    marnok::encodePeakFindParams(peaktest::calibrationParams(d.channels), block.data());
    float coeffs[3] = {0, 0, 0};
    const int32_t result = CalcEngCalib(s.counts.data(), block.data(), path.c_str(), coeffs);
    if (!calibrates) {
        EXPECT_EQ(result, -21);
        EXPECT_EQ(coeffs[1], 0.0f);
        return;
    }
    ASSERT_EQ(result, 0);
    for (double e : lines) {
        const double ch = d.channelOf(e);
        EXPECT_NEAR((double(coeffs[0]) * ch + coeffs[1]) * ch + coeffs[2], e, tolerance(e)) << e << " keV";
    }
}


struct EdgeCase {
    const char* name;
    Continuum continuum;
    bool calibrates;
    double noiseKeV = 0; // the electronics' noise, FWHM, in quadrature with the scintillator's
};

class EngCalibEdge : public ::testing::TestWithParam<EdgeCase> {};

// NaI at 0.5 keV per channel with its zero at -15 keV (2048 channels): the
// source's X-rays and lines as Gaussians on the room's background, and the
// 356 keV line's continuum as a plateau ending in a drop, smeared by the
// detector's width there. With the scintillator's widths alone the peaks'
// widths tell the scales apart too: under the other scale they would
// vanish near 56 keV (width_zero.h), and the right one is taken whatever
// the continuum shows. With 8 keV of noise they vanish below 40 keV under
// both, and only the continuum can decide.
TEST_P(EngCalibEdge, ContinuumsDropDecidesBetweenScalesThePeaksDoNot)
{
    Detector d = sodiumIodide(0.5);
    d.offset = -15;
    Builder b(d);
    const EdgeCase& k = GetParam();
    const auto sigma = [&](double e) { return std::hypot(d.sigmaKeV(e), k.noiseKeV / kFwhmPerSigma); };
    for (const auto& [e, share] : {std::pair{30.97, 0.9}, {35.0, 0.22}, {81.0, 0.45}, {302.85, 0.23}, {356.01, 0.7}})
        b.gaussian(e, sigma(e), share * 1e5);
    // The other scale: 81 keV on the 31 keV X-ray, 356.01 keV on 302.85 keV;
    // where it puts the 356 keV peak's edge.
    const double x31 = d.channelOf(30.97), x303 = d.channelOf(302.85), x356 = d.channelOf(356.01);
    const double g = (356.01 - 81.0) / (x303 - x31), c = 81.0 - g * x31;
    const double otherEdge = d.energyAt((comptonEdge(g * x356 + c) - c) / g);
    const double edge = comptonEdge(356.01);
    ASSERT_NEAR(edge - otherEdge, 6.8, 0.3);
    auto plateau = [&](double at, double perKeV) {
        b.density([&](double t) { return perKeV * normalCdf((at - t) / sigma(at)); }, 0, at + 60);
    };
    if (k.continuum != Continuum::None)
        plateau(edge, k.continuum == Continuum::AtBothPlaces ? 130 : 260);
    if (k.continuum == Continuum::AtBothPlaces)
        plateau(otherEdge, 130);
    b.background(80 * d.gain, 0.5 * d.gain);
    expectTwoLineCalibration(d, b.count(7), k.calibrates, {81.0, 302.85, 356.01}, [](double e) { return 0.005 * e; });
}

INSTANTIATE_TEST_SUITE_P(Continua, EngCalibEdge,
                         ::testing::Values(EdgeCase{"DropAtTheEdgeOf356keV", Continuum::AtTheEdge, true, 8.0},
                                           EdgeCase{"NoDrop", Continuum::None, false, 8.0},
                                           EdgeCase{"DropsAtBothPlaces", Continuum::AtBothPlaces, false, 8.0},
                                           EdgeCase{"NoDropTheWidthsDecide", Continuum::None, true},
                                           EdgeCase{"DropsAtBothPlacesTheWidthsDecide", Continuum::AtBothPlaces, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Germanium at 0.25 keV per channel, zero -5 keV (8192 channels), with
// Ba-133's X-rays and lines (437 keV left out: too weak to be found) as
// Gaussians.
Detector germanium()
{
    Detector d;
    d.offset = -5;
    return d;
}

void addBa133Lines(Builder& b, const Detector& d)
{
    for (const auto& [e, share] : {std::pair{30.97, 0.9}, {35.0, 0.22}, {81.0, 0.45}, {276.4, 0.09},
                                   {302.85, 0.23}, {356.01, 0.7}, {383.85, 0.09}})
        b.gaussian(e, d.sigmaKeV(e), share * 1e5);
}

// A line's continuum on germanium as a plateau of perKeV ending at `at` in
// a drop of the detector's width and the edge's own spread.
void addSharpPlateau(Builder& b, const Detector& d, double at, double perKeV)
{
    const double spread = std::hypot(d.sigmaKeV(at), 0.01 * at);
    b.density([&](double t) { return perKeV * normalCdf((at - t) / spread); }, 0, at + 40);
}

// The X-ray scale (81 keV on the 31 keV X-ray peak, 356.01 keV right) is
// plausible and its X-ray outscores the 81 keV peak; it puts the 356 keV
// line's edge near 180 keV, 27 keV below the true one.
class EngCalibSharpEdge : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(EngCalibSharpEdge, TwoLinesOnGermaniumTakeTheScaleTheEdgeBearsOut)
{
    const Detector d = germanium();
    Builder b(d);
    addBa133Lines(b, d);
    const double x31 = d.channelOf(30.97), x356 = d.channelOf(356.01);
    const double g = (356.01 - 81.0) / (x356 - x31), c = 81.0 - g * x31;
    const double otherEdge = d.energyAt((comptonEdge(g * x356 + c) - c) / g);
    const double edge = comptonEdge(356.01);
    ASSERT_NEAR(edge - otherEdge, 27.0, 1.0);
    const EdgeCase& k = GetParam();
    if (k.continuum != Continuum::None)
        addSharpPlateau(b, d, edge, k.continuum == Continuum::AtBothPlaces ? 60 : 120);
    if (k.continuum == Continuum::AtBothPlaces)
        addSharpPlateau(b, d, otherEdge, 60);
    b.background(80 * d.gain, 0.5 * d.gain);
    expectTwoLineCalibration(d, b.count(7), k.calibrates, {81.0, 356.01}, [](double) { return 0.3; });
}

INSTANTIATE_TEST_SUITE_P(Continua, EngCalibSharpEdge,
                         ::testing::Values(EdgeCase{"DropAtTheEdgeOf356keV", Continuum::AtTheEdge, true},
                                           EdgeCase{"NoDrop", Continuum::None, false},
                                           EdgeCase{"DropsAtBothPlaces", Continuum::AtBothPlaces, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Germanium Ba-133 as the realistic runs draw it (seed 4: 0.138 keV per
// channel, zero -14.8 keV), table 81 and 356.01 keV: the line 50 keV higher
// (81 keV on the 31 keV X-ray, 356.01 keV on 302.85 keV) scores within the
// margin of the right one, and the smeared model judges no germanium edge;
// the sharp one bears the right line out (it was refused).
TEST(EngCalibSharpEdge, TwoLinesOnGermaniumATieOfThePeaksTheSharpEdgeDecides)
{
    Detector d;
    const Spectrum s = calibrationSpectrum(ba133(), Kind::Germanium, 8192, 4, d);
    ASSERT_NEAR(d.gain, 0.138, 0.001);
    expectTwoLineCalibration(d, s, true, {81.0, 356.01}, [](double) { return 0.3; });
}

// The same germanium with the table 81, 356.01 and 437 keV, whose weak
// 437 keV line the search does not find: a scale 53 keV higher puts all
// three on strong peaks (the 31 keV X-ray, 302.85 and 383.85 keV, at about
// the same gain) and outscores the right one, which matches two, beyond the
// margin; a quadratic through three lines fits them exactly. The right
// scale's peaks are as strong as the other's own, and the drop at 356 keV's
// edge, 9 keV above where the other puts it, bears the right scale out:
// the peaks do not identify the table. The spectrum holds no backscatter
// bumps that could bear the right scale out as well, and one edge alone
// does not take it: the calibration refuses.
TEST(EngCalibSharpEdge, ThreeLinesOneMissedRefuseTheScaleThatPutsAllOnOtherPeaks)
{
    const Detector d = germanium();
    Builder b(d);
    addBa133Lines(b, d);
    addSharpPlateau(b, d, comptonEdge(356.01), 120);
    b.background(80 * d.gain, 0.5 * d.gain);
    expectTwoLineCalibration(d, b.count(7), false, {}, [](double) { return 0.3; }, {81.0, 356.01, 437.0});
}

// Ba-133 runs as the realistic tests draw them, where what the detector is
// decides. Germanium seed 8 (0.321 keV per channel), 81 and 356.01 keV:
// lines with 5-8 times the gain put both on the X-rays and the 81 keV peak,
// reading their widths as 5-6 keV, which no germanium crystal has; they
// scored within the two-line margin and no edge window judged them, so the
// right line was refused. Germanium seed 206 (0.179 keV per channel), 81,
// 356.01 and 437 keV (437 keV not found): the line that puts 81 keV on the
// 31 keV X-ray and 356.01 on 437 keV places the X-ray's edge below channel
// 0, where the width curve read there passed for a scintillator's, so its
// two matches went unchecked and it was taken, a wrong success; the
// detector is told by its widths inside the window, and the line must be
// borne out. Germanium seed 41 (0.195 keV per channel), 81 and 356.01 keV:
// the line 1.12 times steeper that puts them on the 31 keV X-ray and the
// 276.4 keV peak places 356 keV's edge within a few keV of the right one,
// so no edge tells them apart and the right line was refused; that line
// puts the strong lines' backscatter bumps near 100 keV, where the
// continuum shows none, and the right line's show at 138-149 keV. Germanium
// seed 4 (0.138 keV per channel), 81, 356.01 and 437 keV (437 keV not
// found): the line 50 keV higher puts all three on strong peaks and is
// taken first; the sharp edge of 356 keV and the strong lines' bumps
// (near 149 keV, not 107) both bear out the right line against it, which
// is taken, judged against its 12 rivals of two matches (a table of three
// lines has three pairs to put on peaks; it was refused). NaI 1024
// seed 220, 81 and 356.01 keV: the line 50 keV higher outscores the right
// one beyond the margin; it is refused, not taken.
struct RealisticRun {
    const char* name;
    Kind kind;
    int channels;
    uint32_t seed;
    std::vector<double> table;
    bool calibrates;
};

void PrintTo(const RealisticRun& r, std::ostream* os) { *os << r.name; }

class EngCalibDetectorKind : public ::testing::TestWithParam<RealisticRun> {};

TEST_P(EngCalibDetectorKind, ScalesAreJudgedAsTheDetectorsWidthsShow)
{
    const RealisticRun& r = GetParam();
    Detector d;
    const Spectrum s = calibrationSpectrum(ba133(), r.kind, r.channels, r.seed, d);
    expectTwoLineCalibration(d, s, r.calibrates, {81.0, 356.01}, [](double) { return 0.3; }, r.table);
}

INSTANTIATE_TEST_SUITE_P(
    Ba133, EngCalibDetectorKind,
    ::testing::Values(
        RealisticRun{"GermaniumFarRivalsHaveNoGermaniumsWidths", Kind::Germanium, 8192, 8, {81.0, 356.01}, true},
        RealisticRun{"GermaniumXRayScaleWithItsEdgeBelowChannel0IsJudged", Kind::Germanium, 8192, 206,
                     {81.0, 356.01, 437.0}, false},
        RealisticRun{"GermaniumSteeperScaleWithTheSameEdgesHasItsBumpsElsewhere", Kind::Germanium, 8192, 41,
                     {81.0, 356.01}, true},
        RealisticRun{"GermaniumWeakLineMissedEdgeAndBumpsTakeTheLineOneShort", Kind::Germanium, 8192, 4,
                     {81.0, 356.01, 437.0}, true},
        RealisticRun{"ScintillatorLine50keVHighIsRefused", Kind::Scintillation, 1024, 220, {81.0, 356.01}, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

// Scintillator Ba-133 as the generator draws every line (photopeak,
// continuum, edge, backscatter) at 0.5 keV per channel and zero -10 keV.
// With 81 and 302.85 keV alone the far stronger 356 keV peak outscores the
// 302.85 keV blend, and the line that puts 302.85 keV there matches both
// lines as exactly as the right one; its edges (356 keV's near 184 keV,
// the blend's near 142 keV) lie where the continuum does not drop, so the
// calibration refuses. With 81 and 356.01 keV the right line is taken,
// though a line 25 % steeper puts 356.01 keV on the blend as exactly: its
// edges lie a little above the right ones, where a continuum's drop shows
// too, and they are no evidence against it.
struct EdgeSetCase {
    const char* name;
    std::vector<double> table;
    bool calibrates;
};

class EngCalibEdgeSet : public ::testing::TestWithParam<EdgeSetCase> {};

TEST_P(EngCalibEdgeSet, TwoLinesOnAScintillatorTheEdgesOfEveryStrongLineJudge)
{
    Detector d = sodiumIodide(0.5);
    d.offset = -10;
    Builder b(d);
    b.source(ba133(), 5e4);
    b.background(80 * d.gain, 0.5 * d.gain);
    const EdgeSetCase& k = GetParam();
    expectTwoLineCalibration(d, b.count(3), k.calibrates, {81.0, 356.01}, [](double e) { return 0.005 * e; }, k.table);
}

INSTANTIATE_TEST_SUITE_P(Tables, EngCalibEdgeSet,
                         ::testing::Values(EdgeSetCase{"WithoutTheStrongestLine", {81.0, 302.85}, false},
                                           EdgeSetCase{"WithTheStrongestLine", {81.0, 356.01}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Scintillator Ba-133 as the realistic runs draw it (seed 45 at 2048
// channels: 0.348 keV per channel, zero +7 keV), table 81 and 356.01 keV: a
// line 25 % steeper puts 356.01 keV on the 302.85 keV blend and its edges
// 1.5 deviations above the right ones. A continuum's drop shows a little
// above its edge; judged with each scale's edges held exactly where they
// fall, the steeper line fitted better and the right one was refused.
TEST(EngCalibEdgeSet, TwoLinesOnAScintillatorEdgesALittleHigherAreNoEvidence)
{
    Detector d;
    const Spectrum s = calibrationSpectrum(ba133(), Kind::Scintillation, 2048, 45, d);
    ASSERT_NEAR(d.gain, 0.348, 0.001);
    expectTwoLineCalibration(d, s, true, {81.0, 356.01}, [](double e) { return 0.005 * e; });
}

// Scintillator Ba-133 as the realistic runs draw it (seed 35 at 2048
// channels: 0.499 keV per channel, zero -15.6 keV), table 81 and 356.01 keV:
// the line 50 keV higher, through the 31 keV X-ray and the 302.85 keV
// blend, scores within the margin of the right one, and the drop at 356
// keV's edge alone lowers the deviance by too little to decide, so the
// right line was refused. All the strong lines' edges in one model bear it
// out.
TEST(EngCalibEdgeSet, TwoLinesOnAScintillatorEveryEdgeDecidesWhereOneIsTooFaint)
{
    Detector d;
    const Spectrum s = calibrationSpectrum(ba133(), Kind::Scintillation, 2048, 35, d);
    ASSERT_NEAR(d.gain, 0.499, 0.001);
    expectTwoLineCalibration(d, s, true, {81.0, 356.01}, [](double e) { return 0.005 * e; });
}
