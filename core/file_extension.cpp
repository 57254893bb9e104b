/*
 * Compares the last dot's position with the file name's start to choose between cutting and
 * appending.
 */
#include "core/file_extension.h"

namespace mca {

QString ReplaceLastExtension(const QString& path, const QString& extension)
{
    const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // Strictly greater: in "d/.spc" both are 2, so the extension is appended.
    const bool hasExtension = dot > nameStart;
    return (hasExtension ? path.left(dot) : path) + extension;
}

} // namespace mca
