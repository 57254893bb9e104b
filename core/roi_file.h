#pragma once
// RoiFile (.roi): the three ROI tables of one spectrum, exactly 600 bytes:
// low[0..99], high[0..99], colour[0..99], each an unsigned 16-bit
// little-endian value; entry 0 of each table is stored too.

#include "core/spc_status.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>

namespace mca {

namespace roifile {
constexpr std::size_t kSize = 600;
constexpr std::size_t Low = 0, High = 200, Color = 400;
} // namespace roifile

// The 600 bytes of a record's tables.
QByteArray encodeRoiFile(const SpcStatus& s);
// Fills the record's three tables from a file's bytes; false (and the record
// unchanged) when there are fewer than 600. Bytes after the 600th are ignored.
bool decodeRoiFile(QByteArrayView bytes, SpcStatus& s);

} // namespace mca
