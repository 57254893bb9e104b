#pragma once
// The bytes of a status block as the program writes it to a .INF file, for
// seeds.

#include "core/spc_status_block.h"

#include <QByteArray>

namespace fuzzsupport {

inline QByteArray statusBlockBytes(const mca::SpcStatus& s)
{
    const mca::SpcStatusBytes b = mca::encodeStatusBlock(s);
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

} // namespace fuzzsupport
