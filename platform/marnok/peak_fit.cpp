// Levenberg-Marquardt Poisson fit of peaks on a polynomial background (with
// breaks).
//
// Cost: one pass over the region's channels per trial step evaluates the
// model, its weighted squares under the weights of the step's start and the
// rows of derivatives (only the components within eight widths of a channel
// have entries in its row); the normal equations J^T W J and J^T W (y - m)
// under the new weights are multiplied out of those rows only when the step
// is taken. Fits of up to kFixedParameters parameters keep their matrices on
// the stack; those of one or two components sum them in registers. The
// Gaussian goes from channel to channel by its ratio (an exponential afresh
// every kExpRun channels).

#include "platform/marnok/peak_fit.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

namespace marnok::detail {

namespace {

constexpr double kModelFloor = 1e-3;
constexpr int kMaxIterations = 40;
constexpr double kLeastDamping = 1e-7;
constexpr double kAlternation = 0.1;
constexpr double kInvSqrt2Pi = 0.3989422804014327;
constexpr double kInvSqrtPi = 0.5641895835477563;
// Twelve components on a parabola with the width scale are 28 parameters.
constexpr int kFixedParameters = 32;

struct Layout {
    int poly;    // polynomial terms of the background
    int bg;      // background terms: the polynomial's, then two per break
    int comps;   // components
    int size() const { return bg + 1 + 2 * comps; }
    int k() const { return bg; }
    int pos(int i) const { return bg + 1 + 2 * i; }
    int area(int i) const { return bg + 2 + 2 * i; }
};

// What one component's terms need of a parameter vector, worked out once a
// pass rather than once a channel.
struct Term {
    double mu, a, s;
    double inv2, invSe, norm, dsdk; // Gaussian: 1 / se^2, 1 / se, 1 / (sqrt(2 pi) se), s w / se
    double invRoot2s;               // step: 1 / (sqrt(2) s)
    // The Gaussian's exp(-(x - mu)^2 / (2 se^2)) from one channel to the
    // next: e at the last channel, r the ratio to the next, q = exp(-1 / se^2)
    // the ratio of ratios; run counts the channels since e was exact.
    double e, r, q;
    int run;
};

// A run of the recurrence is this long before e is worked out afresh: over
// widths of 0.5..20 channels within eight widths, e stays within 5e-14 of
// exp() at 32 channels (1.4e-14 at 8: the exponent's own rounding is most of
// it), and a fit window rarely holds more channels per component.
constexpr int kExpRun = 32;

double devianceTerm(double y, double m)
{
    m = std::max(m, kModelFloor);
    return y > 0 ? 2 * (m - y + y * std::log(y / m)) : 2 * m;
}

// One channel's model value and derivatives.
class ChannelModel {
public:
    ChannelModel(const Layout& L, Shape shape, const std::vector<double>& w, const std::vector<BackgroundStep>& steps)
        : L_(L), shape_(shape), w_(w), steps_(steps), terms_(std::size_t(L.comps))
    {
    }

    // The breaks' step and ramp at each of the channels xs.
    void breakShapes(const double* xs, int n)
    {
        if (steps_.empty())
            return;
        breakShapes_.resize(2 * steps_.size() * std::size_t(n));
        std::size_t at = 0;
        for (const double x : std::span(xs, std::size_t(n)))
            for (const BackgroundStep& e : steps_) {
                breakShapes_[at++] = FitResult::stepShape(x, e);
                breakShapes_[at++] = FitResult::rampShape(x, e);
            }
    }

    template <class V> void prepare(const V& q)
    {
        k_ = q(L_.k());
        invK_ = 1.0 / k_;
        for (int i = 0; i < L_.comps; ++i) {
            Term& c = terms_[std::size_t(i)];
            const double w = w_[std::size_t(i)];
            c.mu = q(L_.pos(i));
            c.a = q(L_.area(i));
            c.s = k_ * w;
            const double se2 = c.s * c.s + 1.0 / 12.0, se = std::sqrt(se2);
            c.inv2 = 1.0 / se2;
            c.invSe = 1.0 / se;
            c.norm = kInvSqrt2Pi * c.invSe;
            c.dsdk = c.s * w * c.invSe;
            c.invRoot2s = 1.0 / (std::sqrt(2.0) * c.s);
            if (shape_ == Shape::Step)
                c.inv2 = 2 * c.invRoot2s * c.invRoot2s;
            c.q = std::exp(-c.inv2);
            c.run = 0;
        }
    }

    // The model at the region's channel j (at x, t its place in the region) under the
    // parameters last prepared; b the background terms. The non-zero
    // derivatives go to their parameters' entries of col, which the caller
    // has cleared (the width scale's entry is summed there).
    // Channels must come in ascending order, one apart, after prepare.
    [[gnu::always_inline]] inline double at(int j, double x, double t, const double* b, double* __restrict col)
    {
        double m = b[0] + b[1] * t + (L_.poly == 3 ? b[2] * t * t : 0.0);
        col[0] = 1;
        col[1] = t;
        if (L_.poly == 3)
            col[2] = t * t;
        if (L_.bg > L_.poly) [[unlikely]]
            breaksAt(j, b, m, col);
        double& dk = col[L_.k()];
        for (int i = 0; i < L_.comps; ++i) {
            Term& c = terms_[std::size_t(i)];
            if (shape_ == Shape::Gaussian) {
                const double d = x - c.mu;
                const double u2 = d * d * c.inv2;
                if (!(u2 < 64)) { // beyond eight widths: neither model nor derivatives
                    c.run = 0;
                    continue;
                }
                // Channels come one after another within a pass.
                if (c.run > 0 && c.run < kExpRun) {
                    c.e *= c.r;
                    c.r *= c.q;
                    ++c.run;
                } else {
                    c.e = std::exp(-0.5 * u2);
                    c.r = std::exp(-(d + 0.5) * c.inv2);
                    c.run = 1;
                }
                const double g = c.norm * c.e;
                m += c.a * g;
                col[L_.pos(i)] = c.a * g * d * c.inv2;
                col[L_.area(i)] = g;
                // dg/dse = g (u2 - 1) / se; dse/dk = s w / se
                dk += c.a * g * (u2 - 1) * c.invSe * c.dsdk;
            } else {
                const double d = x - c.mu;
                const double u = d * c.invRoot2s;
                const double g = 0.5 * std::erfc(u);
                m += c.a * g;
                // exp(-u^2) is a Gaussian in d too (1 / s^2 in inv2): the
                // same recurrence within eight of its widths.
                const double u2 = d * d * c.inv2;
                double e;
                if (!(u2 < 64)) {
                    c.run = 0;
                    e = std::exp(-u * u);
                } else if (c.run > 0 && c.run < kExpRun) {
                    c.e *= c.r;
                    c.r *= c.q;
                    ++c.run;
                    e = c.e;
                } else {
                    e = c.e = std::exp(-0.5 * u2);
                    c.r = std::exp(-(d + 0.5) * c.inv2);
                    c.run = 1;
                }
                const double dens = e * kInvSqrtPi; // -dg/du
                col[L_.pos(i)] = c.a * dens * c.invRoot2s;
                col[L_.area(i)] = g;
                dk += c.a * dens * u * invK_;
            }
        }
        return m;
    }

private:
    // The breaks' terms at channel x into m and their entries of col.
    // The breaks' shapes do not move during a fit: worked out once a channel
    // (breakShapes), read here.
    [[gnu::noinline]] void breaksAt(int j, const double* b, double& m, double* __restrict col)
    {
        const double* shapes = breakShapes_.data() + 2 * steps_.size() * std::size_t(j);
        for (std::size_t e = 0; e < steps_.size(); ++e) {
            const double g = shapes[2 * e], r = shapes[2 * e + 1];
            const int h = L_.poly + 2 * int(e);
            m += b[h] * g + b[h + 1] * r;
            col[h] = g;
            col[h + 1] = r;
        }
    }

    Layout L_;
    Shape shape_;
    const std::vector<double>& w_;
    const std::vector<BackgroundStep>& steps_;
    std::vector<double> breakShapes_; // per channel: step and ramp of each break
    std::vector<Term> terms_;
    double k_ = 1, invK_ = 1;
};

// Whether p came back to where the step two before started, within
// kAlternation of the swing between the two points in every parameter.
template <class V> bool alternates(const V& p, const V& before, const V& twoBefore)
{
    for (Eigen::Index c = 0; c < p.size(); ++c)
        if (std::fabs(p(c) - twoBefore(c)) > kAlternation * std::fabs(p(c) - before(c)) + 1e-12 * std::fabs(p(c)))
            return false;
    return true;
}

// Solves A x = b by Cholesky's factors, A overwritten by them: for the
// damped steps, whose A (J^T W J plus a positive diagonal) is positive
// definite. False when rounding left it not so.
template <class M, class V> bool solvePositive(M& A, const V& b, V& x)
{
    const Eigen::Index P = A.rows();
    for (Eigen::Index j = 0; j < P; ++j) {
        double d = A(j, j);
        for (Eigen::Index k = 0; k < j; ++k)
            d -= A(j, k) * A(j, k);
        if (!(d > 0) || !std::isfinite(d))
            return false;
        const double l = std::sqrt(d);
        A(j, j) = l;
        for (Eigen::Index i = j + 1; i < P; ++i) {
            double v = A(i, j);
            for (Eigen::Index k = 0; k < j; ++k)
                v -= A(i, k) * A(j, k);
            A(i, j) = v / l;
        }
    }
    x = b;
    for (Eigen::Index i = 0; i < P; ++i) {
        double v = x(i);
        for (Eigen::Index k = 0; k < i; ++k)
            v -= A(i, k) * x(k);
        x(i) = v / A(i, i);
    }
    for (Eigen::Index i = P - 1; i >= 0; --i) {
        double v = x(i);
        for (Eigen::Index k = i + 1; k < P; ++k)
            v -= A(k, i) * x(k);
        x(i) = v / A(i, i);
    }
    return true;
}

// FixedP: the number of parameters when the compiler should know it (the
// fits of one or two components: dense rows, the normal equations summed
// in registers), else 0 and at most MaxP of them.
template <int MaxP, int FixedP = 0>
FitResult fitWith(const int32_t* spectrum, const FitSpec& spec, const std::vector<FitComponent>& start, const Layout& L)
{
    constexpr int Size = FixedP > 0 ? FixedP : Eigen::Dynamic;
    constexpr int MaxSize = FixedP > 0 ? FixedP : MaxP;
    using Mat = Eigen::Matrix<double, Size, Size, 0, MaxSize, MaxSize>;
    using Vec = Eigen::Matrix<double, Size, 1, 0, MaxSize, 1>;
    FitResult r;
    const int n = spec.to - spec.from + 1;
    const int P = L.size();
    r.centre = 0.5 * (spec.from + spec.to);
    r.halfWidth = std::max(0.5 * (spec.to - spec.from), 1.0);
    std::vector<double> w_(start.size());
    for (std::size_t i = 0; i < start.size(); ++i)
        w_[i] = std::max(start[i].width, 0.3);
    // Every per-channel vector of the fit in one buffer: the channels, their
    // places in the region, the counts, two models and two sets of weights
    // (the step's start and its trial).
    std::vector<double> channels(7 * std::size_t(n));
    double* const xs = channels.data();
    double* const ts = xs + n;
    double* const ys = ts + n;
    double* m = ys + n;
    double* mt = m + n;
    double* wv = mt + n;
    double* wt = wv + n;
    for (int j = 0; j < n; ++j) {
        xs[j] = spec.from + j;
        ts[j] = (xs[j] - r.centre) / r.halfWidth;
        ys[j] = std::max(0, spectrum[spec.from + j]);
    }
    ChannelModel model(L, spec.shape, w_, spec.steps);
    model.breakShapes(xs, n);

    Vec p = Vec::Zero(P);
    p(L.k()) = std::clamp(spec.kStart, spec.kMin, spec.kMax);
    for (int i = 0; i < L.comps; ++i)
        p(L.pos(i)) = std::clamp(start[std::size_t(i)].position, double(spec.from), double(spec.to));

    // The linear parameters (background, areas) from a weighted linear solve:
    // the normal equations of the rows sw (terms) = sw y, sw = 1 / sqrt(y),
    // by LDLT (a zero pivot leaves its parameter at zero): it only starts the
    // fit, so the squared condition of the normal equations costs nothing.
    // Few parameters: the normal equations summed channel by channel on
    // the stack; many: multiplied out of the n x lin matrix.
    if constexpr (FixedP > 0) {
        const int lin = L.bg + L.comps;
        using Small = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, 0, FixedP, FixedP>;
        using SmallVec = Eigen::Matrix<double, Eigen::Dynamic, 1, 0, FixedP, 1>;
        double ataSum[FixedP][FixedP] = {};
        double atbSum[FixedP] = {};
        model.prepare(p);
        for (int j = 0; j < n; ++j) {
            double col[FixedP] = {};
            model.at(j, xs[j], ts[j], p.data(), col);
            const double sw = 1.0 / std::sqrt(std::max(ys[j], 1.0));
            double row[FixedP];
            for (int q = 0; q < L.bg; ++q)
                row[q] = sw * col[q];
            for (int i = 0; i < L.comps; ++i)
                row[L.bg + i] = sw * col[L.area(i)];
            const double bj = sw * ys[j];
            for (int a = 0; a < lin; ++a) {
                atbSum[a] += row[a] * bj;
                for (int b = a; b < lin; ++b)
                    ataSum[a][b] += row[a] * row[b];
            }
        }
        Small ata(lin, lin);
        SmallVec atb(lin);
        for (int a = 0; a < lin; ++a) {
            atb(a) = atbSum[a];
            for (int b = a; b < lin; ++b)
                ata(a, b) = ata(b, a) = ataSum[a][b];
        }
        const SmallVec sol = ata.ldlt().solve(atb);
        for (int c = 0; c < lin; ++c)
            if (std::isfinite(sol(c)))
                p(c < L.bg ? c : L.area(c - L.bg)) = sol(c);
    } else {
        const int lin = L.bg + L.comps;
        Eigen::MatrixXd a = Eigen::MatrixXd::Zero(n, lin);
        Eigen::VectorXd b(n);
        model.prepare(p);
        std::vector<double> col(static_cast<std::size_t>(P));
        for (int j = 0; j < n; ++j) {
            std::fill(col.begin(), col.end(), 0.0);
            model.at(j, xs[j], ts[j], p.data(), col.data());
            const double sw = 1.0 / std::sqrt(std::max(ys[j], 1.0));
            for (int q = 0; q < L.bg; ++q)
                a(j, q) = sw * col[std::size_t(q)];
            for (int i = 0; i < L.comps; ++i)
                a(j, L.bg + i) = sw * col[std::size_t(L.area(i))];
            b(j) = sw * ys[j];
        }
        const Eigen::MatrixXd ata = a.transpose() * a;
        const Eigen::VectorXd atb = a.transpose() * b;
        const Eigen::VectorXd sol = ata.ldlt().solve(atb);
        for (int c = 0; c < lin; ++c)
            if (std::isfinite(sol(c)))
                p(c < L.bg ? c : L.area(c - L.bg)) = sol(c);
    }

    // One pass at q: the model into mm, its weighted squares under the
    // weights wOld (when given) returned; the weights 1 / m into wNew, their
    // squares into squares, the rows and weighted residuals kept, from which
    // multiplyOut gives the normal equations, only for a step that is taken.
    // Rows of known length where the parameters are few: clearing a
    // channel's column is then a few stores, not a call.
    Eigen::Matrix<double, Size, Eigen::Dynamic> jt(P, n);
    Eigen::VectorXd wd_(n);
    auto pass = [&](const Vec& q, const double* wOld, double* mm, double* wNew,
                    double& squares) {
        model.prepare(q);
        double old = 0;
        squares = 0;
        for (int j = 0; j < n; ++j) {
            auto column = jt.col(j);
            column.setZero();
            const double v = model.at(j, xs[j], ts[j], q.data(), column.data());
            mm[j] = v;
            const double d = ys[j] - v;
            if (wOld)
                old += wOld[j] * d * d;
            const double wj = 1.0 / std::max(v, 0.5);
            wNew[j] = wj;
            squares += wj * d * d;
            wd_(j) = wj * d;
        }
        return old;
    };
    auto multiplyOut = [&](const double* wNew, Mat& H, Vec& g) {
        if constexpr (FixedP > 0) {
            // Channel by channel, the sums in locals the compiler may keep
            // in registers.
            double hSum[FixedP][FixedP] = {};
            double gSum[FixedP] = {};
            for (int j = 0; j < n; ++j) {
                const double* dense = jt.col(j).data();
                const double wj = wNew[j], wd = wd_(j);
#pragma GCC unroll 8
                for (int a = 0; a < FixedP; ++a) {
                    const double wa = dense[a] * wj;
                    gSum[a] += dense[a] * wd;
#pragma GCC unroll 8
                    for (int b = a; b < FixedP; ++b)
                        hSum[a][b] += wa * dense[b];
                }
            }
            for (int a = 0; a < FixedP; ++a) {
                g(a) = gSum[a];
                for (int b = a; b < FixedP; ++b)
                    H(a, b) = H(b, a) = hSum[a][b];
            }
        } else {
            const Eigen::Map<const Eigen::VectorXd> wn(wNew, n);
            H.noalias() = (jt * wn.asDiagonal()) * jt.transpose();
            g.noalias() = jt * wd_;
        }
    };
    auto project = [&](Vec& q) {
        q(L.k()) = std::clamp(q(L.k()), spec.kMin, spec.kMax);
        for (int i = 0; i < L.comps; ++i)
            q(L.pos(i)) = std::clamp(q(L.pos(i)), double(spec.from), double(spec.to));
    };

    // Iteratively reweighted: each step's weights 1 / m come from the model
    // before it, which makes the fixed point the Poisson likelihood's.
    Mat H(P, P), Ht(P, P), A(P, P);
    Vec g(P), gt(P), step(P), q(P);
    double cur = 0, curT = 0;
    pass(p, nullptr, m, wv, cur);
    multiplyOut(wv, H, g);
    double lambda = 1e-3;
    const bool kFixed = spec.kMin >= spec.kMax;
    // The last two points stepped from, and how many steps in a row were
    // taken at the least damping (the map from point to point is then the
    // same each time).
    Vec before = p, twoBefore = p;
    int settled = 0;
    for (int it = 0; it < kMaxIterations; ++it) {
        if (kFixed) {
            H.row(L.k()).setZero();
            H.col(L.k()).setZero();
            H(L.k(), L.k()) = 1;
            g(L.k()) = 0;
        }
        bool improved = false;
        for (int tries = 0; tries < 4 && !improved; ++tries) {
            A = H;
            for (int c = 0; c < P; ++c)
                A(c, c) += lambda * std::max(H(c, c), 1e-9);
            if (!solvePositive(A, g, step) || !step.allFinite()) {
                lambda *= 10;
                continue;
            }
            q = p + step;
            project(q);
            const double next = pass(q, wv, mt, wt, curT);
            if (next <= cur) {
                multiplyOut(wt, Ht, gt);
                const double gain = cur - next;
                settled = lambda <= kLeastDamping ? settled + 1 : 0;
                twoBefore = before;
                before = p;
                p = q;
                std::swap(m, mt);
                std::swap(wv, wt);
                H.swap(Ht);
                g.swap(gt);
                lambda = std::max(lambda / 4, kLeastDamping);
                improved = true;
                if (gain < 1e-2 + 1e-6 * cur) {
                    it = kMaxIterations;
                } else if (spec.shape == Shape::Step && settled >= 3 && alternates(p, before, twoBefore)) {
                    // A step on what is no step: each reweighted step lands
                    // back where the one two before started, and so on to
                    // the last iteration. It ends on the point of the last
                    // iteration's parity (a step fit only judges a shape by
                    // its deviance, which the rest of the alternation does
                    // not change by more than its own wobble).
                    if ((kMaxIterations - 1 - it) % 2 == 1) {
                        p = before;
                        std::swap(m, mt);
                        std::swap(wv, wt);
                        H.swap(Ht);
                        g.swap(gt);
                    }
                    it = kMaxIterations;
                }
                cur = curT;
            } else {
                lambda *= 6;
            }
        }
        if (!improved)
            break;
    }
    double dev = 0;
    for (int j = 0; j < n; ++j)
        dev += devianceTerm(ys[j], m[j]);

    // Covariance from the Fisher information at the optimum (H is J^T W J
    // there, its weights from the model there).
    // The width scale is not a free parameter when it sits on a bound.
    const bool kFree = !kFixed && p(L.k()) > spec.kMin + 1e-6 && p(L.k()) < spec.kMax - 1e-6;
    if (!kFree) {
        H.row(L.k()).setZero();
        H.col(L.k()).setZero();
        H(L.k(), L.k()) = 1;
    }
    const Mat cov = Eigen::LDLT<Mat>(H).solve(Mat::Identity(P, P));

    r.ok = p.allFinite() && std::isfinite(dev);
    r.k = p(L.k());
    r.deviance = dev;
    r.freeParameters = P - (kFree ? 0 : 1);
    for (int c = 0; c < L.poly; ++c)
        r.b[c] = p(c);
    r.steps = spec.steps;
    for (std::size_t e = 0; e < r.steps.size(); ++e) {
        r.steps[e].height = p(L.poly + 2 * int(e));
        r.steps[e].slope = p(L.poly + 2 * int(e) + 1);
    }
    r.components.reserve(std::size_t(L.comps));
    r.areaSigma.reserve(std::size_t(L.comps));
    r.positionSigma.reserve(std::size_t(L.comps));
    for (int i = 0; i < L.comps; ++i) {
        FitComponent c;
        c.position = p(L.pos(i));
        c.area = p(L.area(i));
        c.width = r.k * w_[std::size_t(i)];
        r.components.push_back(c);
        const double va = cov(L.area(i), L.area(i)), vp = cov(L.pos(i), L.pos(i));
        r.areaSigma.push_back(va > 0 && std::isfinite(va) ? std::sqrt(va) : 0.0);
        r.positionSigma.push_back(vp > 0 && std::isfinite(vp) ? std::sqrt(vp) : 0.0);
    }
    return r;
}

} // namespace

double FitResult::stepShape(double x, const BackgroundStep& e)
{
    return 0.5 * std::erfc((x - e.position) / (std::sqrt(2.0) * std::max(e.width, 0.3)));
}

namespace {

// The Klein-Nishina distribution of the electron's energy T = s E after a
// single scatter of a photon of energy E = a m, up to a constant (0 <= s
// below the edge 2 a / (1 + 2 a)).
double kleinNishina(double s, double a)
{
    return 2 + s * s / (a * a * (1 - s) * (1 - s)) + s / (1 - s) * (s - 2 / a);
}

} // namespace

double FitResult::rampShape(double x, const BackgroundStep& e)
{
    if (e.lineEnergy > 0 && e.position > e.zeroChannel) {
        // A line's own Compton continuum, its height 1 just below the edge.
        const double a = e.lineEnergy, edge = 2 * a / (1 + 2 * a);
        const double s = std::clamp(edge * (x - e.zeroChannel) / (e.position - e.zeroChannel), 0.0, edge);
        return kleinNishina(s, a) / kleinNishina(edge, a) * stepShape(x, e);
    }
    const double u = (e.position - x) / std::max(e.width, 0.3);
    return u * 0.5 * std::erfc(-u / std::sqrt(2.0)) + kInvSqrt2Pi * std::exp(-0.5 * u * u);
}

double FitResult::devianceOver(const int32_t* spectrum, int from, int to) const
{
    double d = 0;
    for (int ch = from; ch <= to; ++ch)
        d += devianceTerm(spectrum[ch], modelAt(ch));
    return d;
}

FitResult fitPeaks(const int32_t* spectrum, const FitSpec& spec, const std::vector<FitComponent>& start)
{
    const int poly = std::clamp(spec.backgroundTerms, 2, 3);
    const Layout L{poly, poly + 2 * int(spec.steps.size()), int(start.size())};
    if (spec.to - spec.from + 1 < L.size() + 1)
        return FitResult{};
    switch (L.size()) {
    case 5:
        return fitWith<kFixedParameters, 5>(spectrum, spec, start, L);
    case 6:
        return fitWith<kFixedParameters, 6>(spectrum, spec, start, L);
    case 7:
        return fitWith<kFixedParameters, 7>(spectrum, spec, start, L);
    case 8:
        return fitWith<kFixedParameters, 8>(spectrum, spec, start, L);
    default:
        break;
    }
    if (L.size() <= kFixedParameters)
        return fitWith<kFixedParameters>(spectrum, spec, start, L);
    return fitWith<Eigen::Dynamic>(spectrum, spec, start, L);
}

} // namespace marnok::detail
