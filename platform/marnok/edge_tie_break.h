#pragma once
// Which of two straight-line energy scales the continuum bears out, for the
// automatic energy calibration, where the peaks alone do not tell them
// apart (a table of two lines that two pairs of peaks fit about equally
// well: Ba-133's 81 and 356.01 keV on a scintillator, where a scale about
// 50 keV higher puts them on the 31 keV X-ray and the 302.85 keV line), or
// where two lines are all that back a scale on germanium (which any two
// peaks fit exactly), where a scale on germanium wins only by the one
// more line it matches (a line the search missed), or where a scale
// resting on two matches may have put a table line on the wrong peak.
//
// A scale fixes more than the peaks it matches: a line of energy E ends its
// Compton continuum at Ec = E / (1 + m / (2 E)) (compton_edges.h), where the
// continuum drops, smeared by the detector's width there. Two scales that
// differ by an offset put the same peak's edge at different channels
// (Ba-133's 356 keV line: 207 keV against about 200 keV, 0.7 of the
// detector's standard deviation there). The first scale is borne out
// against another when, for the judged line:
//  - the judged line is the found peak of most counts among the strong
//    lines (net / error kEdgeLineSignificance or more, FWHM within
//    kEdgeLineWidth of the curve's) whose edge both scales place inside the
//    search window, kTieEdgeClear of the curve's FWHM or more from either
//    end. Its edge must be smeared by the detector: the curve's FWHM there
//    is kTieEdgeWidthShare of the edge's energy or more (a scintillator's
//    10 %; a germanium crystal's edge is as wide as the electrons' binding
//    makes it, a percent or two, not its resolution, and a break of the
//    detector's width does not describe it);
//  - the two edges lie kTieEdgeApart of the curve's standard deviation or
//    more apart: the drop a continuum shows lies at or a little above its
//    edge (its rise towards the edge, scatter beyond it), and two places
//    closer than that are not told apart by it (the room's 1460 keV line
//    under two scales 0.2 widths apart: the higher was borne out, wrongly);
//  - the window runs from the lower edge less kTieEdgeWindow standard
//    deviations of the curve to the higher plus as many, and is clear: no
//    peak found inside it or within three of its widths, and no edge that
//    either scale places there for another strong line of 1 /
//    kEdgeLineStronger of the judged one's counts or more;
//  - over the window, a straight line and a break of the continuum (peak_
//    fit.h: a step and a ramp below it, both free, smeared by the curve's
//    width) at the edge each scale places: the first scale's break is a
//    drop (the continuum higher below) that lowers the deviance of the line
//    alone by kAddDeviance or more and describes the window (deviance
//    kEdgeMemberFit per channel or less: a line the search did not find
//    there makes a drop on its flank), and the other scale's model fits
//    worse by kTieEdgeMargin or more (both have the same free parameters);
//  - and the counts put the drop nearer the first scale's edge themselves:
//    a step of the curve's width with its place free, on the straight line,
//    lies nearer it than the other's by kTieEdgeNearer of their distance
//    and by three of its place's errors. (The break with its ramp prefers
//    the higher of two places where a drop lies between them; the free
//    step does not.)
// Anything else is no evidence, and the calibration keeps refusing.
// Measured on the realistic Ba-133 spectra (400 seeds each of 1024 and 2048
// channels, with the right scale and the +50 keV one): the free step lies
// 3-6 keV above the right edge in 90 % of runs (-4.5 .. +6.7 keV in all,
// 0.25-0.7 of a standard deviation), the other scale's edge 6.4-7.3 keV
// below it; the right scale is borne out in 78-83 % of the runs and the
// other in none. Over every realistic case and 400 seeds, the four
// best-scoring other lines of each calibration were none borne out
// against a right one. Germanium spectra are not judged so (the detector's
// width at an edge is far below the edge's own spread), but by the sharp
// model below. The limit: a rival whose edge lies above
// the right one's by less than the drop's displacement (about 0.4-0.7 of
// a standard deviation) could be borne out against it; no such rival
// scores within the margin in the tested sources.
//
// A sharp edge (the curve's FWHM there below kTieEdgeWidthShare of the
// edge's energy: a germanium crystal's) is judged where the peaks do not
// tell a best from its rivals, where the calibration rests on two matched
// lines, and against a line one match short of the one taken (marnok.h
// step 4), the same way but:
//  - the drop's width is the detector's standard deviation and the edge's
//    own spread, kSharpEdgeSpread of its energy, in quadrature (the
//    electrons' binding smears a germanium crystal's edge over a percent or
//    two, far more than its resolution);
//  - the judged line is the strong line of most counts whose edge both
//    scales place sharp and inside the window; one that cannot be judged
//    (the window not clear, the edges too close) gives way to the next,
//    kSharpEdgeLines in all;
//  - edges 2 kSharpEdgeLeast widths or more apart are judged each in a
//    window of its own, kSharpEdgeWindow widths either side or half the
//    distance to the other if less, and clear: a drop that lowers the
//    deviance by kAddDeviance or more and describes the window at the
//    first's edge, and at the other's none, or one of at most
//    kSharpEdgeOtherDrop of its height (a weaker line's edge may lie there:
//    Th-232's 300 keV line's at 162 keV, where a steeper scale put the
//    238.63 keV line's). One window and one break cannot tell two drops
//    apart (the break with its ramp takes either);
//  - closer edges share the window as above; where the counts put the
//    drop is the same break with its place scanned over the window in
//    steps of half its width: where it is a drop and fits best must lie
//    nearer the first's edge by half their distance and a width (a step
//    with its place free, fitted from the middle, settles on the
//    continuum's rise below a sharp edge).
// Measured on germanium Ba-133 with the table 81 / 356.01 keV (the X-ray
// scale puts 81 keV on the 31 keV X-ray peak, 0.85 of the gain, offset
// +40..+65 keV; its edge for the 356 keV line lies 25-30 keV below the
// right one, 8-9 widths): the right edge shows the drop, the X-ray
// scale's place none (its break rises); over every realistic case, seeds
// 1-400, no right calibration was refused by it.
//
// Every strong line's edge at once (edgesBearOut), where a line resting on
// two matches may have put a table line on the wrong peak, and where the
// peaks do not tell a best from its rivals and one edge's drop alone is
// too faint to decide (marnok.h step 4): the pair of
// peaks a table of two lines fits is often not the only one (Ba-133's 81
// and 302.85 keV on a scintillator: the line that puts 302.85 keV on the
// far stronger 356 keV peak wins on the peaks; it puts 356 keV's edge near
// 184 keV against 207, 2.5 deviations off, and the 302.85 keV blend's near
// 142 keV against 164). One edge alone cannot judge there: the window of
// 356 keV's edges holds the blend's. So the model breaks the continuum at
// every strong line's edge under each scale, the same lines for both, so
// that both have as many free parameters:
//  - the lines: found peaks of net / error kEdgeLineSignificance or more, as
//    wide as the curve (kEdgeLineWidth below it) up to kEdgeSetBlendWidth
//    of it (lines fitted as one end their continua too), whose edges both
//    scales place inside the search window, kTieEdgeClear FWHM from either
//    end;
//  - the judged line is the one of most counts whose two edges lie
//    kTieEdgeApart deviations or more apart and whose edge and photopeak
//    are both as broad as a scintillator makes them under both scales (the
//    curve's FWHM kTieEdgeWidthShare of the energy or more: the photopeak
//    is asked too, since at a few keV a germanium crystal's noise alone
//    passes that share at the edge);
//  - the window runs from its lower edge less kTieEdgeWindow deviations to
//    its higher plus as many; every line of 1 / kEdgeSetWeaker of its counts
//    or more with an edge within kEdgeSetReach deviations of the window
//    joins the model, and the window grows to hold both its edges as far
//    inside; a found peak within three of its widths of the window is fitted
//    with the model (a Gaussian of its found width), and the window holds
//    it whole; a stronger one than 1 / kEdgeSetWeaker of the judged
//    line leaves no verdict (breaks beside it would only mend how its shape
//    is fitted: far rivals were borne out so, wrongly);
//  - each scale's model is a straight line and one break (peak_fit.h) at
//    each of its edges, of the detector's width there, tried with every
//    edge displaced upward by 0 to kEdgeSetDisplaced deviations
//    (kEdgeSetDisplacements places; the drop a continuum shows lies a little
//    above its edge, and without it a scale 25 % steeper, whose edges lie
//    1.5 deviations higher, was borne out against the right one) and taken
//    at its best;
//  - the first scale is borne out when each of its breaks is a drop,
//    together they lower the deviance of the model without them by
//    kAddDeviance each, they describe the window (kEdgeMemberFit per
//    channel or less), and the other scale's model fits worse by
//    kTieEdgeMargin or more.
// Measured on the realistic scintillator Ba-133 spectra with 81 and
// 302.85 keV (400 seeds of 1024 and 2048 channels): the right line bears
// out against the one that puts 302.85 keV on the 356 keV peak in 525 of
// the 530 runs that took it (by 39-155 of deviance in those looked at);
// over every realistic case of both detector kinds, seeds 1-400, it bore
// out no line against a right calibration. Where the peaks do not tell a
// best from its rivals (every realistic case, seeds 1-400), it was asked
// 829 times (81 on scintillators): it bore out the right line 17 times
// and no other line ever;
// on the scintillator Ba-133 tables, seeds 401-1000, it took 29 right
// lines that were refused and changed no other run.

#include "platform/marnok/peak_search.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace marnok::detail {

constexpr double kTieEdgeClear = 3.0;
constexpr double kTieEdgeWindow = 3.0;
constexpr double kTieEdgeWidthShare = 0.05;
constexpr double kTieEdgeMargin = 16.0;
constexpr double kTieEdgeNearer = 0.5;
constexpr double kTieEdgeApart = 0.4;

constexpr double kSharpEdgeSpread = 0.015, kSharpEdgeWindow = 6.0, kSharpEdgeLeast = 3.0;
constexpr int kSharpEdgeLines = 3;
constexpr double kSharpEdgeOtherDrop = 0.5;
constexpr double kSharpDetectorShare = 0.015;

constexpr double kEdgeSetBlendWidth = 2.0, kEdgeSetDisplaced = 0.75, kEdgeSetWeaker = 8.0, kEdgeSetReach = 3.0;
constexpr int kEdgeSetDisplacements = 4;

// E = gain ch + offset.
struct LineScale {
    double gain = 0, offset = 0;
};

// Whether found peak i is a strong line, the kind whose edge (or bump) the
// tie-breaks judge: a positive net of kEdgeLineSignificance errors or more,
// its FWHM within kEdgeLineWidth of the curve's (compton_edges.h).
bool strongLine(const SearchResult& found, std::size_t i);

// An edge the detector's width smears (a scintillator's) or a sharp one.
enum class EdgeKind { Smeared, Sharp };

// Whether the detector's width (the curve's FWHM) at channel `edge` is
// kTieEdgeWidthShare of that edge's energy under s or more.
bool smearedEdge(const FwhmCurve& curve, const LineScale& s, double edge);

// Whether the edge that s places for the strong line of most counts is a
// smeared one; none without a strong line.
std::optional<bool> strongestEdgeSmeared(const SearchResult& found, const LineScale& s);

// Whether the detector is one whose strong lines' edges are sharp (a
// germanium crystal's), told from the counts alone, whatever scale a
// calibration may take: some strong line's FWHM (the curve's, channels)
// is below kSharpDetectorShare of its distance from the highest zero such
// a scale may have (zeroReach channels above channel 0; a scale's zero may
// lie that far either side of it). A line's FWHM over its energy does not
// depend on the gain, only on where the zero lies, and the highest zero,
// the nearest the line, makes the share the largest it can be.
// Measured on every realistic case (seeds 1-400, the strongest line's
// share at that zero): germanium 0.08-0.55 %, scintillators 3.9 % and up
// (a scintillator's 2614 keV line in a spectrum whose zero lies below
// channel 0). The width curve at a strong line is read inside the window,
// where the curve is learnt; an edge's place under a scale (below) may lie
// outside it, where the curve is not known. The limits: another
// semiconductor as narrow (CdZnTe at its best) is taken for germanium,
// and a germanium spectrum whose strong lines all lie below about 100 keV
// (about 1.7 % at Am-241's 59.5 keV) is not told.
bool sharpDetector(const SearchResult& found, double zeroReach);

// Whether the Compton edge of the judged strong line (above) bears out the
// scale `first` against every one of `others`, each pair judged apart;
// lo..hi the search window. True for no others. A judged edge that is not
// of the kind asked for is no evidence.
bool edgeBearsOut(const int32_t* spectrum, int lo, int hi, const SearchResult& found, const LineScale& first,
                  const std::vector<LineScale>& others, EdgeKind kind = EdgeKind::Smeared);

// Whether the edges of every strong line bear out the scale `first` against
// `other` (smeared edges, above); lo..hi the search window.
bool edgesBearOut(const int32_t* spectrum, int lo, int hi, const SearchResult& found, const LineScale& first,
                  const LineScale& other);

} // namespace marnok::detail
