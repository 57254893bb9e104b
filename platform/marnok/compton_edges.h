#pragma once
// Where a strong line's Compton edge makes a false peak, when the energy is
// known (Peak Find with a calibration in its record: E = A ch^2 + B ch + C,
// A and B not both 0). The peak search's shape tests (peak_search.h) judge
// a peak by its counts alone; with the energy known, physics says where a
// strong line of energy E ends its Compton continuum:
//     Ec = E / (1 + m / (2 E)),   m = 511 keV (the electron's rest energy),
// and a scintillator shows the continuum's maximum just below Ec, smeared
// by the detector's width there, which a region's Gaussians take for a peak
// beside the real lines (238.63 keV's at 110 keV, 1460.82 keV's at 1215,
// 2614.51 keV's at 2335, 344.28 keV's at 192).
//  - A strong line is a found peak of net / error kEdgeLineSignificance
//    or more whose fitted FWHM is within kEdgeLineWidth of the curve's
//    (a line of the detector's width, not a bump; a blend, below) and whose
//    energy is its own, not a share of a multiplet's: its region holds
//    nothing more than 1 / kEdgeLineAlone of its net (it stands alone), or
//    what it holds above that lies kEdgeLineApart of the curve's FWHM or
//    more from it (a clean member: the background's 238.63 keV beside 295
//    and 352 keV, whose fit places each where it is).
//  - A broader peak is a strong line too where it is lines the detector
//    does not resolve, fitted as one (a blend): it stands alone, its net /
//    error reaches kEdgeBlendSignificance, and its width is the counts'
//    own (its region's width scale below the bound a fit may take; at the
//    bound the fit held it there, as for three lines or a bump). The
//    background's 583.19 and 609.31 keV, 0.6 FWHM apart, are such a peak
//    at ~601 keV, 1.25-1.36 times the curve's width, and their Compton
//    maximum (~407 keV, 1.6-1.8 FWHM above 351.93 keV) was taken for a
//    line beside 352 keV. So is a line where the curve runs narrow
//    (Eu-152's 1408.01 keV at 1.27-1.30 of it in a tenth of the runs). Its
//    edge is placed as a line's: the edges of a blend's lines lie within
//    half a FWHM of it. It judges only peaks of at most 1 /
//    kEdgeBlendStronger of its net: its maximum holds 1/10-1/50 of it, real
//    lines by a blend's edge more (Eu-152's 867.38 keV below the 1085.84 +
//    1112.08 keV blend 1/4-1/5, the background's 968.97 keV below 1120.29
//    keV fitted broad beside 1460.82 keV's maximum 1/4). A blend places no
//    backscatter bump (backscatter_bumps.h).
//  - A found peak whose net is at most 1 / kEdgeLineStronger of a line's
//    that stands alone, 1 / kEdgeMemberStronger of a clean member's, or
//    1 / kEdgeBlendStronger of a blend's, and
//    that lies within kEdgeBelow..kEdgeAbove of the curve's FWHM at Ec
//    around Ec's channel must prove that it is a line: over its
//    region's window, widened to reach kRegionSigmas widths of the
//    curve above Ec's channel (the drop must lie inside), with every peak
//    found in that window in the model, the peaks with it must fit better
//    by kEdgeLineOverBreak than the others with it replaced by a break
//    of the continuum (peak_fit.h: a step and a ramp, both free, dropping
//    towards high channels) at Ec's channel or up to one standard deviation
//    of the curve to either side (above the peak: a maximum lies below its
//    edge), smeared by the curve's width there. Where the region already
//    holds a break within kEdgeAbove of the FWHM of Ec (the search took
//    the maximum's rise or top beside the line for one, peak_search.h step
//    5), that break is the edge: the break model is tried with it kept and
//    with it moved to each place (kept, a second break beside it only
//    shares the drop with it, and fits with the wrong sign), and at its own
//    place too. Where the line's
//    backscatter place Eb = E - Ec lies within kEdgeBumpNear of the curve's
//    FWHM of Ec (lines of about 200-330 keV: 238.63 keV's bump at 123 keV
//    sits on its edge at 115 keV), the break model also holds the bump, a
//    Gaussian of kEdgeBumpWidth times the curve's width at Eb, its place and
//    area free (the region's width scale applies to it too). The bump is
//    fitted from Eb and, last (after the backscatter bumps, below), from Ec
//    as well; a fit from Ec counts only where the bump ends within
//    kEdgeBumpNear of the FWHM of Ec. Eb lies 8 keV above Ec for 238.63
//    keV, but a scale with no offset (the maxima's, below) places it
//    0.3-0.8 FWHM below Ec, and fitted from there the break settled beside
//    the maximum's hump and kept it; from Ec the bump ends 0.1-0.4 FWHM
//    above it and the maximum goes. A bump the fit moves farther is no
//    longer the line's: at a record scale 0.8 times the gain, 351.93 keV's
//    edge falls on the background's 186.2 keV line, and its bump, started
//    there, moved 1.2-1.5 FWHM up onto 583.19 and 609.31 keV's bumps,
//    where the break and it took the line. It is tried last because a
//    maximum dropped before the bumps changes what the bump test reads (a
//    bump top at 190 keV went through so). A line on the
//    continuum's maximum stands out of it by its narrow top and both flanks,
//    which no break follows; a maximum fitted as a Gaussian is as well a
//    break (and bump).
//  - For a line whose edge lies at m / 2 or above (E of 413 keV or more at
//    the scale) each break is tried as well as the line's own Compton
//    continuum (peak_fit.h): below the edge the counts rise as the
//    Klein-Nishina distribution of the electron's energy, T proportional to
//    the channel's energy, held at the edge above it and smeared there by
//    the curve; its height just below the edge free and above 0, and a step
//    of the other continua beneath it of height 0 or more (they run on
//    across the edge, or drop there; none rises). The higher the line, the
//    more the distribution gathers at the edge: over the upper half of the
//    electron's energies it grows 5.4 times for 2614.51 keV, 3.7 times for
//    1460.82 keV (2.1 for 238.63 keV), 1.5-1.7 times over the last FWHM. A
//    straight rise left that steepening, smeared by the resolution, to a
//    Gaussian, which beat the break by 16-37 (2614.51 keV's maximum in the
//    room at 1024 channels, where the search held a break at the edge, the
//    scale placing the edge within a tenth of a FWHM). A line's narrow top
//    still stands out of the smooth rise. A low line's edge lies among
//    X-rays and bumps, where the scale's offset and the light output's
//    departure from proportion put T off: judged with the Klein-Nishina
//    rise, the 87.3 keV X-ray went at 238.63 keV's edge under a record
//    scale 0.8 times the gain. With the step free to rise, it and the
//    continuum together made a rise steeper than the line's own: the peak
//    0.6 FWHM above Eu-152's 1112.08 keV (1408.01 keV's maximum, while
//    1112.08 keV is found in its blend with 1085.84 keV) went, as a real
//    line there would.
//  - A clean member judges only where the peaks describe the window
//    (their deviance at most kEdgeMemberFit per channel): its region is a
//    multiplet over a long stretch of continuum, and where the peaks' fit
//    misses it by far, a break wins by that miss, not by the peak's shape
//    (the background's 186 keV line beside 352 keV's edge was lost so).
//    A clean member's edge maximum holds a small share of it (238.63 keV's
//    1/30-1/45), well below the real lines at such places (186 keV beside
//    352 keV's edge holds 1/5-1/11, Eu-152's 867 keV beside the 1085/1112
//    keV blend's 1/9), so it judges only peaks 1 / kEdgeMemberStronger of
//    it or weaker.
// A peak that does not prove it is dropped; the others of its region keep
// their fit. Everything is judged on the regions as they stand, before any
// is dropped (the bump from Ec on what the bumps' test left). With the
// record's calibration, the peaks are dropped only
// where the spectrum bears the calibration out (scaleShowsAnEdge, and
// EdgeDrops::bearOut: a maximum lies below its edge); else the search
// takes it as none.
// Without a calibration (or with one that does not rise over the whole
// window, taken as none) the strong lines' own maxima may show the scale.
// With the offset small against a strong line's energy E, its edge lies at
// Ec / E = 2 E / (2 E + m) of its channel x: a maximum at channel y gives
// E = m r / (2 (1 - r)), r = (y + d FWHM(y)) / x, and a gain g = E / x.
// The maxima of the realistic scintillator spectra lie d = 0.2 .. 0.6 of
// the curve's FWHM below their edge (offsets of +-20 keV included), so a
// pair allows the gains for d kMaximumBelowLeast .. kMaximumBelowMost.
//  - A pair: a clean strong line and a found peak below it, weak enough to
//    be judged at its edge (above), kMaximumApart of the curve's FWHM or
//    more below it (a maximum is parted from its line by the valley),
//    implying kPairLeastKeV or more for the line (a lower line's edge lies
//    among the X-rays and the discriminator's rise; the coincidences that
//    gave a tenth of the true gain were such pairs), and where the
//    continuum drops (the counts less every found peak, kDropNear ..
//    kDropFar widths above it, at most kMaximumDrop of those as far below
//    and by kDropErrors of their errors: germanium's weak lines on a flat
//    continuum make no pair).
//  - The gain that the most strong lines allow (each counted once),
//    kScaleLines or more, is the scale the spectrum shows, E = g ch. It is
//    refused where another gain more than kScaleAgree apart is allowed by
//    as many lines (ambiguous), and where it would put a strong line's edge
//    within kShownApart of the curve's FWHM below the line (a coincidence:
//    the maxima that showed it lie farther). Refused so, it shows nothing,
//    and the pairs are read as where no two lines agree (below): one pair
//    with other lines' edges may still show the scale. In Eu-152 the low
//    lines make such coincidences, 121.78 keV with the lead X-ray below it
//    taken for its maximum and 244.7 keV with 344.28 keV's, agreeing at 4-10
//    times the gain (where the top lines' edges fall on the lines), while
//    344.28 keV's own pair, with the edges above it, shows the scale
//    (1.3-2.3 keV per channel, within about a tenth of the true gain).
//  - Each peak of the pairs that allow it is then judged (as above) with
//    the gain the other pairs show (the middle of what they all allow): a
//    real line taken for a maximum would pull the scale towards itself. It
//    is judged only at the edges of the lines that every gain the pairs
//    allow places within kShownEdgeSpread of the curve's FWHM: a low
//    line's edge moves by more over the gains' spread, and a real line
//    there (the background's 186 keV beside 352 keV's edge, Eu-152's 867
//    keV below 1112 keV's) was lost so. Where that spread keeps the peak's
//    own line from being judged (the room's 1460.82 keV maximum beside
//    2614.51 keV's pair, whose span of gains is wide: that line's edge
//    hardly moves with the gain) and the line's edge lies above every
//    backscatter bump (Ec of m / 2 or more at the scale: the bump E - Ec
//    of any line lies below m / 2, and so do the low lines beside a low
//    edge, as 186 keV beside 352 keV's at 207 keV), the other pairs'
//    gains are narrowed by the other lines' edges as where one pair shows
//    the scale (below): the stretch of them where kAgreeingLines or more
//    other clean strong lines' edges drop most steeply, one stretch that
//    holds the scale, gives the gain and the spread it is judged with.
//    (Without the condition on the edge, 186 keV went at 352 keV's edge;
//    without either condition, the 87 keV X-ray taken for 238.63 keV's
//    maximum beside a scale a fifth too low as well.) Where the edges give
//    no such stretch, but the gains the other pairs all allow place the
//    line's edge within kShownEdgeSpread and show the scale without this
//    peak, those gains are the spread it is judged with, at their middle:
//    where the other pairs are those of two lines or more (the room's
//    1460.82 keV maximum beside 2614.51 keV's pair and 351.93 keV's or that
//    of the 583 + 609 keV blend: the three pairs' gains together spread its
//    edge too far, the two others' do not), or of one line above its own
//    whose own edge shows at their middle (as for one line agreeing, below:
//    1460.82 keV's beside 2614.51 keV's pair alone). One pair of a line
//    below it is not enough: judged so, peaks 0.6 FWHM above Eu-152's
//    1112.08 keV, beside a lower line's pair, went. Where the line's edge
//    lies below every bump (a low line's: 238.63 keV's at 115 keV, 344.28
//    keV's at 198 keV, whose edge moves with the gain about as the gain
//    does), the peak is judged at each of the other pairs' gains in steps that
//    place its line's edge within kShownEdgeSpread (kAgreeSteps at most),
//    and goes only where it fails at every step: no one gain is sure
//    there, and a line must prove itself at one. It is so judged only
//    where it holds at most 1 / kLowMaximumStronger of its line's net (a
//    low line's maximum holds 1/10-1/22 of it, mostly 1/15-1/19; the
//    background's 186.2 keV, a real line 0.8 FWHM below 351.93 keV's edge,
//    1/5, failed the break test at a scale 4 % off) and no other peak
//    that pairs with the line lies above it within kNearerMaximum of the
//    curve's FWHM (a line has one maximum, the one nearer its edge:
//    Th-232's 87.3 keV X-ray, 1.2 FWHM below 238.63 keV's maximum, paired
//    with it too, and failed at a scale a fifth too low). These are judged last, after the bumps
//    (backscatter_bumps.h), so that what the bumps are judged with stays
//    as the surer judgements left it. The bumps are judged apart
//    (backscatter_bumps.h): there every pair's gains, even one alone,
//    gate where the strong lines' bumps may meet.
//  - Where no two strong lines agree on a gain (most Th-232 and Eu-152
//    spectra: 238.63 or 344.28 keV shows its maximum, the lines above it
//    none; the background's 1460.82 keV), one pair may still show the
//    scale when other lines agree without a maximum: its line stands alone
//    in its region, and at some of its gains kAgreeingLines or more other
//    clean strong lines (of kPairLeastKeV or more at that gain) have their
//    edge where the continuum drops (as for a pair) and drops more steeply
//    than kSteepAside of the curve's FWHM to either side (its level
//    kSteepNear .. kSteepFar widths below less that as far above, by
//    kDropErrors of its error; a continuum falls almost everywhere, an
//    edge only there). The pair's gains are tried in equal steps, as many
//    as place every other line's edge within kShownEdgeSpread over a step
//    (at most kAgreeSteps), each line at the middle of each step: the
//    topmost line's edge hardly moves with the gain, so its pair allows a
//    wide span of gains (2614.51 keV's, mostly at 1024 channels), over
//    which a lower line's edge moves by a FWHM or more; tested at the
//    span's middle alone, such an edge lay where nothing drops. A higher
//    line's edge must lie (kSteepAside + kSteepFar) widths or more above
//    the pair's line (that line's own edge lies below it, and a scale a
//    few times off put a higher line's edge on it); every such edge
//    kDropFar widths or more from the maximum, within kShownEdgeSpread over
//    the step and kShownApart below its own line. The steps where enough
//    lines agree must adjoin (two stretches of one pair are ambiguous, as
//    two pairs are, below); they are the gains the pair shows. One line
//    agreeing is not enough: a real strong edge
//    elsewhere (344.28 keV's beneath a scale 4.4 times too high, 2614.51
//    keV's, which moves little with the gain, beneath one 0.66 times too
//    low) agreed with pairs made of real lines (1120.29 keV below 1460.82
//    keV, the lead X-rays). Two pairs that so agree are ambiguous: nothing
//    (the room's 2614.51 keV maximum, agreed by 609 and 1460.82 keV below
//    it, beside 1120.29 keV taken for 1460.82 keV's at 0.64 times the
//    gain; Eu-152's X-rays and 121.78 keV beneath 244.7 keV's pair at 5
//    times the gain, beside 344.28 keV's right one). A pair whose stretch
//    would put a strong line's edge within kShownApart below the line (at
//    the stretch's middle; the coincidence the pairs of two lines are
//    refused for, above) agrees on nothing, here and in the rules below:
//    that same pair of 244.7 keV, where it put the top lines' edges on
//    them, made 344.28 keV's own pair ambiguous or left its scale refused
//    (over seeds 1-1000 of the realistic Eu-152 at 2048 channels, 7 of its
//    maxima more go, and no line). Lines below the pair's
//    count as well as lines above: 2614.51 keV's maximum, the topmost line,
//    is shown by 609 and 1460.82 keV. The one pair that agrees shows the
//    scale; its maximum is judged as above, with the
//    middle of the gains it shows, at the edges placed within
//    kShownEdgeSpread over them (its own line's); the scale is refused
//    where it puts a strong line's edge within kShownApart below the line.
//  - Where no pair has kAgreeingLines, a pair (its line alone) with one
//    agreeing line shows the scale as well, on two conditions: that line
//    lies above the pair's line, and the pair's own edge shows - at the
//    middle of the stretch of gains where the line agrees, the continuum
//    (the counts less every found peak, the maximum too) drops at the
//    pair's line's edge, and more steeply there than beside it, as the
//    agreeing line's does; a side within a FWHM of another found peak
//    counts only where it drops kSteepBesidePeak times as steeply (the
//    continuum there is read with that peak's fitted shape taken away:
//    the side just below 244.7 keV steeper by a fifth to a third than
//    344.28 keV's edge, below 1120.29 keV four times steeper than the
//    continuum above 968.97 keV taken for a maximum). Eu-152's 344.28 keV
//    maximum is agreed by 1408.01 keV's edge alone, the room's 1460.82
//    keV's by 2614.51 keV's:
//    the topmost line's edge hardly moves with the gain and agrees over a
//    wide span of it, so it only bears the pair out where the pair's own
//    drop, just above its maximum, fixes the gain too. A real line taken
//    for a maximum has no edge above it (the peak taken away, the
//    continuum runs on beneath it): the 87 keV X-ray for 238.63 keV's
//    maximum at 0.77 times the gain (583.19 keV's edge agreeing), 968.97 keV
//    for 1460.82 keV's at a third of it (2614.51 keV's agreeing), which
//    went without that condition. A line below the pair's does not count:
//    under a gain a few times too high its edge falls among the X-rays and
//    the low lines' maxima, where the continuum drops steeply in many places
//    (121.78 keV's, beside 344.28 keV's pair with 244.7 keV taken for its
//    maximum at twice the gain, which took 244.7 keV, and beside 244.7 keV's
//    pair with 344.28 keV's maximum at five times the gain). Two such pairs,
//    or one whose agreeing steps do not adjoin, are ambiguous: nothing.
//  - Where none does either, the topmost line's pair (its line alone, the
//    topmost clean strong line, and no found peak above it holding 1 /
//    kEdgeLineStronger of its net) with one agreeing line below it shows
//    the scale when its own edge, at the middle of the stretch of gains
//    where that line agrees, drops more steeply than the continuum at
//    every kSteepStep out to kTopEdgeReach of the curve's FWHM to either
//    side (the counts less every found peak; a side beside another found
//    peak weighed as above). Nothing above the topmost line makes a
//    continuum, so its edge is the spectrum's last steep drop, well clear
//    of any other; a lower line's edge lies among other lines' continua
//    and bumps. 2614.51 keV's maximum (~2310-2350 keV) is so agreed by 583,
//    911 or 1588 keV's edge alone, mostly at 1024 channels. Over seeds
//    1-1000 of the realistic scintillators the rule shows a scale in 95
//    runs, at 0.69-1.15 times the true gain (median 0.98), and the peak it
//    judges is a maximum every time; the wider reach refuses one of the
//    scales the kSteepAside test alone would show. Lower lines met the
//    same evidence at scales 4.7-7.3 times the truth (Eu-152's 244.7 keV,
//    121.78 keV's edge agreeing) and 0.68 times it (the room's 1460.82 keV
//    with 1120.29 keV taken for its maximum), and a clean line beneath a
//    stronger one that is not clean at 9.8 times it (Ba-133's 81 keV below
//    356 keV, 53.16 keV taken for its maximum): so only the topmost line's
//    pair shows a scale so. Two of its pairs that so agree, or one whose
//    agreeing steps do not adjoin, are ambiguous: nothing.
//  - A low line's maximum that no shown scale judges (no scale is shown:
//    238.63 keV's pair agreed by 2614.51 keV's edge alone, its own edge
//    beside the X-rays not the steepest drop within kSteepAside; or the
//    scale shown is another peak's of the same line: the 87.3 keV X-ray's
//    pair with 2614.51 keV's) is judged by its own pair's gains, in steps
//    as above (each placing the edge within kShownEdgeSpread), and goes
//    only where it fails at every step, when the pair itself shows that
//    the peak is that line's maximum (a pair whose peak shows no drop of
//    its own counts here too: read with the peak taken away, a low line's
//    hump leaves the continuum level where it stood, and the drop at the
//    edge the pair places, the peak left in, judges it instead):
//      the line stands alone; the peak holds at most 1 /
//      kLowMaximumStronger of it and is fitted within kEdgeLineWidth of the
//      curve's width (a low line's maximum in a scintillator is as broad as
//      a line there; twice as broad, Ba-133's 160.6 keV with 302.85 keV's
//      edge and 356.01 keV's bump under it, is a pile); at the middle
//      of the pair's gains the line's edge lies below every bump (below m
//      / 2) and its backscatter place within kEdgeBumpNear of the edge's
//      FWHM (a line of about 200-330 keV, whose bump rides its edge and
//      makes the hump: a peak by Ba-133's 223.2 keV paired with 356.01 keV
//      and Eu-152's 411.1 keV paired with 778.9 keV, at scales a pair
//      alone implied, had the bump a FWHM or more off); and the continuum,
//      the peak left in it (it is the hump before the edge), drops at
//      that edge (as for a pair, and by kDropErrors of its error within a
//      width, kSteepNear .. kSteepFar) more steeply than at every
//      kSteepStep from kSteepAside widths above it up to kDropFar of the
//      line's FWHM below the line: between a low line's edge and the line
//      lies its flat Compton valley, while a scale that puts the edge
//      below the true one leaves the true edge above it (Ba-133's 160.6
//      keV paired with 356.01 keV at 0.6 times the gain).
//    Over seeds 1-1000 of the realistic scintillators this judged Th-232's
//    maximum gone in 126 more runs at 2048 channels and 24 at 1024, Ba-133
//    81 keV's (~17 keV) in 6 and Eu-152 344.28 keV's in 2, and no real
//    line (the pairs of no drop: 3, 5 and 2 of them). Judged last, after every other maximum: what the surer
//    judgements dropped stays dropped.
// A spectrum where one strong line, or none, shows its maximum and nothing
// else agrees (Cs-137, Co-60, most germanium spectra) infers nothing and is
// searched as before. A wrong scale costs no line by its pairs alone: the
// judged peak must still fail the break test at that scale's edge.
// A peak at the backscatter place E - Ec away from the edge (180-250 keV
// for most lines) is judged by backscatter_bumps.h. Here a bump in the
// break model that lies a width or more from the edge took the background's
// 186 keV line, which sits on the bumps of 583 and 609 keV.

#include "platform/marnok/fwhm_curve.h"
#include "platform/marnok/peak_fit.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace marnok::detail {

constexpr double kElectronRestKeV = 510.999;
constexpr double kEdgeLineSignificance = 15.0;
constexpr double kEdgeLineWidth = 0.25;
constexpr double kEdgeBlendSignificance = 50.0, kEdgeBlendStronger = 8.0;
constexpr double kEdgeLineAlone = 3.0, kEdgeLineStronger = 4.0;
constexpr double kEdgeLineApart = 2.0, kEdgeMemberStronger = 16.0, kEdgeMemberFit = 4.0;
constexpr double kEdgeBelow = 1.0, kEdgeAbove = 1.0;
constexpr double kEdgeBumpNear = 1.0, kEdgeBumpWidth = 2.5;
constexpr double kMaximumBelowLeast = 0.15, kMaximumBelowMost = 0.65;
constexpr double kMaximumApart = 2.0, kPairLeastKeV = 200.0;
constexpr double kDropNear = 1.5, kDropFar = 3.0, kMaximumDrop = 0.9, kDropErrors = 5.0;
constexpr int kScaleLines = 2;
constexpr double kScaleAgree = 0.05, kShownApart = 1.5, kShownEdgeSpread = 0.75;
constexpr double kSteepNear = 0.25, kSteepFar = 1.0, kSteepAside = 1.5, kSteepStep = 0.5, kSteepBesidePeak = 1.5;
constexpr int kAgreeingLines = 2, kAgreeSteps = 8;
constexpr double kLowMaximumStronger = 8.0, kNearerMaximum = 3.0, kTopEdgeReach = 3.5;
constexpr double kDroppedBelowEdge = 0.1, kDroppedBelowEdgeLow = -0.4, kProportionalFromKeV = 300.0;
// The margin a further component of a region needs.
constexpr double kEdgeLineOverBreak = kAddDeviance;

// The Compton edge of a line of e keV: the most a single scatter leaves in
// the detector, Ec = e / (1 + m / (2 e)).
inline double comptonEdgeKeV(double e)
{
    return e / (1 + kElectronRestKeV / (2 * e));
}

// The energy of a channel, E = a ch^2 + b ch + c keV; known when a or b is
// not 0.
struct EnergyScale {
    double a = 0, b = 0, c = 0;
    bool known() const { return a != 0 || b != 0; }
    double at(double ch) const { return (a * ch + b) * ch + c; }
};

// A fitted region of the search: its components (dropped from here) and
// the window and background it was fitted with.
struct FittedRegion {
    FitResult* fit;
    FitSpec spec;
};

// A component of a region that a rule judged no line.
struct ComponentDrop {
    std::size_t region, component;
};

// The found peaks of every region whose position lies in from..to, each at
// the curve's width (its fitted width over its region's scale; the fit that
// takes them scales them again). `at` is set to the index among them of
// region q's component i, or SIZE_MAX when the window does not hold it.
std::vector<FitComponent> peaksInWindow(const std::vector<FittedRegion>& regions, double from, double to,
                                        std::size_t q, std::size_t i, std::size_t& at);

// A region's fit settings (`like`) over the window from..to in whole channels
// within lo..hi: its background terms kept, or more where the window is long
// (regionAround).
FitSpec windowOf(double from, double to, int lo, int hi, double sigma, const FitSpec& like);

// Removes the dropped components from their regions, each region's highest
// index first so that the others keep theirs; the others keep their fit.
void removeDropped(std::vector<FittedRegion>& regions, std::vector<ComponentDrop> drops);

// A strong line (above): its net (counts) and the channels of its Compton
// edge and backscatter place E - Ec (-1 outside the window).
struct StrongLine {
    double net, edge, bump;
    bool alone; // nothing in its region above 1 / kEdgeLineAlone of it
    bool clean; // alone, or what is above that lies kEdgeLineApart away
    double position; // the line's channel
    bool blend = false; // broader than a line: lines fitted as one
};

// How many times a peak's net a strong line must hold to judge it at its
// edge: standing alone, a clean member, or a blend.
inline double timesStronger(bool alone, bool blend)
{
    return blend ? kEdgeBlendStronger : alone ? kEdgeLineStronger : kEdgeMemberStronger;
}

// Whether the energy is known and rises over the whole window lo..hi.
bool risesOver(const EnergyScale& energy, int lo, int hi);

// The channel of energy e inside lo..hi (the scale rising there), or -1.
double channelOfEnergy(const EnergyScale& energy, double e, int lo, int hi);

// The strong lines of the regions; none unless the energy is known and
// rises over the window lo..hi.
std::vector<StrongLine> strongLines(int lo, int hi, const FwhmCurve& curve, const EnergyScale& energy,
                                    const std::vector<FittedRegion>& regions);

// Whether the spectrum bears the scale out: the continuum (the counts less
// every found peak) drops at the Compton edge the scale places for at least
// one strong line - its level kDropNear .. kDropFar curve FWHM above the edge
// at most kMaximumDrop of that as far below, by kDropErrors of their errors.
// True where the scale places no strong line's edge. A record's calibration
// that is wrong (a slot never calibrated keeps 0.5 keV per channel) puts
// the edges where nothing drops, and then onto weak real lines.
bool scaleShowsAnEdge(const int32_t* spectrum, int lo, int hi, const FwhmCurve& curve, const EnergyScale& energy,
                      const std::vector<FittedRegion>& regions);

// The energy scale E = g ch that the strong lines' Compton maxima show,
// when the record holds none (above); unknown where they show none, or more
// than one.
struct ShownMaximum {
    double position;          // the peak's channel
    double gain;              // keV per channel the other peaks show
    double gainLow, gainHigh; // the gains all the peaks allow, together (or where other lines' edges agree)
    // 0: judged once, at `gain`. Else a low line's maximum, judged at each
    // of this many equal steps of gainLow..gainHigh (the other pairs'
    // gains), each step its own spread, and dropped only where it fails at
    // every one; judged after the bumps.
    int steps = 0;
};
struct ShownScale {
    EnergyScale energy;               // unknown where none is shown
    std::vector<ShownMaximum> maxima; // the peaks that show it
    // Every pair's gains (keV per channel) and its peak's channel, whether
    // a scale is shown or not: one pair alone places the backscatter bumps
    // well enough to gate their test (backscatter_bumps.h).
    struct Pair {
        double from, to;
        double maximum;
    };
    std::vector<Pair> pairs;
    // The low lines' maxima that no scale judged and their own pair does
    // (compton_edges.h), each in steps over that pair's gains; judged last.
    std::vector<ShownMaximum> byOwnPair;
};
// How many of the clean strong lines above channel `above` (`lines`, with
// their edges at the gain being tried) have their Compton edge where the
// continuum drops, and drops more steeply than beside it (the test a single
// pair's scale passes, above); a line whose edge lies within kShownApart of
// its FWHM below it, or within kSteepAside + kSteepFar widths above `above`,
// does not count. With `reach` beyond kSteepAside, the drop must also be
// steeper than at every kSteepStep out to `reach` widths to either side.
int edgesShownAt(const int32_t* spectrum, int lo, int hi, const FwhmCurve& curve,
                 const std::vector<FittedRegion>& regions, const std::vector<StrongLine>& lines, double above,
                 double reach = kSteepAside);

ShownScale scaleFromMaxima(const int32_t* spectrum, int lo, int hi, const FwhmCurve& curve,
                           const std::vector<FittedRegion>& regions);

// The peaks that sit at a strong line's Compton edge and do not prove to be
// lines (above), and whether one of them sits where a maximum may: at least
// kDroppedBelowEdge of the curve's FWHM below an edge it failed at, or at
// most -kDroppedBelowEdgeLow above it when the scale puts the peak below
// kProportionalFromKeV (a scintillator's light output is not proportional
// to the energy there, and a calibration fitted over the higher lines puts
// the low edges off by a few tenths of a FWHM: the 344 keV line's maximum
// at about 200 keV shows 0.1-0.3 FWHM above the edge so placed).
struct EdgeDrops {
    std::vector<ComponentDrop> drops;
    bool belowAnEdge = false;
    // Whether the drops bear the scale out: none, or one below its edge. A
    // Compton maximum lies below its edge; a peak the scale would drop at
    // an edge it sits on or above is a line the scale put there wrongly
    // (Th-232's 463 keV on the 583 keV line's edge at 1.6 times the gain).
    bool bearOut() const;
};
// Where the break model starts a line's bump on its edge (above): at its
// place Eb, at the edge Ec, or both. Ec alone judges a peak again that
// stood its judgement from Eb; at an edge with no bump it stays.
enum class BumpStarts { Place, Edge, Both };
EdgeDrops judgeAtComptonEdges(const int32_t* spectrum, int lo, int hi, const FwhmCurve& curve,
                              const EnergyScale& energy, const std::vector<FittedRegion>& regions,
                              const ShownMaximum* shown = nullptr, BumpStarts starts = BumpStarts::Both);

// Drops the peaks that sit at a strong line's Compton edge and do not prove
// to be lines (above); lo..hi the search window. Nothing is done unless the
// energy is known and rises over the window. For a peak that shows a scale
// (energy: the scale the others show), only that peak is judged, at the
// edges the others' gains place well enough; for one judged in steps, at
// each step's gain, and it goes only where it fails at every step.
void dropAtComptonEdges(const int32_t* spectrum, int lo, int hi, const FwhmCurve& curve, const EnergyScale& energy,
                       std::vector<FittedRegion>& regions, const ShownMaximum* shown = nullptr,
                       BumpStarts starts = BumpStarts::Both);

} // namespace marnok::detail
