// The settings files: KESPAMON.INF (read at start, created with the defaults
// when missing, written at exit) and Kespa's KESPA<NN>.INF, which Kespamon
// reads when a unit is connected by hand and never writes.

#include "controller/comdata.h"
#include "core/station_helpers.h"
#include "core/whole_file.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <unistd.h>
#include <vector>

namespace kespamon {

namespace {

const QString kErrorText = QStringLiteral("The error occurred!");

} // namespace

QString TComData::InfPath(const QString& name, int32_t unit) const
{
    QString file = name;
    if (unit != 0)
        file += QString::asprintf("%02d", int(unit));
    file += QStringLiteral(".INF");
    return QDir(ProgramDir).filePath(file);
}

int32_t TComData::ReadInf(const QString& name, int32_t unit)
{
    if (!IsUnit(unit))
        return -1;
    const QString path = InfPath(name, unit);
    if (!QFileInfo::exists(path)) {
        // Only the global file is created; a unit without Kespa's file keeps
        // Kespamon's defaults.
        if (unit == 0)
            WriteInf(name, 0);
        return 0;
    }
    const int fd = mca::openRead(path);
    if (fd < 0) {
        ShowWarning(kErrorText, QStringLiteral("Open INF[0]. File load"));
        if (unit == 0)
            WriteInf(name, 0);
        return 0;
    }

    // What the file does not hold keeps the values in memory.
    std::vector<uint8_t> bytes;
    if (unit == 0) {
        const KespamonInfBytes b = encodeKespamonInf(UnitRec[0], UnitFiller[0], PathRec);
        bytes.assign(b.begin(), b.end());
    } else {
        const mca::SpcStatusBytes b = encodeUnitBlock(UnitRec[unit], UnitFiller[unit]);
        bytes.assign(b.begin(), b.end());
    }
    const bool ok = mca::readUpTo(fd, bytes.data(), bytes.size());
    ::close(fd);
    if (!ok) {
        ShowWarning(kErrorText, QStringLiteral("Open INF[0]. File load"));
        return 0;
    }

    const UnitBlock block = decodeUnitBlock(bytes.data());
    UnitRec[unit] = block.status;
    UnitFiller[unit] = block.filler;
    SanitizeUnitRecord(UnitRec[unit]);
    if (unit == 0)
        for (int u = 0; u < kUnits; ++u)
            PathRec[u] = decodePathRecord(bytes.data() + inf::PathRecords + std::size_t(u) * pathrec::kSize);
    return 0;
}

int32_t TComData::WriteInf(const QString& name, int32_t unit)
{
    if (unit != 0)
        return 0; // a unit's KESPA<NN>.INF belongs to Kespa
    const QString path = InfPath(name, 0);
    // The new content replaces the old file only once it is complete.
    const KespamonInfBytes b = encodeKespamonInf(UnitRec[0], UnitFiller[0], PathRec);
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
    if (!mca::writeWholeFile(path, bytes)) {
        ShowWarning(kErrorText, QStringLiteral("Open INF. File write"));
        return -2;
    }
    return 0;
}

} // namespace kespamon
