// A unit's KESPA<NN>.INF as Kespamon reads it when the unit is connected by
// hand: any file gives a unit that connects, starts, is polled through whole
// read cycles and written as an ASCII report.
#include "fuzz/fuzz_kespamon.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_status_block.h"

#include "controller/comdata.h"
#include "controller/unit_control.h"
#include "core/comdata.h"
#include "platform/vintrel/sim/sim_control.h"

#include <QDir>
#include <memory>

void fuzzsupport::writeSeeds(const QString& dir)
{
    // Files as Kespa writes them.
    kespa::TComData kespaData;
    kespaData.SetDefaults();
    writeSeed(dir, QStringLiteral("kespa_defaults.inf"), fuzzsupport::statusBlockBytes(kespaData.Template));
    mca::SpcStatus s = kespaData.Template;
    s.ModuleType = 1;
    s.PhaChannels = 512;
    s.Thresh = 1234;
    s.VertScroll = '1';
    writeSeed(dir, QStringLiteral("kespa_512.inf"), fuzzsupport::statusBlockBytes(s));
    s.MeasMode = 2;
    s.McsChannels = 2048;
    writeSeed(dir, QStringLiteral("kespa_mcs.inf"), fuzzsupport::statusBlockBytes(s));
    writeSeed(dir, QStringLiteral("kespa_short.inf"), fuzzsupport::statusBlockBytes(s).left(900));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const QString dir = fuzzsupport::workDir().path();
    if (!fuzzsupport::writeInput(QDir(dir).filePath(QStringLiteral("KESPA05.INF")), bytes, size))
        return 0;
    vintrel::sim::simulator().reset();
    auto d = fuzzsupport::kespamonDataModule(dir);
    d->ReadInf(QStringLiteral("KESPA"), 5);
    d->UnitRec[5].ConnectFlag = '0';

    kespamon::UnitControl control(d.get());
    control.ConnectUnit(5);
    control.RestartPolling();
    control.StartAll();
    // Two whole cycles of the largest memory.
    for (int t = 0; t < 80; ++t) {
        fuzzsupport::clock().advance(10);
        control.PollStep();
    }
    d->WriteAsciiFile(5, QDir(dir).filePath(QStringLiteral("u5.asc")), 1, 1, 1, 0, d->UnitRec[5].PhaChannels);
    control.DisconnectUnit(5);
    return 0;
}
