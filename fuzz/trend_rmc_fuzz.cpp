// A ROI trend result file (.RMC) as "File Read..." takes it into the MEM
// set: any bytes either leave the set as it was or give a set whose header
// and tables stay inside their limits, with data flags only for the curves
// the file named. Every set read is then drawn into a small plot, linear with
// auto scale and logarithmic: one redraw settles its scale and no pixel row
// leaves the plot. Every other input also goes through the window's own
// File Read (the file opened, its size held, the text parsed, the MEM view
// started over).
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_trend_window.h"

#include "automation/tfrmtrend.h"
#include "automation/trend_files.h"
#include "automation/trend_renderer.h"
#include "automation/trend_view.h"
#include "core/comdata.h"

#include <QAction>
#include <QDir>
#include <QImage>

#include <cstring>
#include <memory>

namespace {

// Answers the open dialog with the run's file, everything else silently.
class FilePrompts : public fuzzsupport::SilentPrompts {
public:
    QString name;
    QString fileName(const mca::FileRequest&) override { return name; }
};

void check(bool ok, const char* what) { fuzzsupport::check(ok, ".RMC", what); }

kespa::TrendSet sampleSet(int curves, int slices, int16_t roiMode)
{
    kespa::TrendSet s;
    mca::TrendStatus& h = s.Header;
    const int16_t date[7] = {2005, 3, 7, 0, 9, 5, 4};
    std::memcpy(h.StartDate, date, sizeof date);
    h.Preset = 10;
    h.SliceCount = uint16_t(slices);
    h.RoiMode = roiMode;
    for (int c = 0; c < curves; ++c) {
        h.RoiLow[c + 1] = uint16_t(100 + 200 * c);
        h.RoiHigh[c + 1] = uint16_t(150 + 200 * c);
        for (int k = 0; k < slices; ++k)
            s.At(c, k) = (c + 1) * 1000 + k - 3;
    }
    return s;
}

} // namespace

void fuzzsupport::writeSeeds(const QString& dir)
{
    writeSeed(dir, QStringLiteral("three.RMC"), kespa::TrendResultText(sampleSet(3, 5, 0)));
    writeSeed(dir, QStringLiteral("sixteen.RMC"), kespa::TrendResultText(sampleSet(16, 40, 1)));
    QByteArray crlf = kespa::TrendResultText(sampleSet(2, 3, 0));
    crlf.replace("\n", "\r\n");
    writeSeed(dir, QStringLiteral("crlf.RMC"), crlf);
}

namespace {

void checkPlot(const kespa::TrendSet& set)
{
    static QImage image(67, 45, QImage::Format_RGB32);
    static int32_t redraw = 1;
    static const uint8_t shown = 1;
    static kespa::TrendRenderer r(fuzzsupport::trendData(), image, redraw, shown);
    kespa::TrendSet s = set;
    for (int c = 0; c < mca::kTrendCurves; ++c)
        s.Shown[c] = s.HasData[c] ? 1 : 0;
    s.Header.FrameDisplay = 1;
    for (const bool linear : {true, false}) {
        kespa::TrendView v;
        v.Restart(s.Header);
        v.Linear = linear ? 1 : 0;
        s.Header.AutoScale = linear ? 1 : 0;
        s.Header.LineStyle = linear ? '1' : '0';
        redraw = 1;
        r.RedrawAll(s, v, 1);
        check(redraw == 0, "one redraw settles the scale");
        check(v.ScaleIndex >= kespa::kTrendMinScaleIndex && v.ScaleIndex <= kespa::kTrendMaxScaleIndex, "scale index");
        check(r.Top <= r.Bottom + 2, "plot rows");
    }
}

// The window's File Read of the bytes as a file.
void readThroughWindow(const uint8_t* bytes, size_t size)
{
    static FilePrompts prompts;
    static kespa::TfrmTrend& w = fuzzsupport::trendWindow();
    static const QString path = QDir(fuzzsupport::workDir().path()).filePath(QStringLiteral("in.RMC"));
    if (!fuzzsupport::writeInput(path, bytes, size))
        return;
    prompts.name = path;
    mca::Prompts::install(&prompts);
    w.FileRead1->trigger();
    mca::Prompts::install(&fuzzsupport::prompts());
    check(w.View.Start >= 0 && w.View.Width >= 1 && w.View.Start + w.View.Width <= w.View.AxisCopy, "MEM view");
    check(w.View.Cursor >= 0 && w.View.Cursor < w.View.AxisCopy, "MEM cursor");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static auto mem = std::make_unique<kespa::TrendSet>();
    static unsigned runs = 0;
    if (++runs % 2 == 0)
        readThroughWindow(data, size);
    const QByteArray text = fuzzsupport::bytesOf(data, size);
    const kespa::TrendSet before = *mem;
    const int rois = kespa::ParseTrendResult(text, *mem);
    if (rois < 0) {
        check(std::memcmp(&before.Header, &mem->Header, sizeof before.Header) == 0 && before.Table == mem->Table,
              "a refused file changed the set");
        return 0;
    }
    const mca::TrendStatus& h = mem->Header;
    check(rois <= mca::kTrendCurves, "ROI lines");
    check(h.SliceCount <= mca::kTrendMaxSliceCount && h.SliceAxis <= mca::kTrendSlices, "slices");
    for (int i = 0; i < mca::kRoiCount; ++i)
        check(h.RoiLow[i] < mca::kChannels && h.RoiHigh[i] <= kespa::kTrendRoiHighest, "ROI channels");
    for (int c = rois; c < mca::kTrendCurves; ++c)
        check(mem->HasData[c] == 0 && mem->Shown[c] == 0, "flags beyond the ROI lines");
    for (int i = rois + 1; i < mca::kRoiCount; ++i)
        check(h.RoiHigh[i] == 0 && h.RoiLow[i] == 0, "ROIs the file did not hold");
    checkPlot(*mem);
    return 0;
}
