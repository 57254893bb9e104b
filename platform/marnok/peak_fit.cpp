// Levenberg-Marquardt Poisson fit of peaks on a polynomial background.

#include "platform/marnok/peak_fit.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>

namespace marnok::detail {

namespace {

constexpr double kModelFloor = 1e-3;
constexpr int kMaxIterations = 40;
constexpr double kInvSqrt2Pi = 0.3989422804014327;

struct Layout {
    int bg;      // background terms
    int comps;   // components
    int size() const { return bg + 1 + 2 * comps; }
    int k() const { return bg; }
    int pos(int i) const { return bg + 1 + 2 * i; }
    int area(int i) const { return bg + 2 + 2 * i; }
};

// Model value and, when row is given, its derivatives by every parameter.
double evaluate(const Eigen::VectorXd& p, const Layout& L, const std::vector<double>& w, Shape shape, double x,
                double t, double* row)
{
    double m = p(0) + p(1) * t + (L.bg == 3 ? p(2) * t * t : 0.0);
    if (row) {
        row[0] = 1;
        row[1] = t;
        if (L.bg == 3)
            row[2] = t * t;
        row[L.k()] = 0;
    }
    const double k = p(L.k());
    for (int i = 0; i < L.comps; ++i) {
        const double mu = p(L.pos(i)), a = p(L.area(i));
        const double s = k * w[std::size_t(i)];
        if (shape == Shape::Gaussian) {
            const double se2 = s * s + 1.0 / 12.0, se = std::sqrt(se2);
            const double d = x - mu;
            const double u2 = d * d / se2;
            double g = 0;
            if (u2 < 64)
                g = kInvSqrt2Pi / se * std::exp(-0.5 * u2);
            m += a * g;
            if (row) {
                row[L.pos(i)] = a * g * d / se2;
                row[L.area(i)] = g;
                // dg/dse = g (u2 - 1) / se; dse/dk = s w / se
                row[L.k()] += a * g * (u2 - 1) / se * (s * w[std::size_t(i)] / se);
            }
        } else {
            const double u = (x - mu) / (std::sqrt(2.0) * s);
            const double g = 0.5 * std::erfc(u);
            m += a * g;
            if (row) {
                const double dens = std::exp(-u * u) / std::sqrt(M_PI); // -dg/du
                row[L.pos(i)] = a * dens / (std::sqrt(2.0) * s);
                row[L.area(i)] = g;
                row[L.k()] += a * dens * u / k;
            }
        }
    }
    return m;
}

double devianceTerm(double y, double m)
{
    m = std::max(m, kModelFloor);
    return y > 0 ? 2 * (m - y + y * std::log(y / m)) : 2 * m;
}

} // namespace

FitResult fitPeaks(const int32_t* spectrum, const FitSpec& spec, const std::vector<FitComponent>& start)
{
    FitResult r;
    const int n = spec.to - spec.from + 1;
    const Layout L{std::clamp(spec.backgroundTerms, 2, 3), int(start.size())};
    const int P = L.size();
    if (n < P + 1)
        return r;
    r.centre = 0.5 * (spec.from + spec.to);
    r.halfWidth = std::max(0.5 * (spec.to - spec.from), 1.0);
    std::vector<double> w_(start.size());
    for (std::size_t i = 0; i < start.size(); ++i)
        w_[i] = std::max(start[i].width, 0.3);
    std::vector<double> xs(static_cast<std::size_t>(n)), ts(static_cast<std::size_t>(n)), ys(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        xs[std::size_t(j)] = spec.from + j;
        ts[std::size_t(j)] = (xs[std::size_t(j)] - r.centre) / r.halfWidth;
        ys[std::size_t(j)] = std::max(0, spectrum[spec.from + j]);
    }

    Eigen::VectorXd p = Eigen::VectorXd::Zero(P);
    p(L.k()) = std::clamp(spec.kStart, spec.kMin, spec.kMax);
    for (int i = 0; i < L.comps; ++i)
        p(L.pos(i)) = std::clamp(start[std::size_t(i)].position, double(spec.from), double(spec.to));

    // The linear parameters (background, areas) from a weighted linear solve.
    {
        std::vector<int> lin;
        for (int q = 0; q < L.bg; ++q)
            lin.push_back(q);
        for (int i = 0; i < L.comps; ++i)
            lin.push_back(L.area(i));
        Eigen::MatrixXd a(n, int(lin.size()));
        Eigen::VectorXd b(n);
        std::vector<double> row(static_cast<std::size_t>(P));
        for (int j = 0; j < n; ++j) {
            evaluate(p, L, w_, spec.shape, xs[std::size_t(j)], ts[std::size_t(j)], row.data());
            const double sw = 1.0 / std::sqrt(std::max(ys[std::size_t(j)], 1.0));
            for (std::size_t c = 0; c < lin.size(); ++c)
                a(j, int(c)) = sw * row[std::size_t(lin[c])];
            b(j) = sw * ys[std::size_t(j)];
        }
        const Eigen::VectorXd sol = a.colPivHouseholderQr().solve(b);
        for (std::size_t c = 0; c < lin.size(); ++c)
            if (std::isfinite(sol(int(c))))
                p(lin[c]) = sol(int(c));
    }

    Eigen::MatrixXd J(n, P), Jt(n, P);
    Eigen::VectorXd m(n), mt(n);
    // The model (and its derivatives) at q into mm (and JJ); returns the
    // weighted squares sum_j w_j (y_j - m_j)^2 for the weights w, or the
    // deviance without them.
    auto compute = [&](const Eigen::VectorXd& q, Eigen::VectorXd& mm, Eigen::MatrixXd* JJ, const Eigen::VectorXd* w) {
        double sum = 0;
        std::vector<double> row(static_cast<std::size_t>(P));
        for (int j = 0; j < n; ++j) {
            const double v = evaluate(q, L, w_, spec.shape, xs[std::size_t(j)], ts[std::size_t(j)], JJ ? row.data() : nullptr);
            mm(j) = v;
            if (JJ)
                for (int c = 0; c < P; ++c)
                    (*JJ)(j, c) = row[std::size_t(c)];
            if (w) {
                const double d = ys[std::size_t(j)] - v;
                sum += (*w)(j) * d * d;
            } else {
                sum += devianceTerm(ys[std::size_t(j)], v);
            }
        }
        return sum;
    };
    auto project = [&](Eigen::VectorXd& q) {
        q(L.k()) = std::clamp(q(L.k()), spec.kMin, spec.kMax);
        for (int i = 0; i < L.comps; ++i)
            q(L.pos(i)) = std::clamp(q(L.pos(i)), double(spec.from), double(spec.to));
    };

    // Iteratively reweighted: each step's weights 1 / m come from the model
    // before it, which makes the fixed point the Poisson likelihood's.
    double lambda = 1e-3;
    compute(p, m, &J, nullptr);
    const bool kFixed = spec.kMin >= spec.kMax;
    Eigen::VectorXd wv(n);
    for (int it = 0; it < kMaxIterations; ++it) {
        for (int j = 0; j < n; ++j)
            wv(j) = 1.0 / std::max(m(j), 0.5);
        double cur = 0;
        for (int j = 0; j < n; ++j) {
            const double d = ys[std::size_t(j)] - m(j);
            cur += wv(j) * d * d;
        }
        Eigen::MatrixXd H = J.transpose() * wv.asDiagonal() * J;
        Eigen::VectorXd g = J.transpose() * (wv.asDiagonal() * (Eigen::Map<const Eigen::VectorXd>(ys.data(), n) - m));
        if (kFixed) {
            H.row(L.k()).setZero();
            H.col(L.k()).setZero();
            H(L.k(), L.k()) = 1;
            g(L.k()) = 0;
        }
        bool improved = false;
        for (int tries = 0; tries < 4 && !improved; ++tries) {
            Eigen::MatrixXd A = H;
            for (int c = 0; c < P; ++c)
                A(c, c) += lambda * std::max(H(c, c), 1e-9);
            const Eigen::VectorXd step = A.ldlt().solve(g);
            if (!step.allFinite()) {
                lambda *= 10;
                continue;
            }
            Eigen::VectorXd q = p + step;
            project(q);
            const double next = compute(q, mt, &Jt, &wv);
            if (next <= cur) {
                const double gain = cur - next;
                p = q;
                m.swap(mt);
                J.swap(Jt);
                lambda = std::max(lambda / 4, 1e-7);
                improved = true;
                if (gain < 1e-2 + 1e-6 * cur)
                    it = kMaxIterations;
            } else {
                lambda *= 6;
            }
        }
        if (!improved)
            break;
    }
    const double dev = compute(p, m, &J, nullptr);

    // Covariance from the Fisher information at the optimum.
    for (int j = 0; j < n; ++j)
        wv(j) = 1.0 / std::max(m(j), 0.5);
    Eigen::MatrixXd H = J.transpose() * wv.asDiagonal() * J;
    // The width scale is not a free parameter when it sits on a bound.
    const bool kFree = !kFixed && p(L.k()) > spec.kMin + 1e-6 && p(L.k()) < spec.kMax - 1e-6;
    if (!kFree) {
        H.row(L.k()).setZero();
        H.col(L.k()).setZero();
        H(L.k(), L.k()) = 1;
    }
    const Eigen::MatrixXd cov = H.ldlt().solve(Eigen::MatrixXd::Identity(P, P));

    r.ok = p.allFinite() && std::isfinite(dev);
    r.k = p(L.k());
    r.deviance = dev;
    r.freeParameters = P - (kFree ? 0 : 1);
    for (int q = 0; q < L.bg; ++q)
        r.b[q] = p(q);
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

} // namespace marnok::detail
