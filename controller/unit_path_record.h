#pragma once
// Kespamon's per-unit path record: where a unit's files are saved, the base
// name of saved files, the unit's display comment and its online mark. Stored
// raw, 512 bytes per unit, in KESPAMON.INF (kespamon_inf.h).

#include <array>
#include <cstddef>
#include <cstdint>

namespace kespamon {

struct UnitPathRecord {
    char UnitDir[128];      // NUL-terminated unless it fills the field
    char BaseName[16];
    char UnitComment[64];
    char OnlineMark;        // '1' online and connected again at the next start
    uint8_t Reserved[303];  // carried as read
};

namespace pathrec {
constexpr std::size_t kSize = 512;
constexpr std::size_t UnitDir = 0, BaseName = 128, UnitComment = 144, OnlineMark = 208, Reserved = 209;
} // namespace pathrec

using UnitPathBytes = std::array<uint8_t, pathrec::kSize>;

UnitPathBytes encodePathRecord(const UnitPathRecord& r);
UnitPathRecord decodePathRecord(const uint8_t* bytes);

} // namespace kespamon
