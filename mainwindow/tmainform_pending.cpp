// Steps that the start-up and the measurement control call whose work belongs
// to other features of the window: the view
// settings' menu checks, the ROI steps of the navigation, and the
// job window, which does not exist yet. Each keeps its place in
// the calling sequence; its feature fills it in.

#include "mainwindow/tmainform.h"

#include "core/comdata.h"

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QScrollBar>

#include <algorithm>

namespace kespa {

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

} // namespace kespa
