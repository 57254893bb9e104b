// Start-up, shutdown, the manual, the About box and Shift+F12.

#include "controller/tfrmmain.h"
#include "controller/tfrmnetcheck.h"
#include "controller/tsetnettraficdlg.h"
#include "core/station_helpers.h"
#include "dialogs/taboutbox.h"
#include "platform/seams/prompts.h"
#include "platform/vintrel/vintrel.h"

#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

namespace kespamon {

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Qt sends a show event each time the window is shown again; without this flag the start-up
    // would run again and reset the unit records.
    if (shown_)
        return;
    shown_ = true;
    // Centred on the screen.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // The start-up runs once the window is on the screen.
    QMetaObject::invokeMethod(this, [this] { FormShow(); }, Qt::QueuedConnection);
}

void TfrmMain::FormShow()
{
    TComData& d = *ComData;
    control_.setData(&d);
    // Help2Click looks for the PDF folder below this directory, so it is noted once here, before
    // anything can change the current one.
    d.ProgramDir = QDir::currentPath();
    // (The screen cursor is taken back after each connection attempt.)
    for (int u = 0; u < kUnits; ++u) {
        // The defaults go in before ReadInf runs below; the other way round they would overwrite
        // what it has read.
        d.SetDefaults(u);
        d.UnitRec[u].ConnectFlag = '0';
        // So every box has a channel count, also of a unit never connected.
        bindViewerUnit(u);
    }
    setWindowTitle(QStringLiteral("KESPAMON"));
    d.ReadInf(QStringLiteral("KESPAMON"), 0);
    VexoRS_Init();

    // Record 0 belongs to no unit: it holds settings common to the program, such as DataReadTime,
    // VertScaleCode and LinkWait. Units start at record 1.
    SpcStatus& g = d.UnitRec[0];
    if (g.DataReadTime < 0)
        g.DataReadTime = 10;
    d.SelUnit = 1;
    d.VertStep = 17;
    // Code 99 stands for a divisor of 6.0 and other codes are the divisor itself, so 4 gives 4.0.
    // A code of 0 or below ends as 6.0 with the code set to 99, which keeps the two in step.
    d.VertDivisor = g.VertScaleCode == 99 ? 6.0 : double(g.VertScaleCode);
    if (!(d.VertDivisor > 0)) {
        d.VertDivisor = 6.0;
        g.VertScaleCode = 99;
    }
    d.MultiDispShown = false;
    // Started last, because the first tick connects the marked units and needs the records, the
    // control's data pointer and VexoRS_Init done by then.
    timer1_->start();
}

bool TfrmMain::FormCloseQuery()
{
    TComData& d = *ComData;
    // Polling rests while the question is open; a refusal starts it again.
    dataTimer_->stop();
    mca::MessageRequest box;
    box.title = QStringLiteral("終了処理");
    box.text = QStringLiteral("プログラムを終了しますか?");
    box.icon = mca::MsgIcon::Warning;
    box.buttons = mca::MsgButtons::OkCancel;
    if (mca::Prompts::instance().message(box) != mca::MsgAnswer::Ok) {
        dataTimer_->start();
        return false;
    }
    // The path records still hold the marks of the units online now.
    d.WriteInf(QStringLiteral("KESPAMON"), 0);
    // The units are disconnected while the VexoRS library is still open, so this loop must stay
    // ahead of VexoRS_End.
    for (int u = UnitControl::kFirstUnit; u <= UnitControl::kLastUnit; ++u)
        if (d.UnitRec[u].ConnectFlag == '1')
            control_.DisconnectUnit(u);
    // An exception from the library must not stop the closing: the timers below still have to be
    // stopped.
    try {
        VexoRS_End();
    } catch (...) {
    }
    timer1_->stop();
    timer2_->stop();
    d.ClearStopRead();
    return true;
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // Without ComData there is nothing to write or disconnect, and FormCloseQuery would
    // dereference it, so the window closes unasked.
    if (!ComData || FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

// close() leads to closeEvent, so the menu item asks the same question as the window's close
// button.
void TfrmMain::Exit1Click() { close(); }

void TfrmMain::Help2Click()
{
    const QString dir = QDir(ComData->ProgramDir).filePath(QStringLiteral("PDF"));
    mca::shellOpen(dir, QStringLiteral("KESPAMON.pdf"), QString(), QStringLiteral("Can't start Help!"));
}

void TfrmMain::AboutClick()
{
    kespa::TAboutBox box(this);
    box.setWindowTitle(QStringLiteral("About Program Information"));
    box.ProductName->setText(QStringLiteral("KESPAMON.EXE"));
    box.lblWinVers->setText(QStringLiteral("for Win 2000/XP"));
    box.Version->setText(QStringLiteral("1.0.1.3"));
    box.lblDate->setText(QStringLiteral("25/Oct/2005"));
    box.lblDevLibVer->setText(ComData ? ComData->DeviceLibVerText : QString());
    // Kespamon uses no calculation library.
    box.lblCalcLibVer->hide();
    box.Comments->setText(QStringLiteral("Multi-unit MCA controller"));
    mca::execDialog(box);
}

// One function serves both directions because the ranges do not overlap: indexes end at 6 and
// waits begin at 50. So 3 gives 110, and 110 gives 3.
int32_t TfrmMain::NetTrafficCode(int32_t v)
{
    static const int32_t waits[7] = {50, 70, 90, 110, 128, 256, 512};
    if (v >= 0 && v <= 6)
        return waits[v];
    // The search skips 50, whose index 0 is also the answer for a value not in the table: 60 gives
    // 0.
    for (int32_t i = 1; i < 7; ++i)
        if (v == waits[i])
            return i;
    return 0;
}

void TfrmMain::ShowTimeOutDialog()
{
    SpcStatus& g = ComData->UnitRec[0];
    TSetNetTraficDlg dlg(this);
    dlg.cmbNetTrafic()->setCurrentIndex(NetTrafficCode(g.LinkWait));
    mca::execDialog(dlg);
    // The list index is turned back into a wait only after OK. A stored wait missing from the
    // table was shown as index 0, so OK without a change stores 50.
    if (dlg.Accepted)
        g.LinkWait = NetTrafficCode(dlg.cmbNetTrafic()->currentIndex());
}

void TfrmMain::FormKeyUp(int key, Qt::KeyboardModifiers modifiers)
{
    // Shift is tested as a bit, so further modifiers held with it do not matter.
    if (key == Qt::Key_F12 && (modifiers & Qt::ShiftModifier) && ComData)
        ShowTimeOutDialog();
}

void TfrmMain::keyReleaseEvent(QKeyEvent* event)
{
    // Keys sent to the window itself (the controls' keys come through the
    // event filter).
    if (event->key() == Qt::Key_F12)
        FormKeyUp(event->key(), event->modifiers());
    QMainWindow::keyReleaseEvent(event);
}

} // namespace kespamon

#include "controller/tfrmsetcomment.h"

namespace kespamon {

void TfrmMain::SetFileComment1Click()
{
    TfrmSetComment dlg(*ComData, this);
    dlg.Mode = 0;
    dlg.FormShow();
    // The result is not needed: on OK the dialog has already stored the texts in the unit records.
    mca::execDialog(dlg);
}

void TfrmMain::SetFilePath1Click()
{
    TfrmSetComment dlg(*ComData, this);
    dlg.Mode = 1;
    dlg.FormShow();
    mca::execDialog(dlg);
}

} // namespace kespamon
