#pragma once
// The peak channel of a ROI by its centre of gravity, and the listing the
// Peak Ch box shows: the counts of at most 11 channels around the centroid.

#include <QString>
#include <cstdint>
#include <span>

namespace kespa {

// Sum of i x c[i] over sum of c[i] for channels low..high (both included,
// held inside the spectrum), summed in 64-bit integers; 0 when the counts sum
// to 0 or the range is empty.
double RoiCentroid(std::span<const int32_t> counts, int low, int high);

// The channels the listing shows: every channel of a ROI of 11 or fewer,
// else 11 channels from max(low, trunc(centroid - 5)), never past the last
// channel of the spectrum. The centroid is first held inside the ROI's
// channels (signed counts can put it anywhere).
struct ListingWindow {
    int start = 0;
    int end = -1;
};
ListingWindow PeakListingWindow(int low, int high, double centroid, int channels);

// The listing of ROI n, lines ending in "\r":
//   "Roi No. = n", a blank line, "low [ch] ･･･" when channels are left out
//   before the window, one "%4d [ch] = %8ld [cts]" line per channel, "･･･ high
//   [ch]" when channels are left out after it, a blank line, the method line
//   and "Peak [ch] = %7.2f [ch]".
QString PeakChListing(std::span<const int32_t> counts, int roi, int low, int high, double centroid);

} // namespace kespa
