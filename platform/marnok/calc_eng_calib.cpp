// CalcEngCalib: automatic energy calibration against an energy table.

#include "platform/marnok/energy_table_file.h"
#include "platform/marnok/gaussian.h"
#include "platform/marnok/least_squares.h"
#include "platform/marnok/marnok.h"
#include "platform/marnok/peak_find_record.h"
#include "platform/marnok/peak_search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

using namespace marnok;

namespace {

constexpr std::size_t kStrongest = 30; // peaks that type 1 draws its hypotheses from
constexpr int kRefineRounds = 3;
constexpr std::size_t kMaxCandidates = 64; // assignments kept for the weighted fit
constexpr double kDoubletPull = 0.15; // of sigma: how far a split neighbour may move a position

struct Peak {
    double channel;
    double weight; // 1 / variance of its position, channels^-2
};

// E(ch) = c[0] ch^2 + c[1] ch + c[2].
using Curve = std::array<double, 3>;

double energyAt(const Curve& c, double ch) { return (c[0] * ch + c[1]) * ch + c[2]; }

struct Pair {
    double distance; // keV between the peak's energy and the table's
    int peak, entry;
};

struct Score {
    int matches = 0;
    double squares = 0;
    bool betterThan(const Score& o) const
    {
        return matches > o.matches || (matches == o.matches && squares < o.squares);
    }
};

// The best-scoring assignment of candidate pairs: closest pairs first, each
// peak and each table energy used once.
Score assignPairs(std::vector<Pair>& pairs, std::size_t peaks, std::size_t entries, std::vector<Pair>* out)
{
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.distance < b.distance; });
    std::vector<char> peakUsed(peaks, 0), entryUsed(entries, 0);
    Score s;
    for (const Pair& p : pairs) {
        if (peakUsed[std::size_t(p.peak)] || entryUsed[std::size_t(p.entry)])
            continue;
        peakUsed[std::size_t(p.peak)] = entryUsed[std::size_t(p.entry)] = 1;
        ++s.matches;
        s.squares += p.distance * p.distance;
        if (out)
            out->push_back(p);
    }
    return s;
}

// Candidate pairs under a straight line E = gain ch + offset: the peaks
// (ascending) whose energy lies within `difference` of a table energy.
void linePairs(double gain, double offset, const std::vector<Peak>& peaks, const std::vector<double>& table,
               double difference, std::vector<Pair>& pairs)
{
    pairs.clear();
    for (std::size_t k = 0; k < table.size(); ++k) {
        const double from = (table[k] - difference - offset) / gain;
        auto it = std::lower_bound(peaks.begin(), peaks.end(), from,
                                   [](const Peak& p, double ch) { return p.channel < ch; });
        for (; it != peaks.end(); ++it) {
            const double d = std::fabs(gain * it->channel + offset - table[k]);
            if (gain * it->channel + offset - table[k] > difference)
                break;
            if (d <= difference)
                pairs.push_back({d, int(it - peaks.begin()), int(k)});
        }
    }
}

void curvePairs(const Curve& c, const std::vector<Peak>& peaks, const std::vector<double>& table, double difference,
                std::vector<Pair>& pairs)
{
    pairs.clear();
    for (std::size_t n = 0; n < peaks.size(); ++n)
        for (std::size_t k = 0; k < table.size(); ++k) {
            const double d = std::fabs(energyAt(c, peaks[n].channel) - table[k]);
            if (d <= difference)
                pairs.push_back({d, int(n), int(k)});
        }
}

} // namespace

int32_t CalcEngCalib(const int32_t* spectrum, const uint8_t* block, const char* engPath, float* coeffs)
{
    if (!spectrum || !block || !coeffs)
        return -1;
    const PeakFindParams p = decodePeakFindParams(block);
    if (const int32_t bad = detail::checkSearchParams(p); bad < 0)
        return bad;
    float energies[kEnergyTableSize];
    if (const int32_t r = FileEngRead(engPath, energies, kEnergyTableSize); r != 0)
        return r;
    std::vector<double> table;
    for (float e : energies)
        if (std::isfinite(e) && e > 0)
            table.push_back(e);
    std::sort(table.begin(), table.end());
    table.erase(std::unique(table.begin(), table.end()), table.end());
    const double difference = std::isfinite(p.energyDifference) ? std::fabs(double(p.energyDifference)) : 0.0;

    const std::vector<detail::FoundPeak> found = detail::searchPeaks(spectrum, p);
    std::vector<Peak> all;
    for (const auto& pk : found) {
        // Position variance: the statistical sigma^2 / net, and for a member
        // of a split doublet the pull of its neighbour, up to about a tenth
        // of its width.
        const double sigma = (pk.fwhm > 0 ? pk.fwhm : double(p.estimatedFwhm)) / kFwhmPerSigma;
        double variance = sigma * sigma / std::max(double(pk.net), 1.0);
        if (pk.neighbours > 0)
            variance += (kDoubletPull * sigma) * (kDoubletPull * sigma);
        all.push_back({pk.position, 1.0 / variance});
    }
    if (table.size() < 2 || all.empty())
        return -21;

    // The known peak of type 2, moved onto the peak found nearest to it; the
    // other peaks take part in the matching.
    const bool known = p.calibrationType == 2 && std::isfinite(p.knownChannel) && p.knownChannel > 0 &&
                       std::isfinite(p.knownEnergy) && p.knownEnergy > 0;
    Peak knownPeak{p.knownChannel, 0};
    std::vector<Peak> peaks;
    {
        int snapped = -1;
        double bestD = 2.0 * p.estimatedFwhm;
        for (std::size_t n = 0; known && n < all.size(); ++n)
            if (std::fabs(all[n].channel - knownPeak.channel) <= bestD) {
                bestD = std::fabs(all[n].channel - knownPeak.channel);
                snapped = int(n);
            }
        std::vector<double> weights;
        for (std::size_t n = 0; n < all.size(); ++n) {
            if (int(n) == snapped)
                knownPeak = all[n];
            else
                peaks.push_back(all[n]);
            weights.push_back(all[n].weight);
        }
        if (known && snapped < 0) { // where the user says: as good as a typical peak
            std::nth_element(weights.begin(), weights.begin() + long(weights.size() / 2), weights.end());
            knownPeak.weight = weights[weights.size() / 2];
        }
    }
    const double knownE = p.knownEnergy;

    // Every hypothesis is scored by its straight line; the assignments with
    // the most matches are kept (each once) and judged by a weighted fit.
    Score best;
    std::vector<std::vector<Pair>> candidates;
    std::vector<double> candidateSquares;
    std::vector<Pair> pairs, chosen;
    auto consider = [&](double gain, double offset) {
        if (!(gain > 0) || !std::isfinite(gain) || !std::isfinite(offset))
            return;
        linePairs(gain, offset, peaks, table, difference, pairs);
        chosen.clear();
        const Score s = assignPairs(pairs, peaks.size(), table.size(), &chosen);
        if (s.matches < best.matches || s.matches == 0)
            return;
        if (s.matches > best.matches) {
            candidates.clear();
            candidateSquares.clear();
            best = s;
        }
        std::sort(chosen.begin(), chosen.end(), [](const Pair& a, const Pair& b) { return a.peak < b.peak; });
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            const auto& other = candidates[c];
            if (std::equal(other.begin(), other.end(), chosen.begin(), chosen.end(),
                           [](const Pair& a, const Pair& b) { return a.peak == b.peak && a.entry == b.entry; })) {
                candidateSquares[c] = std::min(candidateSquares[c], s.squares);
                return;
            }
        }
        if (candidates.size() < kMaxCandidates) {
            candidates.push_back(chosen);
            candidateSquares.push_back(s.squares);
        }
    };
    if (known) {
        for (const Peak& pk : peaks)
            for (double e : table)
                if (pk.channel != knownPeak.channel) {
                    const double gain = (e - knownE) / (pk.channel - knownPeak.channel);
                    consider(gain, knownE - gain * knownPeak.channel);
                }
    } else {
        std::vector<std::size_t> order(peaks.size());
        for (std::size_t n = 0; n < order.size(); ++n)
            order[n] = n;
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return peaks[a].weight > peaks[b].weight; });
        if (order.size() > kStrongest)
            order.resize(kStrongest);
        std::sort(order.begin(), order.end());
        for (std::size_t i = 0; i < order.size(); ++i)
            for (std::size_t j = i + 1; j < order.size(); ++j) {
                const double ci = peaks[order[i]].channel, cj = peaks[order[j]].channel;
                for (std::size_t k = 0; k < table.size(); ++k)
                    for (std::size_t l = k + 1; l < table.size(); ++l) {
                        const double gain = (table[l] - table[k]) / (cj - ci);
                        consider(gain, table[k] - gain * ci);
                    }
            }
    }
    const int needed = known ? 1 : 2; // the known peak is a point of the fit
    if (best.matches < needed)
        return -21;
    const double top = p.channelCount - 1;
    auto rising = [top](const Curve& c) { return c[1] > 0 && 2 * c[0] * top + c[1] > 0; };

    // The weighted fit of an assignment (with the known peak) and its weighted
    // squared residuals.
    auto fitOf = [&](const std::vector<Pair>& assignment, double* residual) -> std::optional<Curve> {
        std::vector<double> x, y, w;
        for (const Pair& m : assignment) {
            x.push_back(peaks[std::size_t(m.peak)].channel);
            y.push_back(table[std::size_t(m.entry)]);
            w.push_back(peaks[std::size_t(m.peak)].weight);
        }
        if (known) {
            x.push_back(knownPeak.channel);
            y.push_back(knownE);
            w.push_back(knownPeak.weight);
        }
        const auto fit = detail::fitQuadratic(x.data(), y.data(), x.size(), w.data());
        if (fit && residual) {
            *residual = 0;
            for (std::size_t i = 0; i < x.size(); ++i) {
                const double d = energyAt(*fit, x[i]) - y[i];
                *residual += w[i] * d * d;
            }
        }
        return fit;
    };

    // The assignment whose rising fit leaves the least, then the straighter.
    Curve curve{};
    bool haveCurve = false;
    double bestResidual = 0, bestSquares = 0;
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        double residual = 0;
        const auto fit = fitOf(candidates[c], &residual);
        if (!fit || !rising(*fit))
            continue;
        const double rel = 1e-9 * std::max(residual, bestResidual);
        if (!haveCurve || residual < bestResidual - rel ||
            (residual <= bestResidual + rel && candidateSquares[c] < bestSquares)) {
            curve = *fit;
            bestResidual = residual;
            bestSquares = candidateSquares[c];
            haveCurve = true;
        }
    }
    if (!haveCurve)
        return -22;

    // Refine: match again with the fitted curve, fit again.
    int matched = best.matches;
    for (int round = 0; round < kRefineRounds; ++round) {
        curvePairs(curve, peaks, table, difference, pairs);
        chosen.clear();
        assignPairs(pairs, peaks.size(), table.size(), &chosen);
        if (int(chosen.size()) < needed)
            break;
        const auto fit = fitOf(chosen, nullptr);
        if (!fit || !rising(*fit))
            break;
        matched = int(chosen.size());
        curve = *fit;
    }
    if (matched < needed)
        return -21;

    // The calibration must rise over the whole spectrum.
    if (!rising(curve))
        return -22;
    const float out[3] = {float(curve[0]), float(curve[1]), float(curve[2])};
    for (float v : out)
        if (!std::isfinite(v))
            return -22;
    coeffs[0] = out[0];
    coeffs[1] = out[1];
    coeffs[2] = out[2];
    return 0;
}
