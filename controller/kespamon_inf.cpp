/*
 * Turns status and path records into file bytes and back, with the filler copied past the status
 * codec in both directions so that it survives a read and a later write.
 */
#include "controller/kespamon_inf.h"

#include <cstring>

namespace kespamon {

mca::SpcStatusBytes encodeUnitBlock(const mca::SpcStatus& s, const Filler& filler)
{
    mca::SpcStatusBytes b = mca::encodeStatusBlock(s);
    // Must follow the encoding, as it overwrites bytes 1019 to 1023 of the finished block.
    std::memcpy(b.data() + inf::kFiller, filler.data(), filler.size());
    return b;
}

UnitBlock decodeUnitBlock(const uint8_t* bytes)
{
    UnitBlock u{mca::decodeStatusBlock(bytes), {}};
    std::memcpy(u.filler.data(), bytes + inf::kFiller, u.filler.size());
    return u;
}

KespamonInfBytes encodeKespamonInf(const mca::SpcStatus& global, const Filler& filler,
                                   const UnitPathRecord (&paths)[kUnits])
{
    KespamonInfBytes b{};
    const mca::SpcStatusBytes block = encodeUnitBlock(global, filler);
    std::memcpy(b.data(), block.data(), block.size());
    for (int u = 0; u < kUnits; ++u) {
        const UnitPathBytes p = encodePathRecord(paths[u]);
        // The last record, u = 18, starts at 1024 + 18 * 512 = 10240 and ends exactly at 10752.
        std::memcpy(b.data() + inf::PathRecords + std::size_t(u) * pathrec::kSize, p.data(), p.size());
    }
    return b;
}

} // namespace kespamon
