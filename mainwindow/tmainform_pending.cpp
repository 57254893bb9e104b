// Steps that the start-up and the measurement control call whose work belongs
// to other features of the window: the sibling-program search, the view
// settings' menu checks, the vertical scroll panel, the cursor range, and the
// ROI trend and job windows, which do not exist yet. Each keeps its place in
// the calling sequence; its feature fills it in.

#include "mainwindow/tmainform.h"

#include "core/comdata.h"

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QScrollBar>

#include <algorithm>

namespace kespa {

void TMainForm::FindExtPrograms()
{
    // The sibling programs' items stay disabled until their search is built.
}

void TMainForm::CheckCursorRange()
{
    TComData& cd = *ComData;
    const int slot = std::clamp(cd.CurSlot, 0, 7);
    const SpcStatus& s = cd.Status[slot];
    DispParams& d = cd.Disp[slot];
    maxChannels = std::min<int>(s.MeasMode == 1 ? s.PhaChannels : s.McsChannels, mca::kChannels);
    if (d.CursorCh < d.StartCh || d.CursorCh > d.StartCh + d.ChCount)
        d.CursorCh = d.StartCh + d.ChCount / 2;
}

void TMainForm::SetRoiOnOffCheck(int flag) { ROIONOFF1->setChecked(flag == 1); }

void TMainForm::SetFrameCheck(int flag) { FrameONOFF1->setChecked(flag == 1); }

void TMainForm::SetRightButtonMode(char mode)
{
    if (mode < '0' || mode > '3')
        return;
    ROISet1->setChecked(mode == '0');
    Marker1->menuAction()->setChecked(mode == '1');
    Spccursmove1->setChecked(mode == '2');
    CalcMenu->setChecked(mode == '3');
    calcPopupAuto = mode != '3';
}

void TMainForm::ShowVScroll()
{
    TComData& cd = *ComData;
    const bool shown = cd.Template.VertScroll == '1';
    VerticalScrollOnOff1->setChecked(shown);
    pnlVScroll->setVisible(shown);
    Panel6->setFixedWidth(shown ? 137 : 117);
    const int slot = std::clamp(cd.CurSlot, 0, 7);
    scrbarYScrol->setEnabled(shown && cd.Disp[slot].Linear == 1);
    if (!shown) {
        cd.Disp[0].VertOffset = 0;
        cd.Disp[1].VertOffset = 0;
    }
}

bool TMainForm::TrendMeasuring() const { return false; }

void TMainForm::SetTrendRunEnabled(bool) {}

void TMainForm::SetJobChannelLabel(int) {}

} // namespace kespa
