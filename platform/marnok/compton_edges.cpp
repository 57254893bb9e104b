// A strong line's Compton edge, with the energy known: the peaks found
// there must prove to be lines (the rule is stated in compton_edges.h).

#include "platform/marnok/compton_edges.h"
#include "platform/marnok/gaussian.h"
#include "platform/marnok/sideband.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

namespace marnok::detail {

namespace {

// A strong line's own Compton continuum below its edge at the scale judged
// with (BackgroundStep::lineEnergy; none where lineEnergy is 0).
struct OwnContinuum {
    double lineEnergy = 0, zeroChannel = 0;
};

// Whether component i of region q proves to be a line at a strong line's
// Compton edge: the peaks in the window with it against the others on a
// break of the continuum at the edge's channel (or up to a width beside it,
// above the peak), with the line's backscatter bump where it lies on the
// edge; the peaks with it must fit better by kEdgeLineOverBreak. The window
// is the region's, widened to reach kRegionSigmas widths above the edge;
// every peak found inside it (of any region) is in both models. A member
// line (one that shares its region) judges only where the peaks describe
// the window (deviance per channel kEdgeMemberFit or less). Where the line's
// own continuum is known, each break is tried as well with the rise below
// it that continuum's, beneath a step of height 0 or more.
bool beatsBreak(const int32_t* spectrum, int lo, int hi, const std::vector<FittedRegion>& regions, std::size_t q,
                std::size_t i, double edge, double sigma, double bump, double bumpSigma, bool member,
                BumpStarts starts, const OwnContinuum& own)
{
    const FitResult& fit = *regions[q].fit;
    const FitSpec& region = regions[q].spec;
    const FitComponent& c = fit.components[i];
    FitSpec w = windowOf(region.from, std::max<double>(region.to, edge + kRegionSigmas * sigma), lo, hi, sigma, region);
    // A line whose backscatter place lies within a width of its edge (about
    // 200-330 keV) puts its bump on the edge: the break carries it. The
    // bump is fitted from its place and again from the edge; from the edge
    // it counts only where it stays within that width of the edge (farther
    // off it is another bump of the window, not this line's).
    const double bumpNear = kEdgeBumpNear * kFwhmPerSigma * sigma;
    const bool withBump = bump >= w.from && bump <= w.to && std::fabs(bump - edge) <= bumpNear;
    const bool atPlace = starts != BumpStarts::Edge, fromEdge = withBump && starts != BumpStarts::Place;
    if (!atPlace && !fromEdge)
        return true; // nothing more to try
    std::size_t judged = SIZE_MAX;
    const std::vector<FitComponent> all = peaksInWindow(regions, w.from, w.to, q, i, judged);
    std::vector<FitComponent> others = all;
    if (judged < others.size())
        others.erase(others.begin() + std::ptrdiff_t(judged));
    w.kStart = std::clamp(fit.k, w.kMin, w.kMax);
    const FitResult members = fitPeaks(spectrum, w, all);
    if (!members.ok || (member && members.deviance > kEdgeMemberFit * (w.to - w.from + 1)))
        return true; // nothing to judge by
    // A break the region already holds at this edge (the search took the
    // maximum's rise or top for one) may be that edge: the break is tried
    // beside it and in its stead, moved to each place tried (with it kept,
    // a second break at the edge only shares the drop with it). Its own
    // place is tried as well.
    const double span = kEdgeAbove * kFwhmPerSigma * sigma;
    auto atEdge = [&](const BackgroundStep& e) { return std::fabs(e.position - edge) <= span; };
    const bool held = std::any_of(w.steps.begin(), w.steps.end(), atEdge);
    std::vector<double> places;
    for (double at = -1.0; at <= 1.0 + 1e-9; at += 0.5)
        places.push_back(edge + at * sigma);
    for (const BackgroundStep& e : w.steps)
        if (atEdge(e))
            places.push_back(e.position);
    std::vector<FitComponent> rest = others;
    if (withBump)
        rest.push_back({bump, 0, kEdgeBumpWidth * bumpSigma});
    std::vector<FitComponent> edgeStart = rest;
    if (withBump)
        edgeStart.back().position = edge;
    // The breaks tried: a straight rise below, and the line's own continuum
    // where it is known. Either drops towards high channels: the straight
    // one by its step, the continuum by its height while the step beneath
    // it does not rise (the other continua run on across the edge).
    std::vector<BackgroundStep> shapes{{0, sigma, 0, 0}};
    if (own.lineEnergy > 0)
        shapes.push_back({0, sigma, 0, 0, own.lineEnergy, own.zeroChannel});
    auto drops = [](const BackgroundStep& e) {
        return e.lineEnergy > 0 ? e.slope > 0 && e.height >= 0 : e.height > 0;
    };
    double bestBreak = 1e300;
    for (const double place : places) {
        if (place < c.position + 0.25 * sigma)
            continue;
        for (int moved = 0; moved <= int(held); ++moved)
            for (BackgroundStep shape : shapes) {
                FitSpec b = w;
                if (moved)
                    std::erase_if(b.steps, atEdge);
                shape.position = place;
                b.steps.push_back(shape);
                FitResult g;
                if (atPlace) {
                    if (rest.empty()) {
                        b.kMin = b.kMax = 1;
                        g = fitPeaks(spectrum, b, {});
                    } else {
                        g = fitPeaks(spectrum, b, rest);
                    }
                    if (g.ok && drops(g.steps.back()))
                        bestBreak = std::min(bestBreak, g.deviance);
                }
                if (!fromEdge)
                    continue;
                g = fitPeaks(spectrum, b, edgeStart);
                if (g.ok && drops(g.steps.back()) && std::fabs(g.components.back().position - edge) <= bumpNear)
                    bestBreak = std::min(bestBreak, g.deviance);
            }
    }
    return bestBreak - members.deviance >= kEdgeLineOverBreak;
}

} // namespace

double channelOfEnergy(const EnergyScale& energy, double e, int lo, int hi)
{
    double a = lo, b = hi;
    if (!(energy.at(a) <= e && e <= energy.at(b)))
        return -1;
    for (int it = 0; it < 60; ++it) {
        const double m = 0.5 * (a + b);
        (energy.at(m) < e ? a : b) = m;
    }
    return 0.5 * (a + b);
}

namespace {

// The channel of the Compton edge of a line at channel x under a scale of
// gain g and no offset (the scales the maxima show), and how far it moves
// between the gains g0 and g1.
double edgeChannelAt(double x, double g)
{
    return comptonEdgeKeV(g * x) / g;
}

double edgeMove(double x, double g0, double g1)
{
    return std::fabs(edgeChannelAt(x, g1) - edgeChannelAt(x, g0));
}

// How many equal steps keep an edge that moves `move` channels over a span
// of gains within kShownEdgeSpread of the FWHM w over each (1 to
// kAgreeSteps).
int stepsHolding(double move, double w)
{
    const double n = std::ceil(move / (kShownEdgeSpread * w));
    return n < kAgreeSteps ? std::max(1, int(n)) : kAgreeSteps;
}

// The gains of step k of `steps` equal steps from..to (the last ends on to).
std::pair<double, double> stepGains(double from, double to, int steps, int k)
{
    const double step = (to - from) / steps, a = from + k * step;
    return {a, k + 1 == steps ? to : a + step};
}

// How a strong line stands in its region (compton_edges.h).
struct LineStanding {
    bool alone = false, clean = false, blend = false;
};

// Whether component i of a region fitted with the settings `spec` is a
// strong line (compton_edges.h), and how it stands.
bool isStrongLine(const FitResult& f, const FitSpec& spec, std::size_t i, const FwhmCurve& curve, LineStanding& s)
{
    const FitComponent& c = f.components[i];
    if (f.significance(i) < kEdgeLineSignificance)
        return false;
    // Its region holds nothing more than a third of it (alone), or what it
    // holds above that lies apart from it (a clean member).
    const double apart = kEdgeLineApart * curve.at(c.position);
    s.alone = s.clean = true;
    for (std::size_t j = 0; j < f.components.size(); ++j) {
        const bool weak = j == i || f.components[j].area * kEdgeLineAlone <= c.area;
        s.alone = s.alone && weak;
        s.clean = s.clean && (weak || std::fabs(f.components[j].position - c.position) >= apart);
    }
    const double width = c.width / (curve.at(c.position) / kFwhmPerSigma);
    if (std::fabs(width - 1) <= kEdgeLineWidth)
        return true;
    // Broader: lines the detector does not resolve, fitted as one, where
    // the width is the counts' (the region's scale not at its bound).
    s.blend = s.alone && width > 1 && f.significance(i) >= kEdgeBlendSignificance && f.k < spec.kMax - 1e-6;
    return s.blend;
}

// Calls f(component, standing) for each strong line of the regions.
template <class F>
void forEachStrongLine(const std::vector<FittedRegion>& regions, const FwhmCurve& curve, F&& f)
{
    for (const FittedRegion& r : regions) {
        const FitResult& fit = *r.fit;
        if (!fit.ok)
            continue;
        for (std::size_t i = 0; i < fit.components.size(); ++i) {
            LineStanding s;
            if (isStrongLine(fit, r.spec, i, curve, s))
                f(fit.components[i], s);
        }
    }
}

// The continuum's level (the counts less every found peak but `kept`, where
// one is named) over from..to, clipped to lo..hi, and its error; false
// where nothing lies there.
bool levelOver(const int32_t* spectrum, int lo, int hi, const std::vector<FittedRegion>& regions, double from,
               double to, double& level, double& error, const FitComponent* kept = nullptr)
{
    const ChannelRange r = channelsBetween(from, to, lo, hi);
    if (r.to < r.from)
        return false;
    std::vector<std::span<const FitComponent>> peaks;
    for (const FittedRegion& q : regions)
        if (q.fit->ok)
            peaks.push_back(q.fit->components);
    const Sideband b = sideband(spectrum, r, TakenAway::lists(peaks, kept));
    level = b.mean;
    error = std::sqrt(b.variance);
    return true;
}

// Whether the continuum drops at channel x (w the curve's FWHM there): its
// level kDropNear .. kDropFar widths above x at most kMaximumDrop of that as
// far below, by kDropErrors of their errors (`kept` left in the counts).
bool dropsAt(const int32_t* spectrum, int lo, int hi, const std::vector<FittedRegion>& regions, double x, double w,
             const FitComponent* kept = nullptr)
{
    double below = 0, eb = 0, above = 0, ea = 0;
    return levelOver(spectrum, lo, hi, regions, x - kDropFar * w, x - kDropNear * w, below, eb, kept) &&
           levelOver(spectrum, lo, hi, regions, x + kDropNear * w, x + kDropFar * w, above, ea, kept) && below > 0 &&
           above <= kMaximumDrop * below && below - above >= kDropErrors * std::hypot(eb, ea);
}

// The continuum's drop across channel x within a width (w the curve's FWHM
// there): its level kSteepNear .. kSteepFar widths below x less that as far
// above, and the error of that difference (`kept` left in the counts).
bool dropAcross(const int32_t* spectrum, int lo, int hi, const std::vector<FittedRegion>& regions, double x, double w,
                double& drop, double& error, const FitComponent* kept = nullptr)
{
    double below = 0, eb = 0, above = 0, ea = 0;
    if (!levelOver(spectrum, lo, hi, regions, x - kSteepFar * w, x - kSteepNear * w, below, eb, kept) ||
        !levelOver(spectrum, lo, hi, regions, x + kSteepNear * w, x + kSteepFar * w, above, ea, kept))
        return false;
    drop = below - above;
    error = std::hypot(eb, ea);
    return true;
}

// Whether the continuum drops at x more steeply than kSteepAside widths to
// either side of it (and, up to `reach` widths, at every kSteepStep beyond):
// an edge placed there, not a slope the continuum has everywhere. A side
// at channel s outweighs the drop at x where it drops share(s) times as
// steeply.
template <class Share>
bool steeperThanSides(const int32_t* spectrum, int lo, int hi, const std::vector<FittedRegion>& regions, double x,
                      double w, double reach, Share share)
{
    double at = 0, e = 0, side = 0, es = 0;
    if (!dropAcross(spectrum, lo, hi, regions, x, w, at, e) || at < kDropErrors * e)
        return false;
    for (double aside = kSteepAside; aside <= reach + 1e-9; aside += kSteepStep)
        for (const double d : {-aside, aside}) {
            const double s = x + d * w;
            if (dropAcross(spectrum, lo, hi, regions, s, w, side, es) && side >= share(s) * at)
                return false;
        }
    return true;
}

// Whether an edge placed at x (w the curve's FWHM there) shows: the
// continuum drops there, and more steeply than beside it (up to `reach`).
bool edgeShownAt(const int32_t* spectrum, int lo, int hi, const std::vector<FittedRegion>& regions, double x, double w,
                 double reach = kSteepAside)
{
    return dropsAt(spectrum, lo, hi, regions, x, w) &&
           steeperThanSides(spectrum, lo, hi, regions, x, w, reach, [](double) { return 1.0; });
}

// Whether a pair's own edge placed at x shows (edgeShownAt, with `reach`)
// just above its maximum (at channel `maximum`): beside another found peak,
// within a FWHM of it, the continuum is read with that peak's fitted shape
// taken away, and a side there outweighs the edge only where it drops
// kSteepBesidePeak times as steeply.
bool ownEdgeShownAt(const int32_t* spectrum, int lo, int hi, const std::vector<FittedRegion>& regions, double x,
                    double w, double maximum, double reach = kSteepAside)
{
    auto share = [&](double s) {
        for (const FittedRegion& q : regions)
            if (q.fit->ok)
                for (const FitComponent& c : q.fit->components)
                    if (c.position != maximum && std::fabs(c.position - s) < w)
                        return kSteepBesidePeak;
        return 1.0;
    };
    return dropsAt(spectrum, lo, hi, regions, x, w) &&
           steeperThanSides(spectrum, lo, hi, regions, x, w, reach, share);
}

} // namespace

int edgesShownAt(const int32_t* spectrum, int lo, int hi, const FwhmCurve& curve,
                 const std::vector<FittedRegion>& regions, const std::vector<StrongLine>& lines, double above,
                 double reach)
{
    int shown = 0;
    for (const StrongLine& l : lines) {
        if (!l.clean || l.position <= above)
            continue;
        const double w = curve.at(l.edge);
        if (l.position - l.edge < kShownApart * w || l.edge - (kSteepAside + kSteepFar) * w <= above)
            continue;
        if (edgeShownAt(spectrum, lo, hi, regions, l.edge, w, reach))
            ++shown;
    }
    return shown;
}

FitSpec windowOf(double from, double to, int lo, int hi, double sigma, const FitSpec& like)
{
    const FitSpec around = regionAround(from, to, lo, hi, sigma);
    FitSpec f = like;
    f.from = around.from;
    f.to = around.to;
    f.backgroundTerms = std::max(like.backgroundTerms, around.backgroundTerms);
    return f;
}

std::vector<FitComponent> peaksInWindow(const std::vector<FittedRegion>& regions, double from, double to,
                                        std::size_t q, std::size_t i, std::size_t& at)
{
    std::vector<FitComponent> all;
    at = SIZE_MAX;
    for (std::size_t r = 0; r < regions.size(); ++r) {
        const FitResult& f = *regions[r].fit;
        if (!f.ok)
            continue;
        for (std::size_t j = 0; j < f.components.size(); ++j) {
            FitComponent m = f.components[j];
            if (m.position < from || m.position > to)
                continue;
            m.width /= f.k;
            if (r == q && j == i)
                at = all.size();
            all.push_back(m);
        }
    }
    return all;
}

void removeDropped(std::vector<FittedRegion>& regions, std::vector<ComponentDrop> drops)
{
    std::sort(drops.begin(), drops.end(), [](const ComponentDrop& a, const ComponentDrop& b) {
        return a.region != b.region ? a.region < b.region : a.component > b.component;
    });
    for (const ComponentDrop& d : drops)
        regions[d.region].fit->removeComponent(d.component);
}

bool scaleShowsAnEdge(const int32_t* spectrum, int lo, int hi, const FwhmCurve& curve, const EnergyScale& energy,
                      const std::vector<FittedRegion>& regions)
{
    const std::vector<StrongLine> lines = strongLines(lo, hi, curve, energy, regions);
    for (const StrongLine& l : lines)
        if (dropsAt(spectrum, lo, hi, regions, l.edge, curve.at(l.edge)))
            return true;
    return lines.empty();
}

bool risesOver(const EnergyScale& energy, int lo, int hi)
{
    if (!energy.known() || !(energy.at(hi) > energy.at(lo)))
        return false;
    // A quadratic may turn inside the window.
    const double turn = energy.a != 0 ? -energy.b / (2 * energy.a) : -1e300;
    return !(turn > lo && turn < hi);
}

std::vector<StrongLine> strongLines(int lo, int hi, const FwhmCurve& curve, const EnergyScale& energy,
                                    const std::vector<FittedRegion>& regions)
{
    std::vector<StrongLine> lines;
    if (!risesOver(energy, lo, hi))
        return lines;
    forEachStrongLine(regions, curve, [&](const FitComponent& c, const LineStanding& s) {
        const double e = energy.at(c.position);
        if (!(e > 0))
            return;
        const double ec = comptonEdgeKeV(e);
        const double edge = channelOfEnergy(energy, ec, lo, hi);
        if (edge >= 0)
            lines.push_back(
                {c.area, edge, channelOfEnergy(energy, e - ec, lo, hi), s.alone, s.clean, c.position, s.blend});
    });
    return lines;
}

namespace {

// A pair of one strong line and a maximum below it (scaleFromMaxima).
struct Span {
    double from, to;   // gains, keV per channel
    std::size_t line;  // which strong line
    double maximum;    // the peak's channel
    double share;      // the peak's net over the line's
};

// Whether a scale puts a strong line's edge within kShownApart of the
// curve's FWHM below the line: a coincidence of the pairs.
bool edgeOnALine(int lo, int hi, const FwhmCurve& curve, const EnergyScale& energy,
                 const std::vector<FittedRegion>& regions)
{
    for (const StrongLine& l : strongLines(lo, hi, curve, energy, regions))
        if (l.position - l.edge < kShownApart * curve.at(l.edge))
            return true;
    return false;
}

// A clean strong line (scaleFromMaxima): its channel, and whether it stands
// alone in its region.
struct CleanLine {
    double position;
    bool alone;
    double net;
};

// How many clean strong lines other than the pair's (`lines`) have their
// edge where the continuum drops, and more steeply than beside it, at every
// gain from..to of pair sp alike (compton_edges.h): at the middle of those
// gains, each line of kPairLeastKeV or more there, its edge clear of the
// pair's line (whose own edge lies below it) and of the maximum, placed
// within kShownEdgeSpread by all those gains, and not on the line itself;
// and how many of them lie above the pair's line.
struct Agreeing {
    int lines = 0, above = 0;
};
Agreeing edgesAgreeingOver(const int32_t* spectrum, int lo, int hi, const FwhmCurve& curve,
                           const std::vector<FittedRegion>& regions, const Span& sp,
                           const std::vector<CleanLine>& lines, double from, double to)
{
    const double maker = lines[sp.line].position, g = 0.5 * (from + to);
    Agreeing agreeing;
    for (const CleanLine& other : lines) {
        const double x = other.position;
        if (x == maker || g * x < kPairLeastKeV)
            continue;
        const double edge = edgeChannelAt(x, g), w = curve.at(edge);
        if ((x > maker && edge - (kSteepAside + kSteepFar) * w <= maker) || std::fabs(edge - sp.maximum) < kDropFar * w ||
            edgeMove(x, from, to) > kShownEdgeSpread * w || x - edge < kShownApart * w)
            continue;
        if (edgeShownAt(spectrum, lo, hi, regions, edge, w)) {
            ++agreeing.lines;
            agreeing.above += x > maker;
        }
    }
    return agreeing;
}

// Where the edges of kAgreeingLines or more clean strong lines other than
// pair sp's agree over the gains from..to (compton_edges.h): tried in as
// many equal steps as place every other line's edge within
// kShownEdgeSpread over a step (at most kAgreeSteps). None where no step
// agrees; the stretch of gains where they do, or Apart where the steps
// that agree do not adjoin (ambiguous). The same over the steps where one
// line above the pair's agrees (`one`, where fewer lines agree with it),
// and where exactly one line agrees, above or below (`single`).
struct Agreement {
    enum { None, Stretch, Apart } kind = None;
    double from = 0, to = 0;
};
struct Agreements {
    Agreement lines, one, single;
};
Agreements edgesAgreeIn(const int32_t* spectrum, int lo, int hi, const FwhmCurve& curve,
                        const std::vector<FittedRegion>& regions, const Span& sp, const std::vector<CleanLine>& lines,
                        double from, double to)
{
    const double maker = lines[sp.line].position;
    int steps = 1;
    for (const CleanLine& other : lines) {
        const double move = edgeMove(other.position, from, to);
        const double w = curve.at(edgeChannelAt(other.position, 0.5 * (from + to)));
        if (other.position != maker && w > 0)
            steps = std::max(steps, stepsHolding(move, w));
    }
    const double step = (to - from) / steps;
    // The steps that agree, as one stretch of them or apart.
    struct Steps {
        int first = -1, last = -1;
        bool apart = false;
        void add(int k)
        {
            apart = apart || (last >= 0 && last != k - 1);
            first = first < 0 ? k : first;
            last = k;
        }
    } many, one, single;
    for (int k = 0; k < steps; ++k) {
        const auto [a, b] = stepGains(from, to, steps, k);
        const Agreeing n = edgesAgreeingOver(spectrum, lo, hi, curve, regions, sp, lines, a, b);
        if (n.lines >= kAgreeingLines)
            many.add(k);
        else if (n.above >= 1)
            one.add(k);
        if (n.lines == 1)
            single.add(k);
    }
    auto stretchOf = [&](const Steps& s) {
        Agreement out;
        if (s.first < 0)
            return out;
        if (s.apart) {
            out.kind = Agreement::Apart;
            return out;
        }
        out.kind = Agreement::Stretch;
        out.from = from + s.first * step;
        out.to = s.last + 1 == steps ? to : from + (s.last + 1) * step;
        return out;
    };
    return {stretchOf(many), stretchOf(one), stretchOf(single)};
}

// Whether sp's line is the spectrum's topmost strong line: the topmost
// clean strong line, and no found peak above it holds 1 / kEdgeLineStronger
// of its net (a stronger line there, not clean, makes the continuum above
// its edge: Ba-133's 356 keV above 81 keV).
bool topmostLine(const std::vector<FittedRegion>& regions, const Span& sp, const std::vector<CleanLine>& lines)
{
    const CleanLine& l = lines[sp.line];
    for (const CleanLine& o : lines)
        if (o.position > l.position)
            return false;
    for (const FittedRegion& q : regions)
        if (q.fit->ok)
            for (const FitComponent& c : q.fit->components)
                if (c.position > l.position && c.area * kEdgeLineStronger >= l.net)
                    return false;
    return true;
}

// Whether another peak that pairs with sp's line lies above sp's maximum
// within kNearerMaximum of the curve's FWHM: the line's maximum is that one,
// nearer its edge, and sp's a line below it (compton_edges.h).
bool nearerMaximum(const std::vector<Span>& spans, const Span& sp, const FwhmCurve& curve)
{
    const double w = curve.at(sp.maximum);
    return std::any_of(spans.begin(), spans.end(), [&](const Span& o) {
        return o.line == sp.line && o.maximum > sp.maximum && o.maximum - sp.maximum < kNearerMaximum * w;
    });
}

// The scale shown where no two strong lines' maxima agree (compton_edges.h):
// of the pairs whose line stands alone, the only one whose gains place the
// edges of kAgreeingLines other clean strong lines where the continuum
// drops, and drops more steeply than to either side, over one stretch of
// them (edgesAgreeIn): over a wide span (the topmost line's, whose own edge
// hardly moves with the gain) a lower line's edge moves by more, and is
// judged at the gains that place it alike. Where no pair has that many,
// the only pair agreed by one line above its own whose own line's edge
// shows at the stretch's middle as well (compton_edges.h). Where none does,
// the only pair of the topmost line agreed by one line's edge below it,
// whose own edge drops more steeply than anywhere within kTopEdgeReach of
// the curve's FWHM of it. The scale is the stretch's middle.
ShownScale shownByOneLine(const int32_t* spectrum, int lo, int hi, const FwhmCurve& curve,
                          const std::vector<FittedRegion>& regions, const std::vector<Span>& spans,
                          const std::vector<CleanLine>& lines)
{
    const Span* agreed = nullptr;
    Agreement stretch;
    // A stretch whose middle puts a strong line's edge on the line is a
    // coincidence: it agrees on nothing.
    auto unlessOnALine = [&](Agreement a) {
        if (a.kind == Agreement::Stretch && edgeOnALine(lo, hi, curve, EnergyScale{0, 0.5 * (a.from + a.to), 0}, regions))
            a.kind = Agreement::None;
        return a;
    };
    std::vector<Agreement> byOne(spans.size()), bySingle(spans.size());
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const Span& sp = spans[i];
        if (!lines[sp.line].alone)
            continue;
        Agreements a = edgesAgreeIn(spectrum, lo, hi, curve, regions, sp, lines, sp.from, sp.to);
        a = {unlessOnALine(a.lines), unlessOnALine(a.one), unlessOnALine(a.single)};
        byOne[i] = a.one;
        bySingle[i] = a.single;
        if (a.lines.kind == Agreement::None)
            continue;
        if (agreed || a.lines.kind == Agreement::Apart)
            return {}; // two pairs, or two stretches of one, agree: ambiguous
        agreed = &sp;
        stretch = a.lines;
    }
    // The only pair among `by` (of the topmost line only, where asked)
    // whose own edge shows at its stretch's middle, to `reach`; false where
    // a second does or one's agreeing steps lie apart (ambiguous).
    auto onlyPairShowingItsEdge = [&](const std::vector<Agreement>& by, bool topmostOnly, double reach) {
        for (std::size_t i = 0; i < spans.size(); ++i) {
            const Span& sp = spans[i];
            const Agreement& a = by[i];
            if (a.kind == Agreement::None || (topmostOnly && !topmostLine(regions, sp, lines)))
                continue;
            if (a.kind == Agreement::Apart)
                return false;
            const double g = 0.5 * (a.from + a.to), own = edgeChannelAt(lines[sp.line].position, g);
            if (!ownEdgeShownAt(spectrum, lo, hi, regions, own, curve.at(own), sp.maximum, reach))
                continue;
            if (agreed)
                return false;
            agreed = &sp;
            stretch = a;
        }
        return true;
    };
    // One line agreeing: the topmost line's edge hardly moves with the
    // gain, so the pair's own edge, just above its maximum, must show too.
    if (!agreed && !onlyPairShowingItsEdge(byOne, false, kSteepAside))
        return {};
    // The topmost line's pair with one line below agreeing: nothing above
    // that line makes a continuum, so its own edge must be the steepest
    // drop far to either side.
    if (!agreed && !onlyPairShowingItsEdge(bySingle, true, kTopEdgeReach))
        return {};
    if (!agreed)
        return {};
    ShownScale shown;
    shown.energy.b = 0.5 * (stretch.from + stretch.to);
    if (edgeOnALine(lo, hi, curve, shown.energy, regions))
        return {};
    shown.maxima.push_back({agreed->maximum, shown.energy.b, stretch.from, stretch.to});
    return shown;
}

// The scale the pairs show (scaleFromMaxima, compton_edges.h), and the peaks
// judged by it.
ShownScale scaleOfPairs(const int32_t* spectrum, int lo, int hi, const FwhmCurve& curve,
                        const std::vector<FittedRegion>& regions, const std::vector<Span>& spans,
                        const std::vector<CleanLine>& cleanLines)
{
    const std::size_t line = cleanLines.size();
    // The stretches of gain where the count of lines with a span there
    // peaks (each line counted once): a sweep over the spans' ends.
    struct End {
        double at;
        bool opens;
        std::size_t line;
    };
    std::vector<End> ends;
    for (const Span& sp : spans) {
        ends.push_back({sp.from, true, sp.line});
        ends.push_back({sp.to, false, sp.line});
    }
    std::sort(ends.begin(), ends.end(), [](const End& a, const End& b) {
        return a.at != b.at ? a.at < b.at : a.opens > b.opens;
    });
    std::vector<int> open(line, 0);
    std::vector<std::pair<double, double>> tops; // the stretches held by `best` lines
    int lines = 0, best = 0;
    bool rising = false;
    double from = 0;
    for (const End& e : ends) {
        if (e.opens) {
            if (open[e.line]++ > 0)
                continue;
            ++lines;
            rising = true;
            from = e.at;
        } else if (--open[e.line] == 0) {
            if (rising && lines >= best) {
                if (lines > best)
                    tops.clear();
                best = lines;
                tops.push_back({from, e.at});
            }
            --lines;
            rising = false;
        }
    }
    // Held by too few lines, or as well by another gain apart from it: no
    // scale shown.
    ShownScale none;
    for (const Span& sp : spans)
        none.pairs.push_back({sp.from, sp.to, sp.maximum});
    auto byOneLine = [&] {
        ShownScale one = shownByOneLine(spectrum, lo, hi, curve, regions, spans, cleanLines);
        one.pairs = none.pairs;
        return one;
    };
    if (best < kScaleLines)
        return best == 1 ? byOneLine() : none;
    for (const auto& t : tops)
        if (t.first > tops.front().second * (1 + kScaleAgree))
            return byOneLine();
    ShownScale shown = none;
    shown.energy.b = 0.5 * (tops.front().first + tops.back().second);
    std::vector<const Span*> held;
    for (const Span& sp : spans)
        if (sp.from <= shown.energy.b && shown.energy.b <= sp.to)
            held.push_back(&sp);
    // Each of its peaks is judged by the scale the others show (the middle
    // of the gains they all allow): a real line taken for a maximum pulls
    // the scale towards itself. The edges judged are those that every gain
    // the peaks allow places alike.
    double low = 1e300, high = -1e300;
    for (const Span* sp : held) {
        low = std::min(low, sp->from);
        high = std::max(high, sp->to);
    }
    for (const Span* sp : held) {
        double from = -1e300, to = 1e300;
        std::vector<std::size_t> others;
        for (const Span* o : held)
            if (o->line != sp->line && o->maximum != sp->maximum) {
                from = std::max(from, o->from);
                to = std::min(to, o->to);
                if (std::find(others.begin(), others.end(), o->line) == others.end())
                    others.push_back(o->line);
            }
        if (from > to)
            continue;
        ShownMaximum m{sp->maximum, 0.5 * (from + to), low, high};
        // Where those gains spread its own line's edge too far to judge it
        // (a wide span among them: the topmost line's), the stretch of them
        // where other lines' edges agree places it, if that stretch holds
        // the scale and the edge lies above every backscatter bump, or else
        // the gains the other pairs allow together, where they place it
        // well enough and show the scale without this peak. A low
        // line's (below every bump's place) is judged at each of the
        // others' gains in steps instead, if the peak is weak enough and no
        // other peak nearer the line may be its maximum.
        const double x = cleanLines[sp->line].position, w = curve.at(edgeChannelAt(x, m.gain));
        // Whether the other pairs show the scale without this peak: they are
        // two lines' or more, or one line's above its own whose own edge
        // shows at the gain it is judged with.
        auto shownWithout = [&] {
            if (int(others.size()) >= kScaleLines)
                return true;
            const double own = edgeChannelAt(x, m.gain);
            return others.size() == 1 && cleanLines[others[0]].position > x &&
                   ownEdgeShownAt(spectrum, lo, hi, regions, own, curve.at(own), sp->maximum);
        };
        if (edgeMove(x, low, high) > kShownEdgeSpread * w) {
            if (comptonEdgeKeV(shown.energy.b * x) >= kElectronRestKeV / 2) {
                const Agreement a = edgesAgreeIn(spectrum, lo, hi, curve, regions, *sp, cleanLines, from, to).lines;
                if (a.kind == Agreement::Stretch && a.from <= shown.energy.b && shown.energy.b <= a.to)
                    m = {sp->maximum, 0.5 * (a.from + a.to), a.from, a.to};
                else if (edgeMove(x, from, to) <= kShownEdgeSpread * w && shownWithout())
                    m = {sp->maximum, m.gain, from, to};
            } else if (sp->share * kLowMaximumStronger <= 1 && !nearerMaximum(spans, *sp, curve)) {
                m = {sp->maximum, m.gain, from, to, stepsHolding(edgeMove(x, from, to), w)};
            }
        }
        shown.maxima.push_back(m);
    }
    // A scale that puts a strong line's edge within kShownApart of the
    // curve's FWHM below the line is a coincidence of the pairs.
    if (edgeOnALine(lo, hi, curve, shown.energy, regions))
        return byOneLine();
    return shown;
}

// The found component at channel x, or null.
const FitComponent* componentAt(const std::vector<FittedRegion>& regions, double x)
{
    for (const FittedRegion& q : regions)
        if (q.fit->ok)
            for (const FitComponent& c : q.fit->components)
                if (c.position == x)
                    return &c;
    return nullptr;
}

// Whether the continuum, `kept` left in it, drops at x (w the curve's FWHM
// there) by kDropErrors of its error within a width, and more steeply than
// at every kSteepStep from kSteepAside widths above x up to where the level
// above reaches kDropFar of the curve's FWHM below channel `line`.
bool steepestBelowLine(const int32_t* spectrum, int lo, int hi, const std::vector<FittedRegion>& regions, double x,
                       double w, double line, double lineWidth, const FitComponent* kept)
{
    double at = 0, e = 0, side = 0, es = 0;
    if (!dropsAt(spectrum, lo, hi, regions, x, w, kept) || !dropAcross(spectrum, lo, hi, regions, x, w, at, e, kept) ||
        at < kDropErrors * e)
        return false;
    for (double s = x + kSteepAside * w; s + kSteepFar * w <= line - kDropFar * lineWidth; s += kSteepStep * w)
        if (dropAcross(spectrum, lo, hi, regions, s, w, side, es, kept) && side >= at)
            return false;
    return true;
}

// The low lines' maxima that their own pair judges (compton_edges.h): a pair
// of a line standing alone and a peak of at most 1 / kLowMaximumStronger of
// it, fitted at the curve's width; at the middle of the pair's gains the
// line's edge lies below every bump, its bump within kEdgeBumpNear of the
// edge's FWHM, and the continuum, the peak left in it, drops at that edge
// more steeply than anywhere above it up to the line. Each is judged in
// steps over the pair's gains.
std::vector<ShownMaximum> maximaOfOwnPairs(const int32_t* spectrum, int lo, int hi, const FwhmCurve& curve,
                                           const std::vector<FittedRegion>& regions, const std::vector<Span>& spans,
                                           const std::vector<CleanLine>& cleanLines)
{
    std::vector<ShownMaximum> out;
    for (const Span& sp : spans) {
        const CleanLine& l = cleanLines[sp.line];
        const FitComponent* peak = componentAt(regions, sp.maximum);
        if (!peak || !l.alone || sp.share * kLowMaximumStronger > 1 ||
            std::fabs(peak->width / (curve.at(sp.maximum) / kFwhmPerSigma) - 1) > kEdgeLineWidth)
            continue;
        const double g = 0.5 * (sp.from + sp.to), e = g * l.position, ec = comptonEdgeKeV(e);
        const double edge = ec / g, w = curve.at(edge);
        if (ec >= kElectronRestKeV / 2 || std::fabs((e - ec) / g - edge) > kEdgeBumpNear * w ||
            !steepestBelowLine(spectrum, lo, hi, regions, edge, w, l.position, curve.at(l.position), peak))
            continue;
        out.push_back({sp.maximum, g, sp.from, sp.to, stepsHolding(edgeMove(l.position, sp.from, sp.to), w)});
    }
    return out;
}

} // namespace

ShownScale scaleFromMaxima(const int32_t* spectrum, int lo, int hi, const FwhmCurve& curve,
                           const std::vector<FittedRegion>& regions)
{
    // Each pair of a clean strong line at channel x and a found peak at
    // y < x that may be its maximum: the gains g = E / x that put the edge
    // Ec = E / (1 + m / (2 E)) at y + d FWHM(y), d kMaximumBelowLeast ..
    // kMaximumBelowMost. With the offset small against E, Ec / E = (y + d
    // FWHM) / x, so E = m r / (2 (1 - r)) for that ratio r.
    std::vector<Span> spans;
    std::vector<CleanLine> cleanLines; // by the spans' line index
    std::vector<Span> undropped;       // pairs whose peak shows no drop
    std::size_t line = 0;
    forEachStrongLine(regions, curve, [&](const FitComponent& c, const LineStanding& s) {
        if (!s.clean || c.position <= 0)
            return;
        const double stronger = timesStronger(s.alone, s.blend);
        cleanLines.push_back({c.position, s.alone, c.area});
        for (const FittedRegion& o : regions) {
            if (!o.fit->ok)
                continue;
            for (const FitComponent& m : o.fit->components) {
                const double w = curve.at(m.position);
                if (m.position >= c.position || m.position < lo || stronger * m.area > c.area ||
                    c.position - m.position < kMaximumApart * w)
                    continue;
                auto gainAt = [&](double d) {
                    const double ratio = (m.position + d * w) / c.position;
                    return ratio > 0 && ratio < 1 ? kElectronRestKeV * ratio / (2 * (1 - ratio)) / c.position : -1;
                };
                const double g0 = gainAt(kMaximumBelowLeast), g1 = gainAt(kMaximumBelowMost);
                if (!(g0 > 0 && g1 > 0) || g1 * c.position < kPairLeastKeV)
                    continue;
                // A maximum ends where the continuum drops. Read with the
                // peak taken away, a low line's hump may show no drop of its
                // own: its own pair still judges it by the edge (below).
                if (dropsAt(spectrum, lo, hi, regions, m.position, w))
                    spans.push_back({g0, g1, line, m.position, m.area / c.area});
                else
                    undropped.push_back({g0, g1, line, m.position, m.area / c.area});
            }
        }
        ++line;
    });
    ShownScale shown = scaleOfPairs(spectrum, lo, hi, curve, regions, spans, cleanLines);
    std::vector<Span> everyPair = spans;
    everyPair.insert(everyPair.end(), undropped.begin(), undropped.end());
    for (const ShownMaximum& m : maximaOfOwnPairs(spectrum, lo, hi, curve, regions, everyPair, cleanLines))
        if (std::none_of(shown.maxima.begin(), shown.maxima.end(),
                         [&](const ShownMaximum& o) { return o.position == m.position; }))
            shown.byOwnPair.push_back(m);
    return shown;
}

namespace {

// A strong line's own Compton continuum at the scale `energy`: its energy
// E / m and the channel where the scale, straight through the edge, gives
// zero. None for a line whose edge lies below m / 2: that edge lies among
// X-rays and bumps, where the scale's offset and the light output's
// departure from proportion put the electron's energy off.
OwnContinuum ownContinuum(const EnergyScale& energy, const StrongLine& l)
{
    const double e = energy.at(l.position), ec = comptonEdgeKeV(e);
    const double perChannel = 2 * energy.a * l.edge + energy.b;
    if (ec < kElectronRestKeV / 2 || !(perChannel > 0))
        return {};
    return {e / kElectronRestKeV, l.edge - ec / perChannel};
}

} // namespace

EdgeDrops judgeAtComptonEdges(const int32_t* spectrum, int lo, int hi, const FwhmCurve& curve,
                              const EnergyScale& energy, const std::vector<FittedRegion>& regions,
                              const ShownMaximum* shown, BumpStarts starts)
{
    auto sigmaAt = [&](double x) { return curve.at(x) / kFwhmPerSigma; };
    EdgeDrops out;
    const std::vector<StrongLine> lines = strongLines(lo, hi, curve, energy, regions);
    if (lines.empty())
        return out;

    for (std::size_t q = 0; q < regions.size(); ++q) {
        const FitResult& f = *regions[q].fit;
        if (!f.ok)
            continue;
        for (std::size_t i = 0; i < f.components.size(); ++i) {
            const FitComponent& c = f.components[i];
            if (shown && c.position != shown->position)
                continue;
            // Where a maximum may sit: below the edge, or a little above
            // it where the light output is not proportional.
            const double below = energy.at(c.position) < kProportionalFromKeV ? kDroppedBelowEdgeLow : kDroppedBelowEdge;
            bool judged = false, line = true;
            for (const StrongLine& l : lines) {
                const double w = curve.at(l.edge);
                if (shown && edgeMove(l.position, shown->gainLow, shown->gainHigh) > kShownEdgeSpread * w)
                    continue;
                if (!l.clean || l.net < timesStronger(l.alone, l.blend) * c.area ||
                    c.position < l.edge - kEdgeBelow * w || c.position > l.edge + kEdgeAbove * w)
                    continue;
                judged = true;
                if (!beatsBreak(spectrum, lo, hi, regions, q, i, l.edge, w / kFwhmPerSigma, l.bump,
                                l.bump >= 0 ? sigmaAt(l.bump) : 0.0, !l.alone, starts,
                                ownContinuum(energy, l))) {
                    line = false;
                    out.belowAnEdge = out.belowAnEdge || c.position <= l.edge - below * w;
                }
            }
            if (judged && !line)
                out.drops.push_back({q, i});
        }
    }
    return out;
}

bool EdgeDrops::bearOut() const
{
    return drops.empty() || belowAnEdge;
}

void dropAtComptonEdges(const int32_t* spectrum, int lo, int hi, const FwhmCurve& curve, const EnergyScale& energy,
                       std::vector<FittedRegion>& regions, const ShownMaximum* shown, BumpStarts starts)
{
    if (!shown || shown->steps == 0) {
        removeDropped(regions, judgeAtComptonEdges(spectrum, lo, hi, curve, energy, regions, shown, starts).drops);
        return;
    }
    // Judged at each step's gain; it goes only where it fails at every one.
    std::vector<ComponentDrop> drops;
    for (int k = 0; k < shown->steps; ++k) {
        const auto [a, b] = stepGains(shown->gainLow, shown->gainHigh, shown->steps, k);
        const ShownMaximum at{shown->position, 0.5 * (a + b), a, b};
        const EdgeDrops d =
            judgeAtComptonEdges(spectrum, lo, hi, curve, EnergyScale{0, at.gain, 0}, regions, &at, starts);
        if (d.drops.empty())
            return;
        drops = d.drops;
    }
    removeDropped(regions, std::move(drops));
}

} // namespace marnok::detail
