#pragma once
// The counts of a band of channels beside a peak, fitted peaks taken away:
// the one routine behind every "mean counts beside a peak" of the peak
// search (its count check, its top, its step and edge tests).
//
//   channels    from..to, both included; channelsBetween() turns a band
//               given in fractional channels into the whole channels inside
//               it, kept within the search window;
//   taken away  from each channel's counts, in this order: the background
//               of a given fit (only where one is named), then what each
//               chosen fitted peak puts into the channel (its Gaussian,
//               nothing beyond eight of its widths: nearCountsAt), one
//               subtraction after the other in the order the peaks are
//               listed. Which peaks is the caller's: all of one list, all
//               but one of them, or several lists (other regions');
//   weights     every channel alike: the mean is the net counts' sum over
//               the n channels, divided by n; the slope is that of the
//               plain least-squares line through them about their middle;
//   errors      Poisson, from the raw counts (not the net ones): the mean's
//               variance max(counts, 1) / n^2, the slope's
//               sum dx^2 max(count, 1) / (sum dx^2)^2. For a caller that
//               floors every channel at one count instead, the raw counts'
//               sum and the channels without counts are kept as well:
//               flooredVariance() = (counts + empty) / n^2. Both are whole
//               numbers and so exact in any order of summing.

#include "platform/marnok/peak_fit.h"

#include <cstdint>
#include <span>

namespace marnok::detail {

// The fitted peaks (and background) a band's counts are taken away from.
struct TakenAway {
    std::span<const FitComponent> peaks;                 // first
    std::span<const std::span<const FitComponent>> more; // further lists, in order
    const FitComponent* except = nullptr;                // one of them left in
    const FitResult* background = nullptr;               // its background too, before the peaks

    // Every one of `peaks`.
    static TakenAway all(std::span<const FitComponent> peaks)
    {
        TakenAway t;
        t.peaks = peaks;
        return t;
    }
    // Fit f's background and its peaks but `kept`.
    static TakenAway allBut(const FitResult& f, const FitComponent& kept)
    {
        TakenAway t;
        t.peaks = f.components;
        t.except = &kept;
        t.background = &f;
        return t;
    }
    // The peaks of every list, in order, but `kept` (none left in when null).
    static TakenAway lists(std::span<const std::span<const FitComponent>> lists, const FitComponent* kept)
    {
        TakenAway t;
        t.more = lists;
        t.except = kept;
        return t;
    }
};

struct Sideband {
    int n = 0;                // channels
    double middle = 0;        // channel, (from + to) / 2; 0 without channels
    double sum = 0;           // net counts, summed
    double mean = 0;          // net counts per channel; 0 without channels
    double counts = 0;        // raw counts summed, a negative channel as none
    int empty = 0;            // channels of no (or negative) counts
    double variance = 0;      // of the mean, max(counts, 1) / n^2
    double slope = 0;         // counts per channel per channel; 0 below three channels
    double slopeVariance = 0; // 0 below three channels
    // The mean's variance with every channel at least one count.
    double flooredVariance() const { return n > 0 ? (counts + empty) / (double(n) * n) : 0.0; }
};

Sideband sideband(const int32_t* spectrum, int from, int to, const TakenAway& taken);

// The whole channels from ceil(min(a, b)) to floor(max(a, b)), within lo..hi
// (empty when to < from).
struct ChannelRange {
    int from = 0, to = -1;
};
ChannelRange channelsBetween(double a, double b, int lo, int hi);

inline Sideband sideband(const int32_t* spectrum, ChannelRange r, const TakenAway& taken)
{
    return sideband(spectrum, r.from, r.to, taken);
}

} // namespace marnok::detail
