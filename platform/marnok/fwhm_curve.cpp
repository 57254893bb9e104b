// Learning the FWHM curve from the clear singlets (rule in peak_search.h,
// step 2).

#include "platform/marnok/fwhm_curve.h"

#include <array>
#include <cstddef>
#include <limits>

namespace marnok::detail {

namespace {

// a sqrt(x) + b, at least half a channel.
struct SqrtCurve {
    double a = 0, b = 1;
    double at(double ch) const { return std::max(a * std::sqrt(std::max(ch, 0.0)) + b, 0.5); }
};


// Which of p, q, r a curve has.
constexpr unsigned kP = 1, kQ = 2, kR = 4;

int termCount(unsigned terms)
{
    return int((terms & kP) != 0) + int((terms & kQ) != 0) + int((terms & kR) != 0);
}

// The relative error of a singlet's FWHM of significance z.
double relativeError(double z)
{
    const double s = std::max(z, 1.0);
    return std::sqrt(1.0 / (s * s) + kCurveWidthFloor * kCurveWidthFloor);
}

// A singlet much narrower than a curve speaks against it: a line is never
// narrower than the detector. Narrower by kCurveBelied of the curve and by
// three errors of its own width.
bool belies(const CurvePoint& pt, double curve)
{
    return curve - pt.fwhm > std::max(kCurveBelied * curve, 3 * relativeError(pt.significance) * pt.fwhm);
}

// A singlet kCurveBroadened times broader than one above it, and by three
// errors of both widths, is broadened (a backscatter bump, a Compton
// maximum, lines unresolved): the curve never narrows with the channel.
bool broadened(const CurvePoint& a, const CurvePoint& above)
{
    return above.x > a.x && above.fwhm >= kCurveWitnessWidth && a.fwhm > kCurveBroadened * above.fwhm &&
           a.fwhm - above.fwhm >
               3 * std::hypot(relativeError(a.significance) * a.fwhm, relativeError(above.significance) * above.fwhm);
}

// A singlet below the most significant one and broader than it by one
// error of both widths.
bool broaderThanAnchor(const CurvePoint& a, const CurvePoint& anchor)
{
    return a.x < anchor.x &&
           a.fwhm - anchor.fwhm >
               std::hypot(relativeError(a.significance) * a.fwhm, relativeError(anchor.significance) * anchor.fwhm);
}

bool agrees(const FwhmCurve& c, const CurvePoint& pt)
{
    return std::fabs(pt.fwhm / c.at(pt.x) - 1) < kCurveAgreement;
}

// Never narrowing with energy, and at least a channel wide from the
// window's start on.
bool usable(const FwhmCurve& c, double lowest)
{
    const double x = std::max(lowest, 0.0);
    return std::isfinite(c.p) && std::isfinite(c.q) && std::isfinite(c.r) && c.q >= 0 && c.r >= 0 &&
           c.p + (c.q + c.r * x) * x >= 1.0;
}

// Weighted least squares of FWHM^2 over the chosen points with the given
// terms (through them, when there are as many points as terms): each point
// weighs by its relative error, doubled for the square. False when the
// points do not fix the terms.
bool fitTerms(const std::vector<CurvePoint>& pts, const std::vector<std::size_t>& use, unsigned terms,
              FwhmCurve& out, double& chi2)
{
    const int n = termCount(terms);
    if (n == 0 || int(use.size()) < n)
        return false;
    double scale = 1;
    for (std::size_t i : use)
        scale = std::max(scale, pts[i].x);
    auto basis = [&](double x, std::array<double, 3>& b) {
        const double u = std::max(x, 0.0) / scale;
        int k = 0;
        if (terms & kP)
            b[std::size_t(k++)] = 1;
        if (terms & kQ)
            b[std::size_t(k++)] = u;
        if (terms & kR)
            b[std::size_t(k++)] = u * u;
    };
    double m[3][4] = {};
    for (std::size_t i : use) {
        const double y = pts[i].fwhm * pts[i].fwhm;
        const double e = 2 * relativeError(pts[i].significance) * y;
        const double w = 1 / (e * e);
        std::array<double, 3> b{};
        basis(pts[i].x, b);
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n; ++c)
                m[r][c] += w * b[std::size_t(r)] * b[std::size_t(c)];
            m[r][n] += w * b[std::size_t(r)] * y;
        }
    }
    // Gaussian elimination with partial pivoting.
    double largest = 0;
    for (int r = 0; r < n; ++r)
        largest = std::max(largest, std::fabs(m[r][r]));
    for (int c = 0; c < n; ++c) {
        int piv = c;
        for (int r = c + 1; r < n; ++r)
            if (std::fabs(m[r][c]) > std::fabs(m[piv][c]))
                piv = r;
        if (!(std::fabs(m[piv][c]) > 1e-12 * largest))
            return false;
        for (int k = 0; k <= n; ++k)
            std::swap(m[c][k], m[piv][k]);
        for (int r = 0; r < n; ++r) {
            if (r == c)
                continue;
            const double f = m[r][c] / m[c][c];
            for (int k = c; k <= n; ++k)
                m[r][k] -= f * m[c][k];
        }
    }
    std::array<double, 3> coef{};
    for (int r = 0; r < n; ++r)
        coef[std::size_t(r)] = m[r][n] / m[r][r];
    FwhmCurve c{0, 0, 0};
    int k = 0;
    if (terms & kP)
        c.p = coef[std::size_t(k++)];
    if (terms & kQ)
        c.q = coef[std::size_t(k++)] / scale;
    if (terms & kR)
        c.r = coef[std::size_t(k++)] / (scale * scale);
    chi2 = 0;
    for (std::size_t i : use) {
        const double y = pts[i].fwhm * pts[i].fwhm;
        const double e = 2 * relativeError(pts[i].significance) * y;
        const double d = (y - (c.p + (c.q + c.r * pts[i].x) * pts[i].x)) / e;
        chi2 += d * d;
    }
    out = c;
    return std::isfinite(chi2);
}

FwhmCurve learnSquareCurve(const std::vector<CurvePoint>& pts, double estimated, double lowest)
{
    FwhmCurve flat{estimated * estimated, 0, 0};
    if (pts.empty())
        return flat;
    // Candidates, all through the most significant singlet (a photopeak:
    // edges and bumps are weaker, and about as broad as the photopeak beside
    // them, so a curve free of it would gather them): as sqrt(x) or flat;
    // through one more singlet with an offset (germanium) or with the square
    // term (a scintillator); through two more with all three terms.
    std::size_t anchor = 0;
    for (std::size_t i = 1; i < pts.size(); ++i)
        if (pts[i].significance > pts[anchor].significance)
            anchor = i;
    const double fa2 = pts[anchor].fwhm * pts[anchor].fwhm;
    std::vector<FwhmCurve> tries{{0, fa2 / std::max(pts[anchor].x, 1.0), 0}, {fa2, 0, 0}};
    FwhmCurve k;
    double chi2 = 0;
    // The square term shows at the top of a spectrum: it is taken only
    // from a singlet above the most significant one (below it, a line that
    // the discriminator cuts narrow would fake it).
    const double xa = pts[anchor].x;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        if (i == anchor)
            continue;
        for (unsigned terms : {kP | kQ, kQ | kR})
            if ((!(terms & kR) || pts[i].x > xa) && fitTerms(pts, {anchor, i}, terms, k, chi2) && usable(k, lowest))
                tries.push_back(k);
        for (std::size_t j = i + 1; j < pts.size(); ++j)
            if (j != anchor && std::max(pts[i].x, pts[j].x) > xa && fitTerms(pts, {anchor, i, j}, kP | kQ | kR, k, chi2) &&
                usable(k, lowest))
                tries.push_back(k);
    }
    // The one that most singlets agree with, the simplest first; no
    // singlet belies one here (among so many candidates a weak line or two
    // fitted narrow by their neighbours would pick a curve below every
    // strong line). (Ranking
    // ties by the agreeing singlets' significance lets a strong backscatter
    // bump, as broad as the photopeaks beside it, win a flat curve.)
    FwhmCurve best = tries.front();
    int bestCount = -1;
    for (const FwhmCurve& t : tries) {
        int n = 0;
        for (const CurvePoint& pt : pts)
            n += agrees(t, pt) ? 1 : 0;
        if (n > bestCount) {
            bestCount = n;
            best = t;
        }
    }

    // Refined by weighted least squares of FWHM^2 over the singlets that
    // agree (and the anchor), under q >= 0 and r >= 0: of the curves with
    // fewer terms the best, each further term kept only when it lowers the
    // sum by kCurveTermGain (the square term only with a singlet above the
    // anchor); then again over the singlets the refined curve agrees with,
    // until they stay the same.
    std::vector<std::size_t> members;
    for (int round = 0; round < 5; ++round) {
        std::vector<std::size_t> now;
        for (std::size_t i = 0; i < pts.size(); ++i)
            if (i == anchor || agrees(best, pts[i]))
                now.push_back(i);
        if (now == members || now.size() < 2)
            break;
        members = now;
        bool above = false;
        for (std::size_t i : members)
            above = above || pts[i].x > xa;
        double bestScore = 1e300;
        FwhmCurve refined = best;
        for (unsigned terms : {kP, kQ, kP | kQ, kQ | kR, kP | kQ | kR}) {
            if (((terms & kR) && !above) || !fitTerms(pts, members, terms, k, chi2) || !usable(k, lowest))
                continue;
            const double score = chi2 + kCurveTermGain * termCount(terms);
            if (score < bestScore) {
                bestScore = score;
                refined = k;
            }
        }
        if (bestScore == 1e300)
            break;
        best = refined;
    }
    return best;
}

// The curve as a sqrt(x) + b (in channels), through the most significant
// singlet, the one most singlets agree with, refined over them.
SqrtCurve learnSqrtCurve(const std::vector<CurvePoint>& points, double estimated, double lowest)
{
    std::vector<std::pair<double, double>> pts;
    std::vector<double> weight;
    for (const CurvePoint& p : points) {
        pts.push_back({p.x, p.fwhm});
        weight.push_back(p.significance);
    }
    SqrtCurve c;
    c.a = 0;
    c.b = estimated;
    if (pts.empty())
        return c;
    std::size_t anchor = 0;
    for (std::size_t q = 1; q < pts.size(); ++q)
        if (weight[q] > weight[anchor])
            anchor = q;
    const double xa = std::sqrt(std::max(pts[anchor].first, 1.0)), fa = pts[anchor].second;
    // A curve must be at least a channel wide from the window's start on.
    auto usable = [&](const SqrtCurve& k) { return k.a >= 0 && k.a * std::sqrt(std::max(lowest, 0.0)) + k.b >= 1.0; };
    auto agrees = [](const SqrtCurve& k, const std::pair<double, double>& p) {
        return std::fabs(p.second / k.at(p.first) - 1) < kCurveAgreement;
    };
    // Candidates, all through the most significant singlet: FWHM as sqrt(x),
    // flat, and through each other singlet.
    std::vector<SqrtCurve> tries{{fa / xa, 0.0}, {0.0, fa}};
    for (std::size_t q = 0; q < pts.size(); ++q) {
        const double xq = std::sqrt(std::max(pts[q].first, 0.0));
        if (q == anchor || std::fabs(xq - xa) < 1e-9)
            continue;
        SqrtCurve k;
        k.a = (pts[q].second - fa) / (xq - xa);
        k.b = fa - k.a * xa;
        if (usable(k))
            tries.push_back(k);
    }
    // The one that most singlets agree with, less those that belie it (a
    // bump as broad as the photopeak above it agrees with a flat curve that
    // a narrower line between them belies).
    SqrtCurve best = tries.front();
    int bestCount = std::numeric_limits<int>::min();
    for (const SqrtCurve& k : tries) {
        int n = 0;
        for (std::size_t q = 0; q < pts.size(); ++q)
            n += agrees(k, pts[q]) ? 1 : belies(points[q], k.at(pts[q].first)) ? -1 : 0;
        if (n > bestCount) {
            bestCount = n;
            best = k;
        }
    }
    // Least squares over those that agree, weighted by significance (held
    // at 100).
    std::vector<char> member(pts.size());
    for (std::size_t q = 0; q < pts.size(); ++q)
        member[q] = agrees(best, pts[q]) || q == anchor;
    {
        double sw = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
        int used = 0;
        for (std::size_t q = 0; q < pts.size(); ++q) {
            if (!member[q])
                continue;
            const double w = std::min(weight[q], 100.0);
            const double x = std::sqrt(std::max(pts[q].first, 0.0)), y = pts[q].second;
            sw += w;
            sx += w * x;
            sy += w * y;
            sxx += w * x * x;
            sxy += w * x * y;
            ++used;
        }
        if (used < 2 || sw <= 0)
            return best;
        const double den = sw * sxx - sx * sx;
        SqrtCurve k;
        if (den > 1e-9 * sw * sxx) {
            k.a = (sw * sxy - sx * sy) / den;
            k.b = (sy - k.a * sx) / sw;
        }
        if (!(k.a >= 0)) { // narrowing with energy: no detector does that
            k.a = 0;
            k.b = sy / sw;
        } else if (!usable(k) && sxx > 0) { // through the origin: FWHM as sqrt(x)
            k.a = sxy / sxx;
            k.b = 0;
        }
        if (!usable(k)) {
            k.a = 0;
            k.b = sy / sw;
        }
        best = k;
    }
    return best;
}

} // namespace

FwhmCurve learnFwhmCurve(const std::vector<CurvePoint>& all, double estimated, double lowest)
{
    // The topmost singlet is no witness: a pulser's peak, narrower than
    // the detector's lines, is put above them.
    double top = -1;
    for (const CurvePoint& b : all)
        top = std::max(top, b.x);
    std::vector<CurvePoint> kept;
    for (const CurvePoint& a : all) {
        bool broad = false;
        for (const CurvePoint& b : all)
            broad = broad || (b.x < top && broadened(a, b));
        if (!broad)
            kept.push_back(a);
    }
    // The most significant singlet left (a photopeak, which every candidate
    // curve passes through), when it is strong, judges those below it more
    // finely: one broader than it by an error of both widths is no line
    // either.
    const CurvePoint* anchor = nullptr;
    for (const CurvePoint& b : kept)
        if (!anchor || b.significance > anchor->significance)
            anchor = &b;
    if (anchor && anchor->significance < kCurveStrongSignificance)
        anchor = nullptr;
    std::vector<CurvePoint> pts;
    for (const CurvePoint& a : kept)
        if (!anchor || &a == anchor || !broaderThanAnchor(a, *anchor))
            pts.push_back(a);
    const SqrtCurve root = learnSqrtCurve(pts, estimated, lowest);
    bool holds = true;
    for (const CurvePoint& pt : pts)
        if (pt.significance >= kCurveStrongSignificance && std::fabs(pt.fwhm / root.at(pt.x) - 1) >= kCurveAgreement)
            holds = false;
    if (holds) {
        FwhmCurve c;
        c.rootForm = true;
        c.a = root.a;
        c.b = root.b;
        return c;
    }
    return learnSquareCurve(pts, estimated, lowest);
}

} // namespace marnok::detail
