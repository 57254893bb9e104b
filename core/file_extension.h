#pragma once
// File-name extensions, shared by both programs' windows. Only the file name
// counts: a "." in a directory ("runs.2024/spc") is never an extension, and a
// name that starts with its only "." (".spc") has none.

#include <QString>

namespace mca {

// The path with its file name's last extension replaced by `extension`
// (given with its dot, ".asc"), or `extension` appended when the name has
// none: "run.2024.txt" -> "run.2024.asc", "d.x/run" -> "d.x/run.asc".
QString ReplaceLastExtension(const QString& path, const QString& extension);

} // namespace mca
