// Kespamon's global settings file: any KESPAMON.INF is read, the units it
// marks online are connected to the simulated units, polled through their
// read cycles, started and stopped, their path texts used, and the file is
// written back.
#include "fuzz/fuzz_kespamon.h"
#include "fuzz/fuzz_support.h"

#include "controller/comdata.h"
#include "controller/kespamon_inf.h"
#include "controller/unit_control.h"
#include "platform/seams/codepage.h"
#include "platform/vintrel/sim/sim_control.h"

#include <QDir>
#include <memory>

namespace {

// Takes the settings from record 0 and its filler alone, plus the whole path table, so a seed
// shows a change to another unit only if it lands in PathRec.
QByteArray infBytes(const kespamon::TComData& d)
{
    const kespamon::KespamonInfBytes b = kespamon::encodeKespamonInf(d.UnitRec[0], d.UnitFiller[0], d.PathRec);
    // The array copies the bytes, so the result stays valid after the local buffer is gone.
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

} // namespace

void fuzzsupport::writeSeeds(const QString& dir)
{
    auto d = fuzzsupport::kespamonDataModule(QStringLiteral("/srv/station"));
    writeSeed(dir, QStringLiteral("defaults.inf"), infBytes(*d));

    for (int u = 1; u <= 8; ++u)
        d->PathRec[u].OnlineMark = '1';
    d->PathRec[17].OnlineMark = '1';
    d->SetUnitComment(3, QStringLiteral("コメント three"));
    d->SetUnitDir(12, QString(200, QLatin1Char('d')));
    d->UnitRec[0].PhaChannels = 1024;
    d->UnitRec[0].VertScaleCode = 10;
    writeSeed(dir, QStringLiteral("marked.inf"), infBytes(*d));
    // Cut to its first 1500 bytes, so that a file ending early is among the seeds.
    writeSeed(dir, QStringLiteral("short.inf"), infBytes(*d).left(1500));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const QString dir = fuzzsupport::workDir().path();
    if (!fuzzsupport::writeInput(QDir(dir).filePath(QStringLiteral("KESPAMON.INF")), bytes, size))
        return 0;
    // The simulator outlives a single input; without the reset, units would start in the state the
    // previous input left.
    vintrel::sim::simulator().reset();
    auto d = fuzzsupport::kespamonDataModule(dir);
    d->ReadInf(QStringLiteral("KESPAMON"), 0);

    // The control works on d through a plain pointer; declared after d, it is destroyed first.
    kespamon::UnitControl control(d.get());
    // Both texts are fetched for all 18 units, marked or not; the sizes are dropped because only
    // the reading matters.
    for (int u = 1; u <= 18; ++u) {
        (void)d->UnitDirText(u).size();
        (void)d->UnitCommentText(u).size();
        if (d->PathRec[u].OnlineMark == '1')
            control.ConnectUnit(u);
    }
    control.RestartPolling();
    control.StartAll();
    // The clock moves before each poll, 40 steps of 10, so 400 in all.
    for (int t = 0; t < 40; ++t) {
        fuzzsupport::clock().advance(10);
        control.PollStep();
    }
    control.CountRunningUnits();
    control.StopAll();
    // The last argument is the channel count as record 0 holds it after ReadInf, so the input can
    // steer it.
    d->WriteAsciiFile(0, QDir(dir).filePath(QStringLiteral("global.asc")), 1, 0, 1, 0, d->UnitRec[0].PhaChannels);
    d->WriteInf(QStringLiteral("KESPAMON"), 0);
    for (int u = 1; u <= 18; ++u)
        control.DisconnectUnit(u);
    return 0;
}
