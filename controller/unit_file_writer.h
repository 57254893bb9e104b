#pragma once
// The per-unit native spectrum file writer as Save Files and the job's WRITE
// rows call it: unit u's record in Kespamon's block form and its display
// spectrum, N counts by the record's mode, the file replaced whole.

#include "controller/comdata.h"

#include <QString>
#include <cstdint>

namespace kespamon {

// 0 written, -1 it could not be written.
int32_t SaveUnitSpectrum(const TComData& d, const QString& path, int u);

} // namespace kespamon
