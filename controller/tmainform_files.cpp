// The viewer's File and Edit menus: the unit's display spectrum as a native
// spectrum file or an ASCII report, and on the clipboard as a text report, a
// bitmap or a reference to a spectrum file.

#include "controller/small_windows.h"
#include "core/busy_cursor.h"
#include "core/file_extension.h"
#include "core/file_names.h"
#include "controller/tmainform.h"
#include "controller/unit_spc_file.h"
#include "controller/unit_text_report.h"
#include "display/clipboard_report.h"
#include "display/display_navigation.h"
#include "display/spc_paint_box.h"
#include "display/clipboard_copy.h"
#include "dialogs/range_dialog.h"
#include "dialogs/save_name.h"
#include "dialogs/tfrmoutpdlg.h"
#include "dialogs/tsetcmntdlg.h"
#include "platform/seams/prompts.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QRadioButton>

namespace kespamon {

namespace {

// Gives -1 both before ComData exists and when SelUnit is not a valid unit, so a command that has
// passed the test for a negative value may dereference ComData and index by unit.
int shownUnit() { return ComData && TComData::IsUnit(ComData->SelUnit) ? ComData->SelUnit : -1; }

// Only an OK answer gives true; callers treat every other answer as a refusal and stop before they
// change anything further.
bool askOkCancel(const QString& text, const QString& caption, mca::MsgIcon icon)
{
    mca::MessageRequest box;
    box.title = caption;
    box.text = text;
    box.icon = icon;
    box.buttons = mca::MsgButtons::OkCancel;
    return mca::ask(box) == mca::MsgAnswer::Ok;
}

} // namespace

// --- native file --------------------------------------------------------------------

void TMainForm::WriteBinaryFile()
{
    const int u = shownUnit();
    if (u < 0)
        return;
    bool ok = false;
    {
        // The inner block destroys the comment dialog before the save dialog opens; only its
        // result, ok, outlives it.
        kespa::TSetCmntDlg dlg(ComData->UnitRec[u], this);
        dlg.setWindowTitle(QStringLiteral("Set file comment"));
        dlg.Label1->setText(QStringLiteral("File comment (Max 63 char.)"));
        ok = mca::execDialog(dlg) == QDialog::Accepted;
    }
    if (ok)
        SaveSpcDialog(u);
}

// The name and the bitmap question are settled before anything is written, so a refusal at either
// leaves no half-finished pair of files. ComData is used without a test here, so the caller must
// already have checked it and the unit.
void TMainForm::SaveSpcDialog(int unit)
{
    mca::FileRequest req;
    req.parent = this;
    req.title = QStringLiteral("Save VEXO format SPC data");
    req.filter = QStringLiteral("Vexo Form(*.dat *.DAT);;All(*)");
    req.directory = SaveDir;
    req.save = true;
    // The question before replacing a file is about the name really written,
    // with the ".dat" a name without a dot gets.
    const QString path = kespa::AskSaveName(req, QStringLiteral(".dat"));
    // An empty path means no name was chosen; SaveFileName and SaveDir then keep their earlier
    // values.
    if (path.isEmpty())
        return;
    // Name and folder are remembered before the write, so the next save dialog, the ASCII one
    // included, starts in this folder even when the write fails or the bitmap question is refused.
    SaveFileName = path;
    SaveDir = QFileInfo(path).absolutePath();
    QString bitmap;
    // ImageWrite holds the character '1', not the number 1. When it is anything else, bitmap stays
    // empty, and that emptiness later tells the end of the method to save no image.
    if (ComData->UnitRec[unit].ImageWrite == '1') {
        bitmap = kespa::BaseAtFirstDot(path) + QStringLiteral(".bmp");
        // The save dialog dealt only with the spectrum's name, so the derived bitmap name needs
        // its own question. Cancel gives up the whole save, the spectrum included.
        if (QFileInfo::exists(bitmap) &&
            !askOkCancel(QStringLiteral("The same Bitmap file exists.Do you overwrite?"), QStringLiteral("Bitmap File Save"),
                         mca::MsgIcon::Warning))
            return;
    }
    // Any result other than 0 is a failure. Returning here keeps a bitmap from being written for a
    // spectrum that was not.
    if (WriteSpcFile(SaveFileName, 0, unit) != 0) {
        TComData::ShowWarning(QStringLiteral("The spectrum file could not be written:\n") + SpcFilePath(SaveFileName),
                              QStringLiteral("Save VEXO format SPC data"));
        return;
    }
    // With Image Write on, the view's image goes beside the spectrum.
    if (!bitmap.isEmpty() && !Image1.save(bitmap, "BMP"))
        TComData::ShowWarning(QStringLiteral("The bitmap file could not be written:\n") + bitmap,
                              QStringLiteral("Bitmap File Save"));
}

// The second parameter is unnamed and has no effect; callers pass 0. The result is -1 without
// ComData, otherwise whatever WriteUnitSpcFile reports, with 0 taken as success.
int32_t TMainForm::WriteSpcFile(const QString& path, int32_t, int unit)
{
    if (!ComData)
        return -1;
    return WriteUnitSpcFile(*ComData, path, unit);
}

// --- ASCII report -------------------------------------------------------------------

void TMainForm::ASCIIFileWrite1Click()
{
    const int u = shownUnit();
    if (u < 0)
        return;
    mca::FileRequest req;
    req.parent = this;
    req.title = QStringLiteral("PHA data ASCII file save");
    req.filter = QStringLiteral("ASCII dat(*.asc *.ASC)");
    req.directory = SaveDir;
    req.save = true;
    const QString chosen = mca::Prompts::instance().fileName(req);
    if (chosen.isEmpty())
        return;
    const QString path = mca::ReplaceLastExtension(chosen, QStringLiteral(".asc"));
    // The shared dialog is used when it exists. Otherwise own holds a temporary one until the
    // method returns, because dlg is still read for the report options after the dialog has
    // closed.
    kespa::TfrmOutPDlg* dlg = frmOutPDlg;
    std::unique_ptr<kespa::TfrmOutPDlg> own;
    if (!dlg) {
        own = std::make_unique<kespa::TfrmOutPDlg>(outputOptions(), this);
        dlg = own.get();
    }
    // Set before each run, since the shared dialog outlives this call and may hold another value.
    dlg->ShowCompress = 0;
    // Either an accepted result or a set OkFlag is enough to go on; the command ends only when
    // both are missing.
    if (mca::execDialog(*dlg) != QDialog::Accepted && !dlg->OkFlag)
        return;
    // An MCS unit's report covers its MCS channels.
    if (ComData->WriteAsciiFile(u, path, dlg->Header, dlg->OneRow, dlg->ChNumbers, 0,
                                kespa::SlotChannels(ComData->UnitRec[u])) != 0)
        TComData::ShowWarning(QStringLiteral("The ASCII file could not be written:\n") + path,
                              QStringLiteral("PHA data ASCII file save"));
}

// --- clipboard ----------------------------------------------------------------------

void TMainForm::CopyTextData1Click()
{
    const int u = shownUnit();
    if (u < 0)
        return;
    int first = 0, last = 0;
    const kespa::RangeDialogLayout layout =
        kespa::ChannelRangeLayout(QStringLiteral("Copy Text Data"), QStringLiteral("Start Ch"), QStringLiteral("End Ch"));
    if (!kespa::AskRange(this, layout, first, last))
        return;
    // The range is checked before the clipboard question, so a bad range costs the user nothing: a
    // returned text is the error to show, no value means the range can be used.
    if (const std::optional<QString> error = TextReportRangeError(*ComData, u, first, last)) {
        TComData::ShowWarning(*error, QStringLiteral("Copy Text Data"));
        return;
    }
    if (!askOkCancel(QStringLiteral("Is the content of Clip Board deleted?"),
                     QStringLiteral("Something is copied in Clip Board"), mca::MsgIcon::Question))
        return;
    // Created after the last question, so the busy cursor covers only the building of the report
    // and goes away when the method returns.
    mca::BusyCursor busy;
    CopyTextReport(u, first, last);
}

// Does no checks of its own: unit, first and last must already have passed the tests in
// CopyTextData1Click.
void TMainForm::CopyTextReport(int unit, int first, int last)
{
    QString text;
    uint16_t y, mo, d, h, mi, s, ms;
    // NowText fills all of its outputs, but text and ms are not used; the report time goes down to
    // seconds only.
    ComData->NowText(text, y, mo, d, h, mi, s, ms);
    const ReportTime now{y, mo, d, h, mi, s};
    QClipboard* cb = QGuiApplication::clipboard();
    cb->clear();
    cb->setText(UnitTextReport(*ComData, unit, first, last, now));
}

void TMainForm::CopyBitmapData1Click()
{
    QClipboard* cb = QGuiApplication::clipboard();
    const QMimeData* held = cb->mimeData();
    // The question is skipped when the clipboard offers no data or no formats, as there is nothing
    // to lose. The null test must come first, because held is dereferenced next.
    if (held && !held->formats().isEmpty() &&
        !askOkCancel(QStringLiteral("Is the content of Clip Board deleted?"),
                     QStringLiteral("Something is copied in Clip Board;"), mca::MsgIcon::Question))
        return;
    cb->clear();
    ViewChanged = true;
    const std::optional<char> area = kespa::AskBitmapArea(this, QStringLiteral("Copy to clipboard"),
                                                          QStringLiteral("&Main form"), QStringLiteral("&Spectrum area"));
    if (!area)
        return;
    // CopyKey has to be set before the redraw is requested, because that redraw reads it to learn
    // that a copy is wanted and of which area.
    CopyKey = *area;
    // The redraw that makes the copy comes now, whether or not the unit is
    // being read.
    requestRedraw();
}

void TMainForm::CopyBitmap()
{
    mca::BusyCursor busy;
    // The window grab is passed as a function, so no grab is made unless the copy routine calls
    // it. Image1 and the plot's size serve the other choice.
    kespa::CopyBitmapToClipboard(CopyKey, [this] { return grab().toImage(); }, Image1, SPCPntBox->size());
}

void TMainForm::CopyDataFile1Click()
{
    const int u = shownUnit();
    if (u < 0)
        return;
    // One fixed name in the program folder serves every copy, so a later copy goes to the same
    // path. The file is written before the clipboard is touched: after a failed write the
    // clipboard keeps its content.
    const QString path = QDir(ComData->ProgramDir).filePath(QStringLiteral("cliptemp.dat"));
    if (WriteSpcFile(path, 0, u) != 0) {
        TComData::ShowWarning(QStringLiteral("Can't copy data to Clip Board!"), QStringLiteral("Copied in Clip Board."));
        return;
    }
    // Kespa's reference; it names unit 1 whatever the unit.
    kespa::CopyClipRefToClipboard(path);
}

} // namespace kespamon
