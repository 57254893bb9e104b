#pragma once
// The isotope table (mca.iso and other *.iso files), little-endian:
//   offset 0   int16  n, the number of entries (n <= 0: an empty table)
//   offset 2   64     comment
//   offset 66  24 x n entries: +0 float energy (keV), +4 four bytes not used,
//                      +8 name, 16 bytes, NUL-terminated (a name filling all
//                      16 bytes is taken whole)
// The reader refuses a file too short for what its count promises, and says
// which step failed, so each caller can give its own message. Names are byte
// strings in code page 932, as the files hold them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace marnok {

namespace iso {
constexpr std::size_t Count = 0;
constexpr std::size_t Comment = 2;
constexpr std::size_t CommentSize = 64;
constexpr std::size_t Entries = 66;
constexpr std::size_t EntrySize = 24;
constexpr std::size_t EntryEnergy = 0;
constexpr std::size_t EntryUnused = 4;
constexpr std::size_t EntryName = 8;
constexpr std::size_t NameSize = 16;
} // namespace iso

struct IsotopeEntry {
    float energy = 0;                 // keV
    std::array<uint8_t, 4> unused{};  // kept for a faithful copy
    std::string name;                 // up to 16 bytes
};

struct IsotopeTable {
    std::string comment; // up to its first NUL
    std::vector<IsotopeEntry> entries;
};

enum class IsotopeReadStatus {
    Ok,
    CannotOpen,     // the file cannot be opened
    NoCount,        // shorter than the 2-byte count
    NoComment,      // shorter than the comment
    ShortTable,     // shorter than 66 + 24 n bytes
};

// Reads the table from the bytes of a file.
IsotopeReadStatus parseIsotopeTable(const uint8_t* data, std::size_t size, IsotopeTable& table);
// Reads the file at path (a NUL-terminated byte string); table is changed only on Ok.
IsotopeReadStatus readIsotopeTable(const char* path, IsotopeTable& table);
// The bytes of a table file (the count is the number of entries, at most 32767).
std::vector<uint8_t> encodeIsotopeTable(const IsotopeTable& table);

// Index of the entry nearest to energy within |difference| keV, or -1.
int nearestIsotope(const IsotopeTable& table, double energy, double difference);

} // namespace marnok
