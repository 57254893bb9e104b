#pragma once
// Writing a file whole. The bytes go to a temporary file beside the target,
// which replaces the old file only once every byte is written: a shorter
// content leaves no old tail behind, and a failed write (no directory, a full
// disk) leaves the old file as it was.

#include <QByteArray>
#include <QString>

namespace mca {

// Replaces `path` with `bytes`. False when the file could not be opened,
// written completely or committed; `error`, when given, then gets the reason.
bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace mca
