// The viewer's plot buttons, mouse, keys and display settings. The window and
// scale moves are the shared navigation functions on the view's slot.

#include "controller/small_windows.h"
#include "controller/tmainform.h"
#include "display/cursor_jump.h"
#include "display/display_navigation.h"
#include "core/scan_real.h"
#include "display/spc_paint_box.h"
#include "dialogs/tchngvcoldlg.h"
#include "dialogs/tfrmcopytextdata.h"
#include "platform/seams/beep.h"
#include "platform/seams/prompts.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace kespamon {

namespace {

// The slot of the view's data module that the plot engine draws from. It stays the same whichever
// unit is selected, so never index the view by unit number.
constexpr int kViewSlot = 1;

} // namespace

// Shared by the plot buttons, which pass their tag, and by the keys in FormKeyUp. Line mode, auto
// scale and log decades are global and live in UnitRec[0], while the window and cursor belong to
// the unit. An unknown kind returns without a redraw.
void TMainForm::PlotCntrlKey(int kind)
{
    if (!ComData)
        return;
    TComData& d = *ComData;
    mca::SpcStatus& g = d.UnitRec[0];
    // Without a valid selection the index falls back to 0, so the array accesses below stay in
    // range.
    const int u = TComData::IsUnit(d.SelUnit) ? d.SelUnit : 0;
    switch (kind) {
    case 0: g.LineMode = g.LineMode == 1 ? 0 : 1; break;
    case 1:
        // VertDivisor has two meanings: an entry of ScaleTable in linear mode, the number of
        // decades in log mode. It must therefore be set again with every change of mode. Going to
        // log always starts from the same number of decades and turns auto scale off.
        if (d.LinearMode) {
            d.LinearMode = 0;
            g.LogDecades = kespa::kLogDecadesOnSwitch;
            d.VertDivisor = g.LogDecades;
            g.AutoScale = 0;
        } else {
            d.LinearMode = 1;
            // VertStep kept its value while log mode was on. It is clamped before it serves as an
            // index into ScaleTable.
            d.VertStep = std::clamp<int32_t>(d.VertStep, kespa::kLinIndexLow, kespa::kLinIndexHigh);
            d.VertDivisor = d.ScaleTable[d.VertStep];
            g.AutoScale = 1;
        }
        break;
    case 2:
    case 3: {
        g.AutoScale = 0;
        // Kind 2 steps down and kind 3 steps up. At either limit the clamp holds the value, so
        // further presses change nothing but still redraw.
        const int step = kind == 2 ? -1 : 1;
        if (d.LinearMode) {
            d.VertStep = std::clamp<int32_t>(d.VertStep + step, kespa::kLinIndexLow, kespa::kLinIndexHigh);
            d.VertDivisor = d.ScaleTable[d.VertStep];
        } else {
            // The sum is clamped as an int and only then narrowed to 16 bits, so the stored value
            // is always within the limits.
            g.LogDecades = int16_t(std::clamp(g.LogDecades + step, kespa::kLogDecadesLow, kespa::kLogDecadesHigh));
            d.VertDivisor = g.LogDecades;
        }
        break;
    }
    case 4:
    case 5: {
        g.AutoScale = 0;
        // The zoom functions work on a copy of the window. Start, width and cursor must all be
        // copied back, since a zoom can change them together.
        mca::DispParams p;
        p.StartCh = DispStart[u];
        p.ChCount = d.DispChannels[u];
        p.CursorCh = DispCursor[u];
        if (kind == 4)
            kespa::ZoomIn(p, unitChannels());
        else
            kespa::ZoomOut(p, unitChannels());
        DispStart[u] = p.StartCh;
        d.DispChannels[u] = p.ChCount;
        DispCursor[u] = p.CursorCh;
        break;
    }
    default: return;
    }
    // The flag must be set before PlotSpectrum, which recomputes geometry and labels only when it
    // is set; copyImage then brings the finished picture to the window.
    ViewChanged = true;
    PlotSpectrum();
    copyImage();
}

// --- mouse ----------------------------------------------------------------------------

void TMainForm::SPCPntBoxMouseDown(Qt::MouseButton button, const QPoint&)
{
    // Moving the focus to the list takes it away from the comment box, so eventFilter clears
    // CommentFocus and the viewer's keys work again after a click in the plot.
    ListBox1->setFocus(Qt::MouseFocusReason);
    if (button == Qt::LeftButton) {
        Dragging = true;
        DispTimer->start();
    }
}

// Acts only during a drag. It moves the cursor within the window shown and draws just the cursor,
// not the whole spectrum.
void TMainForm::SPCPntBoxMouseMove(const QPoint& pos)
{
    if (!Dragging || !ComData)
        return;
    const int u = ComData->SelUnit;
    if (!TComData::IsUnit(u))
        return;
    mca::DispParams p;
    p.StartCh = DispStart[u];
    p.ChCount = ComData->DispChannels[u];
    p.CursorCh = DispCursor[u];
    // No value means the position belongs to no channel; the cursor then stays where it was.
    if (const std::optional<int> ch = kespa::ChannelAtX(p, pos.x(), SPCPntBox->width(), unitChannels())) {
        DispCursor[u] = *ch;
        ViewCursor = *ch;
        // The engine draws from the view, not from DispCursor, so the view's own cursor must be
        // updated before DrawCursor.
        view().Disp[kViewSlot].CursorCh = *ch;
        DispInfoItem(1);
        renderer().DrawCursor();
        copyImage();
    }
}

void TMainForm::SPCPntBoxMouseUp(Qt::MouseButton button, const QPoint& pos)
{
    if (!ComData)
        return;
    if (button == Qt::LeftButton && Dragging) {
        // The release position is taken as a last move. Dragging may be cleared only afterwards,
        // because SPCPntBoxMouseMove does nothing without it.
        SPCPntBoxMouseMove(pos);
        Dragging = false;
    } else if (button == Qt::RightButton) {
        // The marker goes to the cursor's channel, not to the point under the mouse.
        AddMarker();
    }
    const int u = ComData->SelUnit;
    if (TComData::IsUnit(u))
        ViewCursor = DispCursor[u];
    copyImage();
    DispTimer->stop();
    DrawSpectrum();
}

// Changes the marker set only and leaves the redraw to the caller: the mouse release draws
// afterwards, and FormKeyUp ends in redrawAfterKey.
void TMainForm::AddMarker()
{
    if (!ComData || !TComData::IsUnit(ComData->SelUnit))
        return;
    kespa::AddMarkerAt(renderer().markers[1], DispCursor[ComData->SelUnit]);
}

void TMainForm::ClearMarks()
{
    mca::MessageRequest box;
    box.title = QStringLiteral("Clear mark");
    box.text = QStringLiteral("All Mark Clear \uff2f\uff2b\uff1f");
    box.icon = mca::MsgIcon::Question;
    box.buttons = mca::MsgButtons::OkCancel;
    if (mca::ask(box) != mca::MsgAnswer::Ok)
        return;
    // Index 1 is the view's slot, the same set that AddMarker fills. Assigning an empty set drops
    // all marks at once.
    renderer().markers[1] = {};
    ViewChanged = true;
    DrawSpectrum();
}

// --- keys -------------------------------------------------------------------------------

void TMainForm::redrawAfterKey()
{
    ViewChanged = true;
    PlotSpectrum();
    copyImage();
}

// Claims only the four arrow keys, which act while held. The viewer's other command keys act on
// release in FormKeyUp, and characters go on to FormKeyPress.
bool TMainForm::FormKeyDown(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    // Only the first press stops the timer. During key repeat ArrowHeld is already true, and the
    // fast timer that ListBox1KeyDown started must go on drawing the moves.
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && !ArrowHeld)
        DispTimer->stop();
    if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) {
        ListBox1KeyDown(key);
        return true;
    }
    Q_UNUSED(modifiers);
    Q_UNUSED(autoRepeat);
    return false;
}

// Cases that break end in the common redraw below. Cases that return have either called a method
// that does its own drawing or have nothing to draw.
void TMainForm::FormKeyUp(int key)
{
    if (!ComData)
        return;
    TComData& d = *ComData;
    mca::SpcStatus& g = d.UnitRec[0];
    const int u = TComData::IsUnit(d.SelUnit) ? d.SelUnit : 0;
    switch (key) {
    case Qt::Key_Space: {
        // While the comment has the focus, a space is text and must not open or close the channel
        // window.
        if (CommentFocus || !FrmNaturalCh)
            return;
        // Space closes the window when it is shown, else fills and shows it.
        if (FrmNaturalCh->Shown) {
            FrmNaturalCh->close();
        } else {
            // The list is filled from the unit's display counts, cursor and window each time it
            // opens, before it becomes visible.
            FrmNaturalCh->ShowChannels(d.DispBank[u], nullptr, DispCursor[u], DispStart[u], d.DispChannels[u]);
            FrmNaturalCh->show();
        }
        break;
    }
    case Qt::Key_PageUp: PlotCntrlKey(2); return;
    case Qt::Key_PageDown: PlotCntrlKey(3); return;
    case Qt::Key_Insert: AddMarker(); break;
    case Qt::Key_Delete: ClearMarks(); break;
    case Qt::Key_F6: PlotCntrlKey(4); return;
    case Qt::Key_F7: PlotCntrlKey(5); return;
    case Qt::Key_F8: PlotCntrlKey(1); return;
    // These keys have no command of their own and only redraw the plot.
    case Qt::Key_F1: case Qt::Key_F2: case Qt::Key_F3: case Qt::Key_F9: case Qt::Key_F10: case Qt::Key_F11:
    case Qt::Key_F12: break;
    // Any stored value other than 1 counts as off and becomes 1. The setting is in UnitRec[0], so
    // it holds for all units.
    case Qt::Key_Slash: g.AutoScale = g.AutoScale == 1 ? 0 : 1; break;
    case Qt::Key_Underscore: CursJumpDialog(); return;
    case Qt::Key_Left:
    case Qt::Key_Right: ListBox1KeyUp(key); return;
    default: return;
    }
    redrawAfterKey();
}

// Returns true only when the character was used, which lets eventFilter pass other characters on.
bool TMainForm::FormKeyPress(QChar c)
{
    if (!ComData || CommentFocus)
        return false;
    TComData& d = *ComData;
    const int u = TComData::IsUnit(d.SelUnit) ? d.SelUnit : 0;
    const int cursor = DispCursor[u];
    mca::DispParams p;
    p.StartCh = DispStart[u];
    p.ChCount = d.DispChannels[u];
    p.CursorCh = cursor;
    // A step of 0 means the character is no cursor key. Otherwise the sign picks the direction:
    // from channel 100, a step of -10 asks for channel 90 through the left move.
    if (const int step = kespa::CursorKeyStep(c.unicode())) {
        // A window that moved brings new start and end channel labels.
        if (step < 0 ? kespa::MoveCursorLeftTo(p, cursor + step)
                     : kespa::MoveCursorRightTo(p, cursor + step, unitChannels()))
            ViewChanged = true;
    } else if (c == u'o') {
        d.UnitRec[0].AutoScale = d.UnitRec[0].AutoScale == 1 ? 0 : 1;
    } else {
        return false;
    }
    // After 'o' these lines write back the values just read, so only a cursor key changes the
    // window or cursor.
    DispStart[u] = p.StartCh;
    DispCursor[u] = p.CursorCh;
    ViewCursor = p.CursorCh;
    DrawSpectrum();
    return true;
}

// Left and right move the cursor and leave the drawing to the timer; up and down change the
// vertical scale and redraw at once.
void TMainForm::ListBox1KeyDown(int key)
{
    if (!ComData)
        return;
    TComData& d = *ComData;
    mca::SpcStatus& g = d.UnitRec[0];
    const int u = TComData::IsUnit(d.SelUnit) ? d.SelUnit : 0;
    mca::DispParams p;
    p.StartCh = DispStart[u];
    p.ChCount = d.DispChannels[u];
    p.CursorCh = DispCursor[u];
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // At the last channel a right move is not even tried: with 1024 channels, cursor 1023
        // fails the test against 1023, so nothing scrolls. The key still starts the fast timer.
        bool scrolled = false;
        if (key == Qt::Key_Left)
            scrolled = kespa::MoveCursorLeftTo(p, p.CursorCh - 1);
        else if (p.CursorCh < unitChannels() - 1)
            scrolled = kespa::MoveCursorRightTo(p, p.CursorCh + 1, std::min(unitChannels(), mca::kChannels));
        // The next redraw shows the window's new start and end channels.
        if (scrolled)
            ViewChanged = true;
        DispStart[u] = p.StartCh;
        DispCursor[u] = p.CursorCh;
        ViewCursor = p.CursorCh;
        // While the arrow is held, the timer redraws at 1 ms in place of a draw for each key
        // event. ListBox1KeyUp must run afterwards to bring back the normal interval.
        ArrowHeld = true;
        DispTimer->setInterval(1);
        DispTimer->start();
        return;
    }
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const bool finer = key == Qt::Key_Up;
        if (d.LinearMode) {
            // The stepped value is an index in linear mode and a decade count in log mode, so
            // ScaleKeyStep is told which one it gets. VertDivisor has to follow in both cases.
            d.VertStep = kespa::ScaleKeyStep(d.VertStep, true, finer);
            d.VertDivisor = d.ScaleTable[d.VertStep];
        } else {
            g.LogDecades = int16_t(kespa::ScaleKeyStep(g.LogDecades, false, finer));
            d.VertDivisor = g.LogDecades;
        }
        redrawAfterKey();
        return;
    }
    default: return;
    }
}

// Ends what ListBox1KeyDown began: stops the fast timer, draws the final cursor position at once
// and restarts the timer at the unit-independent refresh interval.
void TMainForm::ListBox1KeyUp(int key)
{
    if (key != Qt::Key_Left && key != Qt::Key_Right)
        return;
    ArrowHeld = false;
    DispTimer->stop();
    DrawSpectrum();
    const int32_t interval = ComData ? ComData->UnitRec[0].RefreshInterval : 800;
    // A Qt timer with interval 0 fires on every pass of the event loop, so a stored zero or
    // negative value is raised to 1 ms. Without ComData the interval is 800 ms.
    DispTimer->setInterval(std::max<int32_t>(interval, 1));
    DispTimer->start();
}

// Returning true ends the handling of an event; anything not claimed goes on to QMainWindow. The
// order matters, as the paint, focus and label checks come before the test that limits keys to
// this window.
bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == SPCPntBox && event->type() == QEvent::Paint) {
        // The picture must be ready before the paint box handles this same event, so it is drawn
        // here first.
        SPCPntBoxPaint();
        return false; // the paint box shows the image
    }
    // CommentFocus is kept up to date here and read by FormKeyUp and FormKeyPress. The event
    // itself is not consumed, so the box still gets its focus.
    if (event->type() == QEvent::FocusIn && watched == edtCmnt)
        CommentFocus = true;
    else if (event->type() == QEvent::FocusOut && watched == edtCmnt)
        CommentFocus = false;
    // A plain QLabel has no click signal, so the press is caught here and not passed on.
    if (event->type() == QEvent::MouseButtonPress && (watched == StrtChnLbl || watched == EndChnLbl)) {
        watched == StrtChnLbl ? StrtChnLblClick() : EndChnLblClick();
        return true;
    }
    // Objects that are not widgets and widgets of other windows, such as open dialogs, keep their
    // key events.
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != this)
        return QMainWindow::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool inEdit = watched == edtCmnt;
        // In the comment box only up and down reach the viewer; left, right and characters stay
        // with the text being edited.
        if (!inEdit || k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
            if (FormKeyDown(k->key(), k->modifiers(), k->isAutoRepeat()))
                return true;
            if (!inEdit && !k->text().isEmpty() && FormKeyPress(k->text().front()))
                return true;
        }
    } else if (event->type() == QEvent::KeyRelease) {
        // The first widget that sees the release runs its command and keeps
        // it, so the window (where the release goes on to) runs it not again.
        auto* k = static_cast<QKeyEvent*>(event);
        // Key repeat can send releases while the key is still down. Acting on them would end
        // ArrowHeld early and run the release commands repeatedly.
        if (k->isAutoRepeat())
            return QMainWindow::eventFilter(watched, event);
        if (watched == edtCmnt && (k->key() == Qt::Key_Left || k->key() == Qt::Key_Right))
            ListBox1KeyUp(k->key());
        else
            FormKeyUp(k->key());
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- window, ROI and settings commands --------------------------------------------------

void TMainForm::StrtChnLblClick()
{
    // A click on the start label moves the cursor one channel left, from 100 to 99 for example;
    // the window scrolls only when the cursor leaves it.
    if (ComData && TComData::IsUnit(ComData->SelUnit))
        SetDispStartCh(DispCursor[ComData->SelUnit] - 1);
}

void TMainForm::EndChnLblClick()
{
    if (ComData && TComData::IsUnit(ComData->SelUnit))
        SetDispEndCh(DispCursor[ComData->SelUnit] + 1);
}

void TMainForm::SetDispStartCh(int channel) { moveCursorTo(channel, true); }

void TMainForm::SetDispEndCh(int channel) { moveCursorTo(channel, false); }

// Common path for both labels. The move works on a copy of the window and cursor, which is written
// back whether or not the window scrolled; only a scroll needs new labels.
void TMainForm::moveCursorTo(int channel, bool leftwards)
{
    if (!ComData || !TComData::IsUnit(ComData->SelUnit))
        return;
    const int u = ComData->SelUnit;
    mca::DispParams p;
    p.StartCh = DispStart[u];
    p.ChCount = ComData->DispChannels[u];
    p.CursorCh = DispCursor[u];
    const bool moved = leftwards ? kespa::MoveCursorLeftTo(p, channel)
                                 : kespa::MoveCursorRightTo(p, channel, unitChannels());
    DispStart[u] = p.StartCh;
    DispCursor[u] = p.CursorCh;
    ViewCursor = p.CursorCh;
    // A window that moved brings new start and end channel labels.
    if (moved)
        ViewChanged = true;
    DrawSpectrum();
}

void TMainForm::ComboBox1Change(int index)
{
    if (!ComData || !TComData::IsUnit(ComData->SelUnit))
        return;
    TComData& d = *ComData;
    const int u = d.SelUnit;
    mca::SpcStatus& s = d.UnitRec[u];
    // The list counts from 0 and the ROIs from 1, so index 0 selects ROI 1. The clamp also turns
    // -1, Qt's index for no selection, into ROI 1.
    s.CurRoi = int16_t(std::clamp(index + 1, 1, mca::kRoiCount - 1));
    const int r = s.CurRoi;
    // A ROI with both limits 0 counts as not set: it becomes the current one, but the cursor and
    // window stay.
    if (s.RoiHigh[r] != 0 || s.RoiLow[r] != 0) {
        mca::DispParams p;
        p.StartCh = DispStart[u];
        p.ChCount = d.DispChannels[u];
        p.CursorCh = DispCursor[u];
        const int low = s.RoiLow[r];
        // The window's start decides the direction. With a start of 500, a ROI beginning at 200
        // takes the left move, one beginning at 700 the right move.
        if (low < p.StartCh)
            kespa::MoveCursorLeftTo(p, low);
        else
            kespa::MoveCursorRightTo(p, low, unitChannels());
        DispStart[u] = p.StartCh;
        DispCursor[u] = p.CursorCh;
    }
    ViewChanged = true;
    ShowRoiRange();
    DispInfoItem(6);
    DrawSpectrum();
}

void TMainForm::btnROIONOFFClick()
{
    if (!ComData)
        return;
    mca::SpcStatus& g = ComData->UnitRec[0];
    g.RoiDisplay = g.RoiDisplay == 1 ? 0 : 1;
    // Nothing is drawn here; the flag makes the next plot take up the new setting.
    ViewChanged = true;
}

void TMainForm::CursJumpDialog()
{
    if (!ComData || !TComData::IsUnit(ComData->SelUnit))
        return;
    TComData& d = *ComData;
    const int u = d.SelUnit;
    const std::optional<QString> text =
        kespa::AskCursorJump(this, QStringLiteral("Curs Jump"), QStringLiteral("Eng. value"));
    if (!text)
        return;
    // The text is turned into a channel with the unit's own record. No value means it could not
    // be, and the cursor stays put after the warning.
    const std::optional<int> jump = kespa::CursorJumpChannel(*text, d.UnitRec[u]);
    if (!jump) {
        TComData::ShowWarning(QStringLiteral("Input error"), QStringLiteral("Curs Jump"));
        return;
    }
    const int channel = *jump;
    mca::DispParams p;
    p.StartCh = DispStart[u];
    p.ChCount = d.DispChannels[u];
    p.CursorCh = DispCursor[u];
    // The choice depends on the window's start, not on the old cursor, so a target inside the
    // window always takes the right move.
    if (channel < p.StartCh)
        kespa::MoveCursorLeftTo(p, channel);
    else
        kespa::MoveCursorRightTo(p, channel, unitChannels());
    DispStart[u] = p.StartCh;
    DispCursor[u] = p.CursorCh;
    ViewCursor = p.CursorCh;
    ViewChanged = true;
    DrawSpectrum();
}

void TMainForm::ColorSet1Click()
{
    if (!ComData)
        return;
    TComData& d = *ComData;
    kespa::TChngVColDlg dlg(d.UnitRec[0], nullptr, d.Colors, viewColourOptions(), this);
    mca::execDialog(dlg);
    // OkFlag decides here, not the result of execDialog.
    if (!dlg.OkFlag)
        return;
    // The plot's panels take the new background with the redraw; the window,
    // its menu and its labels keep their own colours.
    ViewChanged = true;
    DrawSpectrum();
}

void TMainForm::FrameONOFF1Click()
{
    if (!ComData)
        return;
    mca::SpcStatus& g = ComData->UnitRec[0];
    g.FrameDisplay = g.FrameDisplay == 1 ? 0 : 1;
    // The tick is set from the stored value, so menu and record agree even if the action has
    // already toggled itself.
    FrameONOFF1->setChecked(g.FrameDisplay == 1);
    ViewChanged = true;
    DrawSpectrum();
}

void TMainForm::edtCmntKeyUp()
{
    if (!ComData || !TComData::IsUnit(ComData->SelUnit))
        return;
    // The tool tip repeats the text, so a comment wider than the box can still be read whole.
    edtCmnt->setToolTip(edtCmnt->text());
    ComData->SetUnitComment(ComData->SelUnit, edtCmnt->text());
}

} // namespace kespamon
