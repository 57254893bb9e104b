// Reader of the processor description (see cpu_info.h).

#include "core/cpu_info.h"

#include <QByteArray>
#include <QFile>
#include <QList>

namespace mca {

CpuInfo readCpuInfo(const QString& path)
{
    CpuInfo info;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return info;
    const QList<QByteArray> lines = f.readAll().split('\n');
    bool haveVendor = false, haveModel = false;
    bool any = false;
    for (const QByteArray& raw : lines) {
        // Blank lines ahead of the first key line are skipped; after one, a blank line ends the
        // block, so later processors are never read.
        if (raw.trimmed().isEmpty()) {
            if (any)
                break; // the end of the first processor's block
            continue;
        }
        // Only the first colon separates key and value, so a value may contain further colons.
        const int colon = raw.indexOf(':');
        if (colon < 0)
            continue;
        any = true;
        const QByteArray key = raw.left(colon).trimmed();
        const QByteArray value = raw.mid(colon + 1).trimmed();
        if (key == "vendor_id" && !haveVendor) {
            info.vendor = QString::fromLatin1(value);
            haveVendor = true;
        } else if (key == "model name" && !haveModel) {
            info.identifier = QString::fromLatin1(value);
            haveModel = true;
        } else if (key == "cpu MHz" && !info.hasMhz) {
            bool ok = false;
            const double mhz = value.toDouble(&ok); // C locale
            // The range check also rejects NaN and keeps the cast within int32_t. For example,
            // 2893.202 gives 2893, while a rejected value leaves hasMhz false and lets a later
            // line of the block supply it.
            if (ok && mhz >= 0 && mhz < 1e9) {
                info.mhz = int32_t(mhz);
                info.hasMhz = true;
            }
        }
    }
    return info;
}


} // namespace mca
