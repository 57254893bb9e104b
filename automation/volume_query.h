#pragma once
// The volumes the directory chooser shows and the free-space question asks
// about. The program asks the system (QStorageInfo); tests install volumes of
// their own (an optical disc, a volume that cannot be read).

#include <QList>
#include <QString>
#include <optional>

namespace mca {

struct VolumeInfo {
    QString root;        // mount point
    QString name;        // label or device, for the drive list
    qint64 totalBytes = 0;
    qint64 freeBytes = 0; // what the user may still write
    bool readOnly = false;
    bool optical = false;
};

class VolumeQuery {
public:
    virtual ~VolumeQuery() = default;
    // The mounted volumes, for the drive list.
    virtual QList<VolumeInfo> volumes() = 0;
    // The volume holding an existing path; nullopt when it cannot be read.
    virtual std::optional<VolumeInfo> volumeOf(const QString& path) = 0;

    static VolumeQuery& instance();
    // Installs a query (not owned); nullptr goes back to the system's.
    static void install(VolumeQuery* query);
};

class SystemVolumes : public VolumeQuery {
public:
    QList<VolumeInfo> volumes() override;
    std::optional<VolumeInfo> volumeOf(const QString& path) override;
};

// "1,234,567": a byte count with thousands separators.
QString groupedNumber(qint64 n);
// The path itself when it exists, else its nearest existing parent (a file
// about to be written asks about the directory it goes to).
QString nearestExistingPath(const QString& path);

} // namespace mca
