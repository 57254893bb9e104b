// The Calc menu's front ends, their pop-up twins, the calibration pop-up and
// the energy unit. The module-based ones copy what the operation needs from
// the data module into a TCalcModule, run one entry point and copy results
// back only when the module's OK flag is set: arithmetic and smoothing into
// slot 5 (Calc Data), overlaps into slot 7, calibrations into the current
// slot's record and the settings template.

#include "mainwindow/tmainform.h"

#include "analysis/calc_slot.h"
#include "analysis/tcalcmodule.h"
#include "analysis/tfrmecalm.h"
#include "analysis/tfrmecals.h"
#include "analysis/tfrmkev.h"
#include "core/comdata.h"
#include "display/display_state.h"
#include "platform/seams/beep.h"
#include "platform/seams/prompts.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTableWidget>

#include <algorithm>
#include <memory>

namespace kespa {

namespace {

// Mouse releases on a label, handed to a handler.
class LabelMouseUp : public QObject {
public:
    // The label becomes the filter's parent, so Qt deletes the filter together with the label.
    // That is why BindCalcCommands can create one with new and keep no pointer to it.
    LabelMouseUp(QLabel* label, std::function<void(Qt::MouseButton, QPoint)> handler)
        : QObject(label), handler_(std::move(handler))
    {
        label->installEventFilter(this);
    }
    // A release is handed on and then swallowed by returning true, so the label itself does not
    // see it. Every other event goes through unchanged.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* m = static_cast<QMouseEvent*>(event);
            // The position is passed in screen coordinates because the calibration pop-up is
            // opened at that point.
            handler_(m->button(), m->globalPosition().toPoint());
            return true;
        }
        return false;
    }

private:
    std::function<void(Qt::MouseButton, QPoint)> handler_;
};

// A checkable overlap item is toggled by Qt before its handler runs; the
// handler decides the mark itself, from the state before the click.
void bindOverlapItem(TMainForm* form, QAction* item, void (TMainForm::*handler)())
{
    QObject::connect(item, &QAction::triggered, form, [form, item, handler](bool checked) {
        // Since Qt has already flipped the mark, the opposite of checked is the state before the
        // click. Clicking an unmarked item gives checked = true, the mark goes back to false, and
        // the handler sees an overlap that is off and turns it on. setChecked does not emit
        // triggered, so this does not call itself.
        item->setChecked(!checked);
        (form->*handler)();
    });
}

// Each operation gets a fresh module owned by the caller. It is gone when the caller returns, so
// results have to be stored before that.
std::unique_ptr<TCalcModule> newModule(const TComData& cd)
{
    auto m = std::make_unique<TCalcModule>();
    m->DataDir = cd.DataDir;
    return m;
}

} // namespace

void TMainForm::BindCalcCommands()
{
    const std::pair<QAction*, void (TMainForm::*)()> plain[] = {
        {FWHM1, &TMainForm::FWHM1Click},         {FWHM2, &TMainForm::FWHM2Click},
        {PeakCh1, &TMainForm::PeakCh1Click},     {PeackCh1, &TMainForm::PeackCh1Click},
        {Constant1, &TMainForm::Constant1Click}, {Constant2, &TMainForm::Constant2Click},
        {MCA1, &TMainForm::MCA1Click},           {MCA3, &TMainForm::MCA3Click},
        {ReadFile1, &TMainForm::ReadFile1Click}, {ReadFile3, &TMainForm::ReadFile3Click},
        {N2Point1, &TMainForm::N2Point1Click},   {TwoPoint, &TMainForm::TwoPointClick},
        {N320Point1, &TMainForm::N320Point1Click}, {ManyPoint, &TMainForm::ManyPointClick},
        {Unit1, &TMainForm::Unit1Click},
    };
    for (const auto& [item, handler] : plain) {
        connect(item, &QAction::triggered, this, handler);
        ReleasePendingItem(item);
    }
    // The items share one handler and differ by their Tag, which SmoothSpectrum takes as the
    // number of points. The action is captured by value, since the loop variable ends with each
    // turn.
    for (QAction* a : {N3Points1, N5Points1, N7Points1, N9Points1, N3Points2, N5Points2, N7Points2, N9Points2}) {
        connect(a, &QAction::triggered, this, [this, a] { SmoothSpectrum(TagOf(a)); });
        ReleasePendingItem(a);
    }
    const std::pair<QAction*, void (TMainForm::*)()> overlaps[] = {
        {MCA2, &TMainForm::MCA2Click},           {MCA4, &TMainForm::MCA4Click},
        {MEM1, &TMainForm::MEM1Click},           {MEM2, &TMainForm::MEM2Click},
        {ReadFile2, &TMainForm::ReadFile2Click}, {ReadFile4, &TMainForm::ReadFile4Click},
    };
    for (const auto& [item, handler] : overlaps) {
        bindOverlapItem(this, item, handler);
        ReleasePendingItem(item);
    }
    new LabelMouseUp(KEV, [this](Qt::MouseButton b, QPoint) { KEVMouseUp(b); });
    // The calibration pop-up opens on a right click on the cursor's energy.
    new LabelMouseUp(EgnLbl, [this](Qt::MouseButton b, QPoint global) {
        if (b == Qt::RightButton)
            CalibPopup->popup(global);
    });
}

// --- FWHM and peak channel ---------------------------------------------------------

void TMainForm::CurrentRoiCalc(bool peakChannel)
{
    const TComData& cd = *ComData;
    const int slot = DisplayedSlot(cd);
    const SpcStatus& s = cd.Status[slot];
    auto m = newModule(cd);
    m->Header.CurRoi = s.CurRoi;
    // The limits are filled in for ROI 1 up to kRoiCount - 1. For 0 or a number beyond the table
    // they stay as the new module has them, and the check also keeps the index inside both arrays.
    if (s.CurRoi >= 1 && s.CurRoi < mca::kRoiCount) {
        m->Header.RoiLow[s.CurRoi] = s.RoiLow[s.CurRoi];
        m->Header.RoiHigh[s.CurRoi] = s.RoiHigh[s.CurRoi];
    }
    m->SpcA = cd.Slots[slot];
    m->MsgText[0] = Msg(63);
    if (peakChannel)
        m->CalcRoiPeakCh();
    else
        m->CalcRoiFwhm();
}

void TMainForm::FWHM1Click() { CurrentRoiCalc(false); }
void TMainForm::FWHM2Click() { CurrentRoiCalc(false); }
void TMainForm::PeakCh1Click() { CurrentRoiCalc(true); }
void TMainForm::PeackCh1Click() { CurrentRoiCalc(true); }

// --- MEM arithmetic and smoothing ----------------------------------------------------

void TMainForm::ShowCalcSlot()
{
    // Choosing Cal shows slot 5; when it is already chosen, show it again.
    if (RadioButton6->isChecked())
        SelectSPCButton(kCalcSlot);
    else
        RadioButton6->setChecked(true);
}

// Slot 6 is the first operand for every kind. The second is a constant for kind 0, slot 1 for kind
// 1 and a file for any other value. The result goes to slot 5, so slot 6 itself is not written
// here.
void TMainForm::MemCalc(int kind)
{
    TComData& cd = *ComData;
    auto m = newModule(cd);
    m->SpcA = cd.Slots[6];
    // Stays null for the constant, which has no second spectrum and so no second record to give to
    // StoreCalcSlot.
    const SpcStatus* other = nullptr;
    switch (kind) {
    case 0:
        m->MsgText[0] = Msg(64);
        m->MemCalcConst();
        break;
    case 1:
        m->SpcB = cd.Slots[1];
        m->MsgText[0] = Msg(65);
        m->MemCalcMca();
        other = &cd.Status[1];
        break;
    default:
        m->MsgText[0] = Msg(66);
        m->MsgText[1] = Msg(67);
        m->MsgText[2] = Msg(68);
        if (m->MemCalcFile() != 0)
            return;
        // This points into the module, so m must live until StoreCalcSlot has returned.
        other = &m->Header;
        break;
    }
    // Nothing has been stored up to here, so leaving now keeps slot 5 and the display as they
    // were.
    if (m->OKFlag != 1)
        return;
    // The result is stored before ShowCalcSlot, because that call displays slot 5 and would
    // otherwise show its former content.
    StoreCalcSlot(cd, cd.Status[6], m->SpcA, other);
    update();
    ShowCalcSlot();
    cd.DisplayChanged = true;
}

void TMainForm::Constant1Click() { MemCalc(0); }
void TMainForm::Constant2Click() { MemCalc(0); }
void TMainForm::MCA1Click() { MemCalc(1); }
void TMainForm::MCA3Click() { MemCalc(1); }
void TMainForm::ReadFile1Click() { MemCalc(2); }
void TMainForm::ReadFile3Click() { MemCalc(2); }

void TMainForm::SmoothPointsClick()
{
    // sender() is null when this is called directly and not through a signal; the cast then gives
    // null and nothing is smoothed.
    if (auto* a = qobject_cast<QAction*>(sender()))
        SmoothSpectrum(TagOf(a));
}

void TMainForm::SmoothSpectrum(int points)
{
    TComData& cd = *ComData;
    const int slot = DisplayedSlot(cd);
    // WK (0), Cal (5) and MEM (6) can be smoothed. With any other slot displayed, such as slot 1,
    // the call beeps and changes nothing.
    if (slot != 0 && slot != 5 && slot != 6) {
        mca::messageBeep(0);
        return;
    }
    auto m = newModule(cd);
    // The count is limited before the cast, since a negative or too large number would wrap in 16
    // bits and give the module a wrong length.
    m->Header.PhaChannels = uint16_t(std::clamp(ChannelsByMode(cd.Status[slot]), 0, mca::kChannels));
    m->SpcA = cd.Slots[slot];
    if (m->Smooth(points) == -1)
        return;
    // The record is taken by value because the displayed slot may be 5, the slot that
    // StoreCalcSlot writes. A reference would then name the very record being replaced.
    const SpcStatus source = cd.Status[slot];
    const int n = StoreCalcSlot(cd, source, m->SpcA, nullptr);
    // The main display shows the whole of the smoothed spectrum's range,
    // whichever slot it stays on (WK and MEM keep their cursor when it is
    // inside).
    DispParams& shown = cd.Disp[slot];
    shown.StartCh = 0;
    shown.ChCount = n;
    CheckCursorRange();
    PlotSpectrum(slot);
    DrawRoi(slot);
    CopyImage();
}

// --- overlaps ------------------------------------------------------------------------

void TMainForm::SetOverlapMarks(QAction* item, QAction* twin)
{
    // One pass marks the chosen pair and clears the rest, so two sources are not marked together.
    // Two null pointers match no item and clear all six.
    for (QAction* a : {MCA2, MCA4, MEM1, MEM2, ReadFile2, ReadFile4})
        a->setChecked(a == item || a == twin);
}

void TMainForm::SetOverlapShown(bool on)
{
    if (SpectrumRenderer* r = Renderer())
        r->overlapShown = on;
}

void TMainForm::OverlapSpectrum(QAction* item, QAction* twin, int source)
{
    TComData& cd = *ComData;
    // The mark is the state before the click, as bindOverlapItem restored it. A marked item
    // therefore means that the overlap is to be taken away, and an unmarked one that it is to be
    // put on or changed to this source.
    if (item->isChecked()) {
        SetOverlapMarks(nullptr, nullptr);
        SetOverlapShown(false);
        cd.DisplayChanged = true;
        return;
    }
    cd.Slots[7] = cd.Slots[source];
    // The plot cache of slot 7 belongs to the former overlap and has to go once the counts are
    // replaced.
    ClearPlotCache(7);
    SetOverlapMarks(item, twin);
    SetOverlapShown(true);
}

// The clicked item comes first, because its mark decides between on and off; the twin only
// follows. The number is the source slot, 1 for MCA and 6 for MEM.
void TMainForm::MCA2Click() { OverlapSpectrum(MCA2, MCA4, 1); }
void TMainForm::MCA4Click() { OverlapSpectrum(MCA4, MCA2, 1); }
void TMainForm::MEM1Click() { OverlapSpectrum(MEM1, MEM2, 6); }
void TMainForm::MEM2Click() { OverlapSpectrum(MEM2, MEM1, 6); }

void TMainForm::ReadOverlapFile()
{
    TComData& cd = *ComData;
    // Testing one of the twins is enough for a click on either, because SetOverlapMarks sets both
    // to the same state.
    if (ReadFile2->isChecked()) {
        for (QAction* a : {ReadFile2, ReadFile4, MCA2, MCA4, MEM1, MEM2})
            a->setChecked(false);
        SetOverlapShown(false);
        cd.DisplayChanged = true;
        return;
    }
    // The marks and the shown flag change only after a successful load. A result other than 0
    // leaves them as they were.
    if (OpenSpcDialog(7, QStringLiteral("Load VEXO format SPC data.(Overlap)")) != 0)
        return;
    update();
    cd.DisplayChanged = true;
    SetOverlapMarks(ReadFile2, ReadFile4);
    SetOverlapShown(true);
}

void TMainForm::ReadFile2Click() { ReadOverlapFile(); }
void TMainForm::ReadFile4Click() { ReadOverlapFile(); }

// --- energy calibration windows --------------------------------------------------------

std::optional<std::array<int32_t, 14>> TMainForm::CalibMarkers() const
{
    const TComData& cd = *ComData;
    // The mode is stored as a character, so the test is against '1' and not the number 1. Without
    // a value the callers clear the markers in their window.
    if (cd.Template.RightButtonMode != '1' || !renderer)
        return std::nullopt;
    // Slot 1 has a marker set of its own and the other slots share set 0; with CurSlot 6, for
    // example, set 0 is read.
    const MarkerSet& set = renderer->markers[cd.CurSlot == 1 ? 1 : 0];
    std::array<int32_t, 14> channels{};
    // An unused entry keeps its place as -1, so the index still tells which marker a channel
    // belongs to.
    for (std::size_t i = 0; i < channels.size(); ++i)
        channels[i] = set.entries[i].used == '1' ? set.entries[i].channel : -1;
    return channels;
}

void TMainForm::ShowCalibWindow(QWidget* window)
{
    TComData& cd = *ComData;
    window->show();
    window->raise();
    window->activateWindow();
    cd.DisplayChanged = true;
    PlotSpectrum(DisplayedSlot(cd));
    CopyImage();
}

void TMainForm::TwoPointCalib()
{
    // The window is created at the first use and kept, with the form as its parent. Texts, target
    // slot and markers are set again at each opening, because the displayed slot may have changed
    // since.
    if (!frmEcalS)
        frmEcalS = new TfrmEcalS(this);
    TfrmEcalS& w = *frmEcalS;
    w.setWindowTitle(Msg(49));
    w.Label1->setText(Msg(50));
    w.Label3->setText(Msg(51));
    w.Label2->setText(Msg(52));
    w.Label4->setText(Msg(52));
    w.TargetSlot = DisplayedSlot(*ComData);
    if (const auto markers = CalibMarkers())
        w.SetMarkers(*markers);
    else
        w.ClearMarkers();
    ShowCalibWindow(&w);
}

void TMainForm::ManyPointCalib()
{
    if (!frmEcalM)
        frmEcalM = new TfrmEcalM(this);
    TfrmEcalM& w = *frmEcalM;
    w.setWindowTitle(Msg(53));
    w.SetCell(1, 0, Msg(54));
    w.SetCell(2, 0, Msg(55));
    w.File1->setTitle(Msg(56));
    w.ReadTextFile1->setText(Msg(57));
    w.WriteTextFile1->setText(Msg(58));
    w.NewCreate1->setText(Msg(59));
    w.NewQuestionText = Msg(61);
    w.NewQuestionCaption = Msg(62);
    w.ReadFailText = Msg(78);
    w.WriteFailText = Msg(79);
    if (const auto markers = CalibMarkers()) {
        const SpcStatus& s = ComData->Status[DisplayedSlot(*ComData)];
        std::array<float, 14> energies{};
        for (std::size_t i = 0; i < energies.size(); ++i) {
            const float ch = float((*markers)[i]);
            // With A = 0, B = 0.5 and C = 10, channel 200 gives 110. An unused marker goes through
            // the formula as well and gives 9.5 for channel -1, so its energy means nothing and
            // the channel must be looked at first.
            energies[i] = s.EngCoefA * ch * ch + s.EngCoefB * ch + s.EngCoefC;
        }
        w.SetMarkers(*markers, energies);
    } else {
        w.ClearMarkers();
    }
    ShowCalibWindow(&w);
}

void TMainForm::N2Point1Click() { TwoPointCalib(); }
void TMainForm::TwoPointClick() { TwoPointCalib(); }
void TMainForm::N320Point1Click() { ManyPointCalib(); }
void TMainForm::ManyPointClick() { ManyPointCalib(); }

// --- energy unit -----------------------------------------------------------------------

bool TMainForm::EnergyUnitDialog(int captionMsg, int labelMsg)
{
    TComData& cd = *ComData;
    TfrmKev dlg(cd.Template, this);
    dlg.setWindowTitle(Msg(captionMsg));
    dlg.Label1->setText(Msg(labelMsg));
    mca::execDialog(dlg);
    // The dialog's own flag decides, not the result of execDialog. Without it the information item
    // is not redrawn and the caller gets false.
    if (dlg.OkFlag != 1)
        return false;
    DispInfoItem(4);
    return true;
}

void TMainForm::Unit1Click()
{
    if (EnergyUnitDialog(94, 95))
        ComData->DisplayChanged = true;
}

void TMainForm::KEVMouseUp(Qt::MouseButton button)
{
    if (button == Qt::RightButton)
        EnergyUnitDialog(93, 94);
}

} // namespace kespa
