// RoiFile codec: three tables of 100 little-endian uint16 values each.

#include "core/roi_file.h"

namespace mca {

namespace {

// Colour ends at 400 + 2 * 100 = 600, so the one size test in decodeRoiFile covers every read.
static_assert(roifile::Color + 2 * kRoiCount == roifile::kSize);

void putTable(QByteArray& out, std::size_t at, const uint16_t (&table)[kRoiCount])
{
    for (int i = 0; i < kRoiCount; ++i) {
        // Low byte first: 300 (0x012C) is stored as 2C 01.
        out[qsizetype(at) + 2 * i] = char(table[i] & 0xFF);
        out[qsizetype(at) + 2 * i + 1] = char(table[i] >> 8);
    }
}

void takeTable(const uint8_t* in, std::size_t at, uint16_t (&table)[kRoiCount])
{
    for (int i = 0; i < kRoiCount; ++i)
        table[i] = uint16_t(in[at + 2 * std::size_t(i)] | in[at + 2 * std::size_t(i) + 1] << 8);
}

} // namespace

QByteArray encodeRoiFile(const SpcStatus& s)
{
    // Full size from the start, since putTable writes by index and never appends.
    QByteArray out(qsizetype(roifile::kSize), '\0');
    putTable(out, roifile::Low, s.RoiLow);
    putTable(out, roifile::High, s.RoiHigh);
    putTable(out, roifile::Color, s.RoiColor);
    return out;
}

bool decodeRoiFile(QByteArrayView bytes, SpcStatus& s)
{
    if (std::size_t(bytes.size()) < roifile::kSize)
        return false;
    // Unsigned bytes keep takeTable from sign-extending a byte of 0x80 or more.
    const auto* in = reinterpret_cast<const uint8_t*>(bytes.data());
    takeTable(in, roifile::Low, s.RoiLow);
    takeTable(in, roifile::High, s.RoiHigh);
    takeTable(in, roifile::Color, s.RoiColor);
    return true;
}

} // namespace mca
