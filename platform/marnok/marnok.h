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

// Peak search by the smoothed second difference (Mariscotti) over the start..
// stop channels of the record; record is the 5136-byte PeakFindRecord, read
// and filled. Parameters (record fields):
//   channel count        1..8192, the spectrum's channels
//   start, stop          0 <= start < stop < channel count: the search window;
//                        nothing outside it is read (in a PHA spectrum
//                        channels 0 and 1 hold the live and real time)
//   estimated FWHM       >= 1 channels: sets the kernel width
//   filter width         z, the number of smoothing passes (0..20 used)
//   sensitivity          > 0: the significance threshold in standard
//                        deviations; higher finds fewer
//   recognized channels  a peak needs this many consecutive significant
//                        channels (at least 1)
//   maximum peaks        at most this many (and at most 99) are kept
// Algorithm:
//  1. Kernel: the second difference (1 -2 1) convolved z times with a box of
//     w channels, w odd and chosen so that the kernel's smoothing variance
//     1/6 + z (w^2 - 1) / 12 comes nearest (sigma_est)^2, sigma_est =
//     FWHM / 2.3548 (the best balance of sensitivity and resolution); w = 1
//     when that is the nearest. Beyond the window the spectrum is continued
//     by point reflection about a straight line fitted to the channels at
//     each edge, so neither a sloping background nor one noisy edge channel
//     becomes a kink.
//  2. S(i) = sum_j c_j n(i+j) and its Poisson variance F(i) = sum_j c_j^2
//     |n(i+j)| (at least 1). A channel is significant when -S(i) >
//     sensitivity x sqrt(F(i)): a peak turns the second difference negative,
//     a straight background gives 0.
//  3. Runs of consecutive significant channels inside one negative lobe of S
//     (S < 0 all the way between them) are one run; each run of at least
//     `recognized channels` channels is a peak, unless it touches the
//     window's edge (its other flank lies outside). Its position is the
//     centroid of -S over its negative lobe (outward from the run's deepest
//     channel while S < 0, at most half way to the next run's deepest), a
//     fraction of a channel. Its width comes from the lobe: the zero
//     crossings of S for a Gaussian of standard deviation s lie at
//     +-sqrt(s^2 + kernel variance), which gives s (held within a quarter and
//     four times sigma_est; sigma_est where the lobe has no crossing).
//  4. When more peaks are found than may be kept, the most significant stay.
//  5. ROI: position +- 1.5 FWHM of the peak (3.5 s), held in the window;
//     where neighbouring ROIs overlap, both end at the valley, the channel
//     between the two positions whose count summed with its two neighbours'
//     is least, which both ROIs share.
// Outputs, entries 1..N in ascending channel order (entry 0 is not a ROI):
//   found N; left <= right; attribute (ROI colour index) (i - 1) mod 7, the
//   colours of the station's default ROIs, for every entry i >= 1, 0 for
//   entry 0; peak channel; net area, background (gross - net) and error
//   sigma/net (0 when net <= 0) as CalcAreaNet over the ROI; FWHM by
//   CalcFwhmCal over the ROI; flag: the number n >= 1 of neighbours whose
//   ROI edge it shares ("*DB*"), else -1 when net < 3 sigma ("Weak"), else 0;
//   isotope index: the nearest entry of the isotope table at the record's
//   isotope-table path whose energy is within the isotope energy difference
//   of the peak's energy A ch^2 + B ch + C (record coefficients), -1 when
//   none, when the table cannot be read or when A and B are both 0 (no
//   calibration); FWHM coefficients a, b of FWHM[keV] = a sqrt(E) + b, a
//   straight-line least-squares fit over the peaks with flag 0 and positive
//   energy, FWHM[keV] = FWHM[ch] x (2 A ch + B); 0 and 0 with fewer than two.
//   Entries beyond N are zero, except attribute and isotope index as above.
// Returns N >= 0, or without touching the record: -1 null spectrum or
// record, -2 channel count, -3 start/stop, -4 FWHM, -5 sensitivity.
//
// In counting terms: with the kernel matched to a peak of standard deviation
// s, a peak of net area A on a flat background of B counts per channel
// reaches a significance of about 0.31 A / sqrt(B s).
int32_t CalcControlPeakFind(const int32_t* spectrum, uint8_t* record);

// Automatic energy calibration. params: the 80-byte parameter block (record
// bytes 68..147); engPath: the energy table (FileEngRead; 0 entries unused);
// coeffs: out {A, B, C} of E = A ch^2 + B ch + C.
//  1. The peak search of CalcControlPeakFind with the block's parameters.
//     Each peak's position variance is sigma^2 / net, plus (0.15 sigma)^2 for
//     a member of a split doublet, whose neighbour pulls it.
//  2. Straight-line hypotheses E = g ch + o (g > 0): type 1, from every pair
//     of the best-placed peaks (at most 30) with every pair of table
//     energies; type 2, through the known peak (the known channel moved to
//     the nearest peak found within two estimated FWHM, with the known
//     energy) and every other peak with every table energy. A known channel
//     or energy of 0 or less means no known peak, and type 2 works as type 1.
//  3. Under each line, the pairs of a peak and a table energy closer than the
//     energy-table difference (block offset 36) are assigned closest first,
//     each peak and energy once; the assignments with the most matches are
//     kept.
//  4. Each kept assignment is fitted (quadratic least squares weighted by the
//     inverse position variances, with the known peak as one more point); the
//     rising fit with the least weighted residual wins, then the one whose
//     line fitted best.
//  5. Matched again with the fitted curve and fitted again, three rounds.
// Returns 0 with coeffs filled; the FileEngRead error; the peak search's
// error; -21 fewer than two matches (for type 2 with a known peak: fewer
// than one besides it); -22 no fit that rises over channels 0..count-1.
// coeffs are left as they were on failure.
int32_t CalcEngCalib(const int32_t* spectrum, const uint8_t* params, const char* engPath, float* coeffs);
