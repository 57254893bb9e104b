// ROIMCS.INF as the ROI trend window reads it at its show: whatever the file
// holds (short, long, any bytes), the Monitor header afterwards is inside
// the limits the window relies on, and a file of valid values comes back
// byte for byte when the window writes it again.
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_trend_window.h"

#include "automation/tfrmtrend.h"
#include "automation/trend_files.h"
#include "core/comdata.h"
#include "core/trend_status_block.h"
#include "platform/seams/codepage.h"

#include <QDir>
#include <QFile>

#include <cstring>

namespace {

QByteArray blockBytes(const mca::TrendStatus& t)
{
    const mca::TrendStatusBytes b = mca::encodeTrendBlock(t);
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

void check(bool ok, const char* what) { fuzzsupport::check(ok, "ROIMCS.INF", what); }

} // namespace

void fuzzsupport::writeSeeds(const QString& dir)
{
    kespa::TfrmTrend& w = fuzzsupport::trendWindow();
    w.InitDefaults();
    writeSeed(dir, QStringLiteral("defaults.inf"), blockBytes(w.Sets[0].Header));
    mca::TrendStatus t = w.Sets[0].Header;
    t.Preset = 10;
    t.SliceCount = 5;
    t.SliceAxis = 64;
    t.SliceAxisCopy = 64;
    t.SliceSave = 1;
    t.RoiLow[1] = 1250;
    t.RoiHigh[1] = 1400;
    t.RoiLow[5] = 2300;
    t.RoiHigh[5] = 2400;
    mca::setFieldText(t.SavePath, QStringLiteral("/data/trend"));
    mca::setFieldText(t.ResultName, QStringLiteral("run.dat"));
    writeSeed(dir, QStringLiteral("continue.inf"), blockBytes(t));
    t.ClearMode = '1';
    mca::setFieldText(t.ResultName, QStringLiteral("run.asc"));
    writeSeed(dir, QStringLiteral("clear_asc.inf"), blockBytes(t));
    writeSeed(dir, QStringLiteral("short.inf"), blockBytes(t).left(600));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kespa::TfrmTrend& w = fuzzsupport::trendWindow();
    const QString path = w.InfPath();
    if (!fuzzsupport::writeInput(path, data, size))
        return 0;
    w.Sets[0].Header = mca::TrendStatus{};
    w.ReadInfFile();
    const mca::TrendStatus& h = w.Sets[0].Header;
    check(h.SliceCount <= mca::kTrendMaxSliceCount, "slice count");
    check(h.SliceAxis <= mca::kTrendSlices && h.SliceAxisCopy >= 0 && h.SliceAxisCopy <= mca::kTrendSlices,
          "slice axis");
    for (int i = 0; i < mca::kRoiCount; ++i)
        check(h.RoiLow[i] < mca::kChannels && h.RoiHigh[i] <= kespa::kTrendRoiHighest && h.RoiColor[i] <= 16, "ROI table");
    for (char c : h.ColorIndex)
        check(c >= 0 && c <= 16, "colour index");
    check(h.SelectedRoi >= 1 && h.SelectedRoi <= 16, "selected ROI");
    check(h.LogDecades >= 1 && h.LogDecades <= 11, "log decades");
    check(h.DisplayInterval >= 1 && h.DisplayInterval <= 60000, "display interval");

    // The header as read is written as it stands (the header flag set).
    w.WriteInfFile();
    QFile back(path);
    check(back.open(QIODevice::ReadOnly), "written back");
    mca::TrendStatus expected = h;
    expected.HeaderFlag = 1;
    check(back.readAll() == blockBytes(expected), "written back byte for byte");
    return 0;
}
