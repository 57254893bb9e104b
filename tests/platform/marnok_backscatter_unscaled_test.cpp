// Peak Find without a calibration in its record: where a strong line's
// Compton maximum gives the gain roughly, or with no maximum found the
// edges of three strong lines do, and the bumps of several strong lines
// meet at that gain, the top of the bumps is no peak; real lines on the
// bumps stay. Fixed scintillators, seeded.

#include "platform/marnok/marnok.h"
#include "platform/marnok/peak_find_record.h"
#include "tests/platform/found_energies.h"

#include <gtest/gtest.h>

namespace {

using namespace gammasim;

struct Case {
    const char* name;
    Source source;
    double gain; // keV per channel
    int channels;
    std::vector<uint32_t> seeds;
    double clearFrom, clearTo; // keV: the bumps' top, no peak there
    std::vector<double> lines; // keV: each found within half its FWHM
};

// Th-232's 583, 911, 969 and 2614 keV lines put their bumps at 178-233 keV;
// on the falling continuum below 238.63 keV their top was reported as a
// peak of the detector's width at 187-191 keV in each of these runs. The
// room's 186.2 keV line sits on the bumps of 583 and 609 keV and stays
// (in seed 21 it is judged there and proves to be a line). In the 1024
// channel Th-232 runs and the room at 3.0 keV per channel, no strong line's
// maximum is found as a peak (the bumps' top is the one peak taken for
// one), so no pair places the bumps and only the edges show the gain; the
// room's bumps of 352 and 609 keV meet at 161 keV there. In the last Th-232
// runs (5.0 and 4.0 keV per channel) only two strong lines' edges show that
// gain, each where the continuum drops more steeply than anywhere within
// 3.5 FWHM of it, with three lines' bumps meeting on the top. At 2.5 keV
// per channel the top was judged at one gain's bump places and kept; judged
// in windows about the top itself, it goes. In the runs at 3.2, 3.6 and 5.5
// keV per channel only two lines' bumps meet on the top at the gain their
// places imply and only two edges show it, none of them steepest far to
// either side; the top lies high enough above the window's start to be
// judged in the window reaching below it, and goes.
TEST(BackscatterWithoutEnergy, PiledBumpTopIsNoPeakLinesOnItAre)
{
    const Case cases[] = {
        {"Th-232 at 2.9 keV per channel", th232(), 2.9, 2048, {1, 2, 9, 12}, 180, 195, {238.63, 583.19, 2614.51}},
        {"Th-232 at 2.2 keV per channel", th232(), 2.2, 2048, {8, 11, 19, 20}, 180, 195, {238.63, 583.19, 2614.51}},
        {"Th-232 at 5.0 keV per channel, 1024 channels", th232(), 5.0, 1024, {2, 8, 17}, 180, 195,
         {238.63, 583.19, 2614.51}},
        {"Th-232 at 5.0 keV per channel, two steepest edges", th232(), 5.0, 1024, {5, 7, 10, 21}, 180, 195,
         {238.63, 583.19, 2614.51}},
        {"Th-232 at 4.0 keV per channel, two steepest edges", th232(), 4.0, 1024, {30}, 180, 195,
         {238.63, 583.19, 2614.51}},
        {"Th-232 at 2.5 keV per channel", th232(), 2.5, 2048, {2, 8, 9, 11, 14}, 180, 195, {238.63, 583.19, 2614.51}},
        {"Th-232 at 3.2 keV per channel, two bumps", th232(), 3.2, 2048, {3, 13}, 180, 195, {238.63, 583.19, 2614.51}},
        {"Th-232 at 3.6 keV per channel, two bumps", th232(), 3.6, 2048, {14, 31}, 180, 195, {238.63, 583.19, 2614.51}},
        {"Th-232 at 5.5 keV per channel, two bumps", th232(), 5.5, 1024, {6, 18, 20, 25}, 180, 195,
         {238.63, 583.19, 2614.51}},
        {"the room's 186.2 keV", naturalBackground(), 1.5, 2048, {4, 6, 21}, 0, 0, {186.2, 238.63, 351.93, 609.31}},
        {"the room at 3.0 keV per channel", naturalBackground(), 3.0, 2048, {29}, 150, 170,
         {186.2, 238.63, 351.93, 609.31}},
    };
    for (const Case& c : cases) {
        Detector d = sodiumIodide(c.gain);
        d.channels = c.channels;
        for (uint32_t seed : c.seeds) {
            const std::vector<double> found = peaktest::energiesFound(d, roomSpectrum(d, c.source, seed));
            if (c.clearTo > c.clearFrom)
                EXPECT_FALSE(peaktest::anyWithin(found, c.clearFrom, c.clearTo)) << c.name << ", seed " << seed;
            for (double e : c.lines)
                EXPECT_TRUE(peaktest::anyWithin(found, e - 0.5 * d.fwhmKeV(e), e + 0.5 * d.fwhmKeV(e)))
                    << c.name << ", seed " << seed << ": " << e << " keV not found";
        }
    }
}

// Real lines that a piled-bump rule might take for the bumps' top stay.
// Random 1024-channel scintillators as the realistic search draws them.
//  - Where only two strong lines' edges show the gain, each must drop more
//    steeply than the continuum out to 3.5 FWHM to either side, not only
//    beside it: at a gain two or three times too high a line's edge falls
//    in the valley between its true edge and its line, just above the true
//    edge's steeper drop, and the lead X-ray at 87.3 keV was taken for the
//    bumps' top there.
//  - A peak on piled bumps is judged in windows about itself, one reaching
//    a FWHM further below it; where that one would end on the
//    discriminator's rise (within a few widths of the window's start) it is
//    left out: there the background's 186.2 keV line fitted worse than a
//    bump by the misfit of the rise alone.
//  - Where no pair allows the gain, two lines' bumps and two edges place the
//    top only where the peak lies high enough above the window's start for
//    the window reaching below it: at two or three times the gain they meet
//    on the lead X-rays just above the discriminator (87.3 keV, 3-6 widths
//    above the start at 2048 channels; Eu-152's 84.9 keV, on 121.78 keV's
//    own bump, 10-14), which then fit worse than a bump.
TEST(BackscatterWithoutEnergy, ARealLineStaysWhereAPiledBumpRuleMightTakeIt)
{
    const struct {
        Source (*source)();
        double top; // keV: the table's top line, which sets the full scale
        int channels;
        double line; // keV
        std::vector<uint32_t> seeds;
    } rows[] = {{&th232, 2614.51, 1024, 87.3, {908, 967}},
                {&naturalBackground, 2614.51, 1024, 186.2, {581, 998}},
                {&th232, 2614.51, 2048, 87.3, {22, 222, 318, 388}},
                {&eu152, 1408.01, 2048, 84.9, {265}}};
    for (const auto& row : rows)
        for (const uint32_t seed : row.seeds) {
            std::mt19937 g(seed * 31u + 17u);
            const Detector d = randomDetector(Kind::Scintillation, row.channels, row.top, g);
            const std::vector<double> found = peaktest::energiesFound(d, roomSpectrum(d, row.source(), seed));
            const double half = 0.5 * d.fwhmKeV(row.line);
            EXPECT_TRUE(peaktest::anyWithin(found, row.line - half, row.line + half))
                << "seed " << seed << ": " << row.line << " keV not found";
        }
}

} // namespace
