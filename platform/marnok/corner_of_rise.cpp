// The corner of the counts' rise at the window's start (corner_of_rise.h).

#include "platform/marnok/corner_of_rise.h"
#include "platform/marnok/gaussian.h"
#include "platform/marnok/peak_search.h"

#include <algorithm>
#include <cmath>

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
                cornerOfRise(spectrum, lo, curve, sensitivity, r, i)) {
                f.removeComponent(i);
                continue;
            }
            ++i;
        }
    }
}

} // namespace marnok::detail
