// Smoothed second difference peak search (Mariscotti).

#include "platform/marnok/peak_search.h"
#include "platform/marnok/gaussian.h"
#include "platform/marnok/marnok.h"

#include <algorithm>
#include <cmath>

namespace marnok::detail {

namespace {

constexpr int kMaxPasses = 20;
constexpr int kMaxBox = 255;
constexpr int kMaxKept = kPeakEntries - 1; // entry 0 is no ROI

struct Kernel {
    std::vector<double> c;  // coefficients, centred
    double variance = 0;    // smoothing variance in channels^2
    int half() const { return int(c.size() / 2); }
};

// The second difference smoothed z times by a box of w channels, w odd and
// chosen so the smoothing variance comes nearest the peak's.
Kernel makeKernel(double sigma, int passes)
{
    auto varianceOf = [passes](int w) { return 1.0 / 6.0 + passes * (double(w) * w - 1) / 12.0; };
    int w = 1;
    if (passes > 0) {
        const double target = sigma * sigma;
        while (w + 2 <= kMaxBox && std::fabs(varianceOf(w + 2) - target) < std::fabs(varianceOf(w) - target))
            w += 2;
    }
    Kernel k;
    k.c = {1, -2, 1};
    for (int p = 0; p < passes && w > 1; ++p) {
        std::vector<double> next(k.c.size() + std::size_t(w) - 1, 0.0);
        for (std::size_t i = 0; i < k.c.size(); ++i)
            for (int j = 0; j < w; ++j)
                next[i + std::size_t(j)] += k.c[i];
        k.c.swap(next);
    }
    k.variance = varianceOf(w);
    return k;
}

} // namespace

int32_t checkSearchParams(const PeakFindParams& p)
{
    if (p.channelCount < 1 || p.channelCount > 8192)
        return -2;
    if (p.startChannel < 0 || p.startChannel >= p.stopChannel || p.stopChannel >= p.channelCount)
        return -3;
    if (p.estimatedFwhm < 1)
        return -4;
    if (!(p.sensitivity > 0) || !std::isfinite(p.sensitivity))
        return -5;
    return 0;
}

std::vector<FoundPeak> searchPeaks(const int32_t* spectrum, const PeakFindParams& p)
{
    const int lo = p.startChannel, hi = p.stopChannel;
    const int len = hi - lo + 1;
    const double sigmaEst = p.estimatedFwhm / kFwhmPerSigma;
    const int passes = std::clamp(p.filterWidth, 0, kMaxPasses);
    const int recognized = std::max(p.recognizedChannels, 1);
    const double sensitivity = p.sensitivity;
    const Kernel k = makeKernel(sigmaEst, passes);
    const int half = k.half();

    // The window continued beyond its edges by point reflection (values) and
    // mirror reflection (variances). The reflection point at each edge lies
    // on a straight line fitted to the channels next to it, so one noisy edge
    // channel does not shift the whole reflected part.
    const int edgeFit = std::min(len, std::max(3, half));
    auto edgeLine = [&](int first, int step) {
        // least squares over channels first, first + step, ...: value at first
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (int t = 0; t < edgeFit; ++t) {
            const double y = spectrum[first + step * t];
            sx += t;
            sy += y;
            sxx += double(t) * t;
            sxy += t * y;
        }
        const double n = edgeFit;
        const double den = n * sxx - sx * sx;
        const double slope = den != 0 ? (n * sxy - sx * sy) / den : 0.0;
        return (sy - slope * sx) / n;
    };
    const double lowEdge = edgeLine(lo, 1), highEdge = edgeLine(hi, -1);
    const int extLen = len + 2 * half;
    std::vector<double> value(static_cast<std::size_t>(extLen)), var(static_cast<std::size_t>(extLen));
    for (int e = 0; e < extLen; ++e) {
        const int ch = lo - half + e;
        int m = ch;
        double v;
        if (ch < lo) {
            m = std::min(2 * lo - ch, hi);
            v = 2.0 * lowEdge - spectrum[m];
        } else if (ch > hi) {
            m = std::max(2 * hi - ch, lo);
            v = 2.0 * highEdge - spectrum[m];
        } else {
            v = spectrum[ch];
        }
        value[std::size_t(e)] = v;
        var[std::size_t(e)] = std::fabs(double(spectrum[m]));
    }

    std::vector<double> s(static_cast<std::size_t>(len)), z(static_cast<std::size_t>(len));
    std::vector<double> c2(k.c.size());
    for (std::size_t j = 0; j < k.c.size(); ++j)
        c2[j] = k.c[j] * k.c[j];
    for (int i = 0; i < len; ++i) {
        double sum = 0, f = 0;
        const double* v = value.data() + i;
        const double* q = var.data() + i;
        for (std::size_t j = 0; j < k.c.size(); ++j) {
            sum += k.c[j] * v[j];
            f += c2[j] * q[j];
        }
        s[std::size_t(i)] = sum;
        z[std::size_t(i)] = -sum / std::sqrt(std::max(f, 1.0));
    }

    // Runs of significant channels, and the deepest channel of each.
    struct Run {
        int a, b, m;
    };
    std::vector<Run> runs;
    for (int i = 0; i < len;) {
        if (!(z[std::size_t(i)] > sensitivity)) {
            ++i;
            continue;
        }
        Run r{i, i, i};
        while (i < len && z[std::size_t(i)] > sensitivity) {
            if (s[std::size_t(i)] < s[std::size_t(r.m)])
                r.m = i;
            r.b = i++;
        }
        // A run inside the same negative lobe as the one before is the same
        // peak (a broad peak's significance can dip below the threshold).
        if (!runs.empty()) {
            Run& prev = runs.back();
            bool sameLobe = true;
            for (int t = prev.b + 1; t < r.a && sameLobe; ++t)
                sameLobe = s[std::size_t(t)] < 0;
            if (sameLobe) {
                if (s[std::size_t(r.m)] < s[std::size_t(prev.m)])
                    prev.m = r.m;
                prev.b = r.b;
                continue;
            }
        }
        runs.push_back(r);
    }

    std::vector<FoundPeak> peaks;
    for (std::size_t ri = 0; ri < runs.size(); ++ri) {
        const int a = runs[ri].a, b = runs[ri].b, m = runs[ri].m;
        // A run at the window's edge has its other flank outside: no peak.
        if (b - a + 1 < recognized || a == 0 || b == len - 1)
            continue;
        double significance = 0;
        for (int t = a; t <= b; ++t)
            significance = std::max(significance, z[std::size_t(t)]);

        // The negative lobe: outward from the deepest channel while S stays
        // negative, but not past half way to a neighbouring run's.
        const int minLa = ri > 0 ? (runs[ri - 1].m + m) / 2 + 1 : 0;
        const int maxLb = ri + 1 < runs.size() ? (m + runs[ri + 1].m) / 2 : len - 1;
        int la = m, lb = m;
        while (la > minLa && s[std::size_t(la - 1)] < 0)
            --la;
        while (lb < maxLb && s[std::size_t(lb + 1)] < 0)
            ++lb;
        double w0 = 0, w1 = 0;
        for (int t = la; t <= lb; ++t) {
            w0 += -s[std::size_t(t)];
            w1 += -s[std::size_t(t)] * t;
        }
        const double pos = w0 > 0 ? w1 / w0 : m;
        // Its variance: each channel's count moves the centroid by
        // sum_t (t - pos) (-c[e - t]) / w0.
        double posVar = 0;
        if (w0 > 0) {
            const int kl = int(k.c.size());
            for (int e = la; e <= lb + kl - 1; ++e) {
                double g = 0;
                for (int t = std::max(la, e - kl + 1); t <= std::min(lb, e); ++t)
                    g += (t - pos) * -k.c[std::size_t(e - t)];
                g /= w0;
                posVar += var[std::size_t(e)] * g * g;
            }
        }

        // Width from the zero crossings of S at the lobe's ends.
        double dSum = 0;
        int dCount = 0;
        if (la > 0 && s[std::size_t(la - 1)] >= 0) {
            const double s0 = s[std::size_t(la - 1)], s1 = s[std::size_t(la)];
            dSum += pos - (la - 1 + s0 / (s0 - s1));
            ++dCount;
        }
        if (lb < len - 1 && s[std::size_t(lb + 1)] >= 0) {
            const double s0 = s[std::size_t(lb + 1)], s1 = s[std::size_t(lb)];
            dSum += (lb + 1 - s0 / (s0 - s1)) - pos;
            ++dCount;
        }
        double sigma = sigmaEst;
        if (dCount > 0) {
            const double d = dSum / dCount;
            const double s2 = d * d - k.variance;
            sigma = s2 > 0 ? std::sqrt(s2) : sigmaEst / 4;
        }
        sigma = std::clamp(sigma, sigmaEst / 4, sigmaEst * 4);

        FoundPeak pk;
        pk.position = lo + pos;
        pk.significance = significance;
        pk.width = sigma;
        pk.positionVariance = posVar;
        const double roiHalf = std::max(1.5 * kFwhmPerSigma * sigma, 1.0);
        pk.left = std::clamp(int(std::lround(pk.position - roiHalf)), lo, hi);
        pk.right = std::clamp(int(std::lround(pk.position + roiHalf)), lo, hi);
        peaks.push_back(pk);
    }

    // Keep the most significant, then in channel order.
    const int keep = std::clamp(p.maximumPeaks > 0 ? p.maximumPeaks : kMaxKept, 1, kMaxKept);
    if (int(peaks.size()) > keep) {
        std::stable_sort(peaks.begin(), peaks.end(),
                         [](const FoundPeak& x, const FoundPeak& y) { return x.significance > y.significance; });
        peaks.resize(std::size_t(keep));
    }
    std::sort(peaks.begin(), peaks.end(), [](const FoundPeak& x, const FoundPeak& y) { return x.position < y.position; });

    // Overlapping neighbours end at the valley between them, which both share.
    for (std::size_t n = 0; n + 1 < peaks.size(); ++n) {
        FoundPeak& l = peaks[n];
        FoundPeak& r = peaks[n + 1];
        if (l.right < r.left)
            continue;
        const int from = int(std::floor(l.position)) + 1, to = int(std::ceil(r.position)) - 1;
        int valley = int(std::lround((l.position + r.position) / 2));
        if (from <= to) {
            double best = 0;
            for (int ch = from; ch <= to; ++ch) {
                // Three channels summed, so one low channel does not decide.
                double sum = 0;
                for (int d = -1; d <= 1; ++d)
                    sum += spectrum[std::clamp(ch + d, lo, hi)];
                if (ch == from || sum < best) {
                    best = sum;
                    valley = ch;
                }
            }
        }
        valley = std::max(valley, l.left);
        valley = std::min(valley, r.right);
        l.right = valley;
        r.left = valley;
        ++l.neighbours;
        ++r.neighbours;
    }

    // An isolated peak's position is refined on the counts: the centroid of
    // the counts above its ROI's background line within one FWHM of it,
    // averaged with the lobe's centroid, each weighted by the inverse of its
    // Poisson variance (the counts place a peak narrower than the kernel more
    // closely, the lobe a weak one). A doublet member keeps its lobe's
    // centroid, which its neighbour's tail would otherwise pull.
    for (FoundPeak& pk : peaks) {
        if (pk.neighbours > 0 || pk.right - pk.left < 4)
            continue;
        auto edgeMean = [&](int ch) {
            double sum = 0;
            int n = 0;
            for (int d = -1; d <= 1; ++d)
                if (ch + d >= pk.left && ch + d <= pk.right) {
                    sum += spectrum[ch + d];
                    ++n;
                }
            return sum / n;
        };
        const double bl = edgeMean(pk.left), br = edgeMean(pk.right);
        const double slope = (br - bl) / double(pk.right - pk.left);
        const double fwhm = kFwhmPerSigma * pk.width;
        const double start = pk.position;
        double centre = start, centreVar = 0;
        bool have = false;
        for (int round = 0; round < 2; ++round) {
            const int from = std::max(pk.left, int(std::floor(centre - fwhm)));
            const int to = std::min(pk.right, int(std::ceil(centre + fwhm)));
            double w0 = 0, w1 = 0;
            for (int ch = from; ch <= to; ++ch) {
                const double h = spectrum[ch] - (bl + slope * (ch - pk.left));
                w0 += h;
                w1 += h * ch;
            }
            if (!(w0 > 0))
                break;
            centre = std::clamp(w1 / w0, start - fwhm / 2, start + fwhm / 2);
            centreVar = 0;
            for (int ch = from; ch <= to; ++ch)
                centreVar += std::fabs(double(spectrum[ch])) * (ch - centre) * (ch - centre);
            centreVar /= w0 * w0;
            have = true;
        }
        if (!have)
            continue;
        if (pk.positionVariance > 0 && centreVar > 0)
            pk.position = (start / pk.positionVariance + centre / centreVar) / (1 / pk.positionVariance + 1 / centreVar);
        else if (centreVar > 0)
            pk.position = centre;
    }

    for (FoundPeak& pk : peaks) {
        CalcAreaNet(spectrum, pk.left, pk.right, &pk.gross, &pk.net, &pk.netSigma);
        pk.fwhm = CalcFwhmCal(spectrum, pk.left, pk.right);
    }
    return peaks;
}

} // namespace marnok::detail
