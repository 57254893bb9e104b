// The main window's side of the ROI trend window: opening it with the ROIs of
// the displayed slot, its run button following the connection, closing and
// unconnecting refused while it measures, and the preset it shows.
#include "mainwindow/tmainform.h"

#include "automation/tfrmtrend.h"
#include "core/comdata.h"
#include "mainwindow/trend_preset.h"

#include <QListWidget>
#include <QToolButton>

#include <algorithm>

namespace kespa {

bool TMainForm::TrendMeasuring() const { return frmTrend && frmTrend->Running != 0; }

void TMainForm::SetTrendRunEnabled(bool enabled)
{
    // The button follows the link itself: the controls' disconnected state
    // also serves views of other slots while the unit stays connected.
    if (ComData)
        enabled = ComData->Connected;
    if (frmTrend)
        frmTrend->tbtnRUN->setEnabled(enabled && !frmTrend->Running && !frmTrend->RunActive());
}

void TMainForm::DispROIMCS1Click()
{
    if (!frmTrend || !ComData)
        return;
    TComData& cd = *ComData;
    frmTrend->show();
    frmTrend->raise();
    frmTrend->activateWindow();
    // A run keeps the ROIs it started with: its result file's columns are
    // already written.
    if (frmTrend->Running || frmTrend->RunActive())
        return;
    const SpcStatus& s = cd.Status[std::clamp(cd.CurSlot, 0, 7)];
    TrendSet& monitor = frmTrend->Sets[0];
    for (int i = 1; i < mca::kRoiCount; ++i) {
        monitor.Header.RoiLow[i] = s.RoiLow[i];
        monitor.Header.RoiHigh[i] = s.RoiHigh[i];
        monitor.Header.RoiColor[i] = s.RoiColor[i];
    }
    for (int r = 1; r <= mca::kTrendCurves; ++r) {
        if (s.RoiLow[r] != 0) {
            monitor.HasData[r - 1] = 1;
            monitor.Shown[r - 1] = 1;
        }
    }
    frmTrend->RedrawTrends();
    frmTrend->SyncCheckList();
}

void TMainForm::TrendTakeRoiTables()
{
    if (!frmTrend)
        return;
    frmTrend->TakeRoiTables(0);
    frmTrend->TakeRoiTables(1);
}

void TMainForm::TrendSetRoi(int roi, uint16_t low, uint16_t high)
{
    if (!frmTrend || roi < 1 || roi >= mca::kRoiCount)
        return;
    // A run keeps the ROI channels its result file was started with.
    if (frmTrend->Running || frmTrend->RunActive())
        return;
    TrendStatus& h = frmTrend->Sets[0].Header;
    h.RoiLow[roi] = low;
    h.RoiHigh[roi] = high;
}

void TMainForm::TrendSetRoiColor(int roi, uint16_t color)
{
    if (frmTrend && roi >= 1 && roi < mca::kRoiCount)
        frmTrend->Sets[0].Header.RoiColor[roi] = color;
}

void TMainForm::TrendShowCurve(int roi, bool on)
{
    // ROI r is curve r - 1 and item r - 1 of the window's list.
    if (!frmTrend || roi < 1 || roi > mca::kTrendCurves)
        return;
    TrendSet& monitor = frmTrend->Sets[0];
    monitor.HasData[roi - 1] = on ? 1 : 0;
    monitor.Shown[roi - 1] = on ? 1 : 0;
    if (roi - 1 < frmTrend->CheckListBox1->count())
        frmTrend->CheckListBox1->item(roi - 1)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void TMainForm::TrendRedraw()
{
    if (frmTrend)
        frmTrend->RedrawTrends();
}

TrendRun TrendPresetRun()
{
    TrendRun run;
    if (!frmTrend || !frmTrend->Running || !frmTrend->isVisible())
        return run;
    const TrendStatus& h = frmTrend->Sets[0].Header;
    run.measuringShown = true;
    run.preset = h.Preset;
    run.slices = h.SliceCount;
    run.clearMode = h.ClearMode;
    run.phaTimeUnit = h.TimeUnit;
    return run;
}

} // namespace kespa
