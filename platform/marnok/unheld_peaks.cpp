// The counts' word on the peaks the search fitted (unheld_peaks.h).

#include "platform/marnok/unheld_peaks.h"
#include "platform/marnok/gaussian.h"
#include "platform/marnok/peak_counts.h"
#include "platform/marnok/peak_search.h"

#include <algorithm>
#include <cmath>

namespace marnok::detail {

namespace {

// Every fitted component but component i of region r, and but its member
// `also` when that names one.
std::vector<FitComponent> othersOf(const std::vector<Region>& regions, std::size_t r, std::size_t i,
                                   std::size_t also = std::size_t(-1))
{
    std::vector<FitComponent> others;
    for (std::size_t q = 0; q < regions.size(); ++q) {
        if (!regions[q].fit.ok)
            continue;
        const std::vector<FitComponent>& cs = regions[q].fit.components;
        for (std::size_t j = 0; j < cs.size(); ++j)
            if (q != r || (j != i && j != also))
                others.push_back(cs[j]);
    }
    return others;
}

// Whether member i of region r and its mate of comparable net (its nearest
// member, closer than kHeldTogether of the curve's FWHM) are held by the counts
// together (see dropUnheld).
bool heldAsPair(const int32_t* spectrum, int lo, int hi, const std::vector<Region>& regions, std::size_t r,
                std::size_t i)
{
    const FitResult& f = regions[r].fit;
    // A region whose shared scale sits at a bound has shapes the counts do
    // not follow: its split of them is not to be trusted.
    if (f.k <= kRegionScaleMin + 1e-6 || f.k >= kRegionScaleMax - 1e-6)
        return false;
    const FitComponent& c = f.components[i];
    // Its mate is the nearest member within kHeldTogether of the curve's
    // FWHM; a further one within kHeldInRow makes a row.
    const double fwhm = kFwhmPerSigma * c.width / std::max(f.k, 1e-9);
    std::size_t mate = 0, near = 0;
    double nearest = kHeldTogether * fwhm;
    for (std::size_t j = 0; j < f.components.size(); ++j) {
        const double apart = std::fabs(f.components[j].position - c.position);
        if (j == i)
            continue;
        if (apart < nearest) {
            nearest = apart;
            mate = j;
        }
        if (apart < kHeldInRow * fwhm)
            ++near;
    }
    if (nearest >= kHeldTogether * fwhm || near > 1)
        return false;
    const FitComponent& m = f.components[mate];
    if (std::min(m.area, c.area) < kHeldTogetherShare * std::max(m.area, c.area))
        return false;
    const FitComponent& low = c.position < m.position ? c : m;
    const FitComponent& high = c.position < m.position ? m : c;
    FitComponent pair = low;
    pair.area = c.area + m.area;
    pair.width = std::max(c.width, m.width); // the sidebands' length
    const double from = low.position - kHeldRoi * kFwhmPerSigma * low.width;
    const double to = high.position + kHeldRoi * kFwhmPerSigma * high.width;
    const std::vector<FitComponent> others = othersOf(regions, r, i, mate);
    if (countsHold(spectrum, lo, hi, pair, others, from, to))
        return true;
    // The joined range's sidebands reach beyond the region, where the
    // continuum may bend (a Compton edge below, a further line's flank
    // above) and a straight line through them runs far above the counts
    // under the pair. The weaker member of a stronger one the counts hold
    // alone is held when the counts hold the pair within the region's
    // window, on the shape of the background its fit found there.
    if (c.area > m.area || !countsHold(spectrum, lo, hi, m, othersOf(regions, r, mate)))
        return false;
    const int fitFrom = int(std::lround(f.centre - f.halfWidth)), fitTo = int(std::lround(f.centre + f.halfWidth));
    const CountsNet shaped =
        countsNet(spectrum, std::max(lo, fitFrom), std::min(hi, fitTo), pair, others, from, to, &f);
    return shaped.judged && netHolds(shaped, pair.area);
}

// The counts that the fitted components `comps` put into channels from..to.
double countsIn(const std::vector<FitComponent>& comps, int from, int to)
{
    double sum = 0;
    for (int ch = from; ch <= to; ++ch)
        for (const FitComponent& o : comps)
            sum += countsAt(o, ch);
    return sum;
}

// Whether the member c (net / error `significance`) that the counts did not
// hold, dropped from region r, is a line in the valley below stronger
// members of its region, held on the region's fitted shape (see dropUnheld).
bool heldInValley(const int32_t* spectrum, int lo, int hi, const std::vector<Region>& regions, std::size_t r,
                  const FitComponent& c, double significance)
{
    const FitResult& f = regions[r].fit;
    if (!f.ok || significance < kLowSideSignificance || f.k <= kRegionScaleMin + 1e-6 ||
        f.k >= kRegionScaleMax - 1e-6)
        return false;
    const double fwhm = kFwhmPerSigma * c.width;
    const int first = int(std::lround(c.position - kHeldRoi * fwhm));
    const int last = int(std::lround(c.position + kHeldRoi * fwhm));
    const int side = std::max(3, int(std::lround(1.5 * fwhm))); // the counts' sidebands
    if (first - side < lo || last + side > hi)
        return false;
    const std::vector<FitComponent> others = othersOf(regions, r, std::size_t(-1));
    const double above = countsIn(f.components, last + 1, last + side);
    if (!(above > kValleyAbove * c.area && above < kValleyMost * c.area))
        return false;
    const int fitFrom = int(std::lround(f.centre - f.halfWidth)), fitTo = int(std::lround(f.centre + f.halfWidth));
    const CountsNet shaped = countsNet(spectrum, std::max(lo, fitFrom), std::min(hi, fitTo), c, others,
                                       c.position - kHeldRoi * fwhm, c.position + kHeldRoi * fwhm, &f);
    return shaped.judged && netHolds(shaped, c.area);
}

} // namespace

void dropUnheld(const int32_t* spectrum, int lo, int hi, std::vector<Region>& regions, bool together,
                std::vector<UnheldMember>* dropped)
{
    for (std::size_t r = 0; r < regions.size(); ++r) {
        FitResult& f = regions[r].fit;
        for (std::size_t i = 0; f.ok && i < f.components.size();) {
            // A member of comparable net closer than kHeldTogether of the
            // curve's FWHM shares its counts with this one, and they cannot
            // tell how the two divide: a member the counts do not hold alone
            // is held when they hold the pair, over the two peak ranges
            // joined, against the sum of the two fitted nets (one test, the
            // same for both). A member with more than one neighbour within
            // kHeldInRow is judged alone (a row of members is the fit's shape for
            // a continuum's maximum as well as for lines).
            if (countsHold(spectrum, lo, hi, f.components[i], othersOf(regions, r, i)) ||
                (together && heldAsPair(spectrum, lo, hi, regions, r, i))) {
                ++i;
                continue;
            }
            if (dropped)
                dropped->push_back({r, f.components[i], f.areaSigma[i], f.positionSigma[i]});
            f.removeComponent(i);
        }
    }
}

void holdInValleys(const int32_t* spectrum, int lo, int hi, std::vector<Region>& regions,
                   const std::vector<UnheldMember>& dropped)
{
    for (const UnheldMember& d : dropped) {
        if (!heldInValley(spectrum, lo, hi, regions, d.region, d.member, d.member.area / std::max(d.areaSigma, 1e-9)))
            continue;
        regions[d.region].fit.insertComponent(d.member, d.areaSigma, d.positionSigma);
    }
}

} // namespace marnok::detail
