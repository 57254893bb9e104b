// Running the instrument from the main window: Start, Stop and Clear with
// their checks and questions, the clear modes, connecting and disconnecting,
// which controls the connection state enables, the polling timer, and the
// callers of the serial-port and MCA setup dialogs. The device work itself is
// done by the data module's wrappers.

#include "mainwindow/tmainform.h"

#include "core/comdata.h"
#include "core/radio_group.h"
#include "core/tfrmmcasetup.h"
#include "core/tsetipdlg.h"
#include "core/spc_file.h"
#include "platform/seams/clock.h"
#include "platform/seams/prompts.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace kespa {

namespace {

int displayedSlot()
{
    return std::clamp<int>(ComData->CurSlot, 0, 7);
}

void setLinkStateChars(SpcStatus& s) { std::memset(s.StateChars, '0', sizeof s.StateChars); }

} // namespace

void TMainForm::McaControl(int kind)
{
    TComData& cd = *ComData;
    // Clear works without a connection; everything else needs the unit.
    if (!cd.Connected && kind != 2) {
        mca::showPlain(Msg(28));
        return;
    }
    const int slot = displayedSlot();
    switch (kind) {
    case 1:
        cd.DeadPercent = 0;
        cd.StopAcq();
        break;
    case 2:
        if (cd.Status[slot].ConfirmClear == '1' && !cd.AskYesNo(Msg(30), Msg(29), 'w'))
            return;
        cd.ClearBuffer(slot);
        break;
    case 3:
        SetPresetBar(0);
        if (cd.Status[slot].PresetTime < 1) {
            mca::showPlain(Msg(31));
            return;
        }
        cd.StartAcq(cd.Template.MeasMode == 1 ? cd.Template.PresetTime : cd.Template.PresetSweeps);
        DispInfoItem(11);
        break;
    default:
        break;
    }
}

void TMainForm::ManualButtonClick()
{
    const int tag = TagOf(sender());
    // The Start button always starts with everything cleared.
    if (tag == 3)
        ComData->SetClearMode(0);
    McaControl(tag);
}

void TMainForm::MCAStopP1Click() { McaControl(1); }

void TMainForm::MCAClear1Click() { McaControl(2); }

void TMainForm::memStartCntrlClick()
{
    ComData->SetClearMode(TagOf(sender()));
    McaControl(3);
}

void TMainForm::btnOpStartMouseDown(const QPoint& pos) { popmOpStart->popup(btnOpStart->mapToGlobal(pos)); }

void TMainForm::ClearModeCntrl()
{
    ComData->SetClearMode(TagOf(sender()));
    McaControl(3);
}

void TMainForm::MCAClearQuick1Click()
{
    MCAClearQuick1->setChecked(ComData->SetQuickClear(ComData->Status[1].ConfirmClear));
}

void TMainForm::NetConnectClick()
{
    TComData& cd = *ComData;
    if (TagOf(sender()) == 0) {
        ConnectMca();
        return;
    }
    if (TrendMeasuring()) {
        cd.ShowMsg(QStringLiteral("Now ROIMCS Measuring"), QStringLiteral("ROIMCS Measure"), 'I');
        return;
    }
    UnconnectMca();
    setLinkStateChars(cd.Template);
}

void TMainForm::ConnectMca()
{
    TComData& cd = *ComData;
    if (cd.Connect() != 0) {
        // The polling stops before the box, so it cannot run while the box is up.
        DataTimer->stop();
        mca::showPlain(Msg(28));
        SetControlState(4);
        return;
    }
    StatusBar1->showMessage(QStringLiteral("Connect Tarvex"));
    SetControlState(5);
    DataTimer->setInterval(60);
    DataTimer->start();
}

void TMainForm::UnconnectMca()
{
    DataTimer->stop();
    // Disconnect before the controls follow, so Connect is offered again.
    ComData->Disconnect();
    SetControlState(4);
    StatusBar1->showMessage(QStringLiteral("Unconnect Tarvex"));
}

void TMainForm::SetControlState(int state)
{
    switch (state) {
    case 4:
    case 5: {
        const bool connected = state == 5;
        // Connect is offered only while the unit is really not connected: a
        // view of another slot switches to this state with the link open.
        SetItemEnabled(Connect1, !connected && !ComData->Connected);
        SetItemEnabled(Unconnect1, connected);
        for (QPushButton* b : {Button16, Button15, btnOpStart})
            b->setEnabled(connected);
        SetItemEnabled(MCAStart1, connected);
        SetItemEnabled(MCAStopP1, connected);
        SetItemEnabled(IPAddress1, !connected);
        SetItemEnabled(ChangeStatus1, !connected);
        SetTrendRunEnabled(connected);
        break;
    }
    case 3:
        for (QRadioButton* r : {RadioButton2, RadioButton3, RadioButton4, RadioButton5, RadioButton6, RadioButton7}) {
            QPalette p = r->palette();
            p.setColor(QPalette::WindowText, Qt::black);
            p.setColor(QPalette::ButtonText, Qt::black);
            r->setPalette(p);
        }
        break;
    default:
        break;
    }
}

void TMainForm::EnableControls(bool enable, int which)
{
    SetItemEnabled(ConfigC1, enable);
    SetItemEnabled(ReadSpectrum1, enable);
    SetItemEnabled(BinaryFileWrite1, enable);
    SetItemEnabled(DisplayMEM1, enable);
    SetItemEnabled(MCAtoMEM1, enable);
    SetItemEnabled(MCAStart1, enable);
    SetItemEnabled(MCAStopP1, enable);
    SetItemEnabled(MCAClear1, enable);
    SetItemEnabled(Unconnect1, enable);
    for (QPushButton* b : {btnOpStart, Button15, Button16, Button17})
        b->setEnabled(enable);
    if (which == 1)
        SetItemEnabled(Jobcon1, enable);
    else
        SetItemEnabled(MeasureM1, enable);
}

void TMainForm::DataTimerTimer()
{
    // A box raised below (the data module's own handling) must not let the
    // next tick run this handler again.
    if (inDataTimer_)
        return;
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(inDataTimer_);

    TComData& cd = *ComData;
    const int32_t result = cd.ReadBlock();
    if (cd.ErrorBeep && (result == -1 || result == -2))
        StatusBar1->showMessage(QStringLiteral("data read"));
    // A device fault whose reconnection failed, or a unit that faulted again
    // after each reconnection, leaves the link closed.
    if (!cd.Connected) {
        DataTimer->stop();
        SetControlState(4);
        StatusBar1->showMessage(QStringLiteral("Tarvex stopped answering: Unconnect Tarvex"));
    }
}

void TMainForm::IPAddress1Click()
{
    TComData& cd = *ComData;
    SpcStatus& s1 = cd.Status[1];

    int index[5] = {};
    int count[5] = {};
    int traffic = -1;
    int ok = 0;
    {
        TSetIPDlg dlg(this);
        dlg.setWindowTitle(Msg(16));
        dlg.Label1->setText(Msg(17));
        QComboBox* const lists[5] = {dlg.cmbxCOMM, dlg.cmbxBaud, dlg.cmbxDBit, dlg.cmbxParity, dlg.cmbxSBit};
        for (int i = 0; i < 5; ++i) {
            const int v = TComData::HexDigitValue(s1.PortCode[i]);
            if (v >= 0 && v < lists[i]->count())
                lists[i]->setCurrentIndex(v);
        }
        dlg.cmbNetTrafic->setCurrentIndex(TComData::NetTrafficIndex(s1.LinkWait + 100));
        mca::execDialog(dlg);
        ok = dlg.OKFlag;
        for (int i = 0; i < 5; ++i) {
            index[i] = lists[i]->currentIndex();
            count[i] = lists[i]->count();
        }
        traffic = dlg.cmbNetTrafic->currentIndex();
    }
    if (ok != 1)
        return;

    static const char kHex[] = "0123456789ABCDEF";
    for (int i = 0; i < 5; ++i)
        if (index[i] >= 0 && index[i] < count[i] && index[i] < 16)
            s1.PortCode[i] = kHex[index[i]];
    std::memcpy(cd.Template.PortCode, s1.PortCode, sizeof s1.PortCode);
    if (traffic >= 0 && traffic <= 6) {
        const int32_t wait = TComData::NetTrafficIndex(traffic);
        cd.Template.LinkWait = wait;
        s1.LinkWait = wait;
    }
    cd.WriteInf(QStringLiteral("KESPA"), cd.UnitNo);

    if (cd.Connected) {
        UnconnectMca();
        setLinkStateChars(cd.Template);
    }
    // The unit gets a second before it is opened again on the new settings;
    // the window stays responsive meanwhile.
    mca::Clock::instance().singleShot(1000, this, [this] {
        TComData& c = *ComData;
        if (!c.Connected)
            ConnectMca();
        const int n = std::clamp(mca::spcChannelsOf(c.Status[1]), 0, int(mca::kChannels));
        std::fill_n(c.Slots[1].begin(), n, 0);
    });
}

void TMainForm::SetupMCA1Click()
{
    TComData& cd = *ComData;
    const int before = mca::spcChannelsOf(cd.Status[1]);
    int ok = 0;
    {
        TfrmMCASetup dlg(this);
        dlg.setWindowTitle(Msg(19));
        dlg.Label1->setText(Msg(20));
        dlg.Label3->setText(Msg(21));
        dlg.MCAModeGrp->setTitle(Msg(22));
        dlg.Label4->setText(Msg(23));
        dlg.Label5->setText(Msg(24));
        dlg.Label6->setText(Msg(25));
        dlg.Label10->setText(Msg(26));
        dlg.Label11->setText(Msg(27));
        dlg.setUnitNo(cd.UnitNo);
        mca::execDialog(dlg);
        ok = dlg.OKFlag;
    }
    if (ok != 1)
        return;

    const int after = mca::spcChannelsOf(cd.Status[1]);
    if (after != before) {
        const int n = std::clamp(after, 0, int(mca::kChannels));
        cd.Disp[1].StartCh = 0;
        cd.Disp[1].ChCount = n;
        cd.Disp[1].CursorCh = n / 2;
        CheckCursorRange();
    }
    cd.DisplayChanged = true;
    PlotSpectrum(cd.CurSlot);
    cd.WriteInf(QStringLiteral("KESPA"), cd.UnitNo);
    cd.SetAdc(1);
    cd.SetAdc(2);
    cd.SetAdc(3);
    DispInfoItem(7);
    DispInfoItem(8);
    DispInfoItem(9);
    SetJobChannelLabel(after);
    cd.SetMeasMode();
}

} // namespace kespa
