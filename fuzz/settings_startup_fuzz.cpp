// The settings file and the start-up that uses its values: any KESPA01.INF
// gives a running main window (connected to the simulated unit when the file
// says so) that survives its first display and polling ticks.
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_status_block.h"

#include "core/comdata.h"
#include "mainwindow/tmainform.h"
#include "platform/seams/codepage.h"
#include "platform/vintrel/sim/sim_control.h"

#include <QCoreApplication>
#include <QDir>

void fuzzsupport::writeSeeds(const QString& dir)
{
    kespa::TComData d;
    d.SetDefaults();
    writeSeed(dir, QStringLiteral("defaults.inf"), fuzzsupport::statusBlockBytes(d.Template));

    mca::SpcStatus s = d.Template;
    s.ConnectFlag = '1';
    writeSeed(dir, QStringLiteral("connected.inf"), fuzzsupport::statusBlockBytes(s));

    s.MeasMode = 2;
    s.McsChannels = 1024;
    s.VertScaleCode = 10;
    s.RoiLow[1] = 300;
    s.RoiHigh[1] = 420;
    s.ConfirmClear = '0';
    s.ImageWrite = '1';
    mca::setFieldText(s.Comment, QStringLiteral("MCS run"));
    writeSeed(dir, QStringLiteral("mcs_connected.inf"), fuzzsupport::statusBlockBytes(s));

    // A file from an older copy: shorter than the block.
    writeSeed(dir, QStringLiteral("short.inf"), fuzzsupport::statusBlockBytes(d.Template).left(700));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const QString dir = fuzzsupport::workDir().path();
    if (!fuzzsupport::writeInput(QDir(dir).filePath(QStringLiteral("KESPA01.INF")), bytes, size))
        return 0;
    QDir::setCurrent(dir);
    vintrel::sim::simulator().reset();

    kespa::McaNoText = QStringLiteral("1");
    kespa::MainForm = new kespa::TMainForm;
    kespa::ComData = new kespa::TComData;
    kespa::MainForm->FormShow();
    // The first ticks of the display and polling timers.
    for (int i = 0; i < 3; ++i) {
        fuzzsupport::clock().advance(1000);
        QCoreApplication::processEvents();
        kespa::MainForm->DispTimerTimer();
        if (kespa::ComData->Connected)
            kespa::MainForm->DataTimerTimer();
    }
    delete kespa::MainForm;
    kespa::MainForm = nullptr;
    delete kespa::ComData;
    kespa::ComData = nullptr;
    return 0;
}
