/*
 * Turns a unit's record, filler bytes and display spectrum into file bytes, then writes them.
 * Encoding comes first, and an empty result, as for an invalid unit number, returns -1 before the
 * path is touched.
 */
#include "controller/unit_spc_file.h"

#include "core/spc_file.h"

#include <QFileInfo>
#include <span>

namespace kespamon {

QByteArray EncodeUnitSpcFile(const TComData& d, int u)
{
    if (!TComData::IsUnit(u))
        return {};
    const Filler& spare = d.UnitFiller[u];
    mca::SpcWriteOptions o;
    o.spareTail = &spare;
    return mca::encodeSpcFile(d.UnitRec[u], std::span<const int32_t>(d.DispBank[u].data(), d.DispBank[u].size()), o);
}

// "run" becomes "run.dat", while "run.txt" stays as it is.
QString SpcFilePath(const QString& path)
{
    // Only the file name counts: a dot in a directory name is no extension.
    return QFileInfo(path).fileName().contains(QLatin1Char('.')) ? path : path + QStringLiteral(".dat");
}

int32_t WriteUnitSpcFile(const TComData& d, const QString& path, int u)
{
    const QByteArray bytes = EncodeUnitSpcFile(d, u);
    if (bytes.isEmpty())
        return -1;
    return mca::saveSpcFile(SpcFilePath(path), bytes) ? 0 : -1;
}

} // namespace kespamon
