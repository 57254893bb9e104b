#pragma once
// Where a strong line's backscatter bump makes a false peak: with the energy
// known (Peak Find with a calibration in its record; the same strong lines
// and energy scale as compton_edges.h), and where several lines' bumps meet
// without it (below). A line of energy E scattered back into the detector
// from the shield behind it (about 180 degrees) arrives with
//     Eb = E - Ec,   Ec = E / (1 + m / (2 E)),   m = 511 keV,
// about 180-250 keV for most lines: a bump several times broader than the
// detector, spread further by the range of angles. In a scintillator the
// bumps of several lines meet (Th-232's 583, 911 and 969 keV ones about
// 190 keV; Ba-133's 303, 356 and 384 keV ones about 140 keV) and, on the
// falling continuum, rise to a top that a region's Gaussians of the
// curve's width take for a peak. Real lines sit on them too (the
// background's 186 keV on the bumps of 583 and 609 keV), so the place
// alone is no proof either way.
//  - A strong line here is one of compton_edges.h's, also when it shares its
//    region (a bump is broad: a line's share of a multiplet places it well
//    enough), but not a blend (its lines' bumps lie apart as their places
//    do, and the background's 186 keV sits on those of 583.19 and 609.31
//    keV, fitted as one), and only when its bump lies more than
//    kEdgeBumpNear of the curve's FWHM at the edge below it (with a
//    scintillator, lines above about 300-330 keV; for lines of about
//    200-330 keV the bump lies on the edge and the edge's break model
//    carries it; below, it lies above the edge, towards the line itself).
//  - A found peak whose net is at most 1 / kBumpLineStronger of such a
//    line's and that lies within kBumpNear of the curve's FWHM of the line's
//    Eb must prove that it is a line: over its region's window, widened to
//    reach kRegionSigmas bump widths beyond the peak and Eb, with every peak
//    found in that window in the model and a bump (a Gaussian of
//    kEdgeBumpWidth times the curve's width, started at the peak, place and
//    area free, the region's width scale applying to it), the peaks with it
//    must fit better by kBumpLineOverBump than the others alone on that
//    bump. Each model is fitted from the peaks as found and again from the
//    other model's optimum (the peak taken out or put back), up to
//    kBumpRefits times, and the better fit counts: with free places, a fit
//    of many peaks over a long window may end in a worse optimum from one
//    start. Where the model with the peak still fits worse than the one
//    without, the fit failed and there is nothing to judge by: the peak
//    stays. A line stands out of the bump by its narrow top; the top of a
//    sum of bumps on a falling continuum is as well the bump.
// A peak that does not prove it is dropped; the others of its region keep
// their fit. Everything is judged on the regions as the Compton-edge step
// left them, before any is dropped.
// The bump's width comes from the FWHM curve: where the curve is learnt far
// wider than the detector (a source with one clear line, as Cs-137 in 1024
// channels, or whose strong line is a blend), the bump is only a little
// broader than the curve, the bump model fits it worse, and it stays.
// Without the energy (Peak Find with no calibration in its record, or one
// the spectrum does not bear out) the bumps' places are not known, and a
// test of the width alone took the 186 keV line for a bump in a third of
// the background runs or more. Their places are still tied to the strong
// lines: with the offset small, a line at channel x puts its bump at
//     b = x / (1 + 2 g x / m)
// for the gain g (keV per channel), and for lines well above m / 2 the
// bumps of several lines meet near m / (2 g). So a found peak at channel p
// is judged as above only where
//  - a strong line above it, kBumpLineStronger times its net or more, puts
//    its bump on it at the gain g = (m / 2) (1 / p - 1 / x);
//  - that gain lies within kBumpGainSlack of the gains one pair of a
//    strong line and its Compton maximum allows (compton_edges.h: the
//    pairs of the shown scale's search, also where no scale is shown; a
//    pair whose maximum is the peak itself does not count, or the weak
//    X-ray a coincidence pairs with a line would place its own gain);
//  - at that gain kBumpEdgesShown or more clean strong lines above the
//    peak (a blend among them: its edge is placed as a line's) have their
//    Compton edge where the continuum drops, and drops more steeply than
//    beside it (compton_edges.h `edgesShownAt`): a pair
//    of two real lines (583 keV and 463 keV, taken for its maximum) allows
//    a gain twice too high, which made the 87 keV X-ray a meeting place;
//  - at that gain kBumpsPiled or more strong lines' bumps judge it (each
//    clear below its edge, within kBumpNear of its place, the line
//    kBumpLineStronger times the peak or more).
// With g zero offset and the pairs' spread, the places are known to a
// FWHM or so, which the pile-up narrows: a peak of the bumps' top lies
// where several lines' bumps meet; a weak line elsewhere rarely does.
// Where no pair allows the gain (most Th-232 spectra whose bumps' top the
// pairs leave: no strong line's maximum is found as a peak, and the top
// itself is the one peak a pair takes for a maximum), the edges alone must
// show it: at g kBumpsPiledAlone or more strong lines' bumps judge the
// peak, and kBumpEdgesAlone or more clean strong lines above the peak have
// their edge where the continuum drops most steeply (as above), or
// kBumpEdgesSteepest or more have it where the continuum drops more steeply
// than at every kSteepStep out to kBumpSteepReach of the curve's FWHM to
// either side (`edgesShownAt` with that reach). A scintillator's continuum
// falls almost everywhere, so edges agree over a wide span of gains: with
// two bumps, three edges took the background's 186 keV line for the bumps'
// top at 1.2 times the gain; with two edges steepest only within
// kSteepAside, three or four bumps took the lead X-rays at twice the gain,
// where a line's edge falls in the valley between its true edge and its
// line, a FWHM or two above the true edge's steeper drop.
// Two bumps and two edges (kBumpsPiledFar, kBumpEdgesFar) place the top as
// well, where the peak lies high enough above the search window's start
// that the window reaching below it (below) is judged too: Th-232's bumps'
// top in most runs, where two of its lines' bumps judge it at the gain
// their zero-offset places imply and the third lies just beyond a FWHM.
// The lead X-rays such a gain takes for the top lie at two or three times
// the gain, just above the discriminator, the 87 keV one within 3-6 of the
// curve's widths of the window's start and Eu-152's 84.9 keV (on 121.78
// keV's own bump) within 10-14, where the window reaching below begins no
// more than kBumpStartClear widths above it; a bumps' top lies 7-22 widths
// above it, and goes where it lies 14 or more.
// The peak then must prove as with the energy, but in windows its own
// place and the curve set, not the bumps' places at that gain: the bumps
// lie within about kBumpNear of the curve's FWHM of it, so the windows
// reach that much further below it, no further (to the peak alone) and
// that much further above it, and it must prove in each. The windows at
// the bumps' places moved with the gain, and with them the margin (one
// bump top scored 24.6 and 2 at gains 2 % apart, the background's 186 keV
// line 149.9 and 5 at gains 4 % apart), so the verdict hung on which gain
// came first; now every gain that meets these gives the same one. Where
// the window reaching below would end within kBumpStartClear of the
// curve's widths (sigma) of the search window's start it is left out: it
// lies on the discriminator's rise, where the background's 186 keV line in
// 1024 channels fails by the model's misfit there alone.
// Germanium's weak lines make no pairs (its continuum does not drop
// below them), and three lines' bumps do not meet within its narrow FWHM,
// so nothing is judged there.

#include "platform/marnok/compton_edges.h"

#include <cstdint>
#include <vector>

namespace marnok::detail {

constexpr double kBumpNear = 1.0, kBumpLineStronger = kEdgeLineStronger;
constexpr int kBumpRefits = 3;
// Without the energy: how many strong lines' bumps must meet on a peak, how
// many strong lines' edges must drop where their gain puts them, and how far
// beyond a pair's gains that gain may lie; where no pair allows the gain,
// how many bumps and edges it takes instead.
constexpr int kBumpsPiled = 2, kBumpEdgesShown = 1;
constexpr double kBumpGainSlack = 0.1;
constexpr int kBumpsPiledAlone = 3, kBumpEdgesAlone = 3;
// Or, with no pair, this many edges that drop more steeply than the
// continuum anywhere within kBumpSteepReach of the curve's FWHM of them.
constexpr int kBumpEdgesSteepest = 2;
// Or, with no pair, this many bumps and edges where the peak lies far enough
// above the search window's start to be judged in the window reaching below.
constexpr int kBumpsPiledFar = 2, kBumpEdgesFar = 2;
constexpr double kBumpSteepReach = 3.5;
// Without the energy, the window reaching below a peak keeps this many of
// the curve's widths from the search window's start.
constexpr double kBumpStartClear = 3.0;
// The margin a further component of a region needs.
constexpr double kBumpLineOverBump = kAddDeviance;

// Drops the peaks that sit on a strong line's backscatter bump and do not
// prove to be lines (above); lo..hi the search window. Nothing is done
// unless the energy is known and rises over the window.
void dropAtBackscatter(const int32_t* spectrum, int lo, int hi, const FwhmCurve& curve, const EnergyScale& energy,
                       std::vector<FittedRegion>& regions);

// Without the energy: drops the peaks on which kBumpsPiled strong lines'
// bumps meet at a gain that a pair of the shown scale's search allows
// (compton_edges.h) and the strong lines' edges bear out, or kBumpsPiledAlone
// at one that kBumpEdgesAlone lines' edges (or kBumpEdgesSteepest steepest
// far to either side) bear out, or kBumpsPiledFar at one that kBumpEdgesFar
// lines' edges bear out where the peak lies clear of the window's start,
// and that do not prove to be lines in the windows about them (above).
void dropAtPiledBumps(const int32_t* spectrum, int lo, int hi, const FwhmCurve& curve, const ShownScale& shown,
                      std::vector<FittedRegion>& regions);

} // namespace marnok::detail
