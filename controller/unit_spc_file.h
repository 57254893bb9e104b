#pragma once
// One unit's display spectrum as a native spectrum file (.dat): the unit's
// record in Kespamon's block form (the fields up to SweepFactor, then the
// record's five carried bytes) and N counts, N by the record's mode. The
// one-unit viewer and the Save Files sequence both write through here.

#include "controller/comdata.h"

#include <QByteArray>
#include <QString>

namespace kespamon {

// The file's bytes for unit u.
QByteArray EncodeUnitSpcFile(const TComData& d, int u);
// A path without a "." in its file name gets ".dat".
QString SpcFilePath(const QString& path);
// Replaces the file whole; 0 written, -1 it could not be written.
int32_t WriteUnitSpcFile(const TComData& d, const QString& path, int u);

} // namespace kespamon
