// Keyboard commands of the main window. The window sees every key before the
// control that has the focus (key preview): an application event filter hands
// key releases to FormKeyUp, typed characters to FormKeyPress and the key
// presses that reach the spectrum's keyboard target to ListBox1KeyDown. A
// click on the spectrum gives that target the focus: the hidden list box when
// it can take it, else the paint box itself (a hidden widget never holds the
// focus). A held key repeats its presses; only its final release counts as a
// key-up.

#include "mainwindow/tmainform.h"

#include "core/comdata.h"
#include "core/cpu_info.h"
#include "display/display_navigation.h"
#include "display/display_state.h"
#include "core/spc_file.h"
#include "display/spc_paint_box.h"
#include "dialogs/tfrmnaturalch.h"
#include "platform/seams/beep.h"
#include "platform/seams/clock.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>
#include <QStatusBar>

#include <algorithm>

namespace kespa {

namespace {

class KeyPreview : public QObject {
public:
    explicit KeyPreview(TMainForm* form) : QObject(form), form_(form) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type t = event->type();
        if (t != QEvent::KeyPress && t != QEvent::KeyRelease)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->window() != form_)
            return false;
        // A key event reaches the focus widget and then, when ignored, its
        // parents, each time through this filter; the window acts on it once,
        // at the first of these.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key == last_ && key->timestamp() == lastTime_ && t == lastType_ && lastWidget_ &&
            w != lastWidget_ && w->isAncestorOf(lastWidget_)) {
            lastWidget_ = w;
            return false;
        }
        last_ = key;
        lastTime_ = key->timestamp();
        lastType_ = t;
        lastWidget_ = w;
        if (t == QEvent::KeyRelease) {
            form_->FormKeyUp(key->key(), key->modifiers(), key->isAutoRepeat());
            return false;
        }
        if (!key->text().isEmpty())
            form_->FormKeyPress(key->text());
        if (w == form_->ListBox1 || w == form_->SPCPntBox) {
            form_->ListBox1KeyDown(key->key(), key->modifiers());
            // The list box itself has nothing to select.
            return isListBoxKey(key);
        }
        return false;
    }

private:
    // Has to name the same keys that ListBox1KeyDown acts on. A key missing here would run its
    // command and then go on to the list box as well.
    static bool isListBoxKey(const QKeyEvent* key)
    {
        switch (key->key()) {
        case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down: return true;
        case Qt::Key_Asterisk: return key->modifiers() & Qt::KeypadModifier;
        default: return false;
        }
    }

    TMainForm* form_;
    // Kept for comparing addresses and never dereferenced, since the event may be gone by the next
    // call.
    const QKeyEvent* last_ = nullptr;
    quint64 lastTime_ = 0;
    QEvent::Type lastType_ = QEvent::None;
    // Becomes null when the widget is destroyed, for example by the command just run, and the next
    // key then counts as new.
    QPointer<QWidget> lastWidget_;
};

// The minus key of the main keyboard with Shift, however the layout names it:
// "_" on US keyboards, "=" on Japanese ones; never the keypad's minus.
bool isShiftedMainMinus(int key, Qt::KeyboardModifiers m)
{
    if (m & Qt::KeypadModifier)
        return false;
    if (!(m & Qt::ShiftModifier))
        return false;
    return key == Qt::Key_Underscore || key == Qt::Key_Equal || key == Qt::Key_Minus;
}

bool isPlainMainMinus(int key, Qt::KeyboardModifiers m)
{
    return key == Qt::Key_Minus && !(m & Qt::KeypadModifier) && !(m & Qt::ShiftModifier);
}

} // namespace

void TMainForm::BindKeyCommands()
{
    // The window owns the filter, which goes away with it. A second call would install a second
    // filter with its own memory of the last key, so commands would run twice and toggles would
    // cancel themselves.
    qApp->installEventFilter(new KeyPreview(this));
}

namespace {

// One step of the vertical scale, shared by Page Up/Down and the arrows:
// `finer` lowers the full scale, never past the table's ends (17..34 linear,
// 1..11 decades). Returns whether the value changed.
bool stepScale(TMainForm& f, bool finer)
{
    TComData& cd = *ComData;
    const int s = DisplayedSlot(cd);
    DispParams& d = cd.Disp[s];
    bool changed = false;
    if (d.Linear == 1) {
        const int i = LinearIndex(cd);
        const int next = ScaleKeyStep(i, true, finer);
        // Compared with the stored index, not with i, so a stored value that LinearIndex reads
        // differently also counts as a change.
        changed = next != cd.LinScaleIndex;
        cd.LinScaleIndex = next;
        cd.VertFullScale = cd.ScaleTable[next];
    } else {
        const int n = LogDecades(cd);
        const int next = ScaleKeyStep(n, false, finer);
        changed = next != cd.Template.LogDecades;
        cd.Template.LogDecades = int16_t(next);
        // In the logarithmic display the full scale is the number of decades itself, so 4 decades
        // store 4, while the linear branch looks its value up in ScaleTable.
        cd.VertFullScale = next;
    }
    d.FullScale = int32_t(cd.VertFullScale);
    d.FullScaleReal = float(cd.VertFullScale);
    f.SetScrollRange();
    return changed;
}

} // namespace

// Creates the window on first use and reuses it afterwards. ComData must be set, which FormKeyUp
// checks before calling.
void TMainForm::ToggleNaturalChWindow()
{
    TComData& cd = *ComData;
    if (!FrmNaturalCh)
        FrmNaturalCh = new TFrmNaturalCh(this);
    if (FrmNaturalCh->Shown) {
        FrmNaturalCh->close();
        return;
    }
    const int s = DisplayedSlot(cd);
    const DispParams& d = cd.Disp[s];
    FrmNaturalCh->ShowChannels(cd.Slots[s], &cd.Slots[7], d.CursorCh, d.StartCh, d.ChCount);
    FrmNaturalCh->show();
}

// A case that breaks goes on to the shared redraw at the end, even if its command did nothing. A
// case that returns skips it.
void TMainForm::FormKeyUp(int key, Qt::KeyboardModifiers shift, bool autoRepeat)
{
    // A held key sends releases with its repeats; only the last one counts.
    if (autoRepeat || adcPanelShown || !ComData)
        return;
    TComData& cd = *ComData;
    const int s = DisplayedSlot(cd);
    const bool withShift = shift & Qt::ShiftModifier;
    bool redraw = true;

    switch (key) {
    case Qt::Key_Space:
        // While the comment has the focus, a space is text and must not toggle the window.
        if (commentFocused)
            return;
        ToggleNaturalChWindow();
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Automatic scaling goes off first, so that the scale chosen by hand stays. The arrows in
        // ListBox1KeyDown do not switch it off themselves.
        cd.Template.AutoScale = 0;
        stepScale(*this, key == Qt::Key_PageUp);
        break;
    case Qt::Key_Insert: {
        const char mode = cd.Status[s].RightButtonMode;
        if (mode == '0') {
            SetRoi();
            ShowRoiRange();
            if (RoiPending == '1')
                DrawCurrentRoi();
            else
                DrawRoi(s);
        } else if (mode == '1') {
            MarkerStep();
        }
        break;
    }
    case Qt::Key_Delete: {
        const char mode = cd.Status[s].RightButtonMode;
        if (mode == '0') {
            ClearRoiDialog();
            ShowRoiRange();
        } else if (mode == '1') {
            ClearMarks();
        }
        // Delete has its own ending because the ROIs are drawn again after the plot and before the
        // image is copied.
        cd.DisplayChanged = true;
        PlotSpectrum(DisplayedSlot(cd));
        DrawRoi(DisplayedSlot(cd));
        CopyImage();
        return;
    }
    // F1 starts with the clear mode that was set last, whereas the Start button sets mode 0 first.
    case Qt::Key_F1: McaControl(3); break;
    case Qt::Key_F2: McaControl(1); break;
    case Qt::Key_F3: McaControl(2); break;
    case Qt::Key_F6: PlotCntrlKey(4); break;
    case Qt::Key_F7: PlotCntrlKey(5); break;
    case Qt::Key_F8: PlotCntrlKey(1); break;
    case Qt::Key_F9: break;
    case Qt::Key_F10:
        if (withShift)
            SetThreshold();
        break;
    case Qt::Key_F11:
        if (withShift)
            cd.ShowMsg(QString::asprintf("Reconnect %d", int(cd.ErrorCount)), QStringLiteral("ReConnect of number"),
                       'W');
        break;
    case Qt::Key_F12:
        if (!withShift) {
            const mca::CpuInfo cpu = mca::readCpuInfo(cd.CpuInfoPath);
            StatusBar1->showMessage(cpu.vendor + QStringLiteral(" : ") + QString::number(cpu.mhz) +
                                    QStringLiteral(" -> ") + QString::number(cd.CpuLinkWait()));
        } else if (!cd.ErrorBeep) {
            // The flag also makes DataTimerTimer report reads that return -1 or -2. Two beeps,
            // kept apart by the pause, mean on and a single one means off.
            cd.ErrorBeep = true;
            StatusBar1->showMessage(QStringLiteral("error beep & disp mode"));
            mca::messageBeep(0);
            mca::Clock::instance().sleepMs(100);
            mca::messageBeep(0);
        } else {
            cd.ErrorBeep = false;
            mca::messageBeep(0);
            StatusBar1->clearMessage();
        }
        break;
    default:
        if ((key == Qt::Key_Slash) && (shift & Qt::KeypadModifier)) {
            cd.Template.AutoScale = cd.Template.AutoScale == 1 ? 0 : 1;
        } else if (isShiftedMainMinus(key, shift)) {
            CursJumpDialog();
        } else if (!isPlainMainMinus(key, shift)) {
            // Reached by keys without a command. The plain minus key does not come here, so it
            // redraws without changing anything.
            redraw = false;
        }
        break;
    }
    if (!redraw)
        return;
    cd.DisplayChanged = true;
    PlotSpectrum(DisplayedSlot(cd));
    CopyImage();
}

void TMainForm::FormKeyPress(const QString& character)
{
    // Input that is longer than one UTF-16 unit is ignored, so front() below is always valid.
    if (!ComData || character.size() != 1)
        return;
    TComData& cd = *ComData;
    const int cursor = cd.Disp[DisplayedSlot(cd)].CursorCh;
    const char16_t c = character.front().unicode();
    // A step of 0 means the character is not a cursor key. With the cursor at 100, a step of -10
    // asks SetDispStartCh for 90 and a step of 10 asks SetDispEndCh for 110.
    if (const int step = CursorKeyStep(c)) {
        if (step < 0)
            SetDispStartCh(cursor + step);
        else
            SetDispEndCh(cursor + step);
    } else if (c == u'o') {
        cd.Template.AutoScale = cd.Template.AutoScale == 1 ? 0 : 1;
    } else {
        return;
    }
    CopyImage();
}

void TMainForm::ListBox1KeyDown(int key, Qt::KeyboardModifiers shift)
{
    if (adcPanelShown || !ComData)
        return;
    TComData& cd = *ComData;
    const int s = DisplayedSlot(cd);
    const DispParams& d = cd.Disp[s];
    const int n = mca::spcChannelsOf(cd.Status[s]);
    bool redraw = false;
    switch (key) {
    case Qt::Key_Left:
        if (d.CursorCh > 0) {
            SetDispStartCh(d.CursorCh - 1);
            redraw = true;
        }
        break;
    case Qt::Key_Right:
        // Channels run from 0 to n - 1, so with n = 4096 the cursor stops at 4095.
        if (d.CursorCh + 1 != n) {
            const int before = d.CursorCh;
            SetDispEndCh(d.CursorCh + 1);
            // d is a reference into the data module, so it shows the cursor as SetDispEndCh left
            // it. If the cursor did not move, nothing is redrawn.
            redraw = d.CursorCh != before;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        redraw = stepScale(*this, key == Qt::Key_Up);
        break;
    case Qt::Key_Asterisk:
        if (!(shift & Qt::KeypadModifier))
            return;
        // Any value other than 1 turns the display on. The check mark is then set from the new
        // value so that the two agree.
        cd.Status[s].RoiDisplay = cd.Status[s].RoiDisplay == 1 ? 0 : 1;
        SetRoiOnOffCheck(cd.Status[s].RoiDisplay);
        redraw = true;
        break;
    default:
        return;
    }
    if (!redraw)
        return;
    cd.DisplayChanged = true;
    PlotSpectrum(s);
    CopyImage();
}

} // namespace kespa
