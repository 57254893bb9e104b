// The automatic energy calibration on realistic spectra (tests/platform/
// gamma_spectra.h) of both detector kinds, over 100 seeds per source with
// random gain, offset, resolution and non-linearity, with the program's
// default parameters (sensitivity 10, estimated FWHM 5, energy difference
// 2 keV) and the table a user would take for the detector (no line that an
// unresolved neighbour pulls; for a scintillator the source's own choice, or
// the case's): it succeeds within 0.3 keV (germanium) or 0.5 % (scintillation)
// at every table line, and it never returns success while missing a line by
// more than its window.

#include "platform/marnok/marnok.h"
#include "platform/marnok/peak_find_record.h"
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

struct Case {
    const char* name;
    Kind kind;
    int channels;
    Source (*source)();
    double minRate; // share of the runs that must succeed within tolerance
    int maxWrong = 0; // successes that miss a line by more than its window
    std::vector<double> table = {}; // instead of the source's own choice (for either detector kind)
};

struct Tally {
    int runs = 0, eligible = 0, good = 0, refused = 0, inaccurate = 0, wrong = 0;
};

enum class Outcome { Ineligible, Right, Refused, Inaccurate, Wrong };

// One run: the seed's spectrum calibrated against the table a user would
// take for the detector, judged at every table line.
Outcome runSeed(const Case& c, const QTemporaryDir& dir, uint32_t seed)
{
    Source src = c.source();
    if (!c.table.empty())
        src.table = src.scintTable = c.table;
    Detector d;
    const Spectrum s = calibrationSpectrum(src, c.kind, c.channels, seed, d);
    const marnok::PeakFindParams params = peaktest::calibrationParams(c.channels);
    // The table a user would take for the detector (user_energy_table.h).
    const std::vector<double> lines = userTable(src, d);
    if (lines.size() < 2)
        return Outcome::Ineligible;
    const std::string path = writeEnergyTable(dir, lines);
    marnok::PeakFindParamBytes block{};
    marnok::encodePeakFindParams(params, block.data());
    float k[3] = {0, 0, 0};
    const int32_t result = CalcEngCalib(s.counts.data(), block.data(), path.c_str(), k);
    if (result < 0) {
        if (std::getenv("CALIB_SHOW"))
            std::printf("  %s seed %u: refused (%d)\n", c.name, seed, int(result));
        return Outcome::Refused;
    }
    bool accurate = true, withinWindow = true;
    for (double e : lines) {
        const double ch = d.channelOf(e);
        const double fit = (double(k[0]) * ch + k[1]) * ch + k[2];
        const double tolerance = c.kind == Kind::Germanium ? 0.3 : 0.005 * e;
        const double window = std::max(2.0, kCalibWindowShare * d.fwhmKeV(e));
        accurate = accurate && std::fabs(fit - e) <= tolerance;
        withinWindow = withinWindow && std::fabs(fit - e) <= window;
        if (!withinWindow)
            std::printf("[ wrong    ] %s seed %u: success, but %.2f keV at %.2f\n", c.name, seed, e, fit);
    }
    if (!accurate && std::getenv("CALIB_SHOW"))
        for (double e : lines) {
            const double ch = d.channelOf(e);
            std::printf("  %s seed %u: %.2f keV at %.2f\n", c.name, seed, e, (double(k[0]) * ch + k[1]) * ch + k[2]);
        }
    return accurate ? Outcome::Right : withinWindow ? Outcome::Inaccurate : Outcome::Wrong;
}

Tally run(const Case& c)
{
    QTemporaryDir dir;
    Tally t;
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        ++t.runs;
        switch (runSeed(c, dir, seed)) {
        case Outcome::Ineligible: continue;
        case Outcome::Right: ++t.good; break;
        case Outcome::Refused: ++t.refused; break;
        case Outcome::Inaccurate: ++t.inaccurate; break;
        case Outcome::Wrong: ++t.wrong; break;
        }
        ++t.eligible;
    }
    return t;
}

class RealisticCalibration : public ::testing::TestWithParam<Case> {};

TEST_P(RealisticCalibration, RightOrRefusedNeverWrong)
{
    const Case& c = GetParam();
    const Tally t = run(c);
    const double rate = t.eligible > 0 ? double(t.good) / t.eligible : 1.0;
    std::printf("[ rates    ] %s: %d runs, %d with two or more lines: %d right, %d refused, %d inaccurate, %d wrong "
                "(%.1f %%)\n",
                c.name, t.runs, t.eligible, t.good, t.refused, t.inaccurate, t.wrong, 100 * rate);
    EXPECT_LE(t.wrong, c.maxWrong);
    EXPECT_GE(rate, c.minRate);
}

// The floors are the rates measured now (the cases are seeded, so a change
// of the search or the calibration that moves a rate shows here); the goal
// is 99 % and no wrong success in every case. Scintillator Ba-133 runs with
// the source's three lines (81, 302.85, 356.01 keV) and, as its own case,
// with 81 and 356.01 keV alone. Its 81 keV peak is one with 79.6 keV and the
// shield's lead K X-rays, whose centroid lies 0.42 % low; its top, which the
// calibration takes above a background that allows for the peak's own step,
// lies 0.28 keV low on average, 0.11-0.41 keV against a tolerance of 0.405
// (above a straight background 0.35 keV: 80 -> 93 % at 2048 channels, 77 ->
// 84 % at 1024 with two lines; the one inaccurate run with three lines at
// 1024 channels). 302.85 keV is one peak with 276.4 keV, 0.86 FWHM below it,
// and lies 2-4 keV low: a quadratic through the three points put it 2-3 keV
// high (21 % right at 2048 channels, 28 % at 1024); the final fit now holds
// such a blend by its companion's pull and bends the curve only through
// three lines that are no blends: 100 % and 99 %. With two lines a rival
// that puts 81 keV on the 31 keV X-ray peak and 356 keV on 303 keV scores
// within the margin of the right calibration; where the continuum's drop
// at 356 keV's Compton edge bears out the right one against it, that is
// taken (93 -> 98 % at 2048 channels, 84 -> 99 % at 1024); where that
// drop alone lowers the deviance by too little, every strong line's edge
// in one model decides (98 -> 99 %, 99 -> 100 %). Where no edge decides,
// the peaks' widths do: under the line 50 keV higher they would vanish
// 55-65 keV above zero energy (99 -> 100 % at 2048 channels; over seeds
// 1-1000, 36 of the 47 runs refused at both sizes taken right). Germanium
// Ba-133 with the same two lines is a case of its own: the line that puts
// 81 keV on the 31 keV X-ray peak (0.85 of the gain, +40..+65 keV)
// outscored the right one beyond the margin and was taken in 52 runs of
// 100; two lines prove nothing, so the sharp Compton edge of 356 keV must
// bear the line out against such rivals: 42 right, the rest refused, none
// wrong (8 right, 40 refused before). A line 5-8 times too steep through
// two low peaks, whose zero lies where the spectrum is full, outscored the
// right one in 23 runs and had them refused; it now gives way where it
// matches no more lines than the right one: 51 right. Where the line 50 keV
// higher ties the right one within the margin, the sharp edge now decides
// the tie as well (the smeared model judges no germanium edge): 65 right.
// Lines with 5-8 times the gain, which put both lines on the X-rays and
// the 81 keV peak, were close rivals that no edge window judged; they read
// those peaks' widths as 5-6 keV, and where the widths show a germanium
// crystal whatever the scale, a match needs such a crystal's width: 98
// right. The line 1.12 times steeper that puts them on the 31 keV X-ray
// and the 276.4 keV peak places 356 keV's edge within a few keV of the
// right one, so no edge told them apart; it puts the strong lines'
// backscatter bumps near 100 keV, where the continuum shows none, and the
// right line's bumps show at 138-149 keV: 99 right. With a third line
// too weak for the search to find (437 keV, 0.004 of 356 keV's counts),
// the line 53 keV
// higher puts all three on strong peaks (the 31 keV X-ray, 302.85 and
// 383.85 keV) and outscored the right one, which matches two, by that line
// alone: 66 runs of 100 took it. Where the sharp edge of 356 keV bears out
// the right line against it, it is refused: none wrong, 13 right (where
// the right line ties the line 50 keV higher and the sharp edge decides);
// 18 right with only a germanium crystal's widths matched, and a line on
// two matches judged by its edges on every germanium spectrum (the
// strongest line's edge alone passed for a scintillator's where the line
// taken put it below channel 0: a wrong success at seed 206). Where the
// strong lines' backscatter bumps bear out the right line as well as the
// edge (near 149 keV; the line 53 keV higher puts 356 keV's near 107), it
// is taken instead of refused, judged against a rival allowance for each
// of the table's three pairs of lines: 35 right (356 of 1000 seeds, 187
// before), none wrong.
// (The background's low lines, 186/238/295/352 keV about 2 FWHM apart, are one
// region; at 1024 channels a width curve narrower there than the peaks split
// 238 keV in two, the matched half 0.3 channels high: a peak with another
// found within a FWHM is held less tightly by the final fit, 92 -> 99 %.)
// (Eu-152's 121.78 keV peak, fitted with the X-rays beside it whose
// far sideband lies on the europium X-rays, is no longer dropped with them
// as a step: 90 -> 98 % at 2048 channels, 97 -> 100 % at 1024. At 2048
// channels a rival that puts 121.78 keV on the 40 keV X-ray and leaves
// three lines unmatched is no longer taken for an open answer: 98 -> 99 %.
// Ba-133's 81 keV peak beside the 31 keV X-ray that the window's start cuts
// off is no longer dropped by the count check, whose lower sideband lay on
// the X-ray's flank: 76 -> 77 % at 1024 channels.)
// A scintillator's Ba-133 table of 81 and 302.85 keV leaves out the
// strongest line: the line that puts 302.85 keV on the 356 keV peak, far
// stronger than the 302.85 keV blend, matched both lines as exactly as the
// right one and was taken in 60 runs of 100 at 2048 channels and 71 at
// 1024. It puts the strong lines' Compton edges where the continuum does
// not drop (356 keV's 23 keV low), and the right line's edges fit it
// better: those runs are refused. Few are right even so: 302.85 keV is one
// peak with 276.4 keV and lies 2-4 keV low (the inaccurate runs).
// Scintillator Th-232, 2048 channels, seed 37: the search misses the
// 2614 keV peak and a calibration 2.7 times too steep puts all three table
// lines on weaker peaks; it must be refused, not taken for the right one.
const Case kCases[] = {
    {"ge_co60", Kind::Germanium, 8192, &co60, 0.99, 0},
    {"ge_ba133", Kind::Germanium, 8192, &ba133, 0.99, 0},
    {"ge_th232", Kind::Germanium, 8192, &th232, 0.99, 0},
    {"ge_eu152", Kind::Germanium, 8192, &eu152, 0.99, 0},
    {"ge_background", Kind::Germanium, 8192, &naturalBackground, 0.99, 0},
    {"ge_std_mix", Kind::Germanium, 8192, &stdMix, 0.99, 0},
    {"ge_cs137", Kind::Germanium, 8192, &cs137, 0.99, 0},
    {"ge_ba133_two_lines", Kind::Germanium, 8192, &ba133, 0.99, 0, {81.0, 356.01}},
    {"ge_ba133_weak_line", Kind::Germanium, 8192, &ba133, 0.35, 0, {81.0, 356.01, 437.0}},
    {"nai2048_co60", Kind::Scintillation, 2048, &co60, 0.99, 0},
    {"nai2048_ba133", Kind::Scintillation, 2048, &ba133, 1.0, 0, {81.0, 302.85, 356.01}},
    {"nai2048_ba133_two_lines", Kind::Scintillation, 2048, &ba133, 1.0, 0},
    {"nai2048_ba133_without_356", Kind::Scintillation, 2048, &ba133, 0.06, 0, {81.0, 302.85}},
    {"nai2048_th232", Kind::Scintillation, 2048, &th232, 0.99, 0},
    {"nai2048_eu152", Kind::Scintillation, 2048, &eu152, 0.99, 0},
    {"nai2048_background", Kind::Scintillation, 2048, &naturalBackground, 0.99, 0},
    {"nai2048_std_mix", Kind::Scintillation, 2048, &stdMix, 0.99, 0},
    {"nai2048_cs137", Kind::Scintillation, 2048, &cs137, 0.99, 0},
    {"nai1024_co60", Kind::Scintillation, 1024, &co60, 0.99, 0},
    {"nai1024_ba133", Kind::Scintillation, 1024, &ba133, 0.99, 0, {81.0, 302.85, 356.01}},
    {"nai1024_ba133_two_lines", Kind::Scintillation, 1024, &ba133, 1.0, 0},
    {"nai1024_ba133_without_356", Kind::Scintillation, 1024, &ba133, 0.06, 0, {81.0, 302.85}},
    {"nai1024_th232", Kind::Scintillation, 1024, &th232, 0.99, 0},
    {"nai1024_eu152", Kind::Scintillation, 1024, &eu152, 0.99, 0},
    {"nai1024_background", Kind::Scintillation, 1024, &naturalBackground, 0.99, 0},
    {"nai1024_std_mix", Kind::Scintillation, 1024, &stdMix, 0.99, 0},
    {"nai1024_cs137", Kind::Scintillation, 1024, &cs137, 0.99, 0},
};

INSTANTIATE_TEST_SUITE_P(Sources, RealisticCalibration, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Seeds beyond the rate runs where the right line's offset lies just beyond
// the limit (1.00-1.012 times it): the line 1.25 times steeper, which puts
// 356.01 keV on the 302.85 keV blend, was taken uncontested, a wrong
// success. The line beyond the limit now stands as its rival, never taken:
// refused (or right, never wrong).
TEST(RealisticCalibrationSeeds, OffsetJustBeyondTheLimitLeavesTheBestUnsure)
{
    const struct {
        const char* name;
        uint32_t seed;
    } kRuns[] = {{"nai2048_ba133_two_lines", 621}, {"nai1024_ba133_two_lines", 630}};
    QTemporaryDir dir;
    for (const auto& r : kRuns) {
        const auto c = std::find_if(std::begin(kCases), std::end(kCases),
                                    [&](const Case& k) { return std::string(k.name) == r.name; });
        ASSERT_NE(c, std::end(kCases)) << r.name;
        const Outcome o = runSeed(*c, dir, r.seed);
        EXPECT_TRUE(o == Outcome::Refused || o == Outcome::Right) << r.name << " seed " << r.seed << ": " << int(o);
    }
}

} // namespace
