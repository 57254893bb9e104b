// Where the strong lines' widths reach zero (the rule is stated in width_zero.h).

#include "platform/marnok/width_zero.h"
#include "platform/marnok/edge_tie_break.h"

#include <algorithm>

namespace marnok::detail {

std::optional<WidthZero> widthZero(const SearchResult& found)
{
    double top = 0;
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < found.peaks.size(); ++i) {
        if (!strongLine(found, i))
            continue;
        const double x = found.peaks[i].position, w = found.peaks[i].fwhm;
        top = std::max(top, x);
        n += 1;
        sx += x;
        sy += w * w;
        sxx += x * x;
        sxy += x * w * w;
    }
    // This is n squared times the variance of the positions, so it is zero when the strong lines
    // share one channel; the negated test also rejects NaN.
    const double den = n * sxx - sx * sx;
    if (n < 2 || !(den > 0))
        return std::nullopt;
    const double slope = (n * sxy - sx * sy) / den, intercept = (sy - slope * sx) / n;
    if (!(slope > 0))
        return std::nullopt;
    // The root of intercept + slope * x. FWHM 10 at channel 100 and 20 at 300 give slope 1.5,
    // intercept -50 and zero at 33.3.
    return WidthZero{-intercept / slope, top};
}

} // namespace marnok::detail
