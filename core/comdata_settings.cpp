// The unit's settings file KESPA<NN>.INF: one SpcStatusBlock of the settings
// template. Read at start (created with the defaults when missing), written at
// exit and after the settings dialogs. Also the link-wait choices and the
// processor-based link wait used when no file exists yet.

#include "core/comdata.h"
#include "core/cpu_info.h"
#include "core/spc_status_block.h"
#include "core/settings_sanitize.h"
#include "core/station_helpers.h"
#include "core/spc_status_defaults.h"
#include "core/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace kespa {

namespace {

const QString kErrorText = QStringLiteral("The error occurred!");

} // namespace

QString TComData::InfPath(const QString& name, int32_t unit) const
{
    return QDir(DataDir).filePath(name + QString::asprintf("%02d", int(unit)) + QStringLiteral(".INF"));
}

int32_t TComData::WriteInf(const QString& name, int32_t unit)
{
    const QString path = InfPath(name, unit);
    // The block goes to a temporary file that replaces the old one only when
    // it was written completely, so a failed write never leaves half a file.
    const mca::SpcStatusBytes block = mca::encodeStatusBlock(Template);
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(block.data()), qsizetype(block.size()));
    if (!mca::writeWholeFile(path, bytes)) {
        ShowMsg(kErrorText, QStringLiteral("Open Inf. File write"), 'E');
        return -2;
    }
    return 0;
}

int32_t TComData::ReadInf(const QString& name, int32_t unit)
{
    const QString path = InfPath(name, unit);
    if (!QFileInfo::exists(path)) {
        // First start of this unit: store the defaults, and run with a link
        // wait suited to this processor (it reaches the file at the next write).
        WriteInf(name, unit);
        Template.LinkWait = CpuLinkWait();
        return 0;
    }

    const int fd = OpenRead(path);
    if (fd < 0) {
        ShowMsg(kErrorText, QStringLiteral("Open Inf. File load"), 'E');
        WriteInf(name, unit);
        return 0;
    }
    // Bytes the file does not have keep the template's current values.
    mca::SpcStatusBytes block = mca::encodeStatusBlock(Template);
    const bool ok = mca::readUpTo(fd, block.data(), block.size());
    ::close(fd);
    if (!ok) {
        ShowMsg(kErrorText, QStringLiteral("Open Inf. File load"), 'E');
        WriteInf(name, unit);
        return 0;
    }
    Template = mca::decodeStatusBlock(block);
    SanitizeSettings(Template);
    return 0;
}

void TComData::SanitizeSettings(SpcStatus& s)
{
    SpcStatus fallback{};
    mca::defaults::applyTemplateDefaults(fallback);
    mca::sanitizeSettings(s, fallback);
}

int32_t TComData::NetTrafficIndex(int32_t v)
{
    static const int32_t waits[7] = {4, 8, 16, 32, 50, 64, 80};
    if (v >= 0 && v <= 6)
        return waits[v];
    for (int32_t i = 0; i < 7; ++i)
        if (v == waits[i] + 100)
            return i;
    return 0;
}

int32_t TComData::WaitOfCpuMhz(int32_t mhz)
{
    if (mhz < 400)
        return 80;
    if (mhz < 700)
        return 64;
    if (mhz < 1000)
        return 50;
    if (mhz < 1800)
        return 32;
    if (mhz < 2000)
        return 16;
    if (mhz < 2400)
        return 8;
    return 4;
}

int32_t TComData::CpuLinkWait() const
{
    const mca::CpuInfo cpu = mca::readCpuInfo(CpuInfoPath);
    const bool intel = cpu.vendor.contains(QLatin1String("Intel"));
    const bool amd = cpu.vendor.contains(QLatin1String("AMD"));
    const bool transmeta = cpu.vendor.contains(QLatin1String("TMx86"));

    // First pass: the vendor and the clock rate decide.
    if (!cpu.vendor.isEmpty() && cpu.hasMhz) {
        if (intel || amd)
            return WaitOfCpuMhz(cpu.mhz);
        if (transmeta)
            return WaitOfCpuMhz(int32_t(int64_t(cpu.mhz) * 5 / 6));
    }
    // Second pass: a known processor family without a usable clock rate.
    if (!cpu.vendor.isEmpty() && !cpu.identifier.isEmpty()) {
        if ((intel && cpu.identifier.contains(QLatin1String("Pentium(r) Processor"))) ||
            (amd && cpu.identifier.contains(QLatin1String("AMC Athlon(tm)"))) || transmeta)
            return 50;
    }
    return 50;
}

} // namespace kespa
