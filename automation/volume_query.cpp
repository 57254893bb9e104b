/*
 * Answers which volumes are mounted and how much space they have, through a query object that can
 * be replaced, and holds two path and number helpers. A volume that is not ready or reports no
 * sizes is left out of the list and gives nullopt when asked for by path.
 */
#include "automation/volume_query.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace mca {

namespace {

VolumeQuery* installed = nullptr;

std::optional<VolumeInfo> infoOf(const QStorageInfo& s)
{
    if (!s.isValid() || !s.isReady())
        return std::nullopt;
    VolumeInfo v;
    v.root = s.rootPath();
    v.name = s.displayName();
    v.totalBytes = s.bytesTotal();
    v.freeBytes = s.bytesAvailable();
    v.readOnly = s.isReadOnly();
    const QByteArray fs = s.fileSystemType().toLower();
    // Either sign is enough: a disc file system, compared in lower case, or a Linux optical
    // drive's device name.
    v.optical = fs == "iso9660" || fs == "udf" || s.device().startsWith("/dev/sr");
    if (v.totalBytes < 0 || v.freeBytes < 0)
        return std::nullopt;
    return v;
}

} // namespace

VolumeQuery& VolumeQuery::instance()
{
    static SystemVolumes system;
    // The installed object is used through a bare pointer, so it must stay alive until another or
    // nullptr is installed.
    return installed ? *installed : system;
}

void VolumeQuery::install(VolumeQuery* query) { installed = query; }

QList<VolumeInfo> SystemVolumes::volumes()
{
    QList<VolumeInfo> out;
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes())
        if (auto v = infoOf(s))
            out << *v;
    return out;
}

std::optional<VolumeInfo> SystemVolumes::volumeOf(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return std::nullopt;
    return infoOf(QStorageInfo(path));
}

QString groupedNumber(qint64 n)
{
    const bool negative = n < 0;
    QString digits = QString::number(negative ? -n : n);
    // Working from the right keeps the remaining positions valid: 1234567 gets a comma at 4, then
    // at 1; three digits get none.
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(i, ',');
    return negative ? "-" + digits : digits;
}

QString nearestExistingPath(const QString& path)
{
    if (path.isEmpty())
        return QDir::currentPath();
    QString p = QFileInfo(path).absoluteFilePath();
    while (!QFileInfo::exists(p)) {
        // The root is its own parent, which ends the climb even when nothing on the way exists.
        const QString parent = QFileInfo(p).absolutePath();
        if (parent == p)
            return p;
        p = parent;
    }
    return p;
}

} // namespace mca
