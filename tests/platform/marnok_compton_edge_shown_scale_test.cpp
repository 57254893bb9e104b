// Peak Find without a calibration: where two strong lines' Compton maxima
// agree on the energy scale, or one line's maximum and the edges of other
// lines do, the maxima go and the lines stay. Fixed scintillators,
// seeded; the record holds no calibration.

#include "platform/marnok/marnok.h"
#include "platform/marnok/peak_find_record.h"
#include "tests/platform/gamma_spectra.h"
#include "tests/platform/peak_find_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace gammasim;

// The room's strong lines: K-40's 1460.82 keV and Tl-208's 2614.51 keV
// both put their maximum (~1215 and ~2345 keV) above a weaker line.
const Source kRoom{"", {{609.31, 0.45}, {1120.29, 0.15}, {1460.82, 1.0}, {1764.49, 0.15}, {2614.51, 0.7}}, {}};

std::vector<double> plainPeakFind(const Detector& d, const Spectrum& s)
{
    const peaktest::Search q = peaktest::wholeSpectrum(d.channels);
    return peaktest::positions(peaktest::find(s.counts, peaktest::recordFor(q)));
}

// Whether a peak lies within `reach` of the FWHM (half by default) of the
// line at e keV.
bool foundNear(const Detector& d, const std::vector<double>& found, double e, double reach = 0.5)
{
    for (double p : found)
        if (std::fabs(d.energyAt(p) - e) <= reach * d.fwhmKeV(e))
            return true;
    return false;
}

struct KeVRange {
    double from, to;
};

// Plain Peak Find on the room spectrum of `source` for seed: no peak inside
// any of `maxima`, and each of `lines` found. run names the case.
void expectMaximaGoLinesStay(const Detector& d, const Source& source, uint32_t seed,
                             const std::vector<KeVRange>& maxima, const std::vector<double>& lines,
                             const std::string& run)
{
    const std::vector<double> found = plainPeakFind(d, roomSpectrum(d, source, seed));
    for (double p : found)
        for (const KeVRange& m : maxima)
            EXPECT_FALSE(d.energyAt(p) >= m.from && d.energyAt(p) <= m.to)
                << run << ", seed " << seed << ": a peak at " << d.energyAt(p) << " keV";
    for (double e : lines)
        EXPECT_TRUE(foundNear(d, found, e)) << run << ", seed " << seed << ": " << e << " keV not found";
}

std::string atGain(const char* name, double gain)
{
    std::ostringstream o;
    o << name << ", " << gain << " keV/ch";
    return o.str();
}

// These runs reported both maxima before the scale was read from them.
TEST(ComptonEdgeWithoutEnergy, TwoMaximaShowTheScaleAndGo)
{
    const struct {
        double gain; // keV per channel
        std::vector<uint32_t> seeds;
    } runs[] = {{1.5, {3, 4, 5}}, {1.8, {7}}, {2.4, {1, 6}}};
    std::vector<double> lines;
    for (const Line& l : kRoom.lines)
        lines.push_back(l.energy);
    for (const auto& r : runs)
        for (uint32_t seed : r.seeds)
            expectMaximaGoLinesStay(sodiumIodide(r.gain), kRoom, seed, {{1170, 1250}, {2300, 2400}}, lines,
                                    atGain("room", r.gain));
}

// One line shows its maximum, and the edges of other strong lines drop where
// its scale puts them: Th-232's 238.63 keV (~110 keV; 583, 911 and 2614 keV
// agree), the room's 1460.82 keV (~1215 keV; 2614 and 609 keV agree) and its
// 2614.51 keV (~2350 keV; 609 and 1460.82 keV agree). These runs reported
// the maximum before.
TEST(ComptonEdgeWithoutEnergy, OneMaximumGoesWhereOtherEdgesAgree)
{
    const struct {
        const char* name;
        Source (*source)();
        double from, to; // keV, the maximum
        std::vector<double> lines;
        std::vector<std::pair<double, std::vector<uint32_t>>> runs; // keV per channel, seeds
    } cases[] = {
        {"Th-232", &th232, 100, 125, {238.63, 338.3, 583.19, 911.2, 968.97, 2614.51},
         {{2.0, {8, 9}}, {2.8, {1, 4}}, {3.5, {1, 9}}}},
        {"room", &naturalBackground, 1170, 1250,
         {238.63, 351.93, 609.31, 911.2, 968.97, 1120.29, 1460.82, 1764.49, 2614.51},
         {{1.5, {1, 2, 3}}, {2.8, {21, 25}}}},
        {"room", &naturalBackground, 2280, 2400,
         {238.63, 351.93, 609.31, 911.2, 968.97, 1120.29, 1460.82, 1764.49, 2614.51}, {{2.0, {2, 6, 7}}}},
    };
    for (const auto& c : cases)
        for (const auto& [gain, seeds] : c.runs)
            for (uint32_t seed : seeds)
                expectMaximaGoLinesStay(sodiumIodide(gain), c.source(), seed, {{c.from, c.to}}, c.lines,
                                        atGain(c.name, gain));
}

// The topmost line's maximum (2614.51 keV's, ~2310-2350 keV) at 5-6 keV per
// channel: its pair allows so wide a span of scales that the edges of the
// lines below it (583, 911 and 1460.82 keV) move by a FWHM or more across
// it, and they agree over part of it only. These runs reported the maximum
// before; each line stays.
TEST(ComptonEdgeWithoutEnergy, TopLineMaximumGoesWhereLowerEdgesAgreeOverPartOfItsScales)
{
    const struct {
        const char* name;
        Source (*source)();
        std::vector<double> lines;
        double gain; // keV per channel
        std::vector<uint32_t> seeds;
    } cases[] = {
        {"Th-232", &th232, {238.63, 338.3, 583.19, 911.2, 968.97, 2614.51}, 5.0, {24, 28}},
        {"Th-232", &th232, {238.63, 583.19, 911.2, 968.97, 2614.51}, 6.0, {25}},
        {"room", &naturalBackground, {238.63, 351.93, 1120.29, 1460.82, 1764.49, 2614.51}, 5.0, {15}},
        {"room", &naturalBackground, {238.63, 351.93, 1120.29, 1460.82, 1764.49, 2614.51}, 6.0, {12}},
    };
    for (const auto& c : cases) {
        Detector d = sodiumIodide(c.gain);
        d.channels = 1024;
        for (uint32_t seed : c.seeds)
            expectMaximaGoLinesStay(d, c.source(), seed, {{2280, 2400}}, c.lines, atGain(c.name, c.gain));
    }
}

// The topmost line's maximum (2614.51 keV's, ~2300-2350 keV) in 1024
// channels, where only one lower line's edge agrees with its pair (583,
// 911 or 1588 keV's). Nothing above the topmost line makes a continuum, so
// its own edge, just above the maximum, must be the steepest drop within
// 3.5 FWHM to either side, and then the pair shows the scale. These runs
// reported the maximum before; each line stays.
TEST(ComptonEdgeWithoutEnergy, TopLineMaximumGoesWhereOneLowerEdgeAndItsOwnSteepEdgeAgree)
{
    const struct {
        double gain; // keV per channel
        std::vector<uint32_t> seeds;
    } runs[] = {{5.0, {12}}, {5.5, {1, 7}}, {6.0, {17, 18, 27, 30}}, {7.0, {19}}};
    for (const auto& r : runs) {
        Detector d = sodiumIodide(r.gain);
        d.channels = 1024;
        for (uint32_t seed : r.seeds)
            expectMaximaGoLinesStay(d, th232(), seed, {{2280, 2400}}, {238.63, 583.19, 911.2, 968.97, 2614.51},
                                    atGain("Th-232", r.gain));
    }
}

// One line shows its maximum and only the topmost line's edge agrees:
// Eu-152's 344.28 keV (~190-205 keV; 1408.01 keV's edge) and the room's
// 1460.82 keV (~1215 keV; 2614.51 keV's). That edge hardly moves with the
// scale, so the pair's own edge must show as well: with every found peak
// taken away, the continuum drops most steeply where the scale puts it,
// just above the maximum. In the last rows of each source a line lies
// beside that edge: Eu-152's 244.7 keV a FWHM or two above 344.28 keV's
// edge, the room's 1120.29 keV below 1460.82 keV's. With that line's
// fitted peak taken away, the continuum beside it drops a little more
// steeply than at the edge; a side beside a found peak outweighs the edge
// only where it drops half as steeply again. These runs reported the
// maximum before; each line stays.
TEST(ComptonEdgeWithoutEnergy, OneMaximumGoesWhereTheLineAboveAndItsOwnEdgeAgree)
{
    const struct {
        const char* name;
        Source (*source)();
        double from, to; // keV, the maximum
        std::vector<double> lines;
        int channels;
        double gain; // keV per channel
        std::vector<uint32_t> seeds;
    } cases[] = {
        {"Eu-152", &eu152, 185, 215, {121.78, 244.7, 344.28, 778.9, 867.38, 964.08, 1408.01}, 2048, 1.0, {10}},
        {"Eu-152", &eu152, 185, 215, {121.78, 244.7, 344.28, 778.9, 867.38, 964.08, 1408.01}, 2048, 1.2, {7, 20}},
        {"Eu-152", &eu152, 185, 215, {121.78, 244.7, 344.28, 778.9, 867.38, 964.08, 1408.01}, 2048, 2.0, {24}},
        {"Eu-152", &eu152, 185, 215, {121.78, 244.7, 344.28, 778.9, 867.38, 964.08, 1408.01}, 1024, 2.5, {2}},
        {"Eu-152", &eu152, 185, 215, {121.78, 244.7, 344.28, 778.9, 867.38, 964.08, 1408.01}, 2048, 1.0, {6, 7}},
        {"Eu-152", &eu152, 185, 215, {121.78, 244.7, 344.28, 778.9, 867.38, 964.08, 1408.01}, 2048, 1.5, {15}},
        {"Eu-152", &eu152, 185, 215, {121.78, 244.7, 344.28, 778.9, 867.38, 964.08, 1408.01}, 2048, 1.8, {25, 28}},
        {"room", &naturalBackground, 1170, 1250, {238.63, 351.93, 911.2, 1120.29, 1460.82, 1764.49, 2614.51}, 2048,
         3.0, {12, 15, 26}},
        {"room", &naturalBackground, 1170, 1250, {238.63, 351.93, 911.2, 1120.29, 1460.82, 1764.49, 2614.51}, 2048,
         4.0, {20}},
        {"room", &naturalBackground, 1170, 1250, {238.63, 351.93, 911.2, 1120.29, 1460.82, 1764.49, 2614.51}, 1024,
         6.0, {14}},
        {"room", &naturalBackground, 1170, 1250, {238.63, 351.93, 911.2, 1120.29, 1460.82, 1764.49, 2614.51}, 2048,
         3.0, {23}},
        {"room", &naturalBackground, 1170, 1250, {238.63, 351.93, 911.2, 1120.29, 1460.82, 1764.49, 2614.51}, 2048,
         3.5, {14}},
    };
    for (const auto& c : cases) {
        Detector d = sodiumIodide(c.gain);
        d.channels = c.channels;
        for (uint32_t seed : c.seeds)
            expectMaximaGoLinesStay(d, c.source(), seed, {{c.from, c.to}}, c.lines, atGain(c.name, c.gain));
    }
}

// Real lines taken for a maximum, on random scintillators (the realistic
// search's spectra). Where only one other line's edge agrees with a pair's
// scale: the lead X-ray at 87.3 keV taken for 238.63 keV's maximum at
// three quarters of the scale, 583.19 keV's edge agreeing (Th-232), and 968.97 keV for 1460.82
// keV's at a third of it, 2614.51 keV's agreeing (the room): above a real
// line the continuum has no edge, so the pair's own edge does not show and
// the line stays. Eu-152's 244.7 keV taken for 344.28 keV's maximum at
// twice the scale, 121.78 keV's edge agreeing below it among the X-rays:
// only a line above the pair's may be the one that agrees, and it stays.
// In the last two Th-232 runs the 87.3 keV X-ray and 238.63 keV's maximum
// above it both pair with 238.63 keV, and the X-ray's pair shows the scale
// with 2614.51 keV's. A line has one maximum, the one nearer its edge: the
// X-ray is not judged as 238.63 keV's low maximum, and stays.
// Last, real lines (or the peaks the count names by them, within a FWHM)
// that a stronger line's pair took for its low maximum at a scale the pair
// alone implies, and that its own judgement lost.
// Ba-133's 160.6 keV paired with 356.01 keV at about 0.6 times the gain,
// which puts the edge at the line: above it lies 356.01 keV's real edge,
// steeper (seeds 88 and 225). There with 302.85 keV's edge and 356.01
// keV's bump under it, fitted twice the detector's width (seed 568): a
// pile, not one line's maximum. A peak by Ba-133's 223.2 keV and Eu-152's
// 411.1 keV (paired with 778.9 keV), where the pair's scale puts the
// line's bump a FWHM or more from its edge: no low line's hump (seeds 52,
// 630).
TEST(ComptonEdgeWithoutEnergy, ARealLineOnARandomScintillatorStaysWhereARuleTakesItForAMaximum)
{
    const struct {
        const char* name;
        Source (*source)();
        double top; // keV, the source's topmost line
        int channels;
        uint32_t seed;
        double line;        // keV
        double reach = 0.5; // of its FWHM, where a peak must lie
    } runs[] = {
        {"Th-232", &th232, 2614.51, 2048, 58, 87.3},
        {"room", &naturalBackground, 2614.51, 2048, 543, 968.97},
        {"Eu-152", &eu152, 1408.01, 2048, 550, 244.7},
        {"Th-232", &th232, 2614.51, 2048, 488, 87.3},
        {"Th-232", &th232, 2614.51, 2048, 552, 87.3},
        {"Ba-133", &ba133, 356.01, 2048, 88, 160.6, 1.0},
        {"Ba-133", &ba133, 356.01, 1024, 225, 160.6, 1.0},
        {"Ba-133", &ba133, 356.01, 2048, 568, 160.6, 1.0},
        {"Ba-133", &ba133, 356.01, 2048, 52, 223.2, 1.0},
        {"Eu-152", &eu152, 1408.01, 1024, 630, 411.1, 1.0},
    };
    for (const auto& r : runs) {
        std::mt19937 g(r.seed * 31u + 17u);
        const Detector d = randomDetector(Kind::Scintillation, r.channels, r.top, g);
        const std::vector<double> found = plainPeakFind(d, roomSpectrum(d, r.source(), r.seed));
        EXPECT_TRUE(foundNear(d, found, r.line, r.reach))
            << r.name << ", " << r.channels << " channels, seed " << r.seed << ": " << r.line << " keV lost";
    }
}

// Plain Peak Find on Eu-152 on a random scintillator (the realistic
// search's spectra) of `channels`, for seed: no peak at 344.28 keV's
// maximum (~190 keV), and the strong lines found.
void expectEu152MaximumGoes(int channels, uint32_t seed)
{
    std::mt19937 g(seed * 31u + 17u);
    const Detector d = randomDetector(Kind::Scintillation, channels, 1408.01, g);
    expectMaximaGoLinesStay(d, eu152(), seed, {{180, 210}}, {121.78, 244.7, 344.28, 778.9, 1408.01},
                            "Eu-152, " + std::to_string(channels) + " channels");
}

// The low lines' pairs (121.78 keV with the lead X-ray below it, 244.7 keV
// with 344.28 keV's maximum) agree on a scale 4-10 times the gain, refused
// as a coincidence; 344.28 keV's own pair with the edges above it still
// shows the scale, and its maximum goes. These runs reported it before;
// each line stays.
TEST(ComptonEdgeWithoutEnergy, OneMaximumGoesWhereACoincidenceOfTwoPairsIsRefused)
{
    for (const auto& [channels, seed] : {std::pair{2048, 8u}, {2048, 86u}, {2048, 165u}, {1024, 136u}, {1024, 148u}})
        expectEu152MaximumGoes(channels, seed);
}

// 244.7 keV's pair with 344.28 keV's maximum at about five times the gain,
// where two other lines' edges agree, puts the top lines' edges on them: it
// agrees on nothing, and 344.28 keV's own pair, with the edges above it,
// shows the scale (before, the two pairs were ambiguous, or the first one's
// scale was refused). These runs reported the maximum before.
TEST(ComptonEdgeWithoutEnergy, OneMaximumGoesBesideAPairThatPutsEdgesOnTheLines)
{
    for (uint32_t seed : {69u, 195u, 613u})
        expectEu152MaximumGoes(2048, seed);
}

// The room's 583.19 and 609.31 keV, fitted as one peak at ~601 keV broader
// than a line, and 1460.82 keV show their maxima (~407 and ~1215 keV), which
// agree on the scale: both go. These runs reported the first before.
TEST(ComptonEdgeWithoutEnergy, ABlendsMaximumShowsTheScaleWithAnother)
{
    for (uint32_t seed : {4u, 6u, 7u})
        expectMaximaGoLinesStay(sodiumIodide(3.0), naturalBackground(), seed, {{395, 430}, {1170, 1250}},
                                {238.63, 295.22, 351.93, 511.0, 609.31, 1460.82}, atGain("room", 3.0));
}

// The room at 4-6 keV per channel in 1024 channels: 1460.82 keV's maximum
// (~1215 keV) and that of 583 + 609 keV fitted as one (~400 keV) show the
// scale with 2614.51 keV's, whose span of scales is wide: the lines' own
// edges move too far over it to judge the maxima, until the other lines'
// edges narrow it. These runs reported them before; each line stays.
TEST(ComptonEdgeWithoutEnergy, MaximaBesideTheTopLinesPairGoWhereOtherEdgesNarrowItsScales)
{
    const struct {
        double gain; // keV per channel
        std::vector<uint32_t> seeds;
    } runs[] = {{4.0, {17}}, {5.0, {3, 8, 14}}, {6.0, {19}}};
    for (const auto& r : runs) {
        Detector d = sodiumIodide(r.gain);
        d.channels = 1024;
        for (uint32_t seed : r.seeds)
            expectMaximaGoLinesStay(d, naturalBackground(), seed, {{390, 420}, {1170, 1250}},
                                    {238.63, 295.22, 351.93, 609.31, 1120.29, 1460.82, 1764.49, 2614.51},
                                    atGain("room", r.gain));
    }
}

// The room, where the maxima of 1460.82 and 2614.51 keV show the scale,
// and in the first seeds of each row 351.93 keV's or that of 583 + 609 keV
// fitted as one as well: over every pair's gains together, 2614.51 keV's
// wide span among them, the maximum's own line's edge moves too far to
// judge it, and the other lines' edges do not narrow them. The gains that
// the other pairs allow together place it well enough, and they show the
// scale without it: two other lines' maxima agree, or (the last seeds of
// each row) the one other pair is a higher line's and the maximum's own
// line's edge shows where those gains put it. These runs reported the
// maximum before; each line stays.
TEST(ComptonEdgeWithoutEnergy, AMaximumGoesAtTheScaleTheOtherPairsShowWithoutIt)
{
    const struct {
        int channels;
        double gain; // keV per channel
        std::vector<uint32_t> seeds;
    } runs[] = {{2048, 3.0, {1, 16, 87, 18, 35}}, {2048, 3.5, {85, 42, 68}}, {1024, 4.5, {41, 31}}, {1024, 6.0, {53, 64}}};
    for (const auto& r : runs) {
        Detector d = sodiumIodide(r.gain);
        d.channels = r.channels;
        for (uint32_t seed : r.seeds)
            expectMaximaGoLinesStay(d, naturalBackground(), seed, {{395, 430}, {1170, 1250}},
                                    {238.63, 295.22, 351.93, 609.31, 911.2, 968.97, 1120.29, 1460.82, 1764.49,
                                     2614.51},
                                    atGain("room", r.gain));
    }
}

// The room on random scintillators (the realistic search's spectra): 352
// keV's pair, 186.2 keV taken for its maximum, shows the scale with others
// where 352 keV's edge moves too far over their gains to judge it. The
// other lines' edges would narrow them to a scale a few percent off that
// puts the edge 0.6 FWHM above 186.2 keV, where the line fails the break
// test; the gains are narrowed only for lines whose edge lies above every
// backscatter bump, and a low line's maximum judged at each of the gains
// instead holds an eighth of its line or less (186.2 keV holds a fifth of
// 352 keV): the line stays.
TEST(ComptonEdgeWithoutEnergy, ARealLineBesideALowLinesEdgeStaysWhereOtherEdgesNarrowTheScale)
{
    const struct {
        int channels;
        uint32_t seed;
    } runs[] = {{1024, 747}, {2048, 334}, {2048, 415}, {2048, 462}};
    for (const auto& r : runs) {
        std::mt19937 g(r.seed * 31u + 17u);
        const Detector d = randomDetector(Kind::Scintillation, r.channels, 2614.51, g);
        const std::vector<double> found = plainPeakFind(d, roomSpectrum(d, naturalBackground(), r.seed));
        bool near = false;
        for (double p : found)
            near = near || std::fabs(d.energyAt(p) - 186.2) < d.fwhmKeV(186.2);
        EXPECT_TRUE(near) << r.channels << " channels, seed " << r.seed << ": 186.2 keV lost";
    }
}

// The room: 1460.82 keV with a real line below it (968.97 or 1120.29 keV)
// implies a scale a half to a third of the true one, and 2614.51 keV's edge
// (which moves little with the scale), 1460.82 keV's own or 352 keV's lies
// where that scale puts another line's edge. One line agreeing is not
// enough, and where the true scale is shown as well (2614.51 keV's maximum,
// with lines below it agreeing) the two are ambiguous: the line stays.
TEST(ComptonEdgeWithoutEnergy, ARealLineBelowAStrongOneStaysWhereOneEdgeAgrees)
{
    const struct {
        double gain;
        uint32_t seed;
        double line; // keV
    } runs[] = {{1.0, 17, 968.97}, {2.0, 16, 1120.29}, {2.0, 20, 1120.29}};
    for (const auto& r : runs) {
        const Detector d = sodiumIodide(r.gain);
        const std::vector<double> found = plainPeakFind(d, roomSpectrum(d, naturalBackground(), r.seed));
        EXPECT_TRUE(foundNear(d, found, r.line)) << r.gain << " keV/ch, seed " << r.seed << ": " << r.line << " keV lost";
    }
}

// Th-232's 238.63 keV maximum (~110 keV) beside 2614.51 keV's pair: the two
// show the scale, but over the other pair's gains the low line's edge moves
// too far to judge the maximum at one of them. It fails the break test at
// each of them in steps, and goes. These runs reported it before.
TEST(ComptonEdgeWithoutEnergy, ALowLinesMaximumGoesWhereItFailsAtEveryGainTheOtherPairShows)
{
    const struct {
        int channels;
        double gain; // keV per channel
        std::vector<uint32_t> seeds;
    } runs[] = {{2048, 2.0, {1, 2}}, {2048, 3.0, {3, 4}}, {1024, 4.0, {14, 17}}};
    for (const auto& r : runs) {
        Detector d = sodiumIodide(r.gain);
        d.channels = r.channels;
        for (uint32_t seed : r.seeds)
            expectMaximaGoLinesStay(d, th232(), seed, {{100, 125}}, {77.11, 87.3, 238.63, 583.19, 911.2, 968.97, 2614.51},
                                    atGain("Th-232", r.gain));
    }
}

// Th-232's 238.63 keV maximum (~110 keV) on random scintillators, judged at
// 238.63 keV's edge with the scale the maxima show. That scale has no
// offset, so the line's bump, which rides on its edge, is placed about a
// FWHM off; fitted from its place alone, the break model settled beside the
// hump and the maximum stayed. Fitted from the edge as well, the break and
// bump describe the hump: the maximum goes. It is judged so after the
// backscatter bumps: dropped before them, it let the bump top at ~190 keV
// through in the 1024-channel seed 5. These runs reported the maximum
// before.
TEST(ComptonEdgeWithoutEnergy, ALowLinesMaximumGoesWhereTheBreakCarriesItsBumpFromTheEdge)
{
    const struct {
        int channels;
        uint32_t seed;
    } runs[] = {{2048, 20}, {2048, 32}, {2048, 70}, {1024, 5}, {1024, 56}, {1024, 88}};
    for (const auto& r : runs) {
        std::mt19937 g(r.seed * 31u + 17u);
        const Detector d = randomDetector(Kind::Scintillation, r.channels, 2614.51, g);
        const std::vector<double> found = plainPeakFind(d, roomSpectrum(d, th232(), r.seed));
        const std::string run = std::to_string(r.channels) + " channels, seed " + std::to_string(r.seed);
        for (double p : found) {
            const double e = d.energyAt(p);
            EXPECT_FALSE((e >= 100 && e <= 125) || (e >= 180 && e <= 200)) << run << ": a peak at " << e << " keV";
        }
        for (double e : {77.11, 87.3, 238.63, 583.19, 911.2, 2614.51})
            EXPECT_TRUE(foundNear(d, found, e)) << run << ": " << e << " keV not found";
    }
}

// Th-232's 238.63 keV maximum (~110 keV) on random scintillators where no
// scale judges it: 238.63 keV's pair is agreed by one edge (2614.51 keV's)
// and its own edge, beside the X-rays, is not the steepest drop within 1.5
// FWHM (seeds 5, 26, 45, 64), or the 87.3 keV X-ray's pair shows the scale
// and the maximum, nearer the edge, is judged by none (seed 8), or the
// maximum shows no drop of its own (read with the peak taken away, the hump
// is gone) and makes no pair that shows a scale (2048 seed 6, 1024 seed 4).
// Its own pair judges it: the line stands alone, the peak holds a
// fifteenth of it at the detector's width, the bump rides the edge the
// pair's gains place, and between that edge and the line the continuum
// drops nowhere as steeply. It fails at every step of the pair's gains and
// goes. These runs reported it before; the X-rays (where found) and lines
// stay.
TEST(ComptonEdgeWithoutEnergy, ALowLinesMaximumGoesWhereItsOwnPairJudgesIt)
{
    const std::vector<double> withXRays{77.11, 87.3, 238.63, 583.19, 2614.51}, lines{238.63, 583.19, 2614.51};
    const struct {
        int channels;
        uint32_t seed;
        const std::vector<double>& stay; // keV
    } runs[] = {{2048, 5, withXRays},  {2048, 8, withXRays},  {2048, 26, withXRays}, {2048, 45, withXRays},
                {1024, 64, withXRays}, {2048, 6, withXRays}, {1024, 4, lines}};
    for (const auto& r : runs) {
        std::mt19937 g(r.seed * 31u + 17u);
        const Detector d = randomDetector(Kind::Scintillation, r.channels, 2614.51, g);
        expectMaximaGoLinesStay(d, th232(), r.seed, {{100, 125}}, r.stay, std::to_string(r.channels) + " channels");
    }
}

} // namespace
