// The candidates of the peak search: the smoothed second difference and the
// runs of it that stand above the threshold (the rule is step 1 in
// peak_search.h).

#include "platform/marnok/peak_candidates.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <type_traits>

namespace marnok::detail {

namespace {

constexpr int kMaxBox = 511;
constexpr double kKernelStep = 1.12;
// The variance's largest terms summed first: they bound it from below.
constexpr std::size_t kBoundTaps = 8;

// A stretch of taps whose squares are one whole number.
struct TapRun {
    int from, to; // taps, both included
    int64_t square;
};

struct Kernel {
    std::vector<double> c, c2; // coefficients and their squares, centred
    int box = 1, boxes = 0;    // the box's width and how often it smooths
    std::vector<int> largest;  // the taps of the largest squares, at most kBoundTaps
    // The taps of non-zero squares as stretches of equal squares, when they
    // are few: the second difference smoothed by up to three boxes is
    // piecewise constant (three boxes: w ones, w minus twos, w ones), and its
    // variance is then a few range sums of the counts.
    std::vector<TapRun> runs;
    int half() const { return int(c.size() / 2); }
};

// narrowest: the least box width (1: the bare second difference allowed).
Kernel makeKernel(double sigma, int passes, int narrowest)
{
    auto varianceOf = [passes](int w) { return 1.0 / 6.0 + passes * (double(w) * w - 1) / 12.0; };
    int w = narrowest;
    const double target = sigma * sigma;
    while (w + 2 <= kMaxBox && std::fabs(varianceOf(w + 2) - target) < std::fabs(varianceOf(w) - target))
        w += 2;
    Kernel k;
    k.c = {1, -2, 1};
    k.box = w;
    k.boxes = w > 1 ? passes : 0;
    for (int p = 0; p < passes && w > 1; ++p) {
        std::vector<double> next(k.c.size() + std::size_t(w) - 1, 0.0);
        for (std::size_t i = 0; i < k.c.size(); ++i)
            for (int j = 0; j < w; ++j)
                next[i + std::size_t(j)] += k.c[i];
        k.c.swap(next);
    }
    k.c2.resize(k.c.size());
    for (std::size_t j = 0; j < k.c.size(); ++j)
        k.c2[j] = k.c[j] * k.c[j];
    k.largest.resize(k.c.size());
    for (std::size_t j = 0; j < k.c.size(); ++j)
        k.largest[j] = int(j);
    std::stable_sort(k.largest.begin(), k.largest.end(), [&k](int a, int b) { return k.c2[std::size_t(a)] > k.c2[std::size_t(b)]; });
    k.largest.resize(std::min<std::size_t>(k.largest.size(), kBoundTaps));
    for (std::size_t j = 0; j < k.c2.size();) {
        std::size_t e = j;
        while (e + 1 < k.c2.size() && k.c2[e + 1] == k.c2[j])
            ++e;
        if (k.c2[j] != 0)
            k.runs.push_back({int(j), int(e), int64_t(k.c2[j])});
        j = e + 1;
    }
    // Worth it only when the stretches are few; the squares must be small
    // whole numbers for the sums to stay exact in 64 bits.
    const bool small = std::all_of(k.c2.begin(), k.c2.end(), [](double v) { return v <= 1024 && v == std::floor(v); });
    if (!small || k.runs.size() * 4 > k.c2.size())
        k.runs.clear();
    return k;
}

// Buffers of the candidate filter.
struct FilterWork {
    std::vector<int> cls;
    std::vector<const Kernel*> kernelAt;
    std::vector<double> sigmas, value, var, s, z, work;
    std::vector<int64_t> whole, cumVar;
    std::vector<char> done;
};

// The second differences of value from e0 on, then the kernel's box sums
// one after another, each a running sum, in T (in integers the first two
// boxes at once); the first outputs go to s[i0...].
template <typename T>
void boxSums(const double* value, int e0, int n, const Kernel& k, int i0, int outputs, double* s, std::vector<T>& buffer)
{
    buffer.resize(std::size_t(n));
    T* const work = buffer.data();
    int b = 0;
    if (std::is_integral_v<T> && k.boxes >= 2) {
        // Two boxes of w over the second difference telescope to
        // v(e) - 2 v(e + w) + v(e + 2 w): exact in integers, two running
        // sums fewer.
        const int w = k.box;
        n -= 2 * (w - 1);
        for (int e = 0; e < n; ++e)
            work[std::size_t(e)] = T(value[std::size_t(e0 + e)]) - 2 * T(value[std::size_t(e0 + e + w)]) +
                                   T(value[std::size_t(e0 + e + 2 * w)]);
        b = 2;
    } else {
        for (int e = 0; e < n; ++e)
            work[std::size_t(e)] = T(value[std::size_t(e0 + e)]) - 2 * T(value[std::size_t(e0 + e + 1)]) +
                                   T(value[std::size_t(e0 + e + 2)]);
    }
    for (; b < k.boxes; ++b) {
        const int m = n - (k.box - 1);
        T sum = 0;
        for (int t = 0; t < k.box; ++t)
            sum += work[std::size_t(t)];
        for (int e = 0; e < m; ++e) {
            const T first = work[std::size_t(e)];
            work[std::size_t(e)] = sum;
            if (e + 1 < m)
                sum += work[std::size_t(e + k.box)] - first;
        }
        n = m;
    }
    for (int i = 0; i < outputs; ++i)
        s[std::size_t(i0 + i)] = double(work[std::size_t(i)]);
}

// S at the channels i0..i1 (indices into the window) of one kernel whose
// reach stays inside the window, from the window's counts extended by half
// channels on either side: the second difference, then the kernel's box
// sums. Every term is a whole number there, so each sum is exact and equals
// the kernel's own sum of products at a cost that does not grow with the
// kernel's width. Where no sum can reach 2^53 (the counts' largest
// magnitude times 4 w^boxes) the sums run in 64-bit integers, the same
// numbers at a fraction of the cost.
void filterInside(const double* value, int half, const Kernel& k, int i0, int i1, double largest, double* s,
                  FilterWork& fw)
{
    if (i1 < i0)
        return;
    const int e0 = i0 + half - k.half();
    const int outputs = i1 - i0 + 1;
    const int n = outputs + int(k.c.size()) - 3; // second differences needed
    double reach = 4 * std::max(largest, 1.0);
    for (int b = 0; b < k.boxes; ++b)
        reach *= k.box;
    if (reach < 0x1p53)
        boxSums(value, e0, n, k, i0, outputs, s, fw.whole);
    else
        boxSums(value, e0, n, k, i0, outputs, s, fw.work);
}

} // namespace

std::vector<Candidate> findCandidates(const int32_t* spectrum, int lo, int hi, int passes, int recognized,
                                      double threshold, const std::function<double(double)>& sigmaAt, int narrowest)
{
    const int len = hi - lo + 1;
    // The buffers stay with the thread from call to call: a search makes six
    // calls and a job many searches, and buffers of a whole spectrum freed
    // and taken again each time make the allocator give the pages back to
    // the system and fault them in afresh (every buffer is written before
    // it is read).
    thread_local FilterWork fw;
    // The buffers through plain pointers: the compiler then knows that a
    // store through one leaves the others where they are.
    fw.cls.resize(std::size_t(len));
    fw.sigmas.resize(std::size_t(len));
    int* const cls = fw.cls.data();
    double* const sigmas = fw.sigmas.data();
    double sMin = 1e30;
    for (int i = 0; i < len; ++i) {
        sigmas[std::size_t(i)] = std::max(sigmaAt(lo + i), 0.3);
        sMin = std::min(sMin, sigmas[std::size_t(i)]);
    }
    std::map<int, Kernel> kernels;
    fw.kernelAt.resize(std::size_t(len));
    const Kernel** const kernelAt = fw.kernelAt.data();
    int half = 1;
    for (int i = 0; i < len; ++i) {
        const double s = sigmas[std::size_t(i)];
        // The same width as the channel before gets the same kernel.
        const int c = i > 0 && s == sigmas[std::size_t(i - 1)]
                          ? cls[std::size_t(i - 1)]
                          : int(std::lround(std::log(s / sMin) / std::log(kKernelStep)));
        cls[std::size_t(i)] = c;
        if (i > 0 && c == cls[std::size_t(i - 1)]) {
            kernelAt[std::size_t(i)] = kernelAt[std::size_t(i - 1)];
            continue;
        }
        auto it = kernels.find(c);
        if (it == kernels.end())
            it = kernels.emplace(c, makeKernel(sMin * std::pow(kKernelStep, c), passes, narrowest)).first;
        kernelAt[std::size_t(i)] = &it->second;
        half = std::max(half, it->second.half());
    }

    // The window continued beyond its edges by point reflection about a
    // straight line fitted to the channels next to each edge.
    const int edgeFit = std::min(len, std::max(3, std::min(half, 50)));
    auto edgeLine = [&](int first, int step) {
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
    fw.value.resize(std::size_t(extLen));
    fw.var.resize(std::size_t(extLen));
    double* const value = fw.value.data();
    double* const var = fw.var.data();
    int64_t largestCount = 0; // of the window's counts, their magnitude
    for (int ch = lo; ch <= hi; ++ch)
        largestCount = std::max(largestCount, spectrum[ch] < 0 ? -int64_t(spectrum[ch]) : int64_t(spectrum[ch]));
    const double largest = double(largestCount);
    for (int e = 0; e < extLen; ++e) {
        const int ch = lo - half + e;
        double v;
        int m = ch;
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
    // The counts' running sums (the magnitudes of 32-bit counts: no 64-bit
    // sum of them overflows) for the variances of kernels taken by stretches.
    fw.cumVar.resize(std::size_t(extLen) + 1);
    int64_t* const cumVar = fw.cumVar.data();
    cumVar[0] = 0;
    for (int e = 0; e < extLen; ++e)
        cumVar[e + 1] = cumVar[e] + int64_t(var[std::size_t(e)]);

    // S by running sums where the kernel reaches only the window's own
    // counts (channels of one kernel are one stretch, the width following
    // the channel), by its products near the edges.
    fw.s.resize(std::size_t(len));
    fw.z.resize(std::size_t(len));
    fw.done.assign(std::size_t(len), 0);
    double* const s = fw.s.data();
    double* const z = fw.z.data();
    char* const done = fw.done.data();
    for (int i = 0; i < len;) {
        const int c = cls[std::size_t(i)];
        int j = i;
        while (j + 1 < len && cls[std::size_t(j + 1)] == c)
            ++j;
        const Kernel& k = *kernelAt[std::size_t(i)];
        const int from = std::max(i, k.half()), to = std::min(j, len - 1 - (int(k.c.size()) - 1 - k.half()));
        filterInside(value, half, k, from, to, largest, s, fw);
        for (int t = from; t <= to; ++t)
            done[std::size_t(t)] = 1;
        i = j + 1;
    }
    for (int i = 0; i < len; ++i) {
        const Kernel& k = *kernelAt[std::size_t(i)];
        const int kh = k.half();
        const double* v = value + (i + half - kh);
        const double* q = var + (i + half - kh);
        if (!done[std::size_t(i)]) {
            double sum = 0;
            for (std::size_t j = 0; j < k.c.size(); ++j)
                sum += k.c[j] * v[j];
            s[std::size_t(i)] = sum;
        }
        const double sum = s[std::size_t(i)];
        // Only a negative S can stand out (the threshold is positive): the
        // variance is summed there alone.
        if (!(sum < 0)) {
            z[std::size_t(i)] = 0;
            continue;
        }
        // The counts are never negative, so the largest terms alone are at
        // most the whole variance: when S does not stand out against them
        // it does not against the whole (z only falls as F grows).
        {
            double bound = 0;
            for (int j : k.largest)
                bound += k.c2[std::size_t(j)] * q[j];
            // -S / sqrt(bound) below the threshold, squared, with a margin
            // far beyond the rounding of either form.
            if (sum * sum < threshold * threshold * std::max(bound, 1.0) * (1 - 1e-9)) {
                z[std::size_t(i)] = 0;
                continue;
            }
        }
        // Whole numbers throughout (squared whole coefficients, counts), so
        // the sum is exact in any order: by stretches of equal squares where
        // the kernel has few, else four at a time.
        if (!k.runs.empty()) {
            const int64_t* cv = cumVar + (i + half - kh);
            int64_t f = 0;
            for (const TapRun& r : k.runs)
                f += r.square * (cv[r.to + 1] - cv[r.from]);
            z[std::size_t(i)] = -sum / std::sqrt(std::max(double(f), 1.0));
            continue;
        }
        const std::size_t taps = k.c.size();
        double f0 = 0, f1 = 0, f2 = 0, f3 = 0;
        std::size_t j = 0;
        for (; j + 4 <= taps; j += 4) {
            f0 += k.c2[j] * q[j];
            f1 += k.c2[j + 1] * q[j + 1];
            f2 += k.c2[j + 2] * q[j + 2];
            f3 += k.c2[j + 3] * q[j + 3];
        }
        for (; j < taps; ++j)
            f0 += k.c2[j] * q[j];
        const double f = (f0 + f1) + (f2 + f3);
        z[std::size_t(i)] = -sum / std::sqrt(std::max(f, 1.0));
    }

    struct Run {
        int a, b, m;
    };
    std::vector<Run> runs;
    for (int i = 0; i < len;) {
        if (!(z[std::size_t(i)] > threshold)) {
            ++i;
            continue;
        }
        Run r{i, i, i};
        while (i < len && z[std::size_t(i)] > threshold) {
            if (z[std::size_t(i)] > z[std::size_t(r.m)])
                r.m = i;
            r.b = i++;
        }
        if (!runs.empty()) {
            Run& prev = runs.back();
            bool sameLobe = true;
            for (int t = prev.b + 1; t < r.a && sameLobe; ++t)
                sameLobe = s[std::size_t(t)] < 0;
            if (sameLobe) {
                if (z[std::size_t(r.m)] > z[std::size_t(prev.m)])
                    prev.m = r.m;
                prev.b = r.b;
                continue;
            }
        }
        runs.push_back(r);
    }

    std::vector<Candidate> out;
    for (std::size_t ri = 0; ri < runs.size(); ++ri) {
        const int a = runs[ri].a, b = runs[ri].b, m = runs[ri].m;
        if (b - a + 1 < recognized || a == 0 || b == len - 1)
            continue;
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
        out.push_back({lo + (w0 > 0 ? w1 / w0 : m), z[std::size_t(m)]});
    }
    return out;
}

} // namespace marnok::detail
