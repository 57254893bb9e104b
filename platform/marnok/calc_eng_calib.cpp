// CalcEngCalib: automatic energy calibration against an energy table (the
// algorithm is stated in marnok.h).

#include "platform/marnok/eng_calib.h"
#include "platform/marnok/backscatter_tie_break.h"
#include "platform/marnok/edge_tie_break.h"
#include "platform/marnok/energy_table_file.h"
#include "platform/marnok/gaussian.h"
#include "platform/marnok/least_squares.h"
#include "platform/marnok/marnok.h"
#include "platform/marnok/peak_blend.h"
#include "platform/marnok/peak_find_record.h"
#include "platform/marnok/peak_search.h"
#include "platform/marnok/peak_top.h"
#include "platform/marnok/width_zero.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <optional>
#include <vector>

using namespace marnok;

namespace {

constexpr std::size_t kStrongest = 24; // peaks that hypotheses are drawn from
constexpr int kRefineRounds = 3;

struct Peak {
    double channel, sigma; // position and its error, channels
    double z;              // net / error
    double fwhm;           // channels
    double widthError;     // floor of its energy error, share of its FWHM
    std::size_t found;     // its index in the search's result
};

using Curve = std::array<double, 3>; // E = c0 ch^2 + c1 ch + c2
double energyAt(const Curve& c, double ch) { return (c[0] * ch + c[1]) * ch + c[2]; }
double slopeAt(const Curve& c, double ch) { return 2 * c[0] * ch + c[1]; }

struct Match {
    int peak, entry;
    double window; // keV
    double closeness; // 1 - (distance / window)^2
};

struct Hypothesis {
    double gain = 0, offset = 0;
    double score = 0;
    std::vector<Match> matches;
};

struct Context {
    std::vector<Peak> peaks;   // ascending by channel
    std::vector<double> table; // ascending
    double difference = 0;     // keV
    int excluded = -1;         // the known peak of type 2, matched to nothing else
    bool sharp = false;        // a germanium crystal's widths (sharpDetector)
};

double windowOf(const Context& x, const Peak& p, double slope)
{
    return std::max(x.difference, kCalibWindowShare * p.fwhm * std::fabs(slope));
}

// Each table energy to the peak nearest it under the curve, within that
// peak's window; each peak used once, the closest pairs (relative to their
// windows) first.
std::vector<Match> assign(const Context& x, const Curve& c)
{
    struct Pair {
        double rel;
        Match m;
    };
    std::vector<Pair> pairs;
    for (std::size_t k = 0; k < x.table.size(); ++k)
        for (std::size_t n = 0; n < x.peaks.size(); ++n) {
            if (int(n) == x.excluded)
                continue;
            const Peak& p = x.peaks[n];
            const double w = windowOf(x, p, slopeAt(c, p.channel));
            const double d = std::fabs(energyAt(c, p.channel) - x.table[k]);
            // A detector's resolution: no wider than kWorstFwhmKeV + kWorstFwhmShare E
            // (a germanium crystal's: kGermaniumWorstFwhmKeV + kGermaniumWorstFwhmShare E),
            // no narrower than kBestFwhmKeV + kBestFwhmShare E.
            const double fwhm = p.fwhm * std::fabs(slopeAt(c, p.channel)), e = x.table[k];
            const double worst = x.sharp ? kGermaniumWorstFwhmKeV + kGermaniumWorstFwhmShare * e
                                         : kWorstFwhmKeV + kWorstFwhmShare * e;
            const bool resolution = fwhm <= worst && fwhm >= kBestFwhmKeV + kBestFwhmShare * e;
            if (d <= w && resolution)
                pairs.push_back({d / w, {int(n), int(k), w, 1 - (d / w) * (d / w)}});
        }
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.rel < b.rel; });
    std::vector<char> usedPeak(x.peaks.size(), 0), usedEntry(x.table.size(), 0);
    std::vector<Match> out;
    for (const Pair& q : pairs) {
        if (usedPeak[std::size_t(q.m.peak)] || usedEntry[std::size_t(q.m.entry)])
            continue;
        usedPeak[std::size_t(q.m.peak)] = usedEntry[std::size_t(q.m.entry)] = 1;
        out.push_back(q.m);
    }
    return out;
}

// Two hypotheses that put the same table lines on the same peaks are one
// calibration (drawn through different pairs of its matches).
bool sameMatches(const Hypothesis& a, const Hypothesis& b)
{
    if (a.matches.size() != b.matches.size())
        return false;
    for (const Match& m : a.matches)
        if (std::none_of(b.matches.begin(), b.matches.end(),
                         [&](const Match& n) { return n.peak == m.peak && n.entry == m.entry; }))
            return false;
    return true;
}

double scoreOf(const Context& x, const std::vector<Match>& ms)
{
    double s = 0;
    for (const Match& m : ms)
        s += std::sqrt(std::max(x.peaks[std::size_t(m.peak)].z, 0.0)) * m.closeness;
    return s * std::sqrt(double(ms.size()) / double(x.table.size()));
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
    return detail::calibrateFromPeaks(spectrum, p, energies, kEnergyTableSize, detail::searchPeaks(spectrum, p, false),
                                      coeffs);
}

int32_t detail::calibrateFromPeaks(const int32_t* spectrum, const PeakFindParams& p, const float* energies,
                                   std::size_t entries, const SearchResult& found, float* coeffs)
{
    Context x;
    for (std::size_t i = 0; i < entries; ++i)
        if (const float e = energies[i]; std::isfinite(e) && e > 0)
            x.table.push_back(e);
    std::sort(x.table.begin(), x.table.end());
    x.table.erase(std::unique(x.table.begin(), x.table.end()), x.table.end());
    x.difference = std::isfinite(p.energyDifference) ? std::fabs(double(p.energyDifference)) : 0.0;

    std::vector<detail::FitComponent> fitted;
    for (const detail::FoundPeak& pk : found.peaks)
        fitted.push_back({pk.position, pk.net, pk.fwhm / kFwhmPerSigma});
    for (std::size_t i = 0; i < found.peaks.size(); ++i) {
        const detail::FoundPeak& pk = found.peaks[i];
        if (!(pk.net > 0 && pk.fwhm > 0 && pk.significance >= kCalibPeakSignificance))
            continue;
        // Each peak where its top is: weak unresolved neighbours pull the
        // top of a peak less than its fitted centroid.
        double at = pk.position, sigma = pk.positionSigma;
        if (const auto top = detail::peakTop(spectrum, p.startChannel, p.stopChannel, fitted, i, pk.positionSigma)) {
            at = top->position;
            sigma = top->sigma;
        }
        // A peak with another found within kCalibBlendApart of their FWHM
        // may be one line the search split in two (a width curve narrower
        // than the peak there): how the counts part between them is not
        // known, and its position is held less tightly.
        double widthError = kCalibWidthError;
        for (std::size_t j = 0; j < found.peaks.size(); ++j)
            if (j != i && std::fabs(found.peaks[j].position - pk.position) <
                              kCalibBlendApart * std::max(pk.fwhm, found.peaks[j].fwhm))
                widthError = kCalibBlendError;
        x.peaks.push_back({at, std::max(sigma, 1e-3), pk.significance, pk.fwhm, widthError, i});
    }
    // The pull of a companion the counts show beside a peak (peak_blend.h),
    // worked out for the peaks the fit takes, once each.
    std::vector<BlendPeak> blendPeaks;
    for (const detail::FoundPeak& pk : found.peaks)
        blendPeaks.push_back({pk.position, pk.net, pk.fwhm});
    std::vector<double> pulls(x.peaks.size(), -1.0);
    auto pullOf = [&](std::size_t n) {
        if (pulls[n] < 0)
            pulls[n] = detail::blendPull(spectrum, p.startChannel, p.stopChannel, blendPeaks, x.peaks[n].found,
                                         found.curve);
        return pulls[n];
    };

    const double lo = p.startChannel, hi = p.stopChannel, count = p.channelCount;
    const bool known = p.calibrationType == 2 && std::isfinite(p.knownChannel) && p.knownChannel > 0 &&
                       std::isfinite(p.knownEnergy) && p.knownEnergy > 0;
    const double knownE = p.knownEnergy;
    double knownCh = p.knownChannel;
    if (known) {
        // The known channel moved onto the peak found nearest it, within two
        // estimated FWHM.
        double best = 2.0 * p.estimatedFwhm;
        for (std::size_t n = 0; n < x.peaks.size(); ++n)
            if (std::fabs(x.peaks[n].channel - p.knownChannel) <= best) {
                best = std::fabs(x.peaks[n].channel - p.knownChannel);
                x.excluded = int(n);
            }
        if (x.excluded >= 0)
            knownCh = x.peaks[std::size_t(x.excluded)].channel;
    }
    if (x.table.size() < (known ? 1u : 2u) || x.peaks.size() < (known ? 1u : 2u))
        return -21;
    // Whether the detector is a germanium crystal, from its widths alone:
    // a scale is taken only with the widths such a crystal has, and on two
    // matched lines only with its sharp edges' evidence (below).
    x.sharp = sharpDetector(found, kCalibOffsetShare * count);

    // Nothing is recorded below zero energy but the electronics' noise at
    // the zero itself: a line whose zero lies inside the window must find
    // the channels below it (beyond the noise) all but empty, or it is not
    // the detector's line. upTo[i]: the counts of the i channels from start.
    std::vector<double> upTo(std::size_t(p.stopChannel - p.startChannel + 2), 0.0);
    for (int ch = p.startChannel; ch <= p.stopChannel; ++ch)
        upTo[std::size_t(ch - p.startChannel + 1)] = upTo[std::size_t(ch - p.startChannel)] + std::max(0, spectrum[ch]);
    auto nothingBelowZero = [&](double g, double c) {
        const double zero = -c / g - std::max(double(p.estimatedFwhm), kWorstFwhmKeV / g);
        const int below = int(std::min(zero, hi));
        if (below <= p.startChannel)
            return true;
        const double mean = upTo.back() / (hi - lo + 1);
        return !(upTo[std::size_t(below - p.startChannel)] / (below - p.startChannel) > kCalibBelowZeroShare * mean);
    };
    // A straight line E = g ch + C is a hypothesis when it rises, its offset
    // is small against the span and it puts the table's lines inside the
    // search window.
    auto plausible = [&](double g, double c, double offsetShare) {
        if (!(g > 0) || !std::isfinite(g) || !std::isfinite(c))
            return false;
        if (std::fabs(c) > offsetShare * g * count)
            return false;
        const double first = (x.table.front() - c) / g, last = (x.table.back() - c) / g;
        return first >= lo && last <= hi;
    };
    std::vector<Hypothesis> hyps;
    // Lines whose offset lies just beyond the limit (up to kCalibNearOffset
    // times it): never taken, but a rival among them makes the line taken
    // unsure (below).
    std::vector<Hypothesis> nearLimit;
    auto consider = [&](double g, double c) {
        const bool admitted = plausible(g, c, kCalibOffsetShare);
        if (!admitted && !plausible(g, c, kCalibOffsetShare * kCalibNearOffset))
            return;
        Hypothesis h;
        h.gain = g;
        h.offset = c;
        h.matches = assign(x, {0.0, g, c});
        h.score = scoreOf(x, h.matches);
        if (!h.matches.empty())
            (admitted ? hyps : nearLimit).push_back(std::move(h));
    };
    std::vector<std::size_t> order;
    for (std::size_t n = 0; n < x.peaks.size(); ++n)
        if (int(n) != x.excluded)
            order.push_back(n);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return x.peaks[a].z > x.peaks[b].z; });
    if (order.size() > kStrongest)
        order.resize(kStrongest);
    if (known) {
        for (std::size_t i : order)
            for (double e : x.table)
                if (x.peaks[i].channel != knownCh) {
                    const double g = (e - knownE) / (x.peaks[i].channel - knownCh);
                    consider(g, knownE - g * knownCh);
                }
    } else {
        for (std::size_t a = 0; a < order.size(); ++a)
            for (std::size_t b = 0; b < order.size(); ++b) {
                const Peak &pi = x.peaks[order[a]], &pj = x.peaks[order[b]];
                if (!(pj.channel > pi.channel))
                    continue;
                for (std::size_t k = 0; k < x.table.size(); ++k)
                    for (std::size_t l = k + 1; l < x.table.size(); ++l) {
                        const double g = (x.table[l] - x.table[k]) / (pj.channel - pi.channel);
                        consider(g, x.table[k] - g * pi.channel);
                    }
            }
    }
    const std::size_t needed = known ? 1 : 2;
    // A line that puts recorded counts below zero energy is no line of the
    // detector: it is neither taken nor a rival. Where one that outscores
    // the best of the others matches more table lines than that best, the
    // peaks fit the table only in a way the counts deny, and nothing is
    // taken.
    const auto impossible = std::stable_partition(
        hyps.begin(), hyps.end(), [&](const Hypothesis& h) { return nothingBelowZero(h.gain, h.offset); });
    const std::vector<Hypothesis> below(std::make_move_iterator(impossible), std::make_move_iterator(hyps.end()));
    hyps.erase(impossible, hyps.end());
    std::erase_if(nearLimit, [&](const Hypothesis& h) { return !nothingBelowZero(h.gain, h.offset); });
    auto bestIt = std::max_element(hyps.begin(), hyps.end(),
                                   [](const Hypothesis& a, const Hypothesis& b) { return a.score < b.score; });
    if (bestIt == hyps.end() || bestIt->matches.size() < needed)
        return -21;
    for (const Hypothesis& h : below)
        if (h.score > bestIt->score && h.matches.size() > bestIt->matches.size())
            return -21;

    // Rivals: hypotheses with a match that the best's line does not share
    // (it puts that peak outside the window of that energy); one whose
    // matches the best's line all shares is the same calibration seen
    // through fewer lines. Best and rival are compared on what they do not
    // share: the score of the matches that the other line does not keep,
    // and those matches' strength alone. A best that wins only because it
    // puts more table lines on peaks, weaker ones than the rival's, is not
    // told from the rival: a missed line makes the right calibration match
    // fewer lines than a wrong one that finds a weak peak for every line
    // (one line fewer: a rival short of two or more is no such case).
    auto term = [&](const Match& m) { return std::sqrt(std::max(x.peaks[std::size_t(m.peak)].z, 0.0)) * m.closeness; };
    // A line keeps a match when it puts the peak within its own window of
    // that energy (the peak's FWHM in keV under its own gain), as it would
    // match them itself.
    auto within = [&](double g, double c, const Match& m) {
        const Peak& pk = x.peaks[std::size_t(m.peak)];
        return std::fabs(g * pk.channel + c - x.table[std::size_t(m.entry)]) <= windowOf(x, pk, g);
    };
    auto coverage = [&](const Hypothesis& h) { return std::sqrt(double(h.matches.size()) / double(x.table.size())); };
    // The score of h's own matches: those that `other`'s line does not keep.
    auto ownScore = [&](const Hypothesis& h, const Hypothesis& other) {
        double own = 0;
        for (const Match& m : h.matches)
            if (!within(other.gain, other.offset, m))
                own += term(m);
        return own;
    };
    // The rivals that the peaks do not tell from `best`.
    auto rivalsAmong = [&](const Hypothesis& best, const std::vector<Hypothesis>& among, double margin) {
        std::vector<const Hypothesis*> out;
        for (const Hypothesis& h : among) {
            const double own = ownScore(h, best);
            if (own <= 0)
                continue;
            const double bestOwn = ownScore(best, h);
            const double theirs = own * coverage(h), ours = bestOwn * coverage(best);
            // Stronger peaks count for the rival only when it leaves at most
            // one more table line unmatched than the best: the search may
            // have missed one line of the right calibration, but a rival
            // that needs two or more missed lines (a strong X-ray put on the
            // table's lowest line, nothing where its other lines fall) is
            // not the right one.
            const bool oneLineShort = h.matches.size() + 1 >= best.matches.size();
            if (!(ours >= margin * theirs) || (oneLineShort && !(bestOwn >= own)))
                out.push_back(&h);
        }
        return out;
    };
    // A line just beyond the offset limit is never taken, but where the
    // peaks do not tell the best from it, it stands as a rival: the best is
    // then no sure answer unless the continuum or the widths bear it out
    // against that line too. (Only on a scintillator: see marnok.h.)
    auto rivalsOf = [&](const Hypothesis& best, double margin = kCalibMargin) {
        std::vector<const Hypothesis*> out = rivalsAmong(best, hyps, margin);
        if (margin == kCalibMargin && !x.sharp) {
            const std::vector<const Hypothesis*> more = rivalsAmong(best, nearLimit, margin);
            out.insert(out.end(), more.begin(), more.end());
        }
        return out;
    };
    const auto isNear = [&](const Hypothesis* h) {
        return std::any_of(nearLimit.begin(), nearLimit.end(), [&](const Hypothesis& n) { return &n == h; });
    };
    auto scalesOf = [](const std::vector<const Hypothesis*>& hs) {
        std::vector<LineScale> out;
        for (const Hypothesis* h : hs)
            out.push_back({h->gain, h->offset});
        return out;
    };
    // Where the peaks do not tell the best from its rivals, the continuum
    // may: each line places the strong lines' Compton edges, and the one
    // whose edge the continuum bears out against every rival of its own
    // (and the best, for another) is taken (edge_tie_break.h); else none.
    // Each edge is judged by the model of its kind: smeared by the
    // detector's width (a scintillator's) or sharp (a germanium crystal's).
    // Or the smeared edges of every strong line at once, against each of
    // them: one edge's drop may be too faint to decide where the others'
    // are not.
    const auto everyEdgeBearsOut = [&](const Hypothesis& h, const std::vector<const Hypothesis*>& against) {
        return std::all_of(against.begin(), against.end(), [&](const Hypothesis* r) {
            return edgesBearOut(spectrum, p.startChannel, p.stopChannel, found, {h.gain, h.offset},
                                {r->gain, r->offset});
        });
    };
    const Hypothesis* chosen = &*bestIt;
    if (std::vector<const Hypothesis*> contenders = rivalsOf(*bestIt); !contenders.empty()) {
        std::stable_sort(contenders.begin(), contenders.end(),
                         [](const Hypothesis* a, const Hypothesis* b) { return a->score > b->score; });
        contenders.insert(contenders.begin(), &*bestIt);
        if (contenders.size() > std::size_t(kCalibTieContenders))
            contenders.resize(std::size_t(kCalibTieContenders));
        chosen = nullptr;
        const auto againstOf = [&](const Hypothesis* h) {
            std::vector<const Hypothesis*> against = rivalsOf(*h);
            if (h != &*bestIt && std::find(against.begin(), against.end(), &*bestIt) == against.end())
                against.push_back(&*bestIt);
            return against;
        };
        // The first contender, never a line beyond the offset limit, that
        // few enough rivals stand against and that `bearsOut` holds against
        // them.
        const auto firstContender = [&](const auto& bearsOut) -> const Hypothesis* {
            for (const Hypothesis* h : contenders) {
                if (isNear(h))
                    continue;
                const std::vector<const Hypothesis*> against = againstOf(h);
                if (h->matches.size() >= needed && against.size() <= std::size_t(kCalibTieRivals) &&
                    bearsOut(h, against))
                    return h;
            }
            return nullptr;
        };
        chosen = firstContender([&](const Hypothesis* h, const std::vector<const Hypothesis*>& against) {
            return edgeBearsOut(spectrum, p.startChannel, p.stopChannel, found, {h->gain, h->offset}, scalesOf(against)) ||
                   edgeBearsOut(spectrum, p.startChannel, p.stopChannel, found, {h->gain, h->offset}, scalesOf(against),
                                EdgeKind::Sharp) ||
                   everyEdgeBearsOut(*h, against);
        });
        // Where no edge decides, the widths may (width_zero.h): the one
        // contender they hold whose rivals they all deny.
        if (!chosen && !x.sharp) {
            if (const auto zero = widthZero(found)) {
                const auto zeroEnergy = [&](const Hypothesis* h) { return h->gain * zero->channel + h->offset; };
                const auto lowLines = [&](const Hypothesis* h) {
                    return h->gain * zero->top + h->offset < kWidthZeroTopKeV;
                };
                chosen = firstContender([&](const Hypothesis* h, const std::vector<const Hypothesis*>& against) {
                    return lowLines(h) && zeroEnergy(h) <= kWidthZeroHeldKeV &&
                           std::all_of(against.begin(), against.end(), [&](const Hypothesis* r) {
                               return lowLines(r) && zeroEnergy(r) >= kWidthZeroDeniedKeV;
                           });
                });
            }
        }
        if (!chosen)
            return -21;
    }
    // A line the search missed lets a wrong line that puts every table line
    // on a strong peak outscore the right one, which matches one line
    // fewer, by that line alone (its coverage). A line one short of the one
    // taken whose own matches (those the taken line does not keep) score
    // within kCalibTwoLineMargin of the taken line's own, counted without
    // the coverage, is told from it by nothing but that line; where a sharp
    // Compton edge bears such a line out against the one taken
    // (edge_tie_break.h), the peaks do not identify the table. On a
    // germanium crystal the strong lines' backscatter bumps may: where they
    // bear out exactly one such line against the one taken (lines that put
    // the same table lines on the same peaks counted once), and neither the
    // edge nor the bumps bear out the line taken against it, that line is
    // taken instead, and judged below as every line on its matches is.
    if (!known && chosen->matches.size() >= 3) {
        const auto sharpEdgeBearsOut = [&](const Hypothesis& h, const Hypothesis& against) {
            return edgeBearsOut(spectrum, p.startChannel, p.stopChannel, found, {h.gain, h.offset},
                                {{against.gain, against.offset}}, EdgeKind::Sharp);
        };
        const auto bumpsBearOutAgainst = [&](const Hypothesis& h, const Hypothesis& against) {
            return bumpsBearOut(spectrum, p.startChannel, p.stopChannel, found, {h.gain, h.offset},
                                {against.gain, against.offset});
        };
        std::vector<const Hypothesis*> shortOnes;
        for (const Hypothesis& h : hyps) {
            if (h.matches.size() + 1 != chosen->matches.size())
                continue;
            const double own = ownScore(h, *chosen), chosenOwn = ownScore(*chosen, h);
            if (own > 0 && !(chosenOwn >= kCalibTwoLineMargin * own) && sharpEdgeBearsOut(h, *chosen) &&
                std::none_of(shortOnes.begin(), shortOnes.end(),
                             [&](const Hypothesis* o) { return sameMatches(*o, h); }))
                shortOnes.push_back(&h);
        }
        if (!shortOnes.empty()) {
            std::vector<const Hypothesis*> borne;
            if (x.sharp)
                for (const Hypothesis* h : shortOnes)
                    if (bumpsBearOutAgainst(*h, *chosen) && !sharpEdgeBearsOut(*chosen, *h) &&
                        !bumpsBearOutAgainst(*chosen, *h))
                        borne.push_back(h);
            if (borne.size() != 1)
                return -21;
            chosen = borne.front();
        }
    }
    // Two matched lines fit any two peaks exactly, so the fit checks
    // nothing there. Where the detector leaves the strong lines' Compton
    // edges sharp (a germanium crystal's, sharpDetector; or where the line
    // taken places the strongest line's edge where the width curve is a
    // sharp edge's), a line resting on two matches is
    // taken only when the edge bears it out (edge_tie_break.h) against each
    // rival within kCalibTwoLineMargin that matches two lines; else the
    // first of those rivals, by score,
    // borne out against the line and every other one; else none.
    const auto twoLineRivals = [&](const Hypothesis& h) {
        std::vector<const Hypothesis*> out = rivalsOf(h, kCalibTwoLineMargin);
        std::erase_if(out, [&](const Hypothesis* r) { return r->matches.size() < 2; });
        return out;
    };
    if (!known && chosen->matches.size() == 2 &&
        (x.sharp || strongestEdgeSmeared(found, {chosen->gain, chosen->offset}) == std::optional<bool>(false))) {
        std::vector<const Hypothesis*> close = twoLineRivals(*chosen);
        std::stable_sort(close.begin(), close.end(),
                         [](const Hypothesis* a, const Hypothesis* b) { return a->score > b->score; });
        const Hypothesis* first = chosen;
        // Each pair of table lines that a rival may put on two peaks brings
        // rivals of its own: a table of n lines allows kCalibTieRivals for
        // each of its n (n - 1) / 2 pairs, up to kCalibTiePairs pairs.
        const std::size_t pairsOfLines = std::min(x.table.size() * (x.table.size() - 1) / 2, std::size_t(kCalibTiePairs));
        const bool clearCase = close.size() <= std::size_t(kCalibTieRivals) * pairsOfLines;
        // On a germanium crystal a rival whose edges lie where the line's
        // do may still put the strong lines' backscatter bumps elsewhere
        // (backscatter_tie_break.h).
        const auto borneOut = [&](const Hypothesis* h, const std::vector<const Hypothesis*>& against) {
            return std::all_of(against.begin(), against.end(), [&](const Hypothesis* r) {
                return edgeBearsOut(spectrum, p.startChannel, p.stopChannel, found, {h->gain, h->offset},
                                    {{r->gain, r->offset}}, EdgeKind::Sharp) ||
                       (x.sharp && bumpsBearOut(spectrum, p.startChannel, p.stopChannel, found, {h->gain, h->offset},
                                                {r->gain, r->offset}));
            });
        };
        if (!close.empty() && !(clearCase && borneOut(first, close))) {
            chosen = nullptr;
            for (std::size_t i = 0; clearCase && i < close.size() && !chosen; ++i) {
                std::vector<const Hypothesis*> against{first};
                for (const Hypothesis* o : close)
                    if (o != close[i])
                        against.push_back(o);
                if (edgeBearsOut(spectrum, p.startChannel, p.stopChannel, found, {close[i]->gain, close[i]->offset},
                                 scalesOf(against), EdgeKind::Sharp))
                    chosen = close[i];
            }
            if (!chosen)
                return -21;
        }
    }
    // Two matched lines fit any two peaks exactly, and the peaks may favour
    // the wrong pair (a table that leaves out the source's strongest line
    // lets it take a lower line's energy). Where another line that matches
    // as many or more puts the strong lines' Compton edges where the
    // continuum drops, and the line taken does not (smeared edges, a
    // scintillator's; edge_tie_break.h), the peaks do not identify the table.
    if (!known && chosen->matches.size() == 2) {
        std::vector<const Hypothesis*> others;
        for (const Hypothesis& h : hyps) {
            if (&h == chosen || h.matches.size() < 2 || !(ownScore(h, *chosen) > 0))
                continue;
            if (std::none_of(others.begin(), others.end(), [&](const Hypothesis* o) { return sameMatches(*o, h); }))
                others.push_back(&h);
        }
        std::stable_sort(others.begin(), others.end(),
                         [](const Hypothesis* a, const Hypothesis* b) { return a->score > b->score; });
        if (others.size() > std::size_t(kCalibTieContenders))
            others.resize(std::size_t(kCalibTieContenders));
        for (const Hypothesis* h : others)
            if (edgesBearOut(spectrum, p.startChannel, p.stopChannel, found, {h->gain, h->offset},
                             {chosen->gain, chosen->offset}))
                return -21;
    }
    const Hypothesis best = *chosen;

    // The weighted fit of the matches (and the known peak, which pins it):
    // quadratic with three or more trusted points (no blends), else the
    // straight line; a quadratic that does not rise over the spectrum gives
    // way to the line.
    auto fitOf = [&](const std::vector<Match>& ms, double gain) -> std::optional<Curve> {
        std::vector<double> cx, cy, cw;
        std::size_t trusted = 0;
        for (const Match& m : ms) {
            const Peak& pk = x.peaks[std::size_t(m.peak)];
            // Energy error: the position's, and a floor of 0.2 % of the energy
            // (a scintillator's light output is not quite linear, most of all
            // at low energy, where the relative error matters most) or of a
            // share of the peak's FWHM, whichever is larger: what lies
            // unresolved under a peak (a neighbour, the step, the continuum)
            // moves its position by a share of its width, so a broad peak
            // low in a scintillator's spectrum is held less tightly.
            const double floor =
                std::max(0.002 * x.table[std::size_t(m.entry)], pk.widthError * pk.fwhm * std::fabs(gain));
            // A blend (a companion the counts show beside it) is held no
            // tighter than the companion pulls it, and is not trusted with
            // the curve's bend.
            const double pull = pullOf(std::size_t(m.peak)) * std::fabs(gain);
            if (pk.widthError == kCalibWidthError && pull <= floor)
                ++trusted;
            const double se = std::hypot(gain * pk.sigma, std::max(floor, pull));
            cx.push_back(pk.channel);
            cy.push_back(x.table[std::size_t(m.entry)]);
            cw.push_back(1.0 / (se * se));
        }
        if (known) {
            double wmax = 1;
            for (double v : cw)
                wmax = std::max(wmax, v);
            cx.push_back(knownCh);
            cy.push_back(knownE);
            cw.push_back(1e4 * wmax);
            ++trusted;
        }
        auto rising = [&](const Curve& c) { return c[1] > 0 && slopeAt(c, count - 1) > 0 && slopeAt(c, 0) > 0; };
        // Three points and three coefficients interpolate exactly, whatever
        // the weights: the bend needs three trusted lines.
        if (trusted >= 3) {
            auto q = detail::fitQuadratic(cx.data(), cy.data(), cx.size(), cw.data());
            if (q && rising(*q))
                return q;
        }
        // The weighted straight line.
        double sw = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (std::size_t i = 0; i < cx.size(); ++i) {
            sw += cw[i];
            sx += cw[i] * cx[i];
            sy += cw[i] * cy[i];
            sxx += cw[i] * cx[i] * cx[i];
            sxy += cw[i] * cx[i] * cy[i];
        }
        const double den = sw * sxx - sx * sx;
        if (!(den > 0))
            return std::nullopt;
        const double g = (sw * sxy - sx * sy) / den;
        const Curve line{0.0, g, (sy - g * sx) / sw};
        if (!rising(line))
            return std::nullopt;
        return line;
    };

    std::vector<Match> matches = best.matches;
    std::optional<Curve> curve = fitOf(matches, best.gain);
    if (!curve)
        return -22;
    for (int round = 0; round < kRefineRounds; ++round) {
        std::vector<Match> again = assign(x, *curve);
        if (again.size() < needed)
            break;
        const auto next = fitOf(again, slopeAt(*curve, 0.5 * (lo + hi)));
        if (!next)
            break;
        matches = again;
        curve = next;
    }

    // Every matched line must lie within its window of the final curve.
    for (const Match& m : matches) {
        const Peak& pk = x.peaks[std::size_t(m.peak)];
        if (std::fabs(energyAt(*curve, pk.channel) - x.table[std::size_t(m.entry)]) > m.window)
            return -22;
    }
    // A table line that no peak confirmed and that lies beyond the matched
    // lines is placed by extrapolation, where a quadratic's bend is not known.
    // There the quadratic must stay within that line's window (its FWHM from
    // the search's width curve) of the chord through the two matched lines on
    // that side: the quadratic leaves that chord by c0 (ch - x1)(ch - x2).
    if ((*curve)[0] != 0 && matches.size() >= 2) {
        std::vector<double> at;
        std::vector<char> confirmed(x.table.size(), 0);
        for (const Match& m : matches) {
            at.push_back(x.peaks[std::size_t(m.peak)].channel);
            confirmed[std::size_t(m.entry)] = 1;
        }
        std::sort(at.begin(), at.end());
        const std::size_t n = at.size();
        for (std::size_t k = 0; k < x.table.size(); ++k) {
            if (confirmed[k])
                continue;
            const bool above = x.table[k] > energyAt(*curve, at[n - 1]);
            const bool below = x.table[k] < energyAt(*curve, at[0]);
            if (!above && !below)
                continue;
            const double x1 = above ? at[n - 2] : at[0], x2 = above ? at[n - 1] : at[1];
            const double slope = (energyAt(*curve, x2) - energyAt(*curve, x1)) / (x2 - x1);
            if (!(slope > 0))
                return -22;
            const double ch = x2 + (x.table[k] - energyAt(*curve, x2)) / slope;
            const double bend = std::fabs((*curve)[0] * (ch - x1) * (ch - x2));
            const double window = std::max(x.difference, kCalibWindowShare * found.curve.at(ch) * slope);
            if (bend > window)
                return -22;
        }
    }
    const float out[3] = {float((*curve)[0]), float((*curve)[1]), float((*curve)[2])};
    for (float v : out)
        if (!std::isfinite(v))
            return -22;
    coeffs[0] = out[0];
    coeffs[1] = out[1];
    coeffs[2] = out[2];
    return 0;
}
