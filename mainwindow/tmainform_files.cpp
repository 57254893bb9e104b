// Native spectrum files of the main window: the writer and reader of a slot,
// the open and save dialogs with the comment question and the bitmap beside
// the file, the Image Write toggle and the drop of a file on the window. The
// bytes are the SpcFile codec's business (spc_file.h).

#include "mainwindow/tmainform.h"
#include "dialogs/save_name.h"

#include "core/comdata.h"
#include "display/display_state.h"
#include "core/file_names.h"
#include "core/spc_file.h"
#include "dialogs/tsetcmntdlg.h"
#include "platform/seams/codepage.h"
#include "platform/seams/prompts.h"

#include <QAction>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QRadioButton>
#include <QSaveFile>
#include <QStatusBar>
#include <QUrl>

#include <algorithm>

namespace kespa {

namespace {

// Moves spectra between slots and disk in two layers. ReadSpcFile and WriteSpcFile work on one
// slot and a given path and return 0 or -1; the dialog, drop and clipboard commands wrap them and
// look after the display. After a good read the callers replace settings that came with the file
// by those of Template, reset the channel window and redraw. Saving runs from the comment dialog
// to SaveSpcDialog, where the optional bitmap follows only a spectrum that was written. ReadDir
// and SaveDir carry the last folder of each direction to the next dialog.
const QString kSpcFilter = QStringLiteral("Vexo Form (*.dat *.DAT);;All (*)");

// Slot numbers index fixed arrays, so an outside value is moved to the nearest end: 8 becomes 7,
// -1 becomes 0.
int boundedSlot(int slot) { return std::clamp(slot, 0, 7); }

QString directoryOf(const QString& path) { return QFileInfo(path).absolutePath(); }

} // namespace

void TMainForm::BindFileCommands()
{
    connect(BinaryFileRead1, &QAction::triggered, this, &TMainForm::BinaryFileRead1Click);
    connect(BinaryFileWrite1, &QAction::triggered, this, &TMainForm::WriteViewSpectrum1Click);
    connect(ImageWrite1, &QAction::triggered, this, &TMainForm::ImageWrite1Click);
    for (QAction* a : {BinaryFileRead1, BinaryFileWrite1, ImageWrite1})
        ReleasePendingItem(a);
}

int32_t TMainForm::WriteSpcFile(const QString& path, int slot)
{
    TComData& cd = *ComData;
    slot = boundedSlot(slot);
    // The file remembers the vertical scale the spectrum is shown with.
    const int shown = DisplayedSlot(cd);
    // With a linear scale the code is the index less 17, so an index of 20 would be stored as 3;
    // any other scale is stored as 99. The scale comes from the displayed slot even when another
    // slot is written, and the code stays in the slot's status afterwards.
    cd.Status[slot].VertScaleCode = int16_t(cd.Disp[shown].Linear == 1 ? LinearIndex(cd) - 17 : 99);
    const QByteArray bytes = mca::encodeSpcFile(cd.Status[slot], cd.Slots[slot]);
    return mca::saveSpcFile(path, bytes) ? 0 : -1;
}

// Judges a file by its length alone, without opening it. A missing file or a directory gets size
// -1. Both outputs are optional and are filled in even when the answer is false.
bool TMainForm::CheckSpcFileSize(const QString& path, int64_t* size, int* channels)
{
    const QFileInfo info(path);
    const int64_t bytes = info.isFile() ? info.size() : -1;
    const int n = mca::spcChannelsBySize(bytes);
    if (size)
        *size = bytes;
    if (channels)
        *channels = n;
    return n != 0;
}

int32_t TMainForm::ReadSpcFile(int slot, const QString& path)
{
    TComData& cd = *ComData;
    slot = boundedSlot(slot);
    // A name with a NUL in it names no file (a dropped text can hold one).
    if (path.isEmpty() || path.contains(QChar(0)))
        return -1;
    // The slot changes only when the file is valid.
    bool opened = false;
    const mca::SpcReadResult r =
        mca::readSpcFile(path, cd.Template.Identifier, cd.Status[slot], cd.Slots[slot], &opened);
    if (!opened)
        return -1;
    StatusBar1->showMessage(QStringLiteral("Read:") + path);
    ClearPlotCache(0);
    if (r.status == mca::SpcReadResult::Status::FileTypeError)
        cd.ShowMsg(QStringLiteral("File type error!"), QStringLiteral("Vexo: File Format Check"), 'E');
    // A file cut short (the last copy of a measurement, perhaps) is read as
    // far as it goes; the user is told what is missing.
    if (!r.ok())
        return -1;
    ReadNotes[std::size_t(slot)] = mca::spcReadNote(QFileInfo(path).fileName(), r);
    return 0;
}

void TMainForm::SetReadNote(int slot, const QString& note)
{
    ReadNotes[std::size_t(boundedSlot(slot))] = note;
    ShowReadNote(slot);
}

void TMainForm::ShowReadNote(int slot)
{
    const QString& note = ReadNotes[std::size_t(boundedSlot(slot))];
    if (!note.isEmpty())
        StatusBar1->showMessage(note);
    UpdateReadNoteLabel();
}

void TMainForm::UpdateReadNoteLabel()
{
    if (!lblReadNote) {
        lblReadNote = mca::named(new QLabel(StatusBar1), "lblReadNote");
        StatusBar1->addPermanentWidget(lblReadNote);
    }
    const int shown = DisplayedSlot(*ComData);
    const QString note = shown >= 0 && shown <= 7 ? ReadNotes[std::size_t(shown)] : QString();
    lblReadNote->setText(lblReadNote->fontMetrics().elidedText(note, Qt::ElideMiddle, 420));
    lblReadNote->setToolTip(note.isEmpty() ? QString() : ComData->SlotNames[shown] + QLatin1Char('\n') + note);
    lblReadNote->setVisible(!note.isEmpty());
}

int32_t TMainForm::OpenSpcDialog(int slot, const QString& title)
{
    TComData& cd = *ComData;
    slot = boundedSlot(slot);
    mca::FileRequest req;
    req.parent = this;
    req.title = title;
    req.directory = ReadDir;
    req.filter = kSpcFilter;
    const QString path = mca::Prompts::instance().fileName(req);
    if (path.isEmpty())
        return 1;
    ReadFileName = path;
    ReadDir = directoryOf(path);

    if (ReadSpcFile(slot, path) != 0) {
        cd.ShowMsg(Msg(78), QStringLiteral("Open File"), 'E');
        return -2;
    }
    DispInfoItem(10);

    // The display keeps the current colours and mouse settings, not the file's.
    SpcStatus& s = cd.Status[slot];
    std::copy(std::begin(cd.Template.ColorIndex), std::end(cd.Template.ColorIndex), std::begin(s.ColorIndex));
    s.RefreshBeep = cd.Template.RefreshBeep;
    s.RightButtonMode = cd.Template.RightButtonMode;

    cd.SlotNames[slot] = path;
    if (slot != 7) {
        const QString comment = mca::fieldText(s.Comment);
        s.CurRoi = 1;
        // The comment caption text shares its place with the overlap slot's name.
        cd.SlotNames[7] = QStringLiteral(" , ") + comment;
        if (s.RoiDisplay == 1)
            SetRoiOnOffCheck(1);
        const int n = std::min(mca::spcChannelsOf(s), mca::kChannels);
        DispParams& d = cd.Disp[slot];
        d.StartCh = 0;
        d.ChCount = n;
        d.CursorCh = n / 2;
        cd.CurSlot = slot;
        cd.DisplayChanged = true;
        CheckCursorRange();
        PlotSpectrum(slot);
        DrawRoi(slot);
        CopyImage();
        if (slot == 0) {
            edtCmnt->setText(comment);
            edtCmnt->setCursorPosition(0); // a long comment shows its start
            edtCmnt->setToolTip(comment);
            edtCmnt->setStatusTip(comment);
        }
    }
    SetSpcHint();
    ShowReadNote(slot);
    return 0;
}

void TMainForm::ReadBinaryFile()
{
    if (OpenSpcDialog(0, QStringLiteral("Load VEXO format SPC data")) != 0)
        return;
    RadioButton1->setFocus();
    RadioButton1->setChecked(true);
}

void TMainForm::BinaryFileRead1Click()
{
    ReadBinaryFile();
    ShowVScroll();
}

void TMainForm::WriteBinaryFile()
{
    TComData& cd = *ComData;
    // The slot is picked once, so the comment dialog and the save deal with the same spectrum even
    // if the displayed slot changes meanwhile.
    const int s = DisplayedSlot(cd);
    TSetCmntDlg dlg(cd.Status[s], this);
    dlg.Slot = int16_t(s);
    dlg.setWindowTitle(Msg(0));
    dlg.Label1->setText(Msg(1));
    if (mca::execDialog(dlg) == QDialog::Accepted)
        SaveSpcDialog(s);
}

void TMainForm::WriteViewSpectrum1Click() { WriteBinaryFile(); }

void TMainForm::SaveSpcDialog(int slot)
{
    TComData& cd = *ComData;
    mca::FileRequest req;
    req.parent = this;
    req.title = QStringLiteral("Save VEXO format SPC data");
    req.directory = SaveDir;
    req.filter = kSpcFilter;
    // The question before replacing a file is about the name with its ".dat".
    const QString path = AskSaveName(req, QStringLiteral(".dat"));
    if (path.isEmpty())
        return;
    SaveFileName = path;
    SaveDir = directoryOf(path);

    const bool withImage = cd.Template.ImageWrite == '1';
    const QString bitmap = BaseAtFirstDot(path) + QStringLiteral(".bmp");
    if (withImage && QFileInfo::exists(bitmap) &&
        !cd.AskYesNo(QStringLiteral("The same Bitmap file exists.Do you overwrite?"),
                     QStringLiteral("Bitmap File Save"), 'W'))
        return;
    if (WriteSpcFile(path, slot) != 0) {
        // A spectrum that could not be written gets no bitmap beside it.
        cd.ShowMsg(Msg(79), QStringLiteral("Open File error"), 'E');
        return;
    }
    if (withImage && !SaveImageFile(bitmap))
        cd.ShowMsg(Msg(79), QStringLiteral("Open File error"), 'E');
}

bool TMainForm::SaveImageFile(const QString& path)
{
    // Renderer() must come first, because its first call creates Image1; it gives null while there
    // is no ComData.
    if (!Renderer() || Image1.isNull())
        return false;
    {
        // The inner block ends the painter before the image is encoded. The frame is drawn into
        // Image1 itself, not a copy, so the window shows it too after the repaint requested below.
        // A width of 800 is passed as 799 because the pen adds the last pixel.
        QPainter p(&Image1);
        p.setPen(QColor(0, 0, 0));
        p.setBrush(Qt::NoBrush);
        // A one-pixel frame along the outermost pixels of the image.
        p.drawRect(0, 0, Image1.width() - 1, Image1.height() - 1);
    }
    CopyImage();
    // QSaveFile replaces the target only at commit, so a failed encode or write leaves an existing
    // bitmap intact.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (!Image1.save(&f, "BMP")) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

void TMainForm::ImageWrite1Click()
{
    TComData& cd = *ComData;
    // The flag is a character, not a number; anything other than '1' counts as off and is switched
    // to '1'.
    cd.Template.ImageWrite = cd.Template.ImageWrite == '1' ? '0' : '1';
    ImageWrite1->setChecked(cd.Template.ImageWrite == '1');
    cd.Status[1].ImageWrite = cd.Template.ImageWrite;
}

// --- dropped files ---------------------------------------------------------------

void TMainForm::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* m = event->mimeData();
    if (m && m->hasUrls()) {
        const QList<QUrl> urls = m->urls();
        // One local file among the URLs is enough to accept the drag; dropEvent filters out the
        // rest.
        if (std::any_of(urls.begin(), urls.end(), [](const QUrl& u) { return u.isLocalFile(); })) {
            event->acceptProposedAction();
            return;
        }
    }
    event->ignore();
}

void TMainForm::dropEvent(QDropEvent* event)
{
    QStringList paths;
    if (const QMimeData* m = event->mimeData())
        for (const QUrl& u : m->urls())
            if (u.isLocalFile())
                paths << u.toLocalFile();
    event->acceptProposedAction();
    // Only local paths are counted, so one file dropped together with a web link still loads as a
    // single file.
    DropFiles(paths);
}

void TMainForm::DropFiles(const QStringList& paths)
{
    TComData& cd = *ComData;
    if (cd.JobRunning) {
        StatusBar1->showMessage(QStringLiteral("Now JOBCON !!"));
        return;
    }
    const bool one = paths.size() == 1;
    // The whole path is taken, however long.
    const int result = one ? ReadSpcFile(0, paths.front()) : -1;
    if (result != 0) {
        mca::MessageRequest req;
        req.title = QCoreApplication::applicationName();
        req.text = Msg(one ? 123 : 127);
        req.icon = mca::MsgIcon::Question;
        req.buttons = mca::MsgButtons::Yes;
        mca::ask(req);
        return;
    }
    SpcStatus& s = cd.Status[0];
    std::copy(std::begin(cd.Template.ColorIndex), std::end(cd.Template.ColorIndex), std::begin(s.ColorIndex));
    s.CurRoi = 1;
    cd.SlotNames[0] = paths.front();
    cd.SlotNames[7] = QStringLiteral(" , ") + mca::fieldText(s.Comment);
    ClearPlotCache(0);
    cd.DisplayChanged = true;
    cd.CurSlot = 0;
    // The hint names the file once WK is the displayed slot.
    SetSpcHint();
    CheckCursorRange();
    InitDispParam(0);
    PlotSpectrum(0);
    DrawRoi(0);
    CopyImage();
    DispInfoItem(10);
    if (!RadioButton1->isChecked()) {
        RadioButton1->setFocus();
        RadioButton1->setChecked(true);
    }
    ShowVScroll();
    ShowReadNote(0);
}

} // namespace kespa
