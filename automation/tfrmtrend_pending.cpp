// The trend window's hand-over from the main window and the choice of the
// displayed set.
#include "automation/tfrmtrend.h"

#include "core/comdata.h"
#include "core/named_control.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>

namespace kespa {

void TfrmTrend::TakeRoiTables(int set)
{
    TrendSet& s = Sets[set == 1 ? 1 : 0];
    const SpcStatus& m = ComData->Status[1];
    RedrawFlag = 1;
    // During a run the Monitor set keeps its ROI channels (its result file's
    // columns are written); it takes the colours only.
    const bool keepChannels = set != 1 && (Running || RunActive());
    for (int i = 1; i < mca::kRoiCount; ++i) {
        if (!keepChannels) {
            s.Header.RoiLow[i] = m.RoiLow[i];
            s.Header.RoiHigh[i] = m.RoiHigh[i];
        }
        s.Header.RoiColor[i] = m.RoiColor[i];
    }
    for (int i = 0; i < 10; ++i)
        s.Header.ColorIndex[i] = char(uint8_t(m.ColorIndex[i]));
    s.Header.ColorIndex[10] = 10;
}

void TfrmTrend::SyncCheckList()
{
    const TrendSet& s = Sets[DispSet == 1 ? 1 : 0];
    const QSignalBlocker block(CheckListBox1);
    for (int i = 0; i < mca::kTrendCurves && i < CheckListBox1->count(); ++i)
        CheckListBox1->item(i)->setCheckState(s.Shown[i] ? Qt::Checked : Qt::Unchecked);
}

void TfrmTrend::DispCntrlClick() { ShowDispSet(mca::tagOf(sender())); }

void TfrmTrend::ShowDispSet(int set)
{
    DispSet = set == 1 ? 1 : 0;
    DispMEM->setChecked(DispSet == 1);
    DispROIMCS->setChecked(DispSet == 0);
    grpRoi->setTitle(DispSet == 1 ? QStringLiteral("MEM Information") : QStringLiteral("Monitor Information"));
    RedrawFlag = 1;
    KeepCursorVisible();
    SyncCheckList();
    RedrawTrends();
    RedrawAll();
}

void TfrmTrend::Timer1Timer() { RedrawAll(); }

void TfrmTrend::Close1Click() { close(); }

} // namespace kespa
