// The window's life: the start-up sequence of the first show, activation,
// the close question, the Exit command, the application hint in the status
// bar and the comment edit of the information group.

#include "mainwindow/tmainform.h"

#include "core/comdata.h"
#include "core/scan_number.h"
#include "core/lng_file.h"
#include "core/tfrmselmca.h"
#include "display/spc_paint_box.h"
#include "core/radio_group.h"
#include "platform/marnok/marnok.h"
#include "platform/seams/beep.h"
#include "platform/seams/codepage.h"
#include "platform/seams/prompts.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>

#include <cctype>
#include <cstring>

namespace kespa {

namespace {

const char* const kSlotNames[8] = {"Read data",  "MCA#1 Data", "MCA#2 Data", "MCA#3 Data",
                                   "MCA#4 Data", "Calc Data",  "MEM Data",   ""};

void clearStartDate(SpcStatus& s) { std::memset(s.StartDate, 0, sizeof s.StartDate); }

} // namespace

int TMainForm::UnitNumberOf(const QString& text)
{
    const std::optional<int> value = mca::scanInt(text);
    if (!value || *value < 1 || *value > 17)
        return 1;
    return *value;
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        // The start-up opens modal dialogs; run it after the show has finished.
        QMetaObject::invokeMethod(this, [this] { FormShow(); }, Qt::QueuedConnection);
    }
}

void TMainForm::FormShow()
{
    if (started_ || inFormShow_)
        return;
    inFormShow_ = true;
    TComData& cd = *ComData;

    // 1. Device errors stay silent until the user asks for error beeps.
    cd.ErrorBeep = false;
    // 2. The status bar shows the hint of the control under the mouse.
    hintHandlerAssigned_ = true;
    // 3. The unit this copy serves.
    const int unit = UnitNumberOf(McaNoText);
    cd.UnitNo = int16_t(unit);
    // 4. The cursor that the connection restores after its hourglass.
    cd.NormalCursor = int16_t(Qt::ArrowCursor);
    // 5. Directories.
    cd.DataDir = QDir::currentPath();
    cd.ProgramDir = cd.DataDir;
    cd.WorkDir = cd.DataDir;
    // 6. Captions, hints and the message table.
    LoadLanguage();
    // 7. Slot names.
    for (int k = 0; k < 8; ++k)
        cd.SlotNames[k] = QString::fromLatin1(kSlotNames[k]);
    // 8, 9. Defaults, then the unit's settings file (created when missing).
    cd.SetDefaults();
    cd.ReadInf(QStringLiteral("KESPA"), unit);
    // 10. Which module the unit has.
    {
        TfrmSelMCA dlg(this);
        dlg.rgrpMCA->setItemIndex(cd.Template.ModuleType);
        mca::execDialog(dlg);
        if (dlg.rgrpMCA->itemIndex() >= 0)
            cd.Template.ModuleType = int16_t(dlg.rgrpMCA->itemIndex());
    }
    // 11.
    SetAdcMenuVisible(cd.Template.ModuleType);
    // 12. Every slot starts from the settings.
    for (int k = 0; k < 8; ++k)
        cd.Status[k] = cd.Template;
    // 13.
    setWindowTitle(QStringLiteral("USB MCA monitoring program for windows. (MCA# %1)").arg(unit));
    // 14. The calculation library's version, for the About box.
    {
        char version[128] = {};
        Marnok_Ver(version);
        version[sizeof version - 1] = '\0';
        cd.CalcLibVerText = QString::fromLatin1(version);
    }
    // 15.
    FindExtPrograms();
    // 16.
    ComboBox1->setCurrentIndex(0);
    // 17.
    cd.Status[1].McaNo = int16_t(unit);
    cd.Template.McaNo = int16_t(unit);
    cd.Status[1].CurRoi = 1;
    cd.Template.CurRoi = 1;
    // 18. Quick clear: a stored '0' stays (item checked), anything else becomes '1'.
    MCAClearQuick1->setChecked(cd.SetQuickClear(cd.Status[1].ConfirmClear == '0' ? '1' : '0'));
    // 19.
    if (cd.Status[1].ImageWrite == '1')
        ImageWrite1->setChecked(true);
    // 20.
    cd.InitLink();
    // 21. Vertical scale start values.
    cd.LinScaleIndex = 17;
    cd.VertFullScale = cd.Template.VertScaleCode == 99 ? 6 : cd.Template.VertScaleCode;
    // 22. Display windows: slot 1's for every slot but the overlap's own.
    InitDispParam(cd.CurSlot);
    for (int k = 0; k < 8; ++k)
        if (k != 1)
            cd.Disp[k] = cd.Disp[1];
    // 23.
    SetRoiOnOffCheck(cd.Status[1].RoiDisplay);
    ShowRoiRange();
    SetFrameCheck(cd.Template.FrameDisplay);
    SetRightButtonMode(cd.Template.RightButtonMode);
    // 24.
    cd.Status[1].LiveTime = 0;
    cd.Status[1].RealTime = 0;
    // 25.
    for (int item = 0; item <= 11; ++item)
        DispInfoItem(item);
    // 26.
    dragging = false;
    AutoRoi = true;
    cd.DisplayChanged = false;
    // 27.
    SetDeadTimeBar(0);
    SetPresetBar(0);
    // 28.
    const QString comment = mca::fieldText(cd.Template.Comment);
    edtCmnt->setText(comment);
    edtCmnt->setCursorPosition(0); // a long comment shows its start
    edtCmnt->setToolTip(comment);
    edtCmnt->setStatusTip(comment);
    lastCommentText_ = comment;
    // 29. Connect again when the unit was connected at the last exit.
    if (cd.Template.ConnectFlag == '1') {
        ConnectMca();
        if (cd.Template.AcqState == 0)
            clearStartDate(cd.Status[1]);
    } else {
        clearStartDate(cd.Status[1]);
    }
    // 30.
    DispInfoItem(11);
    // 31.
    cd.DisplayChanged = true;
    PlotSpectrum(cd.CurSlot);
    // 32.
    DispTimer->setInterval(cd.Template.RefreshInterval);
    DispTimer->start();
    // 33.
    cd.DetectOS();
    // 34.
    scrbarYScrol->setValue(100);

    inFormShow_ = false;
    started_ = true;
    if (activatePending_) {
        activatePending_ = false;
        FormActivate();
    }
}

void TMainForm::FormActivate()
{
    // Activation that comes before the start-up is done waits for it.
    if (!started_) {
        activatePending_ = true;
        return;
    }
    ShowVScroll();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    if (started_)
        FormCloseQuery(canClose);
    if (canClose)
        event->accept();
    else
        event->ignore();
}

void TMainForm::FormCloseQuery(bool& canClose)
{
    TComData& cd = *ComData;
    if (TrendMeasuring()) {
        cd.ShowMsg(QStringLiteral("Now ROIMCS Measuring"), QStringLiteral("ROIMCS Measure"), 'I');
        canClose = false;
        return;
    }
    const bool polling = DataTimer->isActive();
    DataTimer->stop();
    if (!cd.AskYesNo(QStringLiteral("Does it end a program"), QStringLiteral("Ending Processing"), 'w')) {
        canClose = false;
        if (polling)
            DataTimer->start();
        return;
    }
    closingConfirmed = true;
    cd.WriteInf(QStringLiteral("KESPA"), cd.UnitNo);
    UnconnectMca();
    cd.EndLink();
    DispTimer->stop();
    canClose = true;
}

void TMainForm::Exit1Click() { close(); }

bool TMainForm::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::StatusTip:
        if (hintHandlerAssigned_) {
            ShowAppHint(static_cast<QStatusTipEvent*>(event)->tip());
            return true;
        }
        break;
    case QEvent::WindowActivate: {
        const bool handled = QMainWindow::event(event);
        FormActivate();
        return handled;
    }
    default:
        break;
    }
    return QMainWindow::event(event);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtCmnt) {
        switch (event->type()) {
        case QEvent::FocusIn: edtCmntEnter(); break;
        case QEvent::FocusOut: edtCmntExit(); break;
        case QEvent::KeyRelease: edtCmntKeyUp(); break;
        default: break;
        }
    } else if (watched == btnOpStart) {
        if (event->type() == QEvent::MouseButtonPress && btnOpStart->isEnabled()) {
            btnOpStartMouseDown(static_cast<QMouseEvent*>(event)->position().toPoint());
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == edtLLD || watched == edtULD || watched == edtZERO || watched == edtStep)
            edtADCExit(TagOf(watched));
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::ShowAppHint(const QString& hint) { StatusBar1->showMessage(hint); }

void TMainForm::SetAdcMenuVisible(int moduleType) { menADC->setVisible(moduleType == 0 || moduleType == 1); }

void TMainForm::LoadLanguage() { LoadLanguageFile(this, ComData->DataDir, lstboxMsg, lstboxHint); }

QString TMainForm::Msg(int n) const { return MessageText(lstboxMsg, n); }

void TMainForm::edtCmntEnter() { commentFocused = true; }

void TMainForm::edtCmntExit() { commentFocused = false; }

void TMainForm::edtCmntKeyUp()
{
    TComData& cd = *ComData;
    const QString text = edtCmnt->text();
    edtCmnt->setToolTip(text);
    edtCmnt->setStatusTip(text);
    mca::setFieldText(cd.Template.Comment, text);
    if (cd.CurSlot >= 0 && cd.CurSlot < 8)
        mca::setFieldText(cd.Status[cd.CurSlot].Comment, text);
}

void TMainForm::edtCmntEdited(const QString& text)
{
    // The comment field holds 63 bytes of Shift-JIS and its NUL. Text that
    // would not fit is held back: of what was just typed or pasted, only the
    // part that fits stays, cut on a character boundary.
    constexpr int kMaxBytes = int(sizeof(SpcStatus::Comment)) - 1;
    if (mca::toSjis(text).size() <= kMaxBytes) {
        lastCommentText_ = text;
        edtCmntKeyUp();
        return;
    }
    const QString& before = lastCommentText_;
    qsizetype prefix = 0;
    while (prefix < before.size() && prefix < text.size() && before[prefix] == text[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < before.size() - prefix && suffix < text.size() - prefix &&
           before[before.size() - 1 - suffix] == text[text.size() - 1 - suffix])
        ++suffix;
    const QString head = text.left(prefix);
    const QString tail = text.right(suffix);
    const QString inserted = text.mid(prefix, text.size() - prefix - suffix);
    const int room = kMaxBytes - int(mca::toSjis(head).size()) - int(mca::toSjis(tail).size());
    QString kept;
    int caret;
    if (room >= 0) {
        const QString fits = mca::cutToSjisBytes(inserted, room);
        kept = head + fits + tail;
        caret = int(head.size() + fits.size());
    } else {
        kept = mca::cutToSjisBytes(text, kMaxBytes);
        caret = int(kept.size());
    }
    mca::messageBeep(0);
    edtCmnt->setText(kept);
    edtCmnt->setCursorPosition(caret);
    lastCommentText_ = kept;
    edtCmntKeyUp();
}

} // namespace kespa
