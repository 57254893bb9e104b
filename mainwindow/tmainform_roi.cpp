// Regions of interest of the main window: setting ROIs from the cursor (SET,
// Ins, the right button, the channel edits), choosing the current ROI,
// clearing, colours, the ROI file and the paint box's hint. ROIs of slot 1
// are mirrored into the settings record and, for ROIs 1 to 16, handed to the
// ROI trend window.

#include "mainwindow/tmainform.h"

#include "core/comdata.h"
#include "core/numeric_edit.h"
#include "display/display_state.h"
#include "core/file_names.h"
#include "core/roi_file.h"
#include "core/spc_file.h"
#include "core/whole_file.h"
#include "display/spc_paint_box.h"
#include "dialogs/tchngroicoldlg.h"
#include "dialogs/tclearroidlg.h"
#include "platform/seams/beep.h"
#include "platform/seams/prompts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>

#include <algorithm>

namespace kespa {

namespace {

const QString kRoiFilter = QStringLiteral("Roi File (*.roi *.ROI);;All (*)");

// Focus in and out of the two ROI channel edits.
class RoiEditFocus : public QObject {
public:
    RoiEditFocus(TMainForm* form) : QObject(form), form_(form) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            form_->RoiEditActive = true;
        else if (event->type() == QEvent::FocusOut)
            form_->RoiEditActive = false;
        return QObject::eventFilter(watched, event);
    }

private:
    TMainForm* form_;
};

// ROI numbers start at 1; entry 0 of the tables is not a ROI the user can set. Out-of-range
// numbers go to the nearest valid one, so 0 becomes 1.
int roiNumber(int r) { return std::clamp(r, 1, mca::kRoiCount - 1); }

} // namespace

void TMainForm::BindRoiCommands()
{
    connect(Button5, &QPushButton::clicked, this, [this] { SetROIButton(TagOf(Button5)); });
    connect(Button6, &QPushButton::clicked, this, [this] { SetROIButton(TagOf(Button6)); });
    // The activated signal comes only from a choice by the user, so the setCurrentIndex calls
    // elsewhere in this file do not run ComboBox1Change.
    connect(ComboBox1, &QComboBox::activated, this, &TMainForm::ComboBox1Change);
    connect(AutoRoiCheck, &QCheckBox::toggled, this, &TMainForm::AutoRoiCheckClick);
    connect(ROIRead1, &QAction::triggered, this, &TMainForm::ROIRead1Click);
    connect(ROIClear1, &QAction::triggered, this, &TMainForm::ROIClear1Click);
    connect(ROIAttr1, &QAction::triggered, this, &TMainForm::ROIAttr1Click);
    connect(ROIWrite1, &QAction::triggered, this, &TMainForm::ROIWrite1Click);
    auto* focus = new RoiEditFocus(this);
    for (QLineEdit* e : {DispLchEdit, DispRchEdit}) {
        mca::NumericEdit::Options o;
        o.form = mca::NumericEdit::Form::Digits;
        new mca::NumericEdit(e, o);
        e->installEventFilter(focus);
        // Each edit passes itself along, because a refused entry must be put back in the edit it
        // came from.
        connect(e, &QLineEdit::returnPressed, this, [this, e] { RoiEditEnter(e); });
    }
    for (QAction* a : {ROIRead1, ROIWrite1, ROIClear1, ROIAttr1})
        ReleasePendingItem(a);
}

// Sets one edge of a ROI at the cursor, so a new ROI takes two calls. A low channel of 0 marks a
// ROI without a first edge. On a ROI that is already complete the call counts as a second edge and
// moves a boundary. Drawing is left to the callers, which look at RoiPending to choose what to
// draw.
void TMainForm::SetRoi()
{
    TComData& cd = *ComData;
    // NextRoiIndex counts from 0 like the combo box: index 0 sets ROI 1.
    const int r = roiNumber(NextRoiIndex + 1);
    const int s = DisplayedSlot(cd);
    SpcStatus& st = cd.Status[s];
    // Clamped before narrowing, since a negative cursor channel would otherwise wrap round to a
    // very large one.
    const uint16_t c = uint16_t(std::clamp(cd.Disp[s].CursorCh, 0, mca::kChannels - 1));

    if (st.RoiLow[r] == 0) {
        // First edge.
        st.CurRoi = int16_t(r);
        cd.Template.CurRoi = int16_t(r);
        st.RoiLow[r] = c;
        if (s == 1)
            cd.Template.RoiLow[r] = c;
        // '1' means that the first edge waits for its partner; '0' is set again once the second
        // edge is in.
        RoiPending = '1';
        return;
    }
    // Second edge: the lower of the two becomes the low channel.
    if (st.RoiLow[r] > c) {
        // With a low edge at 200 and the cursor at 150, 200 moves up to be the high edge and 150
        // becomes the low one. The high edge must be written first, or the 200 would be lost.
        st.RoiHigh[r] = st.RoiLow[r];
        st.RoiLow[r] = c;
    } else {
        st.RoiHigh[r] = c;
    }
    if (s == 1) {
        cd.Template.RoiLow[r] = st.RoiLow[r];
        cd.Template.RoiHigh[r] = st.RoiHigh[r];
        TrendSetRoi(r, st.RoiLow[r], st.RoiHigh[r]);
    }
    if (r <= 16) {
        TrendShowCurve(r, true);
        TrendRedraw();
    }
    RoiPending = '0';
    if (AutoRoi) {
        const QSignalBlocker quiet(ComboBox1);
        ComboBox1->setCurrentIndex(r - 1);
        // Stops at 98, which is ROI 99; after that, further automatic ROIs go on using the last
        // number.
        NextRoiIndex = int16_t(std::min(NextRoiIndex + 1, 98));
    }
    // Cleared first, so that the toggle starts from a known state whatever the display flag was.
    st.RoiDisplay = 0;
    ToggleRoiDisp();
}

void TMainForm::SetROIButton(int tag)
{
    TComData& cd = *ComData;
    if (tag == 0) {
        SetRoi();
        // After a first edge there is no complete region yet, so just the current ROI is drawn;
        // after the second, the slot's ROIs are.
        if (RoiPending == '1')
            DrawCurrentRoi();
        else
            DrawRoi(DisplayedSlot(cd));
        CopyImage();
        ShowRoiRange();
    } else if (tag == 1) {
        ROIClear1Click();
    }
}

void TMainForm::ClearRoiDialog()
{
    TClearRoiDlg dlg(this);
    dlg.SetTexts(Msg(75), Msg(76), Msg(77));
    if (mca::execDialog(dlg) != QDialog::Accepted)
        return;
    // The dialog gives 1 for all ROIs; another value clears only the current one.
    ClearRois(dlg.AllRoi == 1);
}

// Clears the data only, in the slot, the settings record and the trend window. The caller redraws
// the spectrum.
void TMainForm::ClearRois(bool all)
{
    TComData& cd = *ComData;
    const int s = DisplayedSlot(cd);
    SpcStatus& st = cd.Status[s];
    if (all) {
        // Every table that mirrors the ROIs is cleared, whichever slot is shown.
        for (int r = 0; r < mca::kRoiCount; ++r) {
            st.RoiLow[r] = st.RoiHigh[r] = 0;
            cd.Template.RoiLow[r] = cd.Template.RoiHigh[r] = 0;
            // Entry 0 is cleared in the tables but not passed on, as it is no ROI.
            if (r > 0)
                TrendSetRoi(r, 0, 0);
        }
        for (int r = 1; r <= 16; ++r)
            TrendShowCurve(r, false);
        TrendRedraw();
        // The next ROI to set, the combo box and the current ROI all go back to ROI 1 together, so
        // that they agree.
        NextRoiIndex = 0;
        const QSignalBlocker quiet(ComboBox1);
        ComboBox1->setCurrentIndex(0);
        st.CurRoi = 1;
        cd.Template.CurRoi = 1;
        return;
    }
    const int r = std::clamp<int>(st.CurRoi, 1, mca::kRoiCount - 1);
    // A ROI with both edges 0 is already empty, which saves the trend window a redraw. One that
    // has only its first edge still gets cleared.
    if (st.RoiLow[r] == 0 && st.RoiHigh[r] == 0)
        return;
    st.RoiLow[r] = st.RoiHigh[r] = 0;
    cd.Template.RoiLow[r] = cd.Template.RoiHigh[r] = 0;
    TrendSetRoi(r, 0, 0);
    if (r <= 16) {
        TrendShowCurve(r, false);
        TrendRedraw();
    }
}

void TMainForm::ROIClear1Click()
{
    TComData& cd = *ComData;
    // The dialog's outcome is not returned, so the redraw below also runs after a cancel. The
    // spectrum has to be plotted anew before the ROIs are drawn on it.
    ClearRoiDialog();
    const int s = DisplayedSlot(cd);
    cd.DisplayChanged = true;
    PlotSpectrum(s);
    DrawRoi(s);
    CopyImage();
    ShowRoiRange();
}

void TMainForm::ROIAttr1Click()
{
    TComData& cd = *ComData;
    const int s = DisplayedSlot(cd);
    // The dialog gets the slot's record, the settings record and the colour table; it must be
    // accepted before anything here is redrawn.
    TChngRoiColDlg dlg(cd.Status[s], &cd.Template, cd.Colors, this);
    dlg.Slot = int16_t(s);
    dlg.setWindowTitle(Msg(73));
    dlg.Label1->setText(Msg(74));
    if (mca::execDialog(dlg) != QDialog::Accepted)
        return;
    ShowRoiRange();
    cd.DisplayChanged = true;
    PlotSpectrum(s);
    DrawRoi(s);
    CopyImage();
    update();
    // Hands the change on to the trend window, and only after an accepted dialog.
    TrendTakeRoiTables();
}

void TMainForm::ComboBox1Change(int index)
{
    TComData& cd = *ComData;
    const int s = DisplayedSlot(cd);
    SpcStatus& st = cd.Status[s];
    const int r = roiNumber(index + 1);
    // The choice is kept in the settings record too, whichever slot is displayed. RoiEditEnter
    // reads it there when it restores an edit.
    st.CurRoi = int16_t(r);
    cd.Template.CurRoi = int16_t(r);
    const int low = st.RoiLow[r];
    const bool defined = st.RoiLow[r] != 0 || st.RoiHigh[r] != 0;
    // An undefined ROI leaves the displayed range alone. For a defined one below the display's
    // start, the start moves down to it: with a start of 500 and a ROI at 300, the display begins
    // at 300.
    if (defined && (low > 0 || mca::spcChannelsOf(st) > low)) {
        if (low < cd.Disp[s].StartCh)
            SetDispStartCh(low);
        else
            SetDispEndCh(low);
    }
    cd.DisplayChanged = true;
    ShowRoiRange();
}

void TMainForm::AutoRoiCheckClick() { AutoRoi = AutoRoiCheck->isChecked(); }

// A typed channel acts like a cursor placed there followed by SET, so it counts as an edge
// whichever edit it came from: with a first edge at 300, entering 250 in either one gives 250 to
// 300.
void TMainForm::RoiEditEnter(QLineEdit* edit)
{
    TComData& cd = *ComData;
    const QString text = edit->text();
    if (text.isEmpty())
        return;
    const int s = DisplayedSlot(cd);
    const SpcStatus& st = cd.Status[s];
    bool ok = false;
    const int value = text.toInt(&ok);
    // The highest channel accepted is one below the slot's channel count. A refused entry is
    // replaced by the stored edge and changes neither cursor nor ROI.
    if (!ok || value >= mca::spcChannelsOf(st)) {
        cd.ShowMsg(Msg(10), QStringLiteral("Input error"), 'W');
        const int r = std::clamp<int>(cd.Template.CurRoi, 0, mca::kRoiCount - 1);
        edit->setText(QString::number(edit == DispLchEdit ? st.RoiLow[r] : st.RoiHigh[r]));
        return;
    }
    cd.Disp[s].CursorCh = value;
    SetRoi();
    if (RoiPending == '1')
        DrawCurrentRoi();
    else
        DrawRoi(s);
    CopyImage();
}

void TMainForm::SelectRoiAtCursor(int slot)
{
    TComData& cd = *ComData;
    slot = std::clamp(slot, 0, 7);
    SpcStatus& st = cd.Status[slot];
    if (st.RoiDisplay != 1)
        return;
    const int c = cd.Disp[slot].CursorCh;
    // Every ROI under the cursor is made current in turn: the highest wins.
    for (int r = 1; r < mca::kRoiCount; ++r) {
        // A high edge of 0 rules out empty ROIs and those with only a first edge. Both edges
        // belong to the ROI. With ROI 3 at 100 to 200 and ROI 5 at 150 to 250, a cursor at 180
        // selects 3, then 5, and 5 stays.
        if (st.RoiHigh[r] != 0 && st.RoiLow[r] <= c && c <= st.RoiHigh[r]) {
            st.CurRoi = int16_t(r);
            const QSignalBlocker quiet(ComboBox1);
            ComboBox1->setCurrentIndex(r - 1);
            ShowRoiRange();
        }
    }
}

// --- the ROI file --------------------------------------------------------------------

int32_t TMainForm::ReadRoiFile()
{
    TComData& cd = *ComData;
    mca::FileRequest req;
    req.parent = this;
    req.title = QStringLiteral("Load VEXO format SPC ROI data");
    req.directory = ReadDir;
    req.filter = kRoiFilter;
    const QString path = mca::Prompts::instance().fileName(req);
    if (path.isEmpty())
        return 1;
    // Remembered as soon as a name is chosen, so it also holds the name of a file that then fails
    // to load.
    ReadFileName = path;
    const int s = DisplayedSlot(cd);
    SpcStatus& st = cd.Status[s];
    QFile f(path);
    // A file shorter than the three tables is refused whole: reading part of
    // it would mix two sets of tables.
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly) ||
        !mca::decodeRoiFile(f.read(qint64(mca::roifile::kSize)), st)) {
        cd.ShowMsg(Msg(78), QStringLiteral("Open File error"), 'E');
        return -2;
    }
    for (int r = 1; r < mca::kRoiCount; ++r) {
        TrendSetRoi(r, st.RoiLow[r], st.RoiHigh[r]);
        TrendSetRoiColor(r, st.RoiColor[r]);
    }
    for (int r = 1; r <= 16; ++r)
        TrendShowCurve(r, true);
    TrendRedraw();
    return 0;
}

// Gives 0 both after a successful write and when no name is chosen; -2 means that overwriting was
// declined or the write failed.
int32_t TMainForm::WriteRoiFile()
{
    TComData& cd = *ComData;
    mca::FileRequest req;
    req.parent = this;
    req.title = QStringLiteral("Save VEXO format SPC Roi data");
    req.directory = SaveDir;
    req.filter = kRoiFilter;
    req.save = true;
    // The question below is about the name with its ".roi"; the dialog's
    // own would be about the name as typed.
    req.confirmOverwrite = false;
    QString path = mca::Prompts::instance().fileName(req);
    if (path.isEmpty())
        return 0;
    // Must come before the existence test: typing "test" writes "test.roi", and that is the file
    // the question has to be about.
    path = WithDefaultExtension(path, QStringLiteral(".roi"));
    SaveFileName = path;
    if (QFileInfo::exists(path) && !cd.AskYesNo(Msg(80), Msg(81), 'X'))
        return -2;
    if (!mca::writeWholeFile(path, mca::encodeRoiFile(cd.Status[DisplayedSlot(cd)]))) {
        cd.ShowMsg(Msg(79), QStringLiteral("Open File error"), 'E');
        return -2;
    }
    return 0;
}

void TMainForm::ROIRead1Click()
{
    TComData& cd = *ComData;
    ReadRoiFile();
    // The ROIs are shown whatever the read gave.
    const int s = DisplayedSlot(cd);
    // Set in the slot and in the settings record, and the menu check follows, so all three agree
    // before the spectrum is plotted.
    cd.Status[s].RoiDisplay = 1;
    cd.Template.RoiDisplay = 1;
    SetRoiOnOffCheck(cd.Status[s].RoiDisplay);
    cd.DisplayChanged = true;
    PlotSpectrum(s);
    DrawRoi(s);
    CopyImage();
    ShowRoiRange();
}

void TMainForm::ROIWrite1Click() { WriteRoiFile(); }

void TMainForm::SetSpcHint()
{
    TComData& cd = *ComData;
    // Cleared before the read note is shown, since clearing afterwards would wipe the note out.
    StatusBar1->clearMessage();
    ShowReadNote(DisplayedSlot(cd)); // a file that ended early says so while it is shown
    const QString name = cd.SlotNames[DisplayedSlot(cd)];
    const QString comment = cd.SlotNames[7];
    // The leading bar leaves the short part empty, so no tool tip appears and the text goes to the
    // status bar only.
    SetPaintBoxHint(QStringLiteral("|") + name + comment);
}

void TMainForm::SetPaintBoxHint(const QString& hint)
{
    // "short|long": the tool tip and what the status bar shows.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    // "a|b" gives "a" as the tool tip and "b" as the status text. Without a bar both get the whole
    // hint; only the first bar splits, later ones stay in the status text.
    SPCPntBox->setToolTip(bar < 0 ? hint : hint.left(bar));
    SPCPntBox->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

} // namespace kespa
