/*
 * Streams the bytes into a QSaveFile and reports an open, write or commit failure as false.
 */
#include "core/whole_file.h"

#include <QSaveFile>

namespace mca {

bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    // A short write counts as failure.
    if (f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    return true;
}

} // namespace mca
