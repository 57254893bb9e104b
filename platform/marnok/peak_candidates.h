#pragma once
// Step 1 of the peak search (stated in peak_search.h): the second difference
// of the counts smoothed by boxes whose width follows the peak width at each
// channel, and the runs of it that stand above the threshold.

#include <cstdint>
#include <functional>
#include <vector>

namespace marnok::detail {

// The filter width (box passes) the search accepts at most.
constexpr int kMaxPasses = 20;

struct Candidate {
    double position;
    double significance; // of the filter
};

// The candidates between lo and hi, with the peak width (standard deviation,
// channels) given at every channel; passes: the box passes (filter width);
// recognized: the least run of channels above threshold; narrowest: the
// least box width of the kernels.
std::vector<Candidate> findCandidates(const int32_t* spectrum, int lo, int hi, int passes, int recognized,
                                      double threshold, const std::function<double(double)>& sigmaAt, int narrowest);

} // namespace marnok::detail
