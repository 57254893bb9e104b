#pragma once
// Marnok, the calculation library: real numerics with the maker's names.
// A spectrum is the start of an 8192-entry array of signed 32-bit counts.
// Everything inside is double precision; sums of counts are 64-bit integers.
// Texts and paths are NUL-terminated byte strings.
//
// The record that the peak search reads and fills (PeakFindRecord, 5136
// bytes) and its 80-byte parameter block are laid out in peak_find_record.h;
// the isotope table (mca.iso) in isotope_table.h; the energy-table file in
// energy_table_file.h.

#include <cstdint>

// Fills buf (128 bytes) with the library's NUL-terminated version text.
void Marnok_Ver(char* buf);

// Areas of the channels low..high (both included) of an 8192-channel spectrum:
//   gross    the sum of the counts (summed in 64-bit integers);
//   net      gross less the background under a straight line joining the
//            counts of the two edge channels, (n[low] + n[high]) / 2 x width;
//   netSigma the net area's standard deviation under Poisson statistics,
//            sqrt(gross + (N^2/4 - N)(n[low] + n[high])) with N = width: the
//            gross variance plus the background's (N/2)^2 (n[low] + n[high])
//            less twice their covariance, since the edge channels belong to
//            both sums; 0 for a single channel or a negative estimate.
// A reversed pair is swapped; channels beyond either end are cut off; a pair
// wholly outside 0..8191 or a null spectrum gives zeros. Any output pointer
// may be null. Returns the net area.
float CalcAreaNet(const int32_t* spectrum, int32_t low, int32_t high, float* gross, float* net,
                  float* netSigma);

// FWHM in channels of the peak in low..high (pair handled as CalcAreaNet):
//  1. h[i] = n[i] - the straight line joining the two edge channels' counts
//     (the background of CalcAreaNet), for every channel of the range;
//  2. the top: the channel p of the largest h; its height H is refined by the
//     parabola through the logarithms of h[p-1], h[p], h[p+1] when all three
//     are positive (exact for a sampled Gaussian, whose top rarely sits on a
//     channel), else H = h[p];
//  3. each flank is walked outward from p to the first channel whose h is at
//     or below H/2; the crossing between that channel and its inner
//     neighbour is placed on the parabola through the logarithms of those two
//     and the next inner channel (exact on a Gaussian), or by straight-line
//     interpolation where a height is not positive or the parabola does not
//     cross there;
//  4. FWHM = right crossing - left crossing.
// Returns 0 when nothing rises above the line (H <= 0), for fewer than three
// channels and for a null spectrum.
float CalcFwhmCal(const int32_t* spectrum, int32_t low, int32_t high);

// Smooths channels 0..count-1 in place. points 3: binomial 1-2-1 / 4 (the
// quadratic 3-point filter would be the identity); 5, 7, 9: Savitzky-Golay
// quadratic (cubic) smoothing,
//   5: (-3 12 17 12 -3) / 35
//   7: (-2 3 6 7 6 3 -2) / 21
//   9: (-21 14 39 54 59 54 39 14 -21) / 231.
// Every result is computed from the unsmoothed counts (64-bit sums), rounded
// to the nearest integer (halves away from zero) and held within the 32-bit
// range; the (points - 1) / 2 channels at each end keep their counts.
// Returns 0, or -1 for other points, a count outside 1..8192 or a null
// spectrum (nothing changed).
int32_t CalcSmooth(int32_t* spectrum, int32_t points, int32_t count);

// Least-squares fit y = c0 x^2 + c1 x + c2 of n points (x channels, y
// energies), coeffs = {c0, c1, c2}. x is centred on its mean and scaled by its
// largest distance from it before the fit, which is solved by Householder QR
// with column pivoting (Eigen) in double precision, then carried back to the
// coefficients of x. Exactly two distinct x give the straight line through
// them (c0 = 0). Fewer distinct x, n outside 1..20, a null array or a value
// that is not finite give NaN in all three outputs, which callers test.
void CalcKaikiSquare(const float* x, const float* y, int32_t n, float* coeffs);

// Energy-table files (*.eng), see energy_table_file.h for the layout.
// FileEngRead: 0 with the 20 energies filled (keV); -11 the file cannot be
// opened, -12 it is not such a table, -13 count is not 20 or the file holds
// another number of energies. energies is changed only on success.
int32_t FileEngRead(const char* path, float* energies, int32_t count);
// FileEngWrite: 0 when the file holds the 20 energies; the old file is
// replaced whole (written to a temporary file beside it, then renamed), so a
// failure leaves it as it was. -11 cannot be written, -12 an energy is not
// finite, -13 count is not 20.
int32_t FileEngWrite(const char* path, const float* energies, int32_t count);

// Peak search over the start..stop channels of the record; record is the
// 5136-byte PeakFindRecord, read and filled. The search is stated in
// peak_search.h: candidates from the smoothed second difference, a FWHM
// curve learnt from the clear singlets, regions fitted as multiplets of
// Gaussians (Poisson-weighted, peak_fit.h), edges and bumps dropped, and
// so is a peak whose net the counts beside it do not hold (peak_counts.h).
// With a calibration in the record (A or B not 0, rising over the window) a
// peak at the Compton edge of a much stronger line found must also fit
// better than a break of the continuum there (compton_edges.h), and a peak
// on such a line's backscatter bump better than the bump alone
// (backscatter_bumps.h). Without one, where two or more strong lines' own
// Compton maxima agree on a gain (and nothing else does as well), the edge
// test judges those maxima with that scale (compton_edges.h).
// Parameters (record fields):
//   channel count        1..8192, the spectrum's channels
//   start, stop          0 <= start < stop < channel count: the search window;
//                        nothing outside it is read (in a PHA spectrum
//                        channels 0 and 1 hold the live and real time)
//   estimated FWHM       >= 1 channels: the first pass's width
//   filter width         z, the number of smoothing passes (1..20 used)
//   sensitivity          > 0: a peak's net area must reach this many of its
//                        standard errors; higher finds fewer
//   recognized channels  a candidate needs this many consecutive channels
//                        over the filter's threshold (at least 1)
//   maximum peaks        at most this many (and at most 99) are kept
// Outputs, entries 1..N in ascending channel order (entry 0 is not a ROI):
//   found N; left <= right (position +- 1.5 FWHM; members of one multiplet
//   share the edge at the valley between them); attribute (ROI colour
//   index) (i - 1) mod 7, 0 for entry 0; peak channel, net area, background
//   (the fitted background under the ROI), error (sigma/net) and FWHM
//   (channels) from the fit; flag: the number n >= 1 of other members of the
//   multiplet it was fitted with ("*DB*"), else -1 when net < 3 sigma
//   ("Weak"), else 0; isotope index: the nearest entry of the isotope table at
//   the record's isotope-table path whose energy is within the isotope
//   energy difference of the peak's energy A ch^2 + B ch + C (record
//   coefficients), -1 when none, when the table cannot be read or when A and
//   B are both 0 (no calibration); FWHM coefficients a, b of FWHM = a sqrt(E)
//   + b, a straight-line least-squares fit over every peak found (two or
//   more), in keV against E = A ch^2 + B ch + C, or in channels against the
//   channel when A and B are both 0; 0 and 0 with fewer than two.
//   Entries beyond N are zero, except attribute and isotope index as above.
// Returns N >= 0, or without touching the record: -1 null spectrum or
// record, -2 channel count, -3 start/stop, -4 FWHM, -5 sensitivity.
int32_t CalcControlPeakFind(const int32_t* spectrum, uint8_t* record);

// Automatic energy calibration. params: the 80-byte parameter block (record
// bytes 68..147); engPath: the energy table (FileEngRead; 0 entries unused);
// coeffs: out {A, B, C} of E = A ch^2 + B ch + C. It is right or it refuses:
//  1. The peak search of CalcControlPeakFind with the block's parameters
//     (without widening regions for hidden companions, peak_search.h);
//     each peak brings its position and error, its significance z = net /
//     error and its FWHM. The position is taken again from the top of the
//     peak (peak_top.h), where a weak unresolved neighbour pulls less than
//     it pulls the fitted centroid, above a background that allows for the
//     peak's own step below it; the fitted one stands where the top
//     cannot be taken. Peaks below z = kCalibPeakSignificance take no
//     part: chance peaks of a low sensitivity would only make rivals.
//  2. Hypotheses are straight lines E = g ch + C that are plausible: g > 0,
//     |C| <= kCalibOffsetShare x g x channel count (an ADC's zero lies within
//     a few percent of full scale), the lowest and highest table lines
//     fall inside start..stop, and nothing is recorded below zero energy:
//     where the line's zero falls inside the window, the channels from
//     start to the zero less the noise about it (the larger of the
//     estimated FWHM and kWorstFwhmKeV) hold on average at most
//     kCalibBelowZeroShare of the window's mean counts per channel. (Where
//     the search missed a group of low lines near the window's start, a
//     steeper line with its zero far out can put them on higher peaks and
//     match more lines than the right one; the counts it says lie below
//     zero energy give it away.) Such a line is no line of the detector: it
//     is neither taken nor a rival; but where one that outscores the best
//     of the others matches more table lines than that best, the peaks fit
//     the table only in a way the counts deny, and -21. (Ba-133's 81 and
//     356.01 keV on germanium: a line 5-8 times too steep, through two low
//     peaks, outscored the right one in 23 runs of 100, which were all
//     refused.) Type 1: through every pair of the strongest
//     peaks (kStrongest by z) with every rising pair of table energies.
//     Type 2: through the known peak (the known channel moved onto the peak
//     found nearest it within two estimated FWHM, with the known energy) and
//     every other strong peak with every table energy. A known channel or
//     energy of 0 or less means no known peak, and type 2 works as type 1.
//  3. Under a hypothesis a table line and a peak match within the peak's
//     window, the larger of the energy-table difference (block offset 36)
//     and kCalibWindowShare x the peak's FWHM in keV; each peak and line
//     once, the closest pairs relative to their windows first, and only
//     where the peak's FWHM in keV is one a detector has at that energy
//     (kBestFwhmKeV + kBestFwhmShare E to kWorstFwhmKeV + kWorstFwhmShare E:
//     a germanium crystal's best to a small scintillator's; where the
//     widths show a germanium crystal whatever the scale, edge_tie_break.h
//     sharpDetector, no wider than kGermaniumWorstFwhmKeV +
//     kGermaniumWorstFwhmShare E, a worn crystal's: a coaxial one measures
//     0.8-1.3 keV at 122 keV and 1.7-2.3 keV at 1332 keV. On germanium
//     Ba-133 with the table 81 / 356.01 keV, lines with 5-8 times the gain
//     put both on peaks far below, the X-rays and 81 keV, and read their
//     widths as 5-6 keV: rivals of the right line within
//     kCalibTwoLineMargin whose edges no window judges, which had 84 runs
//     of 400 refused. The right lines' widths are at most 0.57 of the
//     bound in every realistic germanium case). Its score is
//     the sum over the matched peaks of sqrt(z) (1 - (d / window)^2), d the
//     distance in keV, times sqrt(matched lines / table lines): strong peaks
//     must meet the table's lines closely, many weak chance matches do not
//     outweigh them, and two lines (which any two peaks fit) count less
//     than three.
//  4. A rival is a hypothesis with a match that the best's line does not
//     share (it puts that peak outside its own window of that energy, the
//     peak's FWHM taken in keV under that line's gain); one whose
//     matches the best's line all shares is the same calibration seen
//     through fewer lines. Best and rival are compared on what they do not
//     share: the best's matches that the rival's line does not keep must
//     score at least kCalibMargin times the rival's matches that the best's
//     line does not keep (each times its sqrt(matched / table lines)), and
//     without that factor they must score at least as much as the rival's
//     when the rival matches at most one line fewer than the best: a best
//     that wins only by putting more table lines on weaker peaks (a line
//     the search missed lets a wrong, steeper line find a weak peak for
//     every table line) is not told from the rival. A rival two or more
//     lines short would need the search to have missed as many lines of
//     it (a strong X-ray put on the lowest table line, nothing where the
//     others fall); the first comparison alone judges it. Where the peaks do not
//     tell the best from its rivals (either comparison fails), the
//     continuum may: a line fixes where each strong line's Compton edge
//     lies, and the continuum drops there (edge_tie_break.h). The best,
//     then its rivals by score (kCalibTieContenders in all), are tried in
//     turn (on a scintillator a line whose offset lies beyond the limit by
//     at most kCalibNearOffset times it is a rival too, though it is never
//     taken: an ADC's zero just beyond the limit is no hypothesis, but one
//     that the peaks do not tell from the best leaves the best unsure.
//     Ba-133's 81 and 356.01 keV: where the right line's offset lay 1.00-
//     1.012 times the limit, the line 1.25 times steeper that puts 356.01
//     keV on the 302.85 keV blend was taken uncontested, a wrong success in
//     2 of 2000 runs over seeds 1-1000; both are refused now, and no right
//     run of the realistic calibration cases is (one of Ba-133's 1000
//     three-line runs at 2048 channels of the search's cases). Up to 1.05 times the limit it refused 4
//     right runs more, up to 1.5 times 32: the wrong lines of a two-line
//     table that leaves out 356 keV lie there too, and neither edges nor
//     widths tell them from the right one. On germanium, whose narrow
//     windows leave no wrong line that the limit alone holds off, it
//     refused only right runs, 4 of 1000 of the three-line table): one is taken when it matches at least as many lines as step 2
//     needs, has at most kCalibTieRivals
//     rivals of its own (more is no clear case), and the edge it places
//     for the strongest clear line is borne out against the edge each of
//     them (and the best, for a rival) places for that line, by the
//     smeared model or by the sharp one (edge_tie_break.h), or the
//     smeared edges of every strong line in one model bear it out against
//     each of them (edgesBearOut, below). Where no edge decides, on a
//     scintillator (not sharpDetector) the peaks' widths may: the strong
//     lines' FWHM^2, a straight line in the channel, reaches zero at one
//     channel, and no detector's width vanishes above zero energy
//     (width_zero.h). The first of the same contenders, in the same order
//     and on the same conditions, that puts kWidthZeroHeldKeV or less
//     there while each of its rivals (and the best, for a rival) puts
//     kWidthZeroDeniedKeV or more, every strong line below kWidthZeroTopKeV
//     under each, is taken. When none
//     is, -21. (Ba-133's 81 and 356.01 keV: the line that puts them on the
//     31 keV X-ray and 302.85 keV scores within the margin of the right
//     one, and puts 356 keV's edge 7-9 keV below where the continuum
//     drops: on a scintillator within its smeared edge, on germanium about
//     three widths of its sharp one. Where 356 keV's drop alone lowered
//     the deviance by too little, 12 of 400 runs at 2048 channels and 9 at
//     1024 were refused; every strong line's edge together decides 7 and 4
//     of them. That line puts the zero of the widths 55-65 keV up, the
//     right one within 33 keV of zero energy: over seeds 1-1000 the widths
//     took the right line in 20 of the 21 runs at 2048 channels and 16 of
//     20 at 1024 that no edge decided, and no other.) Two matched lines fit any two peaks
//     exactly, so the fit checks nothing there: where the detector leaves
//     the strong lines' edges sharp (a germanium crystal's, as its widths
//     show, sharpDetector; or where the line taken places the strongest
//     line's edge where the width curve is a sharp edge's, edge_tie_break.h
//     smearedEdge), a line resting on two matches
//     (no known peak) is taken only when its edge is borne out against
//     each of its rivals within kCalibTwoLineMargin that match two lines
//     (at most kCalibTieRivals of them for each pair of table lines, up to
//     kCalibTiePairs pairs: each pair a rival may put on two peaks brings
//     rivals of its own), or, on a germanium crystal, the
//     strong lines' backscatter bumps bear it out against that rival
//     (backscatter_tie_break.h: a rival may place every edge where the
//     line does and the bumps far from it);
//     else the first of those rivals, by score, whose edge is borne out
//     against the line and every other rival; when none is, -21. (Ba-133's
//     81 and 356.01 keV on germanium: the line that puts 81 keV on the
//     31 keV X-ray peak, whose significance beats the 81 keV peak's beyond
//     kCalibMargin, puts 356 keV's edge 25-30 keV below the drop. The
//     strongest line's edge under the line taken alone missed germanium
//     where that line put it below channel 0, where the width curve is not
//     known: with 81, 356.01 and 437 keV, 81 keV on the 31 keV X-ray and
//     356.01 on 437 keV were taken, a wrong success. The line 1.12 times
//     steeper that puts 81 and 356.01 keV on the 31 keV X-ray and the
//     276.4 keV peak places 356 keV's edge within a few keV of the right
//     one, and had 7 runs of 400 refused; it puts the bumps of the
//     276-384 keV lines near 91-107 keV against 138-149 keV.)
//     A line the search missed lets a wrong line that puts every table
//     line on a strong peak outscore the right one, which matches one line
//     fewer, by the coverage alone: a line taken on three or more matches
//     (no known peak) is refused when a line one match short of it, whose
//     own matches (those the taken line does not keep) score within
//     kCalibTwoLineMargin of the taken line's own without the coverage
//     factor, has a sharp edge
//     that bears it out against the line taken. (Ba-133's 81, 356.01 and
//     437 keV on germanium, 437 keV too weak to be found: the line 53 keV
//     higher puts them on the 31 keV X-ray, 302.85 and 383.85 keV, and
//     puts 356 keV's edge 9 keV below the drop.) On a germanium crystal
//     (sharpDetector) the strong lines' backscatter bumps may tell them
//     apart where the peaks do not: where the bumps too bear out exactly
//     one such line against the line taken (lines that put the same table
//     lines on the same peaks counted once; backscatter_tie_break.h), and
//     neither the sharp edge nor the bumps bear out the line taken against
//     it, that line is taken instead, and judged as every line resting on
//     its number of matches is (below). (The line 53 keV higher puts 356
//     keV's bump near 107 keV against 149; over seeds 1-1000 of every
//     realistic case the bumps bore out the right line against it in 169
//     of the runs refused before, and no other line against the one taken.)
//     A table of two lines that leaves out the source's strongest line lets
//     that line's peak take a lower line's energy and outscore the right
//     pair of peaks: a line resting on two matches (no known peak) is
//     refused when one of the kCalibTieContenders best other lines that
//     match two lines or more (those that put the same lines on the same
//     peaks counted once) places the strong lines' smeared Compton edges
//     where the continuum drops, all of them in one model, better than the
//     line taken does (edge_tie_break.h).
//     (Ba-133's 81 and 302.85 keV on a scintillator: the line that puts
//     302.85 keV on the 356 keV peak puts that line's edge 23 keV, 2.5
//     deviations, below the drop.)
//  5. The final fit is least squares of the matched lines weighted by the
//     inverse variance of their energies (the position error through the
//     gain, with a floor of 0.2 % of the energy or kCalibWidthError x the
//     peak's FWHM in keV, whichever is larger: unresolved neighbours, the
//     step and the continuum under a peak move it by a share of its width;
//     kCalibBlendError x the FWHM instead for a peak with another found
//     within kCalibBlendApart of their larger FWHM: that pair may be one
//     line the search split in two, where its width curve is narrower than
//     the peak, and how the counts part between them is not known). A blend
//     is a peak beside which the counts show a companion within about a
//     FWHM that the search fitted as one with it (peak_blend.h: one more
//     Gaussian there lowers the deviance as a region's further member must);
//     its floor is at least the companion's pull, its share of the pair's
//     counts times its distance, in keV: how far the pair's centroid lies
//     from it, the most a single peak fitted through the pair sits towards
//     the companion (Ba-133's 302.85 keV with 276.4 keV in a scintillator:
//     5-8 keV; its top lies 0.5-3.8 keV low). The fit is quadratic when at
//     least three of the matched lines are trusted: neither of a found pair
//     nor pulled by a companion by more than the floor it has without one
//     (the known peak counts as trusted); with fewer it is the straight
//     line, since three points and three coefficients interpolate exactly
//     whatever their weights, and a bend the trusted lines cannot show is
//     not taken from a blend's error. (A scintillator's light output bends
//     most below 150 keV; a straight line through two trusted lines may
//     stray from it there by a few tenths of a percent between them, as it
//     does with a table of two lines.) A quadratic that does not
//     rise over channels 0..count-1 gives way to the straight line too. A
//     blend still matches its line for choosing the hypothesis (steps 2-4).
//     The known peak of type 2 is a point of a weight 10^4 times the
//     largest, so the curve passes through it. The lines are matched again
//     under the fitted curve and fitted again, three rounds.
//  6. A table line that no peak matched and that lies beyond the matched
//     lines is placed by extrapolation, where a quadratic's bend is unknown:
//     at that line the quadratic must stay within the line's window (its
//     FWHM taken from the search's width curve) of the chord through the two
//     matched lines on that side, or the calibration is refused.
// Returns 0 with coeffs filled; the FileEngRead error; the peak search's
// error; -21 the peaks do not identify the table: fewer than two matches
// (type 2 with a known peak: fewer than one besides it), or the best
// hypothesis does not beat a rival by kCalibMargin or beats it only by
// matching more lines, and no Compton edge nor the scintillator's widths decide between them, or it rests
// on two matched lines, a rival within kCalibTwoLineMargin matches two as
// well, and a sharp Compton edge bears out neither it nor a rival against the
// others (nor, on germanium, the backscatter bumps it against that rival), or it rests on three or more and a sharp Compton edge bears out a
// line one match short whose own peaks score within kCalibTwoLineMargin of
// its own (and, on germanium, the bumps bear out not exactly one such line
// against it, or it against that line), or it rests on two and the strong lines' smeared Compton edges
// bear out another line matching two against it (step 4); or a line that
// puts recorded counts below zero energy outscores every other and matches
// more lines than the best of them (step 2);
// -22 the fit fails the table: no rising fit, it misses a matched line by more than that
// line's window, or it places an unmatched line by an extrapolation that
// the matched lines do not bear out (step 6). coeffs are left as they were on failure.
constexpr double kCalibOffsetShare = 0.04, kCalibNearOffset = 1.02;
constexpr double kCalibWindowShare = 0.3;
constexpr double kCalibMargin = 1.1;
constexpr double kCalibTwoLineMargin = 1.4;
constexpr int kCalibTieContenders = 4, kCalibTieRivals = 8, kCalibTiePairs = 3;
constexpr double kCalibBelowZeroShare = 0.1;
constexpr double kCalibPeakSignificance = 6.0;
constexpr double kCalibWidthError = 0.05;
constexpr double kCalibBlendError = 0.2, kCalibBlendApart = 1.0;
constexpr double kBestFwhmKeV = 0.3, kBestFwhmShare = 0.0005;
constexpr double kWorstFwhmKeV = 10.0, kWorstFwhmShare = 0.2;
constexpr double kGermaniumWorstFwhmKeV = 2.0, kGermaniumWorstFwhmShare = 0.002;
int32_t CalcEngCalib(const int32_t* spectrum, const uint8_t* params, const char* engPath, float* coeffs);
