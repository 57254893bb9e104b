#pragma once
// Where the results of MEM arithmetic and smoothing go: slot 5, "Calc Data".

#include "core/comdata.h"

#include <array>
#include <cstdint>

namespace kespa {

// A record's channel count by its mode: PHA channels in PHA mode (1), else
// MCS channels.
int ChannelsByMode(const SpcStatus& s);

// The larger-count rule of MEM op MCA and MEM op File. `calc` is the Calc
// record (a copy of M, MEM's record), O the other spectrum's; n the channel
// count before the rule. Returns the channel count after it. When O has more
// channels, calc takes O's mode (PHA when O is PHA, else MCS) and n in that
// mode's field.
int ApplyLargerCount(const SpcStatus& m, const SpcStatus& o, SpcStatus& calc, int n);

// Stores a result into slot 5: its record a copy of `source` (the larger-count
// rule applied when `other` is given), its channel count n (at most 8192) as
// its PHA channel count, its display window 0..n with the cursor at n / 2, and
// its counts `counts`. Returns n.
int StoreCalcSlot(TComData& cd, const SpcStatus& source, const std::array<int32_t, mca::kChannels>& counts,
                  const SpcStatus* other);

constexpr int kCalcSlot = 5;

} // namespace kespa
