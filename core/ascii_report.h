#pragma once
// The ASCII spectrum report writer, shared by every program that writes the
// format: the caller names the record whose header fields are written, the
// counts, and the dead time shown in the header.

#include "core/spc_status.h"

#include <QString>
#include <cstdint>

namespace mca {

// (real - live) * 100 / real in single precision, 0 when real is 0, limited
// to 0..100 and truncated.
int32_t reportDeadPercent(const SpcStatus& s);

// Writes channels start..end-1 of `counts` (kChannels values) with the
// header from `status` (header == 1). Returns 0 when the file was written,
// -1 when it cannot be created or a write failed (the old file then stays).
int32_t writeAsciiReport(const QString& name, const SpcStatus& status, const int32_t* counts,
                         int32_t deadPercent, int32_t header, int32_t oneColumn, int32_t channelNumbers,
                         int32_t start, int32_t end);

} // namespace mca
