#include "core/file_names.h"

namespace kespa {

namespace {

// Index where the file name starts (after the last separator).
qsizetype nameStart(const QString& path) { return path.lastIndexOf(QLatin1Char('/')) + 1; }

} // namespace

QString BaseAtFirstDot(const QString& path)
{
    const qsizetype start = nameStart(path);
    const qsizetype dot = path.indexOf(QLatin1Char('.'), start);
    return dot < 0 ? path : path.left(dot);
}

bool NameHasDot(const QString& path) { return path.indexOf(QLatin1Char('.'), nameStart(path)) >= 0; }

QString WithDefaultExtension(const QString& path, const QString& extension)
{
    return NameHasDot(path) ? path : path + extension;
}

} // namespace kespa
