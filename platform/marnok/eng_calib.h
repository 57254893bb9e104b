#pragma once
// The automatic energy calibration from the peaks a search has found:
// CalcEngCalib reads the table and searches the spectrum, then calibrates
// here (marnok.h states the algorithm, from its step 1's position of each
// peak's top onwards). spectrum: the counts the peaks were found in (their
// tops are taken from it, and whether a matched peak is a blend of two
// lines, peak_blend.h, which the final fit weights by the companion's pull
// and does not bend the curve for, and where the strong lines' Compton
// edges lie, which decide between a best and rivals the margin does not
// tell apart, and refuse a line on two matches whose edges the continuum
// denies, edge_tie_break.h, and where their backscatter bumps lie, which
// decide between a line on two matches and a rival that places the same
// edges, backscatter_tie_break.h); found: the search's peaks and width curve
// (and where the strong lines' widths would vanish, which a scintillator's
// do not above zero energy, width_zero.h);
// energies: the table's entries (0 or less: unused). Returns as
// CalcEngCalib does, coeffs untouched on failure.

#include "platform/marnok/peak_find_record.h"
#include "platform/marnok/peak_search.h"

#include <cstddef>
#include <cstdint>

namespace marnok::detail {

int32_t calibrateFromPeaks(const int32_t* spectrum, const PeakFindParams& p, const float* energies, std::size_t entries,
                           const SearchResult& found, float* coeffs);

} // namespace marnok::detail
