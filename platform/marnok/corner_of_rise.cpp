// The corner of the counts' rise at the window's start (corner_of_rise.h).

#include "platform/marnok/corner_of_rise.h"
#include "platform/marnok/gaussian.h"
#include "platform/marnok/peak_fit.h"
#include "platform/marnok/peak_search.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace marnok::detail {

namespace {

// Whether component i of region r, whose window begins at the window's start
// lo, refitted with the others from lo + 1, falls below the sensitivity
// (dropOnRise).
bool cornerOfRise(const int32_t* spectrum, int lo, const FwhmCurve& curve, double sensitivity, const Region& r,
                  std::size_t i)
{
    if (r.spec.from != lo)
        return false;
    FitSpec later = r.spec;
    later.from = lo + 1;
    std::vector<FitComponent> start = r.fit.components;
    for (FitComponent& c : start) {
        c.width = curve.at(c.position) / kFwhmPerSigma;
        c.position = std::max(c.position, double(later.from));
    }
    const FitResult g = fitPeaks(spectrum, later, start);
    if (!g.ok || g.components.size() != start.size())
        return false;
    return g.significance(i) < sensitivity;
}

// The mean counts over channels [a, b] (rounded inwards) of the region's
// window from lo on; none where no channel lies there.
std::optional<double> meanCounts(const int32_t* spectrum, int lo, int to, double a, double b)
{
    const int from = std::max(lo, int(std::ceil(a))), last = std::min(to, int(std::floor(b)));
    if (last < from)
        return std::nullopt;
    double sum = 0;
    for (int j = from; j <= last; ++j)
        sum += spectrum[j];
    return sum / (last - from + 1);
}

// Whether the counts fail to fall from component c as its own shape says
// they must: from its top (within kRiseTop of its FWHM w) to its upper
// flank (kRiseFlankNear..kRiseFlankFar of w above it), by less than
// kRiseFall of its fitted Gaussian's fall from its top to that flank's middle.
bool countsStayLevel(const int32_t* spectrum, int lo, int to, const FitComponent& c, double w)
{
    if (c.position < lo + 0.5)
        return false;
    const std::optional<double> top =
        meanCounts(spectrum, lo + 1, to, c.position - kRiseTop * w, c.position + kRiseTop * w);
    const std::optional<double> flank =
        meanCounts(spectrum, lo + 1, to, c.position + kRiseFlankNear * w, c.position + kRiseFlankFar * w);
    if (!top || !flank)
        return false;
    const double fall = countsAt(c, c.position) - countsAt(c, c.position + 0.5 * (kRiseFlankNear + kRiseFlankFar) * w);
    return *top - *flank < kRiseFall * fall;
}

} // namespace

void dropOnRise(const int32_t* spectrum, int lo, const FwhmCurve& curve, double sensitivity, std::vector<Region>& regions)
{
    for (Region& r : regions) {
        FitResult& f = r.fit;
        for (std::size_t i = 0; f.ok && i < f.components.size();) {
            const FitComponent& c = f.components[i];
            const double w = curve.at(c.position);
            if (!(c.position - lo < kRiseClear * w && f.significance(i) < kStepSignificance)) {
                ++i;
                continue;
            }
            if (std::fabs(kFwhmPerSigma * c.width / w - 1) > kRiseWidth ||
                cornerOfRise(spectrum, lo, curve, sensitivity, r, i) ||
                countsStayLevel(spectrum, lo, r.spec.to, c, w)) {
                f.removeComponent(i);
                continue;
            }
            ++i;
        }
    }
}

} // namespace marnok::detail
