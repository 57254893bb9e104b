// The Edit menu: the text report of a channel range, the bitmap of the
// window or of the spectrum area, and the spectrum handed to another running
// copy through cliptemp.dat and its reference text. The texts are
// clipboard_report.h's.

#include "mainwindow/tmainform.h"

#include "core/busy_cursor.h"
#include "core/comdata.h"
#include "display/clipboard_report.h"
#include "display/display_state.h"
#include "dialogs/range_dialog.h"
#include "display/report_printer.h"
#include "display/spc_paint_box.h"
#include "display/clipboard_copy.h"
#include "platform/seams/prompts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMimeData>
#include <QRadioButton>

#include <algorithm>

namespace kespa {

namespace {

// Asked before a copy, so that the question about replacing the content is left out for an empty
// clipboard. The pointer is tested first because Qt may return null here.
bool ClipboardHoldsAnything()
{
    const QMimeData* m = QApplication::clipboard()->mimeData();
    return m && !m->formats().isEmpty();
}

QString ClipTempPath(const TComData& cd)
{
    // The path is made absolute because it travels through the clipboard to another running copy,
    // whose working directory may differ.
    return QFileInfo(FileInDir(cd.DataDir, QStringLiteral("cliptemp.dat"))).absoluteFilePath();
}

} // namespace

void TMainForm::BindExchangeCommands()
{
    connect(CopyTextData1, &QAction::triggered, this, &TMainForm::CopyTextData1Click);
    connect(CopyBitmapData1, &QAction::triggered, this, &TMainForm::CopyBitmapData1Click);
    connect(CopyDataFile1, &QAction::triggered, this, &TMainForm::CopyDataFile1Click);
    connect(PasteDataFile1, &QAction::triggered, this, &TMainForm::PasteDataFile1Click);
    connect(FileWriteASCI1, &QAction::triggered, this, &TMainForm::FileWriteASCI1Click);
    connect(ASCIIFileRead, &QAction::triggered, this, &TMainForm::ASCIIFileReadClick);
    for (QAction* a : {CopyTextData1, CopyBitmapData1, CopyDataFile1, PasteDataFile1, FileWriteASCI1, ASCIIFileRead})
        ReleasePendingItem(a);
}

// --- text report ----------------------------------------------------------------------

void TMainForm::CopyTextData1Click()
{
    TComData& cd = *ComData;
    int first = 0, last = 0;
    if (!AskRange(this, ChannelRangeLayout(Msg(15), Msg(5), Msg(6)), first, last))
        return;
    const int slot = DisplayedSlot(cd);
    // The range is checked against the channels of the slot's own mode, and before the question,
    // so a wrong range never gets as far as the clipboard.
    if (!ChannelRangeValid(first, last, SlotChannels(cd, slot))) {
        mca::showPlain(Msg(10));
        return;
    }
    if (!cd.AskYesNo(Msg(14), Msg(13), 'X'))
        return;
    // Lives to the end of the function and so covers the whole report.
    mca::BusyCursor wait;
    CopyTextReport(slot, first, last);
}

void TMainForm::CopyTextReport(int slot, int first, int last)
{
    TComData& cd = *ComData;
    // Keeps the index inside the eight slots: 9 becomes 7 and -1 becomes 0. The channel range is
    // not checked here; CopyTextData1Click does that before calling.
    slot = std::clamp(slot, 0, 7);
    QClipboard* clip = QApplication::clipboard();
    clip->clear();
    TextReportSource src;
    src.status = &cd.Status[slot];
    src.counts = cd.Slots[slot].data();
    src.slotLabel = ReportSlotLabel(slot);
    src.fileName = ReadFileName;
    clip->setText(TextReport(src, first, last));
}

// --- bitmap ---------------------------------------------------------------------------

void TMainForm::CopyBitmapData1Click()
{
    TComData& cd = *ComData;
    if (ClipboardHoldsAnything() && !cd.AskYesNo(Msg(14), Msg(13), 'W'))
        return;
    QApplication::clipboard()->clear();
    cd.DisplayChanged = true;
    // Only the chosen area is noted here, and CopyBitmap later does the copying from it. Without a
    // choice BitmapPending keeps its value.
    if (const std::optional<char> area = AskBitmapArea(this, Msg(128), Msg(129), Msg(130)))
        BitmapPending = *area;
}

void TMainForm::CopyBitmap()
{
    mca::BusyCursor wait;
    // The form's image is passed as a function, so it is made only if the copy asks for it.
    CopyBitmapToClipboard(BitmapPending, [this] { return FormImage(); }, Image1, SPCPntBox->size());
}

// --- spectrum file reference -------------------------------------------------------------

void TMainForm::CopyDataFile1Click()
{
    TComData& cd = *ComData;
    const QString path = ClipTempPath(cd);
    // The file has to be complete before its reference reaches the clipboard. The name is the same
    // each time, so an older reference leads to the spectrum copied last.
    if (WriteSpcFile(path, DisplayedSlot(cd)) != 0) {
        cd.ShowMsg(QStringLiteral("Can't copy data to Clip Board!"), QStringLiteral("Copied in Clip Board."), 'W');
        return;
    }
    CopyClipRefToClipboard(path);
}

void TMainForm::PasteDataFile1Click()
{
    TComData& cd = *ComData;
    const QMimeData* m = QApplication::clipboard()->mimeData();
    if (!m || !m->hasText())
        return;
    // The whole text is taken, so a long path is read as it stands.
    const ClipRef ref = ParseClipRef(m->text());
    // The tag is compared before the path is used, so ordinary text on the clipboard is refused
    // and not opened as a file.
    if (ref.tag != QLatin1String(kClipRefTag)) {
        cd.ShowMsg(QStringLiteral(u"データタイプ型がいます!"), QStringLiteral(u"データタイプのチェック"), 'E');
        return;
    }
    if (ReadSpcFile(6, ref.path) != 0) {
        cd.ShowMsg(QStringLiteral(u"データ読み込みでエラーが生じました!"), QStringLiteral(u"ファイルを開く"), 'E');
        return;
    }
    SpcStatus& s = cd.Status[6];
    // The colours, the beep and the right button mode come from the template, so a pasted spectrum
    // follows this copy's settings and not those that came with the file.
    std::copy(std::begin(cd.Template.ColorIndex), std::end(cd.Template.ColorIndex), std::begin(s.ColorIndex));
    s.RefreshBeep = cd.Template.RefreshBeep;
    s.RightButtonMode = cd.Template.RightButtonMode;
    s.CurRoi = 1;
    if (s.RoiDisplay == 1)
        SetRoiOnOffCheck(1);
    // The whole spectrum is shown with the cursor in the middle; 4096 channels put it at 2048.
    // These values must be in place before CheckCursorRange and PlotSpectrum run.
    const int n = SlotChannels(cd, 6);
    DispParams& d = cd.Disp[6];
    d.StartCh = 0;
    d.ChCount = n;
    d.CursorCh = n / 2;
    cd.DisplayChanged = true;
    cd.CurSlot = 6;
    CheckCursorRange();
    PlotSpectrum(6);
    DrawRoi(6);
    CopyImage();
    RadioButton7->setChecked(true);
    RadioButton7->setFocus();
    ShowReadNote(6);
}

} // namespace kespa
