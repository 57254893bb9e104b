// The job window's editor: the grid and its headings, the command list and
// its hints, the edit buttons, the path choice for file rows, the parameter
// labels and the window's show and close.

#include "automation/tfrmhelppath.h"
#include "automation/tjobconform.h"
#include "core/comdata.h"
#include "platform/seams/codepage.h"
#include "platform/seams/prompts.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>

namespace kespa {

namespace {

// Indexed by the row of CodeList, 0 to 20. An empty entry means the status bar shows no text for
// that command.
const char* const kCodeHints[21] = {
    "-1 or MAX 2000000", "", "-1 or time", "MAX 32 character", "MAX 32 character", "MAX 32 character",
    "MAX 2000000 (pare NEXT)", "", "", "", "", "date", "MAX 2000000 (pare NEXT2)", "", "NONE", "NONE", "NONE",
    "", "", "", ""};

const char* const kPhaUnits[4] = {"1sec", "10sec", "100sec", "255sec"};
const char* const kMcsUnits[9] = {"1\u03bcs", "10\u03bcs", "100\u03bcs", "1ms", "10ms", "100ms", "1sec", "10sec", "EXT"};

// SelectFilePath subtracts kWrite from the selected row to pick a dialog title, so the three
// values must stay consecutive.
constexpr int kWrite = 3, kRead = 4, kProgram = 5; // positions in CodeList

QString rightAligned(const QString& text, int width) { return QStringLiteral("%1").arg(text, width); }

} // namespace

QString TJobconForm::CodeHint(int selected)
{
    // Row -1 (nothing selected in the list) and the 21 that CntrlGridDblClick stores for an
    // unknown name both end here and give an empty hint.
    if (selected < 0 || selected > 20)
        return {};
    return QString::fromLatin1(kCodeHints[selected]);
}

int TJobconForm::SelectedRow() const
{
    // Row 0 holds the headings and a grid without a current cell reports -1; both become row 1.
    // Rows past 100 become 100, so the edit buttons have a job row to work on.
    const int r = CntrlGrid->currentRow();
    return r < 1 ? 1 : std::min(r, 100);
}

// ---- show and close -------------------------------------------------------------

void TJobconForm::FormShow()
{
    InstallAppHint();
    StatusBar1->showMessage(QStringLiteral(" "));
    // The grid gets its headings and an END row before the saved job is loaded. When there is no
    // save file LoadTmpJob changes nothing, and that END row remains.
    InitGrid();
    LoadTmpJob();
    ShowParameters();
    if (engine_)
        engine_->SetIdle();
}

void TJobconForm::FormCloseQuery()
{
    // The job and both timers stop before the grid is saved. The buttons are put back to the idle
    // state here too, so the next show starts with an editable grid.
    JobStop();
    JobconTimer->stop();
    WaitTimer->stop();
    EnableEdit(true);
    SetStartStop(true);
    SaveTmpJob();
}

void TJobconForm::End1Click() { close(); }

void TJobconForm::AppHint(const QString& hint) { StatusBar1->showMessage(hint); }

// ---- grid ---------------------------------------------------------------------------

void TJobconForm::InitGrid()
{
    CntrlGrid->setColumnWidth(0, 30);
    CntrlGrid->setColumnWidth(1, 70);
    CntrlGrid->setColumnWidth(2, 110);
    mca::TableJobGrid::setText(CntrlGrid, 0, 0, rightAligned(QStringLiteral("No."), 5));
    mca::TableJobGrid::setText(CntrlGrid, 0, 1, rightAligned(JobTexts[2], 9));
    mca::TableJobGrid::setText(CntrlGrid, 0, 2, rightAligned(JobTexts[3], 13));
    // grid_ counts columns from the command: its column 0 is the command and 1 the parameter,
    // while column 0 of the widget carries the row number written below.
    grid_.setCell(1, 0, QStringLiteral("END"));
    for (int r = 1; r <= 100; ++r)
        mca::TableJobGrid::setText(CntrlGrid, r, 0, QString::asprintf("%5d", r));
    // InitGrid runs at every show, so the names are added only while the list is empty; otherwise
    // each show would append them again.
    if (CodeList->count() == 0) {
        for (int i = 1; i <= mca::JobRows::kCommandNames; ++i)
            CodeList->addItem(rows_.NameOfCode(i));
    }
    {
        // The list's signals are held back while its first row is selected, so no handler runs
        // from here. SelectedCode is therefore set by hand afterwards.
        const QSignalBlocker quiet(CodeList);
        CodeList->setCurrentRow(0);
    }
    SelectedCode = 0;
}

void TJobconForm::ClearGrid() { rows_.ClearGrid(); }

int TJobconForm::CodeOfName(const QString& name) const { return rows_.CodeOfName(name); }

bool TJobconForm::GridToTable(bool ask) { return mca::copyGridToTable(CntrlGrid, rows_, ask, StartButton); }

void TJobconForm::TableToGrid() { rows_.TableToGrid(); }

void TJobconForm::TableToGridRows() { rows_.TableToGridRows(); }

void TJobconForm::EditGridRow(int kind)
{
    // With no current item the name stays empty and is passed on like that.
    const QListWidgetItem* chosen = CodeList->currentItem();
    const QString name = chosen ? chosen->text() : QString();
    // The path choice goes in as a callback. It decides by SelectedCode and not by the name passed
    // here, so SelectedCode has to be up to date before this call.
    rows_.EditGridRowWithPath(mca::JobRows::EditKind(kind), SelectedRow(), name,
                              [this](QString& path) { return SelectFilePath(path); });
}

// Returns true only when the user confirmed a path that fits. On each false return `path` keeps
// the value it came with.
bool TJobconForm::SelectFilePath(QString& path)
{
    TComData& cd = *ComData;
    // The option is kept as the character '1' or '0' in the low byte; OpenFielPathDialog1Click
    // writes it.
    if ((cd.Status[1].JobPathOpt & 0xFF) != '1')
        return false;
    if (SelectedCode < 0 || SelectedCode > 20 || SelectedCode >= CodeList->count())
        return false;
    const int kind = SelectedCode;
    if (kind != kWrite && kind != kRead && kind != kProgram)
        return false;

    mca::TfrmHelpPath dlg(this);
    // The titles follow the command order: row 3 takes JobTexts[6], row 4 takes JobTexts[7] and
    // row 5 takes JobTexts[8].
    dlg.setWindowTitle(JobTexts[6 + (kind - kWrite)]);
    // Programs carry no extension here: the program filter lists every file.
    if (kind == kProgram)
        dlg.Rec.Filter = QStringLiteral("%1 (*.*)|*.*|All (*.*)|*.*").arg(JobTexts[9]);
    else
        dlg.Rec.Filter = QStringLiteral("Vexo format (*.dat)|*.dat|All (*.*)|*.*");
    dlg.Rec.FileMode = 1;
    mca::execDialog(dlg);
    if (dlg.Rec.Ok != 1)
        return false;
    const QString chosen = mca::joinPath(dlg.Rec.Dir, dlg.Rec.FileName);
    // The limit applies to the encoded bytes, not to the QString length, since one character can
    // take two bytes there. A path that is too long is refused whole, because a shortened one
    // would name another file.
    if (mca::toSjis(chosen).size() > mca::JobRows::kParamBytes) {
        cd.ShowMsg(QStringLiteral("The path is longer than the %1 bytes a job parameter holds:\n%2")
                       .arg(mca::JobRows::kParamBytes)
                       .arg(chosen),
                   QStringLiteral("Path"), 'w');
        return false;
    }
    path = chosen;
    return true;
}

// ---- grid and list handlers -----------------------------------------------------

void TJobconForm::CntrlGridKeyDown() { EditState = 1; }

bool TJobconForm::CntrlGridKeyPress(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const int r = CntrlGrid->currentRow();
        // Enter moves down to the parameter column of the next row. On row 100 the cell stays, but
        // the key still counts as handled.
        if (r < 100)
            CntrlGrid->setCurrentCell(r + 1, 2);
        return true;
    }
    if (key == Qt::Key_Tab) {
        CodeList->setFocus();
        return true;
    }
    return false;
}

void TJobconForm::CntrlGridDblClick()
{
    const int r = SelectedRow();
    const int code = rows_.CodeOfName(grid_.cell(r, 0));
    // 21 lies outside both the hint table and the file commands, so an unknown name opens no path
    // dialog.
    SelectedCode = code < 0 ? 21 : code;
    if (SelectedCode != kWrite && SelectedCode != kRead && SelectedCode != kProgram)
        return;
    QString path;
    if (SelectFilePath(path))
        grid_.setCell(r, 1, path);
}

void TJobconForm::CodeListClick()
{
    SelectedCode = CodeList->currentRow();
    ShowCodeHint();
}

void TJobconForm::CodeListDblClick()
{
    // SelectedCode is set before the insert because SelectFilePath reads it during EditGridRow.
    SelectedCode = CodeList->currentRow();
    EditGridRow(mca::JobRows::Insert);
    CntrlGrid->setFocus();
    ShowCodeHint();
}

void TJobconForm::ChangeButtonClick() { EditGridRow(mca::JobRows::Change); }
void TJobconForm::InsertButtonClick() { EditGridRow(mca::JobRows::Insert); }
void TJobconForm::DeleteButtonClick() { EditGridRow(mca::JobRows::Delete); }
void TJobconForm::AllClearButtonClick() { ClearGrid(); }

void TJobconForm::OpenFielPathDialog1Click()
{
    int16_t& opt = ComData->Status[1].JobPathOpt;
    const char c = OpenFielPathDialog1->isChecked() ? '1' : '0';
    // Only the low byte changes; the high byte is kept. For example 0x0130 becomes 0x0131 when the
    // item is checked.
    opt = int16_t((uint16_t(opt) & 0xFF00) | uint8_t(c));
}

void TJobconForm::ShowCodeHint() { StatusBar1->showMessage(CodeHint(SelectedCode)); }

// ---- labels and states -------------------------------------------------------------

void TJobconForm::ShowParameters()
{
    const SpcStatus& s = ComData->Status[1];
    Label4->setText(QString::number(s.PhaChannels));
    // A mode other than 1 or 2 leaves the labels below as they were; only the channel count is
    // refreshed.
    if (s.MeasMode == 1) {
        MeasModeLbl->setText(QStringLiteral("MCA"));
        if (s.StopMode == 0)
            Label8->setText(QStringLiteral("RTime"));
        else if (s.StopMode == 1)
            Label8->setText(QStringLiteral("LTime"));
        Label5->setText(QString::number(s.PresetTime));
        const int u = s.PhaTimeUnit;
        // A unit outside the table clears the label instead of reading past the end.
        Label2->setText(u >= 0 && u < 4 ? QString::fromUtf8(kPhaUnits[u]) : QString());
    } else if (s.MeasMode == 2) {
        MeasModeLbl->setText(QStringLiteral("MCS"));
        Label8->setText(QStringLiteral("MCS"));
        Label6->setText(QString::number(s.PresetSweeps));
        // Label5 and Label2 serve both modes: preset time and its unit for MCA, dwell time and its
        // unit for MCS.
        Label5->setText(QString::number(s.DwellTime));
        const int u = s.McsTimeUnit;
        Label2->setText(u >= 0 && u < 9 ? QString::fromUtf8(kMcsUnits[u]) : QString());
    }
}

void TJobconForm::EnableEdit(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{CntrlGrid, CodeList, ChangeButton, InsertButton, DeleteButton,
                                                      AllClearButton})
        w->setEnabled(on);
}

void TJobconForm::SetStartStop(bool idle)
{
    // Start and Stop are always opposite, and the shared JobRunning flag changes with them, so the
    // buttons and the flag should be switched through this method only.
    StartButton->setEnabled(idle);
    StopButton->setEnabled(!idle);
    ComData->JobRunning = idle ? 0 : 1;
}

} // namespace kespa
