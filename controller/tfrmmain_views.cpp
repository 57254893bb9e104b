// The controller window's side of the status panel, the multi display and the
// one-unit viewer: the rows of the panel, the multi display's labels and
// boxes, and what the polling and the connections ask of them.

#include "controller/status_rows.h"
#include "controller/tfrmmain.h"
#include "controller/tfrmstatuspanel.h"
#include "controller/tfrmworkmain.h"
#include "controller/tmainform.h"
#include "platform/seams/codepage.h"

#include <QLabel>

namespace kespamon {

namespace {

// Units with a row in the panel and a box in the multi display.
bool hasRow(int unit) { return unit >= 1 && unit <= 16; }

} // namespace

// Refills the sixteen settings rows first, so the panel comes up with current texts.
// UpdateSettingsRow makes its own tests for the data and the panel. For a connected unit the live
// run columns wait for the next UpdateRunRow.
void TfrmMain::DispStatusPanel1Click()
{
    for (int u = 1; u <= 16; ++u)
        UpdateSettingsRow(u);
    if (frmStatusPanel) {
        frmStatusPanel->show();
        frmStatusPanel->raise();
    }
}

void TfrmMain::DispMonitorClick(int tag)
{
    if (!ComData)
        return;
    // Tag 0 gives units 1 to 8 and tag 1 gives 9 to 16. The value is stored before the display is
    // shown, because RedrawAll reads MultiDispFirst and not the argument passed along.
    ComData->MultiDispFirst = tag * 8 + 1;
    ShowMultiDisplay(ComData->MultiDispFirst);
    ComData->MultiDispShown = true;
}

void TfrmMain::ShowMultiDisplay(int first)
{
    if (!frmWorkMain) {
        // The window deletes itself on close, and CloseMultiDisplay has cleared the pointer by
        // then, so a null pointer means a new window is needed. Just the new one is placed; an
        // open one stays where the user moved it.
        frmWorkMain = new TfrmWorkMain(this);
        frmWorkMain->move(x() + 32, y() + 32);
        frmWorkMain->show();
    } else {
        frmWorkMain->show();
        frmWorkMain->raise();
    }
    UpdateMultiDisplayLabels(first);
}

void TfrmMain::UpdateMultiDisplayLabels(int first)
{
    if (!frmWorkMain || !ComData)
        return;
    TComData& d = *ComData;
    TfrmWorkMain& w = *frmWorkMain;
    const int sel = d.SelUnit;
    const UnitInfoTexts t = UnitInfo(d, sel);
    w.Label12->setText(t.mode);
    w.Label13->setText(t.memSize);
    w.Label17->setText(t.preset);
    w.lblTUnit->setText(t.timeUnit);
    const QString comment =
        TComData::IsUnit(sel) ? mca::fieldText(d.UnitRec[sel].Comment, sizeof d.UnitRec[sel].Comment) : QString();
    w.lblCmnt->setText(comment);
    w.lblCmnt->setToolTip(comment);
    for (int k = 0; k < 8; ++k) {
        const int n = first + k;
        w.labels[std::size_t(k)]->setText(QStringLiteral("MCA#") + QString::number(n));
        // IsUnit is tested first, so that an n that is no unit does not index PathRec.
        const bool online = TComData::IsUnit(n) && d.PathRec[n].OnlineMark == '1';
        w.portLabels[std::size_t(k)]->setText(online ? control_.PortText(n) : QString());
    }
    w.RedrawAll();
}

// Called from the window's closeEvent while the window still exists, so it drops the pointer and
// leaves the deleting to Qt.
void TfrmMain::CloseMultiDisplay() { frmWorkMain = nullptr; }

void TfrmMain::UpdateSettingsRow(int unit)
{
    if (!ComData || !hasRow(unit))
        return;
    TComData& d = *ComData;
    // The two header rows shift the units: unit 1 is row 2 and unit 16 is row 17, the last.
    const int row = unit + 1;
    const std::array<QString, 8> c = SettingsRowTexts(d, unit);
    if (frmStatusPanel) {
        for (int col = 0; col < 8; ++col)
            frmStatusPanel->setCell(1, row, col, c[std::size_t(col)]);
        // UpdateRunRow passes over units that are not connected, so their old run texts have to be
        // blanked here.
        if (d.UnitRec[unit].ConnectFlag != '1')
            for (int col = 0; col < 5; ++col)
                frmStatusPanel->setCell(2, row, col, {});
    }
    if (d.UnitRec[unit].ConnectFlag != '1')
        return;
    UpdateStartDate(unit);
    if (frmWorkMain) {
        frmWorkMain->Label17->setText(c[4]);
        frmWorkMain->lblTUnit->setText(c[3]);
    }
    if (MainForm)
        MainForm->DispInfoItem(9);
}

void TfrmMain::UpdateStartDate(int unit)
{
    if (!ComData || !frmStatusPanel || !hasRow(unit))
        return;
    frmStatusPanel->setCell(2, unit + 1, 1, StartDateText(*ComData, unit));
}

void TfrmMain::UpdateRunRow(int unit)
{
    if (!ComData || !frmStatusPanel || !hasRow(unit) || ComData->UnitRec[unit].ConnectFlag != '1')
        return;
    const std::array<QString, 5> c = RunRowTexts(*ComData, unit);
    // Column 1, the start date, is left out because UpdateStartDate writes it.
    for (int col : {0, 2, 3, 4})
        frmStatusPanel->setCell(2, unit + 1, col, c[std::size_t(col)]);
}

// --- hooks of the polling and the connections ---------------------------------

void TfrmMain::unitDisplayCleared(int unit)
{
    if (frmWorkMain)
        frmWorkMain->DrawSpectrumBox(unit);
}

void TfrmMain::bindViewerUnit(int unit)
{
    if (MainForm)
        MainForm->SetDispUnit(unit);
}

void TfrmMain::startDateChanged(int unit) { UpdateStartDate(unit); }

void TfrmMain::readCycleDone(int unit)
{
    if (frmWorkMain && ComData && ComData->MultiDispShown)
        frmWorkMain->RedrawAll();
    // The viewer is just marked here; several read cycles before the next repaintViewer thus cost
    // one drawing.
    if (ComData && unit == ComData->SelUnit)
        viewerDue_ = true;
}

void TfrmMain::repaintViewer()
{
    // While the viewer is hidden the mark stays set, so the first call after it appears draws.
    if (!viewerDue_ || !MainForm || !MainForm->isVisible())
        return;
    viewerDue_ = false;
    MainForm->DrawSpectrum();
}

void TfrmMain::refreshRunRow(int unit) { UpdateRunRow(unit); }

void TfrmMain::refreshSettingsRows()
{
    for (int u = 1; u <= 16; ++u)
        UpdateSettingsRow(u);
}

void TfrmMain::refreshMultiDisplayLabels()
{
    if (ComData)
        UpdateMultiDisplayLabels(ComData->MultiDispFirst);
}

} // namespace kespamon
