// The trend window's view changes: plot buttons, keys, mouse, the check list,
// Clear, the choice of the displayed set and the ROI tables taken from the
// main window. The view steps themselves are TrendView's.
#include "automation/tfrmtrend.h"

#include "automation/trend_paint_box.h"
#include "automation/trend_renderer.h"
#include "core/comdata.h"
#include "core/named_control.h"
#include "platform/seams/beep.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>

#include <algorithm>

namespace kespa {

// Turns buttons, keys and mouse actions into changes of the one shared View and of the displayed
// set's header, then brings the picture up to date. DispSet selects the set: 1 is MEM, anything
// else Monitor. Handlers change the state first, then redraw the info text and cursor, and copy
// the image to the paint box last. RedrawFlag marks a pending rescale, which the next paint can
// still draw. Key events arrive through PreviewKey, which depends on the hidden ListBox1 holding
// the focus. A scale step recomputes the vertical scale even when it reports no change.
bool TfrmTrend::ScaleStep(bool up)
{
    TrendSet& s = Sets[DispSet == 1 ? 1 : 0];
    const bool changed = View.ScaleStep(s.Header, up);
    Renderer->RecomputeVScale(s, View);
    return changed;
}

// The kind is a button's tag, or comes from FormKeyUp: F6 sends 4, F7 sends 5 and F8 sends 1. An
// unknown kind changes no setting but still redraws.
void TfrmTrend::PlotControl(int kind)
{
    TrendSet& s = Sets[DispSet == 1 ? 1 : 0];
    TrendStatus& h = s.Header;
    switch (kind) {
    case 0:
        // A character toggle: whatever is not '1' becomes '1'.
        h.LineStyle = h.LineStyle == '1' ? '0' : '1';
        break;
    case 1:
        View.ToggleLog(h);
        // The scale has to be computed again after the switch, since it was made for the former
        // linear or log axis.
        Renderer->RecomputeVScale(s, View);
        break;
    case 2:
    case 3:
        // A manual step switches automatic scaling off. The step's result is not needed, because
        // the redraw below happens in either case.
        h.AutoScale = 0;
        ScaleStep(kind == 2);
        break;
    case 4:
        h.AutoScale = 0;
        View.ZoomIn();
        break;
    case 5:
        h.AutoScale = 0;
        View.ZoomOut();
        break;
    default:
        break;
    }
    RedrawFlag = 1;
    CopyToPaintBox();
    RedrawAll();
}

void TfrmTrend::btnPlotCntrl()
{
    PlotControl(mca::tagOf(sender()));
    SetViewFocus();
}

// Buttons and mouse clicks hand the focus back to the list, because PreviewKey passes the arrow
// keys on only while ListBox1 has it.
void TfrmTrend::SetViewFocus()
{
    if (ListBox1)
        ListBox1->setFocus(Qt::OtherFocusReason);
}

// Empties the table and the data and display marks but leaves the header with its ROIs. Previous
// is not touched, so the next slice of a Continue run still yields its own difference. Only the
// Monitor set asks for confirmation.
void TfrmTrend::btnClearClick()
{
    TrendSet& s = Sets[DispSet == 1 ? 1 : 0];
    if (DispSet != 1 && !ComData->AskYesNo(QStringLiteral("Data clear OK ?"), QStringLiteral("Data clear"), 'X'))
        return;
    std::fill(s.Table.begin(), s.Table.end(), 0);
    std::fill(std::begin(s.HasData), std::end(s.HasData), 0);
    std::fill(std::begin(s.Shown), std::end(s.Shown), 0);
    SyncCheckList();
    RedrawAll();
}

void TfrmTrend::CheckListBox1Click(int item)
{
    if (item < 0 || item >= mca::kTrendCurves)
        return;
    // A curve is there when the displayed set has its ROI: the MEM set's
    // ROIs come from its file, not from the Monitor set.
    if (Sets[DispSet == 1 ? 1 : 0].Header.RoiHigh[item + 1] < 1) {
        mca::messageBeep(0);
        return;
    }
    // The curve counts from zero and the ROI from one: item 2 selects curve 2 and ROI 3. ROI entry
    // 0 belongs to no curve.
    View.SelectedCurve = item;
    Sets[DispSet == 1 ? 1 : 0].Header.SelectedRoi = int16_t(item + 1);
    ShowSelectedRoi();
    DrawInfoText(10);
}

// Takes over the check mark of a curve that has a ROI; for one without, the mark is removed again
// and Shown stays as it was.
void TfrmTrend::CheckListBox1ClickCheck(int item)
{
    if (item < 0 || item >= mca::kTrendCurves || item >= CheckListBox1->count())
        return;
    QListWidgetItem* it = CheckListBox1->item(item);
    if (Sets[DispSet == 1 ? 1 : 0].Header.RoiHigh[item + 1] < 1) {
        if (it->checkState() != Qt::Unchecked) {
            // Blocks the list's signals, so that taking the mark back does not report another
            // change.
            const QSignalBlocker block(CheckListBox1);
            it->setCheckState(Qt::Unchecked);
        }
        return;
    }
    Sets[DispSet == 1 ? 1 : 0].Shown[item] = it->checkState() == Qt::Checked ? 1 : 0;
    RedrawFlag = 1;
    RedrawAll();
}

void TfrmTrend::SetTofSPCNumClick(QObject* sender)
{
    // A tag outside the range is brought to the nearest curve, so -1 selects curve 0. Unlike a
    // click in the list, this selection does not ask whether the curve has a ROI.
    const int tag = std::clamp(mca::tagOf(sender), 0, mca::kTrendCurves - 1);
    View.SelectedCurve = tag;
    Sets[DispSet == 1 ? 1 : 0].Header.SelectedRoi = int16_t(tag + 1);
    ShowSelectedRoi();
    DrawInfoText(10);
}

// ---- keys ------------------------------------------------------------------

bool TfrmTrend::PreviewKey(QObject* receiver, QEvent* e)
{
    // The two labels act as buttons on release of the left mouse button. Returning false lets the
    // label handle the event as well.
    if (e->type() == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            if (receiver == StrtChnLbl)
                StrtChnLblClick();
            else if (receiver == EndChnLbl)
                EndChnLblClick();
        }
        return false;
    }
    // The cast is unchecked: besides mouse releases, callers may pass only key presses and key
    // releases.
    auto* k = static_cast<QKeyEvent*>(e);
    // Each key event reaches the filter once, at the widget that has the focus.
    if (receiver != QApplication::focusWidget() && !(receiver == this && !QApplication::focusWidget()))
        return false;
    if (e->type() == QEvent::KeyPress) {
        if (receiver == ListBox1)
            ListBox1KeyDown(k->key(), k->modifiers());
        // Keys such as the arrows carry no printable text and so never reach FormKeyPress.
        if (!k->text().isEmpty() && k->text().at(0).isPrint())
            FormKeyPress(k->text().at(0));
        // The hidden list takes the keys without moving its selection.
        return receiver == ListBox1 && k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab;
    }
    // Releases made by auto-repeat are dropped, so a held PageUp scales once, when it is let go,
    // while a held arrow key moves on with every repeated press.
    if (k->isAutoRepeat())
        return receiver == ListBox1;
    FormKeyUp(k->key(), k->modifiers());
    if (receiver == ListBox1)
        ListBox1KeyUp(k->key());
    return receiver == ListBox1;
}

void TfrmTrend::FormKeyPress(QChar key)
{
    switch (key.unicode()) {
    case ',':
        // DrawInfoText(0) is added only when the view step returns true; the cursor's own text is
        // drawn below in both cases.
        View.CursorLeftTo(View.Cursor - 1) ? DrawInfoText(0) : void();
        break;
    case '.':
        View.CursorRightTo(View.Cursor + 1) ? DrawInfoText(0) : void();
        break;
    case '<':
        View.CursorLeftTo(View.Cursor - 8) ? DrawInfoText(0) : void();
        break;
    case '>':
        View.CursorRightTo(View.Cursor + 8) ? DrawInfoText(0) : void();
        break;
    case 'o': {
        TrendStatus& h = Sets[DispSet == 1 ? 1 : 0].Header;
        // Returns after the copy, since the cursor has not moved and needs no new text or line.
        h.AutoScale = h.AutoScale == 1 ? 0 : 1;
        CopyToPaintBox();
        return;
    }
    default:
        return;
    }
    DrawInfoText(10);
    DrawCursor();
    CopyToPaintBox();
}

void TfrmTrend::FormKeyUp(int key, Qt::KeyboardModifiers mods)
{
    TrendStatus& h = Sets[DispSet == 1 ? 1 : 0].Header;
    const bool keypad = mods.testFlag(Qt::KeypadModifier);
    switch (key) {
    case Qt::Key_PageUp:
        h.AutoScale = 0;
        ScaleStep(true);
        break;
    case Qt::Key_PageDown:
        h.AutoScale = 0;
        ScaleStep(false);
        break;
    case Qt::Key_Slash:
        // Only the slash of the keypad toggles automatic scaling; the one on the main keyboard is
        // ignored.
        if (!keypad)
            return;
        h.AutoScale = h.AutoScale == 1 ? 0 : 1;
        break;
    case Qt::Key_F6:
        PlotControl(4);
        break;
    case Qt::Key_F7:
        PlotControl(5);
        break;
    case Qt::Key_F8:
        PlotControl(1);
        break;
    // These keys change nothing but still lead to the redraw below, whereas keys not listed return
    // without one.
    case Qt::Key_Space: case Qt::Key_Equal: case Qt::Key_Minus:
    case Qt::Key_F1: case Qt::Key_F2: case Qt::Key_F3:
    case Qt::Key_F9: case Qt::Key_F10: case Qt::Key_F11: case Qt::Key_F12:
        break;
    default:
        return;
    }
    RedrawTrends();
    CopyToPaintBox();
}

void TfrmTrend::ListBox1KeyDown(int key, Qt::KeyboardModifiers mods)
{
    TrendStatus& h = Sets[DispSet == 1 ? 1 : 0].Header;
    switch (key) {
    case Qt::Key_Left:
        // At slice 0 the cursor stays and only its text is refreshed.
        if (View.Cursor != 0 && View.CursorLeftTo(View.Cursor - 1))
            DrawInfoText(0);
        DrawInfoText(10);
        return;
    case Qt::Key_Right:
        // The last slice is AxisCopy - 1, so an axis of 1024 stops the cursor at 1023.
        if (View.Cursor != View.AxisCopy - 1 && View.CursorRightTo(View.Cursor + 1))
            DrawInfoText(0);
        DrawInfoText(10);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // A scale that could not move further needs no redraw. Unlike PageUp and PageDown, these
        // keys leave AutoScale as it is.
        if (!ScaleStep(key == Qt::Key_Up))
            return;
        break;
    case Qt::Key_Asterisk:
        if (!mods.testFlag(Qt::KeypadModifier))
            return;
        h.RoiDisplay = h.RoiDisplay == 1 ? 0 : 1;
        break;
    default:
        return;
    }
    RedrawTrends();
    RedrawAll();
}

// A held arrow key updates only the text through ListBox1KeyDown; the cursor line follows here,
// once, on the real release.
void TfrmTrend::ListBox1KeyUp(int key)
{
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        DrawCursor();
        CopyToPaintBox();
    }
}

// ---- mouse -----------------------------------------------------------------

void TfrmTrend::SPCPntBoxMouseDown(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        View.Drag = 1;
    SetViewFocus();
}

void TfrmTrend::SPCPntBoxMouseMove(QMouseEvent* e)
{
    // Moves count only between a left press and its release.
    if (!View.Drag)
        return;
    const int s = View.SliceAt(int(e->position().x()), SPCPntBox->width());
    // A negative slice means that no slice lies under the pointer, and the cursor then keeps its
    // place.
    if (s >= 0) {
        View.Cursor = s;
        DrawInfoText(10);
        DrawCursor();
        CopyToPaintBox();
    }
    RedrawAll();
}

void TfrmTrend::SPCPntBoxMouseUp(QMouseEvent* e)
{
    const int X = int(e->position().x());
    const int w = SPCPntBox->width();
    if (e->button() == Qt::LeftButton && View.Drag) {
        View.Drag = 0;
        const int s = View.SliceAt(X, w);
        if (s >= 0)
            View.Cursor = s;
        DrawCursor();
        DrawInfoText(10);
    } else if (e->button() == Qt::RightButton && Sets[DispSet == 1 ? 1 : 0].Header.RightButtonMode == '2') {
        // The cursor's pixel column, computed in double to keep the fraction until the end. Cursor
        // 150, Start 100, Width 200 and a box 402 wide give 50 * 400 / 200 = 100. The lower bound
        // of 1 prevents a division by zero.
        const int cx = int(double(View.Cursor - View.Start) * (w - 2) / std::max(1, View.Width));
        if (X < cx || X < 5) {
            if (View.CursorLeftTo(View.Cursor - 1))
                DrawInfoText(0);
        }
        if (X > cx || X > w - 6) {
            if (View.CursorRightTo(View.Cursor + 1))
                DrawInfoText(0);
        }
        DrawInfoText(10);
        DrawCursor();
    }
    CopyToPaintBox();
    SetViewFocus();
}

void TfrmTrend::StrtChnLblClick()
{
    if (View.CursorLeftTo(View.Cursor - 1))
        DrawInfoText(0);
    DrawInfoText(10);
    DrawCursor();
    CopyToPaintBox();
}

void TfrmTrend::EndChnLblClick()
{
    if (View.CursorRightTo(View.Cursor + 1))
        DrawInfoText(0);
    DrawInfoText(10);
    DrawCursor();
    CopyToPaintBox();
}

} // namespace kespa

namespace kespa {

// The paint box's paint: it shows the image, which the changes and the
// periodic redraw keep current. A rescale still pending (a new box size, a
// scale or set change not yet drawn) is drawn into the image first; asking
// for another paint from here would paint for ever.
void TfrmTrend::SPCPntBoxPaint()
{
    // Changes that only set RedrawFlag, as TakeRoiTables does, reach the image here at the latest.
    if (RedrawFlag == 1 && WindowShown)
        RenderImage();
}

// --- the displayed set and the main window's ROI tables ------------------------------

void TfrmTrend::TakeRoiTables(int set)
{
    TrendSet& s = Sets[set == 1 ? 1 : 0];
    const SpcStatus& m = ComData->Status[1];
    RedrawFlag = 1;
    // During a run the Monitor set keeps its ROI channels (its result file's
    // columns are written); it takes the colours only.
    const bool keepChannels = set != 1 && (Running || RunActive());
    // Starts at 1 because curve i uses ROI i + 1, so entry 0 is left alone.
    for (int i = 1; i < mca::kRoiCount; ++i) {
        if (!keepChannels) {
            s.Header.RoiLow[i] = m.RoiLow[i];
            s.Header.RoiHigh[i] = m.RoiHigh[i];
        }
        s.Header.RoiColor[i] = m.RoiColor[i];
    }
    for (int i = 0; i < 10; ++i)
        s.Header.ColorIndex[i] = char(uint8_t(m.ColorIndex[i]));
    s.Header.ColorIndex[10] = 10;
}

void TfrmTrend::SyncCheckList()
{
    const TrendSet& s = Sets[DispSet == 1 ? 1 : 0];
    // Setting the marks from Shown must not be reported as clicks, which would write Shown back
    // and redraw for each item.
    const QSignalBlocker block(CheckListBox1);
    for (int i = 0; i < mca::kTrendCurves && i < CheckListBox1->count(); ++i)
        CheckListBox1->item(i)->setCheckState(s.Shown[i] ? Qt::Checked : Qt::Unchecked);
}

void TfrmTrend::DispCntrlClick() { ShowDispSet(mca::tagOf(sender())); }

void TfrmTrend::ShowDispSet(int set)
{
    // Set before everything else, because the calls below look up the displayed set through
    // DispSet.
    DispSet = set == 1 ? 1 : 0;
    DispMEM->setChecked(DispSet == 1);
    DispROIMCS->setChecked(DispSet == 0);
    grpRoi->setTitle(DispSet == 1 ? QStringLiteral("MEM Information") : QStringLiteral("Monitor Information"));
    RedrawFlag = 1;
    // The two sets share one view, so the cursor is brought into sight before anything is drawn.
    KeepCursorVisible();
    SyncCheckList();
    RedrawTrends();
    RedrawAll();
}

} // namespace kespa
