// Display settings commands of the main window: view colours, refresh
// interval, the status edit of the displayed spectrum, frame and ROI shading,
// the refresh beep, the right mouse button's function, MCA or MEM display,
// the copy of the displayed spectrum to MEM and the cursor jump.

#include "mainwindow/tmainform.h"

#include "core/comdata.h"
#include "display/cursor_jump.h"
#include "display/display_navigation.h"
#include "display/display_state.h"
#include "core/scan_real.h"
#include "dialogs/tchngstatdlg.h"
#include "dialogs/tchngvcoldlg.h"
#include "dialogs/tfrmcopytextdata.h"
#include "dialogs/trefreshintdlg.h"
#include "platform/seams/codepage.h"
#include "platform/seams/prompts.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QStatusBar>

#include <algorithm>
#include <cmath>

namespace kespa {

namespace {

constexpr int32_t kMinRefreshInterval = 100;
constexpr int32_t kMinReadTime = 8;

// "1 becomes 0, anything else 1".
int16_t toggled(int16_t flag) { return flag == 1 ? 0 : 1; }

} // namespace

// --- colours ----------------------------------------------------------------------------

void TMainForm::ColorSet1Click()
{
    TComData& cd = *ComData;
    int ok = 0;
    {
        TChngVColDlg dlg(cd.Template, nullptr, cd.Colors, this);
        dlg.Slot = int16_t(DisplayedSlot(cd));
        dlg.setWindowTitle(Msg(82));
        dlg.GroupBox1->setTitle(Msg(83));
        dlg.Button1->setText(Msg(84));
        for (int i = 0; i < 5; ++i) {
            dlg.RadioButtons[i]->setText(Msg(85 + i));
            dlg.RadioButtons[5 + i]->setText(Msg(85 + i));
        }
        mca::execDialog(dlg);
        ok = dlg.OkFlag;
    }
    if (!ok)
        return;
    for (SpcStatus& s : cd.Status)
        std::copy(std::begin(cd.Template.ColorIndex), std::end(cd.Template.ColorIndex), s.ColorIndex);
    // The redraw gives the spectrum panel, channel bar and list box the new
    // background.
    cd.DisplayChanged = true;
    DrawSpectrum();
    TrendTakeRoiTables();
}

// --- refresh interval --------------------------------------------------------------------

void TMainForm::RefInterval1Click()
{
    TComData& cd = *ComData;
    int ok = 0;
    int32_t readTime = 0;
    {
        TRefreshIntDlg dlg(cd.Template, this);
        dlg.setWindowTitle(Msg(90));
        dlg.setOuterSize(dlg.width() + 8, 126);
        dlg.Label3->setText(Msg(91));
        dlg.Label1->setText(Msg(92));
        dlg.Bevel1->resize(dlg.Bevel1->width(), 53);
        dlg.Label1->show();
        dlg.DispMaskEdit->show();
        dlg.OKBtn->move(dlg.OKBtn->x(), 68);
        dlg.CancelBtn->move(dlg.CancelBtn->x(), 68);
        dlg.ReadMaskEdit->setToolTip(QStringLiteral("Default 800"));
        dlg.ReadMaskEdit->setText(QString::number(cd.Template.DataReadTime));
        dlg.DispMaskEdit->setText(QString::number(cd.Template.RefreshInterval));
        mca::execDialog(dlg);
        ok = dlg.OkFlag;
        readTime = dlg.ReadTime;
    }
    if (!ok)
        return;
    const int32_t interval = std::max(cd.Template.RefreshInterval, kMinRefreshInterval);
    cd.Template.RefreshInterval = interval;
    cd.Status[1].RefreshInterval = interval;
    if (cd.Template.DataReadTime < kMinReadTime)
        cd.Template.DataReadTime = kMinReadTime;
    // The reading time is compared as it will be stored, so an unchanged one
    // keeps the unit connected.
    readTime = std::max(readTime, kMinReadTime);
    if (readTime != cd.Template.DataReadTime) {
        UnconnectMca();
        cd.Template.DataReadTime = readTime;
        cd.Status[1].DataReadTime = readTime;
        cd.LinkWait();
    }
    // DispTimer keeps its interval: a new one applies from the next start.
}

// --- status edit ---------------------------------------------------------------------------

void TMainForm::ChangeStatus1Click()
{
    TComData& cd = *ComData;
    const int slot = DisplayedSlot(cd);
    int ok = 0;
    {
        TChngStatDlg::Options o = TChngStatDlg::Options::fromTimeUnitNames(cd.TimeUnitNames);
        const int modeMessages[4] = {100, 101, 108, 109};
        for (int i = 0; i < 4; ++i)
            o.modeTexts[i] = Msg(modeMessages[i]);
        o.rangeErrorText = Msg(10);
        TChngStatDlg dlg(cd.Status[slot], &cd.Template, int16_t(slot), o, this);
        dlg.setWindowTitle(Msg(95));
        QLabel* labels[4] = {dlg.Label1, dlg.Label2, dlg.Label3, dlg.Label4};
        for (int i = 0; i < 4; ++i)
            labels[i]->setText(Msg(96 + i));
        dlg.Label7->setText(Msg(102));
        dlg.Label8->setText(Msg(103));
        dlg.Label14->setText(Msg(104));
        dlg.Label9->setText(Msg(105));
        dlg.Label12->setText(Msg(106));
        dlg.Label13->setText(Msg(107));
        dlg.FormShow();
        mca::execDialog(dlg);
        ok = dlg.OkFlag;
    }
    if (!ok)
        return;
    SetRoiCaption();
    CheckCursorRange();
    cd.DisplayChanged = true;
    // The whole spectrum by the mode the record now holds (a new MCS size
    // is the MCS count, not the PHA one).
    DispParams& p = cd.Disp[slot];
    p.StartCh = 0;
    p.ChCount = SlotChannels(cd.Status[slot]);
    p.CursorCh = p.ChCount / 2;
    PlotSpectrum(slot);
    DrawSpectrum();
    const QString comment = mca::fieldText(cd.Status[slot].Comment);
    cd.SlotNames[7] = QStringLiteral(" , ") + comment;
    SetSpcHint();
    // The comment edit shows the edited comment, as after a slot choice.
    edtCmnt->setText(comment);
    edtCmnt->setToolTip(comment);
}

// --- frame, ROI shading, refresh beep ------------------------------------------------------

void TMainForm::FrameONOFF1Click()
{
    TComData& cd = *ComData;
    SpcStatus& s = cd.Status[DisplayedSlot(cd)];
    s.FrameDisplay = toggled(s.FrameDisplay);
    cd.Template.FrameDisplay = s.FrameDisplay;
    SetFrameCheck(s.FrameDisplay);
    cd.DisplayChanged = true;
}

void TMainForm::ROIONOFF1Click() { ToggleRoiDisp(); }

void TMainForm::ToggleRoiDisp()
{
    TComData& cd = *ComData;
    const int slot = DisplayedSlot(cd);
    SpcStatus& s = cd.Status[slot];
    s.RoiDisplay = toggled(s.RoiDisplay);
    SetRoiOnOffCheck(s.RoiDisplay);
    cd.DisplayChanged = true;
    PlotSpectrum(slot);
    CopyImage();
}

void TMainForm::RefBeepONOFF1Click()
{
    TComData& cd = *ComData;
    cd.Template.RefreshBeep = cd.Template.RefreshBeep == '0' ? '1' : '0';
    RefBeepONOFF1->setChecked(cd.Template.RefreshBeep == '1');
}

// --- right mouse button ---------------------------------------------------------------------

namespace {
void setRightButton(TComData& cd, char mode)
{
    cd.Template.RightButtonMode = mode;
    cd.Status[DisplayedSlot(cd)].RightButtonMode = mode;
}
} // namespace

void TMainForm::ROISet1Click()
{
    setRightButton(*ComData, '0');
    SetRightButtonMode('0');
}

void TMainForm::SetMarker1Click()
{
    setRightButton(*ComData, '1');
    SetRightButtonMode('1');
}

void TMainForm::Spccursmove1Click()
{
    setRightButton(*ComData, '2');
    SetRightButtonMode('2');
}

void TMainForm::CalcMenuClick()
{
    setRightButton(*ComData, '3');
    SetRightButtonMode('3');
}

void TMainForm::ClearMarker1Click() { ClearMarks(); }

// --- MCA or MEM ----------------------------------------------------------------------------

namespace {
// Checks a spectrum button, which selects its slot; a button already checked
// selects it again.
void selectButton(TMainForm& form, QRadioButton* button, int slot)
{
    if (button->isChecked())
        form.SelectSPCButton(slot);
    else
        button->setChecked(true);
    button->setFocus();
}
} // namespace

void TMainForm::DisplayMCA1Click()
{
    DisplayMCA1->setChecked(true);
    DisplayMEM1->setChecked(false);
    selectButton(*this, RadioButton2, 1);
}

void TMainForm::DisplayMEM1Click()
{
    DisplayMEM1->setChecked(true);
    DisplayMCA1->setChecked(false);
    selectButton(*this, RadioButton7, 6);
}

void TMainForm::MCAtoMEM1Click()
{
    TComData& cd = *ComData;
    const int from = DisplayedSlot(cd);
    cd.Status[6] = cd.Status[from];
    cd.Slots[6] = cd.Slots[from];
    cd.SlotNames[6] = cd.SlotNames[from];
    DispParams& p = cd.Disp[6];
    p.StartCh = 0;
    p.ChCount = SlotChannels(cd.Status[6]);
    p.CursorCh = p.ChCount / 2;
    DisplayMCA1->setChecked(false);
    DisplayMEM1->setChecked(true);
    selectButton(*this, RadioButton7, 6);
}

// --- cursor jump ---------------------------------------------------------------------------

void TMainForm::CursJump1Click() { CursJumpDialog(); }

void TMainForm::CursJumpDialog()
{
    TComData& cd = *ComData;
    const std::optional<QString> text = AskCursorJump(this, Msg(47), Msg(48));
    if (!text)
        return;
    const int slot = DisplayedSlot(cd);
    const std::optional<int> jump = CursorJumpChannel(*text, cd.Status[slot]);
    if (!jump) {
        // No number, or an energy the calibration gives no channel for.
        cd.ShowMsg(Msg(10), QStringLiteral("Input error"), 'E');
        return;
    }
    const int channel = *jump;
    if (channel < cd.Disp[slot].StartCh)
        SetDispStartCh(channel);
    else
        SetDispEndCh(channel);
    CopyImage();
}

// --- menu checks of the status block's display settings -------------------------------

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
