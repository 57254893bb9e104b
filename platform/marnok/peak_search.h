#pragma once
// The peak search shared by CalcControlPeakFind and CalcEngCalib. It follows
// the detector: the width of its filter and of its fitted peaks comes from a
// FWHM curve learnt from the spectrum itself.
//
//  0. Window. A window that begins below the discriminator (its first
//     channel empty, or holding a stray count: fewer than kStrayShare of the
//     mean of the kRiseChannels after it) starts where the counts have
//     risen (countsStart in peak_search.cpp: past the empty channels and
//     those of the rise, below half the level after them, at most
//     kRiseChannels): a fit across that edge takes its corner for a peak,
//     or two.
//  1. Candidates. The second difference (1 -2 1) smoothed z times (filter
//     width, 0..20) by a box of w channels, w odd and chosen so that the
//     kernel's smoothing variance 1/6 + z (w^2 - 1) / 12 comes nearest the
//     peak's s^2 (Mariscotti). S(i) = sum c_j n(i+j), F(i) = sum c_j^2 n(i+j)
//     (at least 1); beyond the window the spectrum is continued by point
//     reflection about a straight line fitted to its edge channels. A run of
//     at least `recognized channels` channels with -S / sqrt(F) above
//     kCandidateShare x sensitivity, inside one negative lobe of S and not
//     touching the window's edge, is a candidate at the centroid of -S over
//     its lobe.
//  2. First pass: s from 0.5, 1, 2, 4 and 8 times the estimated FWHM
//     everywhere (it may be far off), threshold kFirstPassThreshold, the
//     kFirstPassPerWidth strongest candidates of each. Each candidate gets
//     a single-Gaussian fit of free width (peak_fit.h) over +-3 of its
//     widths (twice, the window following the width); of two fits at one
//     place the narrower is kept (the broader took in its surroundings).
//     The clear singlets (no narrower one within 4 widths, net / error at
//     least kCurveSignificance) give the FWHM curve in channels (x the
//     channel; fwhm_curve.h). A singlet kCurveBroadened times broader than
//     one above it (and by three errors of both widths) is broadened - a
//     backscatter bump, a Compton maximum, lines unresolved - and gives no
//     point: the curve never narrows with the channel. The one above must be
//     kCurveWitnessWidth channels wide and not the topmost singlet (a
//     spike; a pulser's peak, narrower than the detector, sits at the top).
//     The most significant singlet, when its net / error reaches
//     kCurveStrongSignificance, judges those below it more finely: one
//     broader than it by one error of both widths gives no point either (in
//     a scintillator a backscatter bump and a Compton maximum are about as
//     broad in channels as the photopeak above them, and a flat curve
//     through the photopeak would gather them; every candidate passes
//     through that singlet, so it holds the curve anyway). First as
//     FWHM(x) = a sqrt(x) + b: all candidate curves
//     pass through the most significant singlet (a photopeak: edges and
//     bumps are weaker) - as sqrt(x), flat, or through another singlet -
//     and the one that most singlets agree with (within kCurveAgreement),
//     less those that belie it (narrower than it by kCurveBelied of it and by
//     three errors of their width: a line is never narrower than the
//     detector), is refined by least squares over them (weights net / error, held at
//     100); a >= 0 and the curve at least a channel wide from the window's
//     start. It is kept when every singlet of net / error at least
//     kCurveStrongSignificance agrees with it. Otherwise (a scintillator's
//     strong line at the top of its spectrum, whose width grows nearly as
//     x there) the curve is FWHM(x)^2 = p + q x + r x^2 with q, r >= 0
//     (noise, counting statistics and the term in the energy squared): the
//     candidates pass through the most significant singlet as sqrt(x), flat,
//     through one more singlet (p and q, or q and r) or through two more
//     (all terms), the square term only with a singlet above it (below, a
//     line the discriminator cuts narrow would fake it); the one most
//     singlets agree with wins, the simplest first (no singlet belies one
//     here: among so many candidates a weak line or two fitted narrow by
//     their neighbours would pick a curve below every strong line), and is refined by least
//     squares of FWHM^2 over the singlets that agree (and the anchor), each
//     weighted by its relative error sqrt(1/z^2 + kCurveWidthFloor^2) (z its
//     net / error), under q, r >= 0: of the curves with fewer terms the one
//     whose sum of squares plus kCurveTermGain per term is least; then again
//     over the singlets the refined curve agrees with, until they stay the
//     same. One singlet: FWHM as sqrt(x) through it; none: the estimated
//     FWHM. (The FWHM coefficients of the Peak Find record are fitted to the
//     peaks found, as a sqrt(E) + b.)
//  3. Second pass: candidates again with s = FWHM(x) / 2.3548 at each
//     channel (kernels in steps of 12 % of width), w at least 3: the bare
//     second difference (w = 1) leaves a peak of about a channel's s (a
//     germanium X-ray at a high gain) one channel above the threshold, fewer
//     than the run of `recognized channels` it needs.
//  4. Regions: candidates closer than kGroupSigmas widths form one region.
//     A region none of whose candidates reaches kWorthFitting in the filter
//     (nor the candidate threshold) is not fitted: at a low sensitivity a
//     long window offers a hundred chance candidates and more, and a fit
//     keeps none of them (in ~500 searches of the realistic spectra no
//     reported peak came from a region below 2.5).
//     Each other region is fitted over [first - 3.5 s, last + 3.5 s] (all
//     its candidates), one component starting at each candidate that
//     reaches kStartsComponent (a weaker one is a chance candidate that the
//     fit would drop after a costly fit of many components; on the
//     realistic spectra every rate stayed), with Gaussians of the curve's
//     width times one shared scale k in
//     kRegionScaleMin..Max, on a straight line (a parabola when the region
//     spans more than 14 widths), Poisson-
//     weighted (peak_fit.h). When a component moves towards the window's
//     edge (or a candidate beside it is dropped), the window grows to keep
//     kRegionSigmas widths beyond the outer components, and the region is
//     refitted: a background settled by the channels on one side only can
//     make a peak of a wobble. A further component is tried at the largest
//     positive residual (summed over +-1 width) and kept when it lowers the
//     deviance by at least kAddDeviance (a chance gain of that size has
//     p < 1e-3 for its two parameters, position and area), its own net /
//     error reaches the sensitivity and kAddSignificance, every member still
//     reaches the sensitivity, the members stay kAddApart FWHM apart, and it
//     does not sit on an edge (the counts 2.5..4.5 of its widths to either
//     side, the rest of the fit taken away, differ by no more than kEdgeDrop
//     of its height or three of their errors), nor on the low side of a member's
//     step: a scintillator (and a germanium detector) shows a smoothed step
//     under each peak, higher below it (small-angle scattering before the
//     crystal), and a weak further component (net / error below
//     kStepSignificance) within kShoulderApart FWHM below a member of at least
//     kShoulderShare times its net, that a break at that member's place and
//     width dropping towards high channels (peak_fit.h) describes within
//     kAddDeviance instead, is that step, refused; at most kMaxComponents. Then the region is widened to
//     kMultipletSigmas widths beyond its outer members (on a parabola),
//     room for a hidden companion up to two FWHM away, and kept so when one more component
//     passes the same test there with net / error of at least
//     kCompanionSignificance. A component
//     whose net / error falls below the sensitivity is dropped and the rest
//     refitted; two closer than 0.25 FWHM are one.
//  5. Edges are not peaks. For a region with one candidate, a single
//     Gaussian of free width (k in 0.2..8) is fitted before any split: when
//     its width falls below kNarrow times the curve's it is a discriminator's
//     edge or a spike, dropped. After the split, a region left with one
//     component whose single free Gaussian, its window following its width
//     (kRegionSigmas of it to either side: a bump's wings reach beyond a
//     window sized for a peak), is broader than kBroad times the curve is a
//     bump, dropped; a smoothed step (erfc, free
//     place, height of either sign, width 0.2..3 of the curve's) on the same
//     background that fits at least as well as the region's peaks makes it
//     an edge (a Compton edge, the discriminator's edge), dropped; and a
//     region whose single free Gaussian is broader than kBroad times the
//     curve and fits as well as its components (deviance within
//     kAddDeviance; always, when it kept one component) is a bump
//     (backscatter), dropped; so is a member that, the others taken away,
//     fits broader than kBroad times the curve.
//     Last, the mean counts kSidebandNear..kSidebandFar widths beyond the
//     region's outer members (the other regions' peaks taken away) are
//     compared: when they differ by more than kEdgeDrop times the highest
//     member's height (and by three of their errors), the region sits on a
//     step, an edge (judged on the region as it was fitted before the test
//     below). Where the window's start or stop cuts the counts (channels
//     beyond it hold counts; not a start moved past the discriminator by
//     step 0), these sidebands (and those of a break's weak member, below)
//     keep kHiddenReach widths from that edge: a line a channel or two
//     inside it is no candidate (none touches the edge), no fit takes it
//     up, and a sideband on it steps. A sideband on a line that no
//     region's fit took up lies on a line's counts too: where every member a region kept lies on a
//     line another region holds (a hidden companion on a stronger
//     neighbour took its own lines' counts: Th-232's 727.33 keV region
//     holding 583.19 keV once more), its candidates that no member of any
//     region lies within half a FWHM of are lines in no fit, and a region
//     whose sideband holds one is not judged a step (its lower sideband on
//     727 / 795 keV dropped 911.2 / 968.97 keV). The step must
//     explain its strongest member too: the region is
//     dropped when it has one member, when its strongest member is not
//     kStandsOut times higher than every other (a Compton edge's rise fitted
//     as a row of peaks of like heights), or when the same comparison made
//     beside the strongest member alone (its own widths, the region's other
//     members taken away too) shows a step. Otherwise the sideband that
//     steps lies on counts no fit took up (X-rays beside a photopeak, the
//     discriminator's rise) and the photopeak stays: only the outer members
//     beside which that comparison steps are dropped, the rest keep their
//     fit.
//     A Compton edge is a break of the continuum: below it the continuum
//     rises towards the edge, at it the continuum drops, smeared by the
//     resolution (peak_fit.h: a step of height h and a ramp r, both free,
//     at a place and width fixed). In a scintillator its maximum lies less
//     than a FWHM below the edge and a region's Gaussians take it for a
//     peak, or two, beside the photopeaks. So in a region of two members or
//     more, a break smoothed by the curve's width is tried from kStepBelow
//     to kStepAbove widths above each member (a Compton maximum lies below
//     its edge), dropping towards high channels (h > 0): when a break with
//     no peak on it fits the region within the chance gain of the members'
//     more parameters of their deviance (the members' 2 n + 1 against the
//     break's place, step and ramp: 2 (n - 1) more, whose chi^2 exceeds that
//     gain as rarely as kStepDeviance for two, which is the bound for two
//     members), the region is an edge, dropped; else when a member of net /
//     error kStepSignificance or more (a weaker one cannot be told from a
//     break by its counts, and stays), replaced by such a break, the others
//     refitted on it, fits within kStepDeviance, the member is an edge:
//     dropped, and the break stays in the region's
//     background beneath the other members. That break keeps kStepClear
//     widths from every other member (beneath a peak it would take part of
//     it), and the counts at the two ends of the region (a width each, the
//     peaks taken away) must drop across it by kBreakShown of its height at
//     least: a break that imitates a peak beside another leaves the same
//     level on both sides. One break lies beneath peaks; a second one only
//     when it leaves no peak (the region is then an edge). A further member
//     that a break so describes, once a break stands, is the top of the same
//     Compton maximum, whose rise the break took (a strong line's maximum,
//     fitted as two members beside its photopeak): the members of the
//     region as first fitted, from the one the break replaced to this one,
//     are replaced by one break placed as above the upper of them, the
//     others refitted on it; when that fits within kStepDeviance of the
//     region as it stands (the first break and the member) and, against the
//     region as first fitted, within the bound the whole multiplet's test
//     sets for as many members as the run holds, the run is an edge:
//     dropped, that break staying beneath the others. When the break
//     leaves a single weak member (net / error below kStepSignificance), the
//     break took a Compton maximum's rise and the member its top: the member
//     is judged as it was fitted on the break, and when the counts
//     kSidebandNear..kSidebandFar of its widths below it exceed those above
//     it by kEdgeDrop of its height (and three of their errors), the
//     continuum drops across it as at an edge, and the region is dropped.
//     The same holds for such a top beside other members (a strong line's
//     maximum beside its photopeak): a member above the one the break
//     replaced, within kStepAbove widths of the break, of net / error from
//     kLowSideSignificance (a weaker one its sidebands cannot tell from a
//     line) and below kStepSignificance, with no other member within
//     kSidebandNear of its widths above it (its sidebands lie clear), whose
//     sidebands (the other members taken away) so drop, is dropped alone,
//     the others keeping their fit.
//     Singlets keep the tests above in their own window, which is too short
//     to tell a lone peak from a break. But a Compton maximum rises over
//     several widths below its top and drops at the edge with the
//     resolution, while a photopeak's low flank is back on the continuum
//     within three widths: a lone peak of net / error kLowSideSignificance
//     or more, or of any when the region's break stands beneath it (the
//     region holds an edge already), is judged again (Peak Find's search)
//     over a window reaching
//     kLowSideSigmas of the curve's widths below it (to the window's start or
//     three widths above the nearest peak below; kLowSideLeast at least) and
//     kRegionSigmas above, on a straight line. When a break with no peak
//     (kStepBelow..kStepAbove widths above it, dropping towards high
//     channels) fits better by kStepDeviance than a Gaussian of free width
//     (k 0.2..8), it is an edge, dropped. Such a break needs the mean counts
//     more than 3 widths below the peak to exceed those more than 2.5 above
//     it by three of their errors; and a Gaussian whose deviance there is
//     within kStepDeviance of the degrees of freedom (the channels less
//     five) fits as well as Poisson counts allow, and no break is tried.
//     (The fit of one region, steps 4 and 5: region_fit.h; the breaks in
//     it: continuum_breaks.h; the tests on the regions as fitted:
//     region_edges.h.)
//  6. The counts must hold every peak, and may hold a close pair of
//     members as a pair where they cannot tell how the two divide
//     (unheld_peaks.h). When the window starts where the counts have risen
//     (step 0), a weak member just above its first channel is the rise
//     levelling off, not a line (corner_of_rise.h); a weak member there
//     whose lower sideband that start leaves out, so that the counts judge
//     it from above alone, and that a break of the continuum two widths or
//     more above it describes better, is the level top of a low line's
//     Compton continuum before its edge (Ba-133's 81 keV at 16 keV), not a
//     line (shelf_at_start.h).
//     With the energy known (Peak Find's record holds a calibration that
//     rises over the window and that the spectrum bears out: the continuum
//     drops at the Compton edge it places for at least one strong line
//     below, and of the peaks it would drop there, if any, one sits where a
//     Compton maximum may, below its edge, compton_edges.h; else it is
//     taken as none), physics places
//     each strong line's Compton edge, Ec = E / (1 + 511 keV / (2 E)),
//     where a scintillator's continuum peaks just below it
//     (compton_edges.h). A strong line: net /
//     error kEdgeLineSignificance or more, fitted within kEdgeLineWidth of
//     the curve's width, no other member of its region above 1 /
//     kEdgeLineAlone of its net, or every such member kEdgeLineApart of the
//     curve's FWHM or more away (a clean member); or a broader peak that
//     stands alone, of net / error kEdgeBlendSignificance or more, its
//     region's width scale below its bound: lines the detector does not
//     resolve, fitted as one (a blend: the background's 583.19 + 609.31
//     keV). A peak of at most 1 / kEdgeLineStronger of its net (1 /
//     kEdgeMemberStronger of a clean member's, 1 / kEdgeBlendStronger of a
//     blend's) within kEdgeBelow..kEdgeAbove of the curve's FWHM at Ec
//     around Ec's channel must prove to be a line: over its region's window
//     widened to 3.5 curve widths above Ec, every peak found there in the
//     model, the peaks with it must fit better by kEdgeLineOverBreak than
//     the others with it replaced by a break of the continuum (peak_fit.h)
//     at Ec, or up to one sigma of the curve beside it and above the peak,
//     smeared by the curve (with the line's backscatter bump, where it lies
//     within kEdgeBumpNear of the edge, fitted from its place and, after the
//     backscatter bumps are judged, from the edge as well, that fit counting
//     where the bump ends within kEdgeBumpNear of the edge; a break the
//     region holds at the edge from step 5 kept beside it or moved to it;
//     for a line of 413 keV or more, each break tried as well with the
//     line's own Klein-Nishina continuum rising to it). A clean member judges
//     only where the peaks' fit describes the window. Else the peak is
//     dropped, the others keeping their fit. Then each strong line's
//     backscatter bump (a blend's aside), Eb = E - Ec, where it lies clear
//     below the edge (backscatter_bumps.h): a peak of at most
//     1 / kBumpLineStronger of the line's net within kBumpNear of the
//     curve's FWHM of Eb must fit better by kBumpLineOverBump, with every
//     peak found in its region's window widened for a bump in the model,
//     on a bump of kEdgeBumpWidth curve widths (place and area free) than
//     the others alone on that bump; else it is dropped the same way.
//     Without the energy (or with a calibration that does not rise over
//     the window or that the spectrum does not bear out), Peak Find's
//     search looks for the scale the strong lines' own maxima show (compton_edges.h): each strong line and a
//     weaker found peak below it where the continuum drops allow the gains
//     that put the line's edge just above that peak; the gain two or more
//     lines allow, and no other as well, is E = g ch, refused where it
//     would put a strong line's edge within 1.5 FWHM of the line. Each
//     peak that showed it is then judged by the Compton edge test above,
//     with the gain the others show, at the edges that all their gains
//     place within 0.75 FWHM (or, for a line whose edge lies above every
//     backscatter bump, the gains of one stretch of the others' where two
//     or more other lines' edges agree, holding the scale, or else all the
//     others' gains together if they place its edge within 0.75 FWHM and
//     are two lines' pairs or more, or one higher line's with the peak's
//     own edge showing; for a line whose
//     edge lies below them, of at most 1 / kLowMaximumStronger of its line's
//     net and with no peak nearer the line that pairs with it as well, each
//     of the others' gains in steps that place its edge within 0.75 FWHM,
//     after the bumps: it goes only where it fails at every step). Where no two lines
//     agree (or the gain they allow is refused, as ambiguous or for an edge
//     on a line), one pair (its line alone in its region) shows the scale when,
//     at some of its gains (tried in steps that each place the other
//     lines' edges within 0.75 FWHM, eight at most), two or more other
//     strong lines have their edge where the continuum drops, more steeply
//     there than beside
//     it (clear of the pair's line and its maximum; not at gains that put a
//     strong line's edge within 1.5 FWHM of the line); only if one pair does
//     so, over one stretch of its gains, is its maximum judged, with the
//     middle of that stretch. Where none does, one pair with one such line
//     above its own does, if its own line's edge shows as well (the
//     continuum dropping there most steeply, every found peak taken away;
//     a side beside another found peak must drop half as steeply again),
//     and no other pair does so. Where none does either, the topmost
//     strong line's pair (no found peak above it holding a quarter of its
//     net) with one such line below its own does, if its own edge drops
//     more steeply than the continuum anywhere within 3.5 FWHM of it, and
//     no other pair of that line does so. After all these and the piled
//     bumps below, a low line's maximum that no scale judged is judged at
//     its own pair's gains, in steps, where the pair itself shows a low
//     line's maximum (compton_edges.h: its line alone, the peak weak and
//     of the curve's width, the line's bump on its edge, the edge the
//     continuum's steepest drop between it and the line, the peak left in;
//     here the peak need not show a drop of its own).
//     A peak on which two or more
//     strong lines' bumps meet, at the gain one strong line's bump there
//     implies and that the gains of a pair (even one alone, its maximum not
//     the peak) allow within 10 %, and at which a clean strong line above it
//     has its edge where the continuum drops most steeply, is judged by the
//     backscatter test above, in windows reaching a FWHM further below it
//     (kept three widths clear of the window's start), none further and a
//     FWHM further above, whatever the gain (backscatter_bumps.h); where no
//     pair allows the gain, three or more lines' bumps must meet on it and
//     three or more clean strong lines above it have their edge where the
//     continuum drops most steeply, or two where it drops more steeply
//     than anywhere within 3.5 FWHM; or two bumps and two edges dropping
//     most steeply where the peak lies high enough above the window's start
//     that the window reaching below it is judged too. The calibration's
//     search does
//     without. Last (Peak Find's search), a member the counts did not hold
//     that is a line in the valley below stronger members of its region
//     (above a stronger line's Compton edge, below that line: its straight
//     sidebands run above the counts under it) is held on its region's
//     fitted shape (unheld_peaks.h); the rules above judged without it.
//  7. Results, ascending by channel: position and its error, net area and
//     its error, the background under the ROI (the fitted background summed
//     over it), FWHM = 2.3548 k s; the ROI is the position +- 1.5 FWHM
//     within the window; members of one region share ROI edges at the
//     channel of least fitted model between their positions, other
//     neighbours whose ROIs overlap end at the midpoint between their
//     positions. Only the members of a region are a multiplet. When more
//     are found than may be kept, the most significant stay.
//
// Significance is net / error from the fit, so it uses the real local
// background: a line of 100 counts on a few tenths of a count per channel
// stands out at about 9. "The sensitivity" in steps 4 to 6 is the
// significance a peak needs so that a chance peak anywhere in the window
// (one trial per FWHM of the curve at its middle) is as unlikely as a
// fluctuation of `sensitivity` standard deviations at one place: about 4.6
// for sensitivity 3 over 700 FWHM.

#include "platform/marnok/fwhm_curve.h"
#include "platform/marnok/peak_find_record.h"
#include "platform/marnok/compton_edges.h"
#include "platform/marnok/peak_fit.h"

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <vector>

namespace marnok::detail {

constexpr double kCandidateShare = 0.45;
// A region none of whose candidates stands out of the second pass's filter
// by this much (-S / sqrt(F)) is not fitted; in a region fitted, a candidate
// below kStartsComponent starts no component of its own (step 4).
constexpr double kWorthFitting = 2.5;
constexpr double kStartsComponent = 1.8;
constexpr int kRiseChannels = 3;
// A window's first channel with fewer counts than this share of the mean of
// the kRiseChannels after it lies below the discriminator (a stray count).
constexpr double kStrayShare = 0.01;
constexpr double kCurveSignificance = 8.0;
constexpr double kFirstPassThreshold = 4.0;
constexpr std::size_t kFirstPassPerWidth = 6;
// The second pass fits the regions of at most this many of its strongest
// candidates (the result keeps at most 99 peaks): a spectrum of noise that
// offers thousands of candidates is searched in bounded time.
constexpr std::size_t kMaxSecondPassCandidates = 150;
// A region starts with one component per candidate and drops them one refit
// at a time, each refit costing as the square of its components; a run of
// close candidates longer than this (a region keeps at most kMaxComponents,
// and a real multiplet has fewer) is fitted as consecutive regions of at
// most this many. A spectrum of noise is then searched in about half the time.
constexpr std::size_t kMaxRegionCandidates = 6;
constexpr double kGroupSigmas = 6.0;
constexpr double kMultipletSigmas = 5.5;
constexpr int kMaxComponents = 6;
constexpr double kBroad = 2.0;
constexpr double kNarrow = 0.45;
constexpr double kRegionScaleMin = 0.9, kRegionScaleMax = 1.4;
constexpr double kAddSignificance = 8.0;
constexpr double kCompanionSignificance = 8.0;
constexpr double kAddApart = 0.7;
constexpr double kSidebandNear = 4.5, kSidebandFar = 7.0;
constexpr double kEdgeDrop = 0.6;
// A member this many times higher than every other of its region is not
// explained by a step across the region's sidebands (step 5).
constexpr double kStandsOut = 3.0;
// A break of the continuum against a peak (step 5): the same margin as a
// further component's.
constexpr double kStepDeviance = kAddDeviance;
constexpr double kStepBelow = 0.5, kStepAbove = 2.5, kStepClear = 1.5;
constexpr double kBreakShown = 0.5;
constexpr double kStepSignificance = 15.0;
constexpr double kShoulderApart = 2.5, kShoulderShare = 20.0;
// The sidebands that judge a step keep this many widths from an edge of the
// window that cuts the counts (step 5).
constexpr double kHiddenReach = 3.0;
constexpr double kLowSideSigmas = 7.0, kLowSideLeast = 5.0, kLowSideSignificance = 10.0;

struct FoundPeak {
    double position = 0;         // channel, a fraction of a channel
    double positionSigma = 0;    // its error, channels
    double net = 0, netSigma = 0; // fitted area and its error, counts
    double significance = 0;     // net / netSigma
    double fwhm = 0;             // channels
    double background = 0;       // under the ROI, counts
    int32_t left = 0, right = 0;
    int multiplet = 0;           // other members of its region (0: a singlet)
};

// 0 when the parameters can be searched with, else the negative result.
int32_t checkSearchParams(const PeakFindParams& p);

struct SearchResult {
    std::vector<FoundPeak> peaks; // ascending by position
    FwhmCurve curve;
};
// The parameters must have passed checkSearchParams. companions: whether
// regions are widened for hidden companions (step 4) and multiplets are
// tried as breaks of the continuum (step 5); the calibration does without
// both, since a companion put on a Compton edge beside a photopeak pulls the
// photopeak's position, and a member taken away moves the peaks beside it.
// energy: the record's calibration; when known, Peak Find's search (with
// companions) also drops what sits at a strong line's Compton edge and does
// not prove to be a line (step 6, compton_edges.h); when unknown, it does
// so with the scale the strong lines' maxima show, if they show one.
SearchResult searchPeaks(const int32_t* spectrum, const PeakFindParams& p, bool companions = true,
                         const EnergyScale& energy = {});

} // namespace marnok::detail
