// The job window's editor: the grid, the command list with its hints, the
// path choice through the open dialog, job files and the automatic save file.

#include "controller/tfrmjobcon.h"

#include "automation/file_filter.h"
#include "automation/job_file.h"
#include "controller/kespamon_job_file.h"
#include "core/file_extension.h"
#include "platform/seams/prompts.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>

namespace kespamon {

namespace {

// Keeps a job in step between the grid, d_.JobTable and the job files. SelectedCommand links the
// parts: InitGrid, a pick in the command list or a double click on a grid row sets it, and
// SelectFilePath and EditGridRow act on it. Loading fills d_.JobTable first and then redraws the
// grid from it; saving calls GridToTable first and then writes the table, since only the table
// reaches the file. LoadTmpJob and SaveTmpJob do the same with the file that TmpJobPath names.
const char* const kHints[14] = {
    "-1:set inf. preset, other:use input data(MAX:2147483647)",
    "not input",
    "-1:wait to preset, other:use input data[1sec]",
    "MAX:255 char. (path + filename + extend)",
    "MAX:255 char. (path + filename + extend)",
    "MAX:255 char. (path + prog. name + extend)",
    "MAX:2147483647 (pare NEXT)",
    "not input",
    "not input (pare LOOP)",
    "not input",
    "not input",
    "YYYY/MM/DD tt:mm:ss",
    "MAX:2147483647 (pare NEXT2)",
    "not input (pare LOOP2)",
};

const QString kJobFilter = QStringLiteral("Jobcon Form(*.job)|*.job|All(*.*)|*.*");

void openFileBox(const QString& text)
{
    mca::MessageRequest r;
    r.title = QStringLiteral("Open File");
    r.text = text;
    r.icon = mca::MsgIcon::Information;
    r.buttons = mca::MsgButtons::Ok;
    mca::Prompts::instance().message(r);
}

} // namespace

// item is the row in the command list, so kHints must keep the order of that list. With no current
// row the list gives -1, which yields an empty text, as does 14 or more.
QString TfrmJobcon::CodeHint(int item)
{
    return item >= 0 && item < 14 ? QString::fromLatin1(kHints[item]) : QString();
}

void TfrmJobcon::InitGrid()
{
    mca::TableJobGrid::setText(CntrlGrid, 0, 0, QStringLiteral("No."));
    mca::TableJobGrid::setText(CntrlGrid, 0, 1, QStringLiteral("%1").arg(QStringLiteral("Item"), 9));
    mca::TableJobGrid::setText(CntrlGrid, 0, 2, QStringLiteral("%1").arg(QStringLiteral("Content"), 13));
    // The number column holds "No." and "100" whole at the grid's font; the
    // command column takes what the other two and the scroll bar leave.
    const QFontMetrics fm(CntrlGrid->font());
    const int numberWidth =
        std::max({20, fm.horizontalAdvance(QStringLiteral("No.")) + 10, fm.horizontalAdvance(QStringLiteral("100")) + 10});
    CntrlGrid->setColumnWidth(0, numberWidth);
    CntrlGrid->setColumnWidth(1, 68 - (numberWidth - 20));
    CntrlGrid->setColumnWidth(2, 123);
    grid_.setCell(1, 0, QStringLiteral("END"));
    for (int r = 1; r <= 100; ++r)
        mca::TableJobGrid::setText(CntrlGrid, r, 0, QStringLiteral("%1").arg(r, 3));
    CodeList->setCurrentRow(0);
    SelectedCommand = CodeList->item(0)->text();
}

// Row 0 is the header and -1 means no current row; both become 1, so callers get a job row from 1
// to 100.
int TfrmJobcon::SelectedRow() const { return std::clamp(CntrlGrid->currentRow(), 1, 100); }

bool TfrmJobcon::GridToTable(bool ask) { return mca::copyGridToTable(CntrlGrid, rows_, ask, StartButton); }

void TfrmJobcon::EditGridRow(int kind)
{
    rows_.EditGridRowWithPath(mca::JobRows::EditKind(kind), SelectedRow(), SelectedCommand,
                              [this](QString& path) { return SelectFilePath(path); });
}

// Returns false and leaves path as it was when the path option is off, the command takes no file,
// or the dialog is cancelled.
bool TfrmJobcon::SelectFilePath(QString& path)
{
    const int unit = TComData::IsUnit(d_.SelUnit) ? d_.SelUnit : 0;
    // The low byte holds the option as the character '1' or '0'; OpenFileDialog1Click writes it to
    // the same record.
    if ((d_.UnitRec[unit].JobPathOpt & 0xFF) != '1')
        return false;
    mca::FileRequest r;
    r.parent = this;
    const QString vexo = QStringLiteral("Vexo format (*.#*)|*.#*|All(*.*)|*.*");
    if (SelectedCommand == QLatin1String("WRITE")) {
        r.title = QStringLiteral("Save file PATH");
        r.filter = mca::qtFileFilter(vexo);
    } else if (SelectedCommand == QLatin1String("READ")) {
        r.title = QStringLiteral("Load file PATH");
        r.filter = mca::qtFileFilter(vexo);
    } else if (SelectedCommand == QLatin1String("PROGRAM")) {
        r.title = QStringLiteral("Program execution");
        // Programs carry no extension here.
        r.filter = mca::qtFileFilter(QStringLiteral("Program execution (*)|*|All(*.*)|*.*"));
    } else {
        return false;
    }
    QString chosen = mca::Prompts::instance().fileName(r);
    if (chosen.isEmpty())
        return false;
    if (SelectedCommand == QLatin1String("WRITE")) {
        // The job adds the numbers and the unit; the dot of a directory stays.
        const QFileInfo info(chosen);
        // Cuts at the first dot of the file name alone: D:/a.b/run.001.dat becomes D:/a.b/run.
        const int dot = info.fileName().indexOf(QLatin1Char('.'));
        if (dot >= 0)
            chosen = QDir(info.path()).filePath(info.fileName().left(dot));
    }
    path = chosen;
    return true;
}

void TfrmJobcon::CntrlGridDblClick()
{
    const int r = SelectedRow();
    // SelectFilePath goes by SelectedCommand, so the row's own command has to replace it first. It
    // stays set afterwards, and a following Change or Insert uses it until the list is clicked.
    SelectedCommand = grid_.cell(r, 0);
    QString path;
    if (SelectFilePath(path))
        grid_.setCell(r, 1, path);
}

void TfrmJobcon::CodeListClick()
{
    if (const QListWidgetItem* item = CodeList->currentItem())
        SelectedCommand = item->text();
    ShowCodeHint();
}

void TfrmJobcon::CodeListDblClick()
{
    if (const QListWidgetItem* item = CodeList->currentItem())
        SelectedCommand = item->text();
    EditGridRow(mca::JobRows::Insert);
    CntrlGrid->setFocus();
    ShowCodeHint();
}

void TfrmJobcon::ChangeButtonClick() { EditGridRow(mca::JobRows::Change); }
void TfrmJobcon::InsertButtonClick() { EditGridRow(mca::JobRows::Insert); }
void TfrmJobcon::DeleteButtonClick() { EditGridRow(mca::JobRows::Delete); }
void TfrmJobcon::AllClearButtonClick() { rows_.ClearGrid(); }

void TfrmJobcon::ShowCodeHint() { StatusBar1->showMessage(CodeHint(CodeList->currentRow())); }

void TfrmJobcon::OpenFileDialog1Click()
{
    const int unit = TComData::IsUnit(d_.SelUnit) ? d_.SelUnit : 0;
    int16_t& opt = d_.UnitRec[unit].JobPathOpt;
    const char c = OpenFileDialog1->isChecked() ? '1' : '0';
    // Replaces the low byte and keeps the high one: 0x4130 becomes 0x4131 when the box is checked.
    opt = int16_t((uint16_t(opt) & 0xFF00) | uint8_t(c));
}

// ---- job files ----------------------------------------------------------------

QString TfrmJobcon::TmpJobPath() const
{
    const QFileInfo program(ProgramFile);
    return QDir(program.path()).filePath(program.completeBaseName() + QStringLiteral(".TMP"));
}

void TfrmJobcon::loadFailed(const QString& text) { openFileBox(text); }

// Returns 0 when the file was loaded and also when there is none, which is no error and leaves the
// grid alone; -2 means the file could not be opened or was not accepted.
int TfrmJobcon::LoadTmpJob()
{
    const QString path = TmpJobPath();
    if (JobFileSize(path) == -1)
        return 0;
    switch (ReadKespamonJobFile(path, d_.JobTable)) {
    case JobReadResult::CannotOpen:
        loadFailed(QStringLiteral("The error was caused by the JOBCON data reading."));
        return -2;
    case JobReadResult::NotRead:
        loadFailed(QStringLiteral("%1 is no job file (25800 or 3400 bytes); the job was not loaded.")
                       .arg(QDir::toNativeSeparators(path)));
        return -2;
    case JobReadResult::Read:
        break;
    }
    rows_.TableToGrid();
    return 0;
}

// Returns 0 when loaded, 1 when cancelled, -2 on failure. It fills the table but not the grid;
// Load1Click does that, and only on 0.
int TfrmJobcon::LoadJobDialog()
{
    mca::FileRequest r;
    r.parent = this;
    r.title = QStringLiteral("Save VEXO jobcon data");
    r.filter = mca::qtFileFilter(kJobFilter);
    const QString path = mca::Prompts::instance().fileName(r);
    if (path.isEmpty())
        return 1;
    switch (ReadKespamonJobFile(path, d_.JobTable)) {
    case JobReadResult::CannotOpen:
        loadFailed(QStringLiteral("The error was caused by the JOBCON data writing."));
        return -2;
    case JobReadResult::NotRead:
        loadFailed(QStringLiteral("%1 is no job file (25800 or 3400 bytes); the job was not loaded.")
                       .arg(QDir::toNativeSeparators(path)));
        return -2;
    case JobReadResult::Read:
        break;
    }
    return 0;
}

void TfrmJobcon::Load1Click()
{
    if (LoadJobDialog() == 0)
        rows_.TableToGridRows();
}

void TfrmJobcon::SaveJobDialog()
{
    if (!GridToTable(true))
        return;
    mca::FileRequest r;
    r.parent = this;
    r.title = QStringLiteral("Vexo JOBCON data save");
    r.filter = mca::qtFileFilter(QStringLiteral("JOBCON Form(*.job)|*.job|All(*.*)|*.*"));
    r.save = true;
    r.confirmOverwrite = false;
    const QString chosen = mca::Prompts::instance().fileName(r);
    if (chosen.isEmpty())
        return;
    const QString path = mca::ReplaceLastExtension(chosen, QStringLiteral(".job"));
    QString error;
    if (!mca::writeJobFile(path, d_.JobTable, &error))
        d_.ShowWarning(QStringLiteral("The job file cannot be written.\n%1\n%2")
                           .arg(QDir::toNativeSeparators(path), error),
                       QStringLiteral("Vexo JOBCON data save"));
}

void TfrmJobcon::Save1Click() { SaveJobDialog(); }

void TfrmJobcon::SaveTmpJob()
{
    // Unlike SaveJobDialog, this goes on to write the table even when GridToTable returns false.
    GridToTable(false);
    mca::writeJobFile(TmpJobPath(), d_.JobTable);
}

} // namespace kespamon
