// The trend window's settings exchange with TfrmSetROIMCS.
#include "automation/tfrmtrend.h"

#include "automation/tfrmsetroimcs.h"
#include "automation/trend_renderer.h"
#include "core/comdata.h"
#include "platform/seams/prompts.h"

namespace kespa {

// Edits the Monitor header in a modal dialog, but not during a run. Once OK is pressed and StoreTo
// succeeds, the axis is recalculated from the slice count, the view returns to the full axis with
// its cursor in the middle, and ROIMCS.INF is written before the redraw.
void TfrmTrend::MesureParameter()
{
    if (Running || RunActive())
        return;
    TrendStatus& h = Sets[0].Header;
    TfrmSetROIMCS dlg(h, this);
    dlg.FillFrom(h);
    mca::execDialog(dlg);
    if (dlg.OkFlag != 1 || !dlg.StoreTo(h))
        return;
    RedrawFlag = 1;
    h.SliceAxis = uint16_t(TComData::RoundChannels(int16_t(h.SliceCount)));
    h.SliceAxisCopy = int16_t(h.SliceAxis);
    View.AxisCopy = TrendView::AxisOf(h);
    View.Cursor = View.AxisCopy / 2;
    View.Start = 0;
    View.Width = View.AxisCopy;
    KeepCursorVisible();
    for (int i = 0; i <= 9; ++i)
        DrawInfoText(i);
    WriteInfFile();
    RedrawAll();
}

} // namespace kespa
