#pragma once
// The settings files as Kespamon reads them: KESPAMON.INF (the global
// record's status block, then 19 path records) and Kespa's KESPA<NN>.INF
// (one status block, read only). Kespamon keeps the status fields up to
// SweepFactor; the five bytes after it (Kespa's threshold and vertical-scroll
// switch, or filler) are carried raw.

#include "controller/unit_path_record.h"
#include "core/spc_status.h"
#include "core/spc_status_block.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace kespamon {

constexpr int kUnits = 19; // 0 global, 1..16 shown, 17 and 18

namespace inf {
constexpr std::size_t kBlock = mca::block::kSize;      // 1024
constexpr std::size_t kFiller = mca::block::Thresh;    // 1019, after SweepFactor
constexpr std::size_t kFillerSize = kBlock - kFiller;  // 5
constexpr std::size_t PathRecords = kBlock;            // record u at 1024 + 512 * u
constexpr std::size_t kSize = kBlock + kUnits * pathrec::kSize; // 10752
static_assert(kSize == 10752);
} // namespace inf

using Filler = std::array<uint8_t, inf::kFillerSize>;

// One unit's status record with its five carried bytes.
struct UnitBlock {
    mca::SpcStatus status;
    Filler filler;
};

// The 1024-byte block: SpcStatusBlock up to SweepFactor, then the filler.
mca::SpcStatusBytes encodeUnitBlock(const mca::SpcStatus& s, const Filler& filler);
UnitBlock decodeUnitBlock(const uint8_t* bytes);

// The whole KESPAMON.INF.
using KespamonInfBytes = std::array<uint8_t, inf::kSize>;
KespamonInfBytes encodeKespamonInf(const mca::SpcStatus& global, const Filler& filler,
                                   const UnitPathRecord (&paths)[kUnits]);

} // namespace kespamon
