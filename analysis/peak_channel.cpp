#include "analysis/peak_channel.h"

#include <algorithm>
#include <cmath>

namespace kespa {

double RoiCentroid(std::span<const int32_t> counts, int low, int high)
{
    const int last = int(counts.size()) - 1;
    // Both ends are clamped before indexing; a ROI wholly outside the spectrum leaves from above
    // to, so the loop does not run and the result is 0.
    const int from = std::max(low, 0);
    const int to = std::min(high, last);
    int64_t s0 = 0;
    // Channel x count reaches 2^44 and the sum of a full spectrum 2^57: in range.
    int64_t s1 = 0;
    for (int i = from; i <= to; ++i) {
        s0 += counts[std::size_t(i)];
        s1 += int64_t(i) * counts[std::size_t(i)];
    }
    if (s0 == 0)
        return 0.0;
    return double(s1) / double(s0);
}

ListingWindow PeakListingWindow(int low, int high, double centroid, int channels)
{
    ListingWindow w;
    if (high - low + 1 > 11) {
        // Counts of both signs (MEM arithmetic) can put the centre of
        // gravity anywhere, even far outside the spectrum: the window is
        // placed by the centre held inside the ROI's channels.
        const double first = std::max(low, 0), last = std::max(first, double(std::min(high, channels - 1)));
        const double centre = centroid >= first ? std::min(centroid, last) : first; // NaN: the first channel
        w.start = std::max(low, int(std::trunc(centre - 5.0)));
        w.end = w.start + 10;
    } else {
        w.start = low;
        w.end = high;
    }
    w.start = std::max(w.start, 0);
    w.end = std::min(w.end, channels - 1);
    return w;
}

QString PeakChListing(std::span<const int32_t> counts, int roi, int low, int high, double centroid)
{
    const ListingWindow w = PeakListingWindow(low, high, centroid, int(counts.size()));
    QString t = QStringLiteral("Roi No. = ") + QString::number(roi) + QStringLiteral("\r\r");
    if (w.start > low)
        t += QString::number(low) + QStringLiteral(" [ch] ･･･\r");
    for (int i = w.start; i <= w.end; ++i)
        t += QString::asprintf("%4d [ch] = %8ld [cts]\r", i, long(counts[std::size_t(i)]));
    if (w.end < high)
        t += QStringLiteral("･･･ ") + QString::number(high) + QStringLiteral(" [ch]\r");
    t += QStringLiteral("\r");
    t += QStringLiteral("Calculated by G Method (") + QString::number(low) + QStringLiteral(" - ") +
         QString::number(high) + QStringLiteral(" [ch])\r");
    t += QStringLiteral("Peak [ch] = ") + QString::asprintf("%7.2f [ch]", centroid);
    return t;
}

} // namespace kespa
