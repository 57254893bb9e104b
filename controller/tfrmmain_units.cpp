// The lamps, the three buttons and the timers: connecting and disconnecting a
// unit by a double click, the first tick's connection of the marked units,
// Start, Stop and Clear of all units, and the polling tick.

#include "controller/tfrmmain.h"
#include "controller/tfrmnetcheck.h"
#include "display/shape_widget.h"
#include "platform/seams/prompts.h"

#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

namespace kespamon {

namespace {

const QColor kTeal(0x00, 0x80, 0x80);

// Clears a flag when the scope ends, however it ends.
struct Busy {
    bool& flag;
    explicit Busy(bool& f) : flag(f) { flag = true; }
    ~Busy() { flag = false; }
};

} // namespace

void TfrmMain::colourLamp(int unit)
{
    kespa::TShape* shape = lamp(unit);
    if (!shape || !ComData)
        return;
    shape->setBrushColor(ComData->UnitRec[unit].ConnectFlag == '1' ? kTeal : palette().color(QPalette::Button));
}

void TfrmMain::showNotice()
{
    if (!frmNetCheck)
        return;
    frmNetCheck->show();
    // Let it paint before the connection blocks the window.
    QApplication::processEvents();
}

void TfrmMain::closeNotice()
{
    if (frmNetCheck)
        frmNetCheck->hide();
}

void TfrmMain::Timer1Timer()
{
    if (inTimer1_)
        return;
    Busy busy(inTimer1_);
    TComData& d = *ComData;
    if (FirstTick) {
        FirstTick = false;
        bool any = false;
        for (int u = UnitControl::kFirstUnit; u <= UnitControl::kLastUnit; ++u) {
            if (d.PathRec[u].OnlineMark != '1')
                continue;
            if (!any)
                showNotice();
            any = true;
            ToggleUnit(u);
        }
        if (any) {
            closeNotice();
            dataTimer_->start();
        }
        return;
    }
    for (int u = UnitControl::kFirstUnit; u <= UnitControl::kLastUnit; ++u)
        if (d.UnitRec[u].ConnectFlag != '0')
            refreshRunRow(u);
}

// Timer2Timer, the Save Files sequence's tick, is in tfrmmain_save.cpp.

void TfrmMain::lblDblClick(int unit)
{
    if (unit < 1 || unit > 16 || !ComData)
        return;
    TComData& d = *ComData;
    dataTimer_->stop();
    // (A unit never marked holds no mark at all.)
    const bool notice = d.PathRec[unit].OnlineMark != '1';
    if (notice)
        showNotice();
    ToggleUnit(unit);
    if (notice)
        closeNotice();
    if (!control_.anyMarked())
        return;
    control_.RestartPolling();
    dataTimer_->start();
}

void TfrmMain::ToggleUnit(int unit)
{
    TComData& d = *ComData;
    if (kespa::TShape* shape = lamp(unit))
        shape->setBrushColor(palette().color(QPalette::Button));
    if (d.UnitRec[unit].ConnectFlag == '0') {
        // Kespa's settings file of the unit, when there is one; its connect
        // character means something else to Kespa.
        d.ReadInf(QStringLiteral("KESPA"), unit);
        d.UnitRec[unit].ConnectFlag = '0';
        control_.ConnectUnit(unit);
        if (d.UnitRec[unit].ConnectFlag != '1')
            d.PathRec[unit].OnlineMark = '0';
    } else {
        control_.DisconnectUnit(unit);
        d.PathRec[unit].OnlineMark = '0';
        if (d.MultiDispShown) {
            d.DispBank[unit].fill(0);
            unitDisplayCleared(unit);
        }
    }
    colourLamp(unit);
    refreshSettingsRows();
    refreshMultiDisplayLabels();
}

void TfrmMain::measBtnCntrl(int tag)
{
    if (!ComData)
        return;
    switch (tag) {
    case 0: {
        // Timer1's second starts again from here; it stays off with nothing online.
        timer1_->stop();
        if (control_.anyOnline())
            timer1_->start();
        control_.StartAll();
        break;
    }
    case 1:
        control_.StopAll();
        break;
    case 2: {
        mca::MessageRequest box;
        box.title = QStringLiteral("Data Clear");
        box.text = QStringLiteral("Selected MCA Clear OK?");
        box.icon = mca::MsgIcon::Warning;
        box.buttons = mca::MsgButtons::OkCancel;
        if (mca::Prompts::instance().message(box) != mca::MsgAnswer::Cancel)
            control_.ClearAll();
        break;
    }
    default:
        break;
    }
}

void TfrmMain::DataTimerTimer()
{
    // A box raised inside the tick (a failed reconnection) must not let the
    // next tick in.
    if (inDataTick_ || !ComData)
        return;
    Busy busy(inDataTick_);
    control_.PollStep();
}

// --- what the windows show -------------------------------------------------

void TfrmMain::setStatusText(const QString& text) { simpleText_->setText(text); }
QString TfrmMain::statusText() const { return simpleText_->text(); }

void TfrmMain::setBusyCursor(bool on)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++busyCursors_;
    } else if (busyCursors_ > 0) {
        QApplication::restoreOverrideCursor();
        --busyCursors_;
    }
}

void TfrmMain::unitStatesChanged()
{
    for (int u = 1; u <= 16; ++u)
        colourLamp(u);
    // An offline unit shows "----" and empty cells, and no port.
    refreshSettingsRows();
    refreshMultiDisplayLabels();
}

// The hooks of the status panel, the multi display and the one-unit viewer
// are in tfrmmain_views.cpp.

} // namespace kespamon
