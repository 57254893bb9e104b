/*
 * Encodes unit u's record and displayed counts in memory, its filler as the spare tail, then saves
 * them; a bad unit returns -1 before any array is indexed.
 */
#include "controller/unit_file_writer.h"

#include "mainwindow/spc_file.h"

#include <span>

namespace kespamon {

int32_t SaveUnitSpectrum(const TComData& d, const QString& path, int u)
{
    if (!TComData::IsUnit(u))
        return -1;
    mca::SpcWriteOptions o;
    o.spareTail = &d.UnitFiller[u];
    const QByteArray bytes =
        mca::encodeSpcFile(d.UnitRec[u], std::span<const int32_t>(d.DispBank[u].data(), d.DispBank[u].size()), o);
    return mca::saveSpcFile(path, bytes) ? 0 : -1;
}

} // namespace kespamon
