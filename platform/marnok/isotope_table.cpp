/*
 * Turns the bytes of an isotope table into entries and back, and finds the entry closest to an
 * energy. The file reader only loads bytes and hands them to the parser, which checks the length
 * in stages before touching each part; the encoder writes to the same offsets. No state is kept
 * between calls, and the lookup scans every entry, so the table needs no sorting.
 */
#include "platform/marnok/isotope_table.h"
#include "platform/marnok/file_closer.h"
#include "platform/marnok/little_endian.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace marnok {

namespace {

std::string fixedText(const uint8_t* p, std::size_t width)
{
    std::size_t n = 0;
    while (n < width && p[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

} // namespace

IsotopeReadStatus parseIsotopeTable(const uint8_t* data, std::size_t size, IsotopeTable& table)
{
    if (size < iso::Comment)
        return IsotopeReadStatus::NoCount;
    // The count is signed: bytes FF FF give -1, which is treated as zero entries below.
    const int16_t n = int16_t(uint16_t(data[0]) | uint16_t(data[1]) << 8);
    if (size < iso::Entries)
        return IsotopeReadStatus::NoComment;
    const std::size_t count = n > 0 ? std::size_t(n) : 0;
    // With n = 2 the data must hold 66 + 48 = 114 bytes; extra bytes are ignored.
    if (size < iso::Entries + iso::EntrySize * count)
        return IsotopeReadStatus::ShortTable;

    // Filled aside and moved out last, so a failed parse leaves the caller's table untouched.
    IsotopeTable t;
    t.comment = fixedText(data + iso::Comment, iso::CommentSize);
    t.entries.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t* e = data + iso::Entries + iso::EntrySize * i;
        t.entries[i].energy = getF32(e + iso::EntryEnergy);
        std::memcpy(t.entries[i].unused.data(), e + iso::EntryUnused, 4);
        t.entries[i].name = fixedText(e + iso::EntryName, iso::NameSize);
    }
    table = std::move(t);
    return IsotopeReadStatus::Ok;
}

IsotopeReadStatus readIsotopeTable(const char* path, IsotopeTable& table)
{
    if (!path || !*path)
        return IsotopeReadStatus::CannotOpen;
    FilePtr f(std::fopen(path, "rb"));
    if (!f)
        return IsotopeReadStatus::CannotOpen;
    // The largest table the count can name; anything after it is not read.
    constexpr std::size_t kMax = iso::Entries + iso::EntrySize * 32767;
    std::vector<uint8_t> bytes(kMax);
    // A short read is normal here; the parser judges by the bytes actually got.
    const std::size_t got = std::fread(bytes.data(), 1, kMax, f.get());
    return parseIsotopeTable(bytes.data(), got, table);
}

std::vector<uint8_t> encodeIsotopeTable(const IsotopeTable& table)
{
    const std::size_t count = std::min<std::size_t>(table.entries.size(), 32767);
    std::vector<uint8_t> b(iso::Entries + iso::EntrySize * count, 0);
    b[0] = uint8_t(count);
    b[1] = uint8_t(count >> 8);
    // Copying at most 63 bytes leaves a zero from the buffer's fill as terminator; names likewise
    // stop at 15.
    std::memcpy(b.data() + iso::Comment, table.comment.data(), std::min(table.comment.size(), iso::CommentSize - 1));
    for (std::size_t i = 0; i < count; ++i) {
        uint8_t* e = b.data() + iso::Entries + iso::EntrySize * i;
        const IsotopeEntry& in = table.entries[i];
        uint32_t u;
        std::memcpy(&u, &in.energy, 4);
        for (int k = 0; k < 4; ++k)
            e[iso::EntryEnergy + k] = uint8_t(u >> (8 * k));
        std::memcpy(e + iso::EntryUnused, in.unused.data(), 4);
        std::memcpy(e + iso::EntryName, in.name.data(), std::min(in.name.size(), iso::NameSize - 1));
    }
    return b;
}

int nearestIsotope(const IsotopeTable& table, double energy, double difference)
{
    // The sign of the difference is dropped, so -2 searches as widely as 2.
    const double limit = std::fabs(difference);
    if (!std::isfinite(energy) || !std::isfinite(limit))
        return -1;
    int best = -1;
    double bestDist = 0;
    for (std::size_t i = 0; i < table.entries.size(); ++i) {
        const double e = table.entries[i].energy;
        if (!std::isfinite(e) || e <= 0)
            continue;
        const double d = std::fabs(energy - e);
        // The limit is inclusive and a tie keeps the earlier entry: for 81 within 1, entries 80
        // and 82 give the first.
        if (d <= limit && (best < 0 || d < bestDist)) {
            best = int(i);
            bestDist = d;
        }
    }
    return best;
}

} // namespace marnok
