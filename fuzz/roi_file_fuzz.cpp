// The ROI file read through the window's ROI Read command: any file is read
// whole (600 bytes or more) or refused, and the window then shows, labels,
// selects and sums whatever ROI tables it got without reading outside the
// spectrum or the colour table.
#include "fuzz/fuzz_main_window.h"

#include "core/comdata.h"
#include "core/roi_file.h"
#include "mainwindow/tmainform.h"

#include <QCoreApplication>
#include <QDir>

namespace {

QString inputPath() { return QDir(fuzzsupport::workDir().path()).filePath(QStringLiteral("input.roi")); }

// Answers the ROI file dialog with the input file, everything else silently.
class InputPrompts : public fuzzsupport::SilentPrompts {
public:
    QString fileName(const mca::FileRequest&) override { return inputPath(); }
};

kespa::TMainForm& window()
{
    static InputPrompts prompts;
    mca::Prompts::install(&prompts);
    return fuzzsupport::shownMainWindow();
}

} // namespace

void fuzzsupport::writeSeeds(const QString& dir)
{
    kespa::TComData d;
    d.SetDefaults();
    mca::SpcStatus s = d.Template;
    writeSeed(dir, QStringLiteral("defaults.roi"), mca::encodeRoiFile(s));
    for (int r = 1; r < 100; ++r) {
        s.RoiLow[r] = uint16_t(40 * r);
        s.RoiHigh[r] = uint16_t(40 * r + 25);
        s.RoiColor[r] = uint16_t(r % 17);
    }
    writeSeed(dir, QStringLiteral("full.roi"), mca::encodeRoiFile(s));
    s.RoiLow[5] = 8000;
    s.RoiHigh[5] = 8191;
    s.RoiLow[6] = 300;
    s.RoiHigh[6] = 0; // half set
    writeSeed(dir, QStringLiteral("edges.roi"), mca::encodeRoiFile(s));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    kespa::TMainForm& form = window();
    if (!fuzzsupport::writeInput(inputPath(), bytes, size))
        return 0;
    kespa::TComData& cd = *kespa::ComData;
    // MCA#1 (mirrored into the settings) or WK, by the file's last byte.
    const int slot = size > 0 && bytes[size - 1] % 2 ? 0 : 1;
    cd.CurSlot = slot;
    form.ROIRead1Click();
    // The ROI under the cursor, the combo box and the labels.
    cd.Disp[slot].CursorCh = size > 0 ? (bytes[0] * 37) % mca::kChannels : 0;
    form.SelectRoiAtCursor(slot);
    form.ComboBox1Change(size > 1 ? bytes[1] % 99 : 0);
    form.DispTimerTimer();
    return 0;
}
