#pragma once
// Names built from a chosen path: the file-name part up to its first "." and
// whether the name has a "." at all. Only the file name counts, never a
// directory: "x.old/spc" has no dot and its base is "x.old/spc".

#include <QString>

namespace kespa {

// The path with its file name cut before the name's first "." (the whole
// path when the name has none).
QString BaseAtFirstDot(const QString& path);
// True when the file name (not a directory of the path) holds a ".".
bool NameHasDot(const QString& path);
// The path with `extension` (".dat") appended when its name holds no ".".
QString WithDefaultExtension(const QString& path, const QString& extension);

} // namespace kespa
