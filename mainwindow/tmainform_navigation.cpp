// Display navigation of the main window: which slot is shown, its channel
// window (zoom, cursor, the channel-bar clicks), its vertical scale and
// scroll bar, the mouse on the spectrum and the marker sets. The rules are
// display_navigation.h's; what is left here applies them to the displayed
// slot and redraws what changed.

#include "mainwindow/tmainform.h"

#include "core/comdata.h"
#include "display/display_navigation.h"
#include "display/display_state.h"
#include "display/spc_paint_box.h"
#include "platform/seams/beep.h"
#include "platform/seams/codepage.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <algorithm>

namespace kespa {

namespace {

// Left clicks on a label call a function (the channel-bar labels).
class LabelClicks : public QObject {
public:
    // The owner becomes the QObject parent, so the filter is deleted with it. A callback that
    // captures the owner therefore does not outlive it through this object.
    LabelClicks(QObject* owner, std::function<void(QObject*)> clicked)
        : QObject(owner), clicked_(std::move(clicked))
    {
    }

protected:
    // Reacts to the release of the left button, without looking at its position. The event is then
    // passed on through the base class, so the label still receives it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            clicked_(watched);
        return QObject::eventFilter(watched, event);
    }

private:
    // Called without a check for emptiness, so the constructor needs a real function.
    std::function<void(QObject*)> clicked_;
};

// Collects the scale settings into one value for the scale functions. It is a copy: whatever they
// change reaches the data module only through putScale.
ScaleState scaleOf(const TComData& cd)
{
    return ScaleState{LinearIndex(cd), int16_t(LogDecades(cd)), cd.Template.AutoScale};
}

// Counterpart of scaleOf. It writes all three fields, so a copy taken before some other change to
// AutoScale would undo that change.
void putScale(TComData& cd, const ScaleState& s)
{
    cd.LinScaleIndex = s.linIndex;
    cd.Template.LogDecades = s.logDecades;
    cd.Template.AutoScale = s.autoScale;
}

} // namespace

// --- spectrum choice ------------------------------------------------------------------

void TMainForm::SelectSPCButton(int tag)
{
    // The slot changes first, because ShowVScroll enables the bar by the Linear flag of the slot
    // then displayed.
    SelectSpectrum(tag);
    ShowVScroll();
}

// Switches the display to a slot from 0 to 6; other numbers leave the view as it is. Each slot has
// its own window and cursor in Disp, so returning to a slot normally brings back its earlier view.
void TMainForm::SelectSpectrum(int slot)
{
    TComData& cd = *ComData;
    if (slot < 0 || slot > 6)
        return;
    // Read before CurSlot changes; the width comparison further down needs the slot that is being
    // left.
    const int previous = DisplayedSlot(cd);
    // The run controls start out in the disconnected state for each slot, and just slot 1 with an
    // open link gets state 5 below. The link itself is not touched.
    SetControlState(4);
    cd.DisplayChanged = true;
    cd.CurSlot = slot;
    switch (slot) {
    case 0:
        cd.Template.McaNo = 0;
        SetControlState(3);
        break;
    case 1:
        if (cd.Connected)
            SetControlState(5);
        DispInfoItem(11);
        break;
    case 5:
    case 6:
        SetControlState(4);
        break;
    default:
        break;
    }
    // A slot narrower than the previous view starts over with its whole range.
    SpcStatus& s = cd.Status[slot];
    DispParams& p = cd.Disp[slot];
    // Compares the visible window of the old slot, not its full range. Leaving a 4096-channel view
    // for a slot with 1024 channels resets it: if SlotChannels gives 1024, the window is 0 with
    // 1024 channels and the cursor is at 512. Leaving a view zoomed to 256 channels keeps the new
    // slot's own window.
    if (cd.Disp[previous].ChCount > s.PhaChannels) {
        const int count = SlotChannels(s);
        p.StartCh = 0;
        p.ChCount = count;
        // The count used for the window is stored back, so the slot's channel number and its
        // window agree.
        s.PhaChannels = uint16_t(count);
        p.CursorCh = count / 2;
    }
    SetRoiCaption();
    // Has to follow the change of CurSlot: it also loads maxChannels for the new slot, before
    // anything is drawn.
    CheckCursorRange();
    PlotSpectrum(slot);
    DrawRoi(slot);
    if (slot != 0) {
        SetControlState(3);
        SetRoiOnOffCheck(s.RoiDisplay);
        SetPaintBoxHint(QStringLiteral("|") + cd.SlotNames[slot]);
    } else {
        SetRoiOnOffCheck(s.RoiDisplay);
        SetSpcHint();
    }
    CopyImage();
    const QString comment = mca::fieldText(s.Comment);
    edtCmnt->setText(comment);
    edtCmnt->setCursorPosition(0); // a long comment shows its start
    edtCmnt->setToolTip(comment);
    DispInfoItem(10);
    UpdateReadNoteLabel(); // a file that ended early says so while it is shown
}

void TMainForm::SetRoiCaption()
{
    grpROI->setTitle(QStringLiteral("MCA#%1 ROI inf.").arg(DisplayedSlot(*ComData)));
}

// Refreshes maxChannels from the displayed slot and then hands its window to KeepCursorInWindow.
// The member is shared by zooming, cursor steps and the mouse handlers, so they call this first;
// otherwise the limit could still belong to the slot shown before.
void TMainForm::CheckCursorRange()
{
    TComData& cd = *ComData;
    const int slot = DisplayedSlot(cd);
    maxChannels = SlotChannels(cd.Status[slot]);
    KeepCursorInWindow(cd.Disp[slot]);
}

// --- plot buttons ---------------------------------------------------------------------

void TMainForm::PlotCntrlButton()
{
    PlotCntrlKey(TagOf(sender()));
}

// Carries out one plot command by number, 0 to 5, without needing a sender. An unknown number
// returns before the redraw.
void TMainForm::PlotCntrlKey(int kind)
{
    TComData& cd = *ComData;
    const int slot = DisplayedSlot(cd);
    DispParams& p = cd.Disp[slot];
    // A working copy. The cases that change it call putScale before anything is redrawn. The zoom
    // cases write AutoScale straight to Template and must not call putScale, which would put the
    // old value back.
    ScaleState scale = scaleOf(cd);
    switch (kind) {
    case 0:
        cd.Template.LineMode = cd.Template.LineMode == 1 ? 0 : 1;
        break;
    case 1:
        ToggleLogLinear(p, scale, cd.Slots[slot].data(), cd.Status[slot].MeasMode == 1, cd.ScaleTable);
        putScale(cd, scale);
        // The range is needed for a linear view only. After a switch to logarithmic, ShowVScroll
        // disables the bar instead, and it must run after the toggle because it reads the new
        // Linear flag.
        if (p.Linear == 1)
            SetScrollRange();
        ShowVScroll();
        break;
    case 2:
    case 3:
        if (kind == 2)
            ScaleFiner(p, scale, cd.ScaleTable);
        else
            ScaleCoarser(p, scale, cd.ScaleTable);
        putScale(cd, scale);
        SetScrollRange();
        break;
    case 4:
        cd.Template.AutoScale = 0;
        ZoomIn();
        break;
    case 5:
        cd.Template.AutoScale = 0;
        ZoomOut();
        break;
    default:
        return;
    }
    cd.DisplayChanged = true;
    PlotSpectrum(slot);
    CopyImage();
}

void TMainForm::ZoomIn()
{
    TComData& cd = *ComData;
    CheckCursorRange();
    // The namespace has to be written out: inside the class the plain name finds this member,
    // which takes no arguments.
    kespa::ZoomIn(cd.Disp[DisplayedSlot(cd)], maxChannels);
}

void TMainForm::ZoomOut()
{
    TComData& cd = *ComData;
    CheckCursorRange();
    kespa::ZoomOut(cd.Disp[DisplayedSlot(cd)], maxChannels);
}

// Adjusts the scale of the displayed slot and stores it. It does not redraw; that is left to the
// caller.
void TMainForm::AutoLogScale()
{
    TComData& cd = *ComData;
    const int slot = DisplayedSlot(cd);
    ScaleState scale = scaleOf(cd);
    kespa::AutoLogScale(cd.Disp[slot], scale, cd.Slots[slot].data(), cd.Status[slot].MeasMode == 1, cd.ScaleTable);
    putScale(cd, scale);
}

// --- vertical scroll ------------------------------------------------------------------

void TMainForm::SetScrollRange()
{
    // Fits the scroll bar to the current scale, so it has to run after each scale change. A view
    // that is not linear has no scrolling, and the offsets of slots 0 and 1 go back to zero.
    TComData& cd = *ComData;
    DispParams& p = cd.Disp[DisplayedSlot(cd)];
    if (p.Linear != 1) {
        cd.Disp[0].VertOffset = 0;
        cd.Disp[1].VertOffset = 0;
        return;
    }
    if (cd.Template.VertScroll != '1')
        return;
    const ScrollRange r = ScrollRangeOf(p);
    // Kept for scrbarYScrolChange, which needs the same maximum to turn a bar position back into
    // an offset.
    scrollMax = r.maximum;
    // Held at '0' so that the bar's change handler ignores the settings.
    const char kept = cd.Template.VertScroll;
    cd.Template.VertScroll = '0';
    // The range comes before the value, because Qt clips a value to the current range: with an old
    // range of 0 to 100, a position of 300 would end up as 100.
    scrbarYScrol->setRange(0, r.maximum);
    scrbarYScrol->setSingleStep(1);
    scrbarYScrol->setPageStep(r.pageStep);
    scrbarYScrol->setValue(r.position);
    cd.Template.VertScroll = kept;
}

void TMainForm::scrbarYScrolChange(int position)
{
    TComData& cd = *ComData;
    if (cd.Template.VertScroll == '0')
        return;
    const int slot = DisplayedSlot(cd);
    DispParams& p = cd.Disp[slot];
    // Uses the maximum stored by the last SetScrollRange, so a scale change without that call
    // would give a wrong offset here.
    p.VertOffset = OffsetAtScrollPosition(p, scrollMax, position);
    // Scrolling by hand ends automatic scaling, both in the working settings and in the slot's own
    // status, so that the chosen offset is not scaled away.
    cd.Template.AutoScale = 0;
    cd.Status[slot].AutoScale = 0;
    DispInfoItem(2);
    cd.DisplayChanged = true;
    PlotSpectrum(slot);
    CopyImage();
}

void TMainForm::VerticalScrollOnOff1Click()
{
    TComData& cd = *ComData;
    // '1' becomes '0' and any other value becomes '1'. The new value has to be stored before the
    // calls below, since ShowVScroll and SetScrollRange both read it.
    const char v = cd.Template.VertScroll == '1' ? '0' : '1';
    cd.Template.VertScroll = v;
    cd.Status[1].VertScroll = v;
    VerticalScrollOnOff1->setChecked(v == '1');
    pnlVScroll->setVisible(v == '1');
    ShowVScroll();
    // The bar gets its range at once, so its first move is a real one.
    SetScrollRange();
    cd.DisplayChanged = true;
    DrawSpectrum();
    CopyImage();
}

// Brings the menu mark, the panel and the bar in line with the stored setting. It does not redraw,
// although hiding the bar sets the offsets of slots 0 and 1 to zero, so callers plot afterwards.
void TMainForm::ShowVScroll()
{
    TComData& cd = *ComData;
    const bool shown = cd.Template.VertScroll == '1';
    VerticalScrollOnOff1->setChecked(shown);
    pnlVScroll->setVisible(shown);
    Panel6->setFixedWidth(shown ? 137 : 117);
    // In a logarithmic view the bar stays visible but cannot be moved.
    scrbarYScrol->setEnabled(shown && cd.Disp[DisplayedSlot(cd)].Linear == 1);
    if (!shown) {
        cd.Disp[0].VertOffset = 0;
        cd.Disp[1].VertOffset = 0;
    }
}

// --- cursor -------------------------------------------------------------------------

void TMainForm::SetDispStartCh(int channel)
{
    TComData& cd = *ComData;
    // The callers pass the cursor less one, so channel -1 arrives here when the cursor is at 0.
    // The value is handed on unchecked, and a true result also refreshes info item 0.
    if (MoveCursorLeftTo(cd.Disp[DisplayedSlot(cd)], channel))
        DispInfoItem(0);
    DispInfoItem(1);
    DrawCursor();
}

void TMainForm::SetDispEndCh(int channel)
{
    TComData& cd = *ComData;
    // Stepping right needs the upper limit, so maxChannels is brought up to date first; stepping
    // left does without it.
    CheckCursorRange();
    if (MoveCursorRightTo(cd.Disp[DisplayedSlot(cd)], channel, maxChannels))
        DispInfoItem(0);
    DispInfoItem(1);
    DrawCursor();
}

// --- mouse on the spectrum ------------------------------------------------------------

void TMainForm::SPCPntBoxMouseDown(Qt::MouseButton button, const QPoint& pos)
{
    // The arrow keys go to the keyboard commands from here on (the key
    // preview treats the paint box's keys as the list box's).
    if (ListBox1->isVisible())
        ListBox1->setFocus(Qt::MouseFocusReason);
    else
        SPCPntBox->setFocus(Qt::MouseFocusReason);
    if (button == Qt::LeftButton)
        dragging = true;
    else if (button == Qt::RightButton && ComData->Template.RightButtonMode == '3')
        CalcPopupMenu->popup(SPCPntBox->mapToGlobal(pos));
}

void TMainForm::SPCPntBoxMouseMove(const QPoint& pos)
{
    // Moves count only between a left press on the box and its release.
    if (!dragging)
        return;
    TComData& cd = *ComData;
    DispParams& p = cd.Disp[DisplayedSlot(cd)];
    CheckCursorRange();
    // Empty when the position gives no channel. The cursor then stays where it was, and the drag
    // goes on.
    const std::optional<int> ch = ChannelAtX(p, pos.x(), SPCPntBox->width(), maxChannels);
    if (!ch)
        return;
    p.CursorCh = *ch;
    DispInfoItem(1);
    DrawCursor();
    SelectRoiAtCursor(DisplayedSlot(cd));
    CopyImage();
}

void TMainForm::SPCPntBoxMouseUp(Qt::MouseButton button, const QPoint& pos)
{
    TComData& cd = *ComData;
    const int slot = DisplayedSlot(cd);
    DispParams& p = cd.Disp[slot];
    CheckCursorRange();
    if (button == Qt::LeftButton && dragging) {
        // Cleared before the position is examined, so a release that gives no channel still ends
        // the drag.
        dragging = false;
        if (const std::optional<int> ch = ChannelAtX(p, pos.x(), SPCPntBox->width(), maxChannels)) {
            p.CursorCh = *ch;
            DrawCursor();
        }
    } else if (button == Qt::RightButton) {
        // The mode is a character, not a number: '0' sets a ROI, '1' a marker, '2' steps the
        // cursor by one channel. With the cursor at 500, a step goes to 499 or 501, depending on
        // what CursorStepAt makes of the mouse position.
        switch (cd.Template.RightButtonMode) {
        case '0':
            SetRoi();
            ShowRoiRange();
            break;
        case '1':
            MarkerStep();
            break;
        case '2':
            switch (CursorStepAt(p, pos.x(), SPCPntBox->width())) {
            case CursorStep::Left:
                SetDispStartCh(p.CursorCh - 1);
                break;
            case CursorStep::Right:
                SetDispEndCh(p.CursorCh + 1);
                break;
            case CursorStep::None:
                break;
            }
            break;
        default:
            break; // '3': the pop-up opened on the press
        }
    }
    CopyImage();
}

// Adds a marker at the cursor. There are two marker sets: one for slot 1 and one shared by all the
// other slots, so a marker set in slot 3 also belongs to slot 5. Without a renderer nothing
// happens.
void TMainForm::MarkerStep()
{
    TComData& cd = *ComData;
    const int slot = DisplayedSlot(cd);
    if (SpectrumRenderer* r = Renderer())
        AddMarkerAt(r->markers[slot == 1 ? 1 : 0], cd.Disp[slot].CursorCh);
}

void TMainForm::ClearMarks()
{
    TComData& cd = *ComData;
    // Any answer but yes keeps the markers. After a yes, just the set of the displayed slot is
    // emptied, and the display is marked as changed without being redrawn here.
    if (!cd.AskYesNo(QStringLiteral(u"All Mark Clear ＯＫ？"), QStringLiteral("Clear mark"), 'x'))
        return;
    if (SpectrumRenderer* r = Renderer())
        r->markers[DisplayedSlot(cd) == 1 ? 1 : 0] = MarkerSet{};
    cd.DisplayChanged = true;
}

// --- bindings -------------------------------------------------------------------------

void TMainForm::BindViewCommands()
{
    // Each button number is one higher than its slot: RadioButton1 shows slot 0 and RadioButton7
    // slot 6.
    const std::pair<QRadioButton*, int> slotButtons[] = {{RadioButton1, 0}, {RadioButton2, 1}, {RadioButton3, 2},
                                                   {RadioButton4, 3}, {RadioButton5, 4}, {RadioButton6, 5},
                                                   {RadioButton7, 6}};
    // Choosing a button makes two of them emit toggled, the one going off and the one going on.
    // The check on the flag keeps this to one slot change. The tag is copied into the lambda
    // because the loop variable is gone when it runs.
    for (const auto& [button, tag] : slotButtons)
        connect(button, &QRadioButton::toggled, this, [this, tag = tag](bool on) {
            if (on)
                SelectSPCButton(tag);
        });
    for (QPushButton* b : {Button1, Button2, Button3, Button4, Button18, Button19})
        connect(b, &QPushButton::clicked, this, &TMainForm::PlotCntrlButton);
    // This signal also comes when code sets the value or range, which is why SetScrollRange holds
    // VertScroll at '0' meanwhile.
    connect(scrbarYScrol, &QScrollBar::valueChanged, this, &TMainForm::scrbarYScrolChange);
    // Unlike toggled, triggered is not emitted by setChecked, so the handlers can correct the mark
    // without calling themselves again.
    connect(VerticalScrollOnOff1, &QAction::triggered, this, &TMainForm::VerticalScrollOnOff1Click);
    SPCPntBox->setFocusPolicy(Qt::ClickFocus);
    connect(SPCPntBox, &TSpcPaintBox::mousePressed, this, &TMainForm::SPCPntBoxMouseDown);
    connect(SPCPntBox, &TSpcPaintBox::mouseMoved, this, &TMainForm::SPCPntBoxMouseMove);
    connect(SPCPntBox, &TSpcPaintBox::mouseReleased, this, &TMainForm::SPCPntBoxMouseUp);
    // One filter serves both labels and tells them apart by the watched object. The cursor is read
    // at each click, so repeated clicks keep stepping from the current channel.
    auto* clicks = new LabelClicks(this, [this](QObject* label) {
        const DispParams& p = ComData->Disp[DisplayedSlot(*ComData)];
        if (label == StrtChnLbl)
            SetDispStartCh(p.CursorCh - 1);
        else
            SetDispEndCh(p.CursorCh + 1);
    });
    StrtChnLbl->installEventFilter(clicks);
    EndChnLbl->installEventFilter(clicks);

    connect(ColorSet1, &QAction::triggered, this, &TMainForm::ColorSet1Click);
    connect(RefInterval1, &QAction::triggered, this, &TMainForm::RefInterval1Click);
    connect(ChangeStatus1, &QAction::triggered, this, &TMainForm::ChangeStatus1Click);
    connect(FrameONOFF1, &QAction::triggered, this, &TMainForm::FrameONOFF1Click);
    connect(ROIONOFF1, &QAction::triggered, this, &TMainForm::ROIONOFF1Click);
    connect(RefBeepONOFF1, &QAction::triggered, this, &TMainForm::RefBeepONOFF1Click);
    connect(ROISet1, &QAction::triggered, this, &TMainForm::ROISet1Click);
    connect(SetMarker1, &QAction::triggered, this, &TMainForm::SetMarker1Click);
    connect(Spccursmove1, &QAction::triggered, this, &TMainForm::Spccursmove1Click);
    connect(CalcMenu, &QAction::triggered, this, &TMainForm::CalcMenuClick);
    connect(ClearMarker1, &QAction::triggered, this, &TMainForm::ClearMarker1Click);
    connect(DisplayMCA1, &QAction::triggered, this, &TMainForm::DisplayMCA1Click);
    connect(DisplayMEM1, &QAction::triggered, this, &TMainForm::DisplayMEM1Click);
    connect(MCAtoMEM1, &QAction::triggered, this, &TMainForm::MCAtoMEM1Click);
    connect(CursJump1, &QAction::triggered, this, &TMainForm::CursJump1Click);
    connect(DispROIMCS1, &QAction::triggered, this, &TMainForm::DispROIMCS1Click);
    // Released after the connections above, so no item becomes usable before its handler is bound.
    // This also enables ChangeStatus1, which is why it is greyed again below; no longer pending,
    // it now follows SetControlState.
    for (QAction* a : {DisplayMCA1, DisplayMEM1, MCAtoMEM1, CursJump1, ColorSet1, FrameONOFF1, RefInterval1,
                       RefBeepONOFF1, ChangeStatus1, ROIONOFF1, ROISet1, SetMarker1, ClearMarker1, Spccursmove1,
                       CalcMenu, VerticalScrollOnOff1})
        ReleasePendingItem(a);
    // Status edits wait for the disconnected state; the ROI trend window
    // opens from "Disp &ROIMCS...".
    ChangeStatus1->setEnabled(false);
    ReleasePendingItem(DispROIMCS1);
}

} // namespace kespa
