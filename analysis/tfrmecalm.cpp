/*
 * Keeps calibration points as text in a grid and turns them into quadratic energy coefficients
 * when OK is clicked. The cells are the one store of the points: markers, the cursor channel, a
 * text file and typing all end up there, and OKBtnClick and WriteTable read them back. Enter
 * reaches StringGrid1KeyPress by two roads, from the delegate while a cell is being edited and
 * from eventFilter when the grid itself has the focus. SetMarkers only stores its values; they
 * reach the grid when FormShow next runs. The result goes to the shared ComData, which may be
 * null.
 */
#include "analysis/tfrmecalm.h"

#include "analysis/calib_points.h"
#include "dialogs/save_name.h"
#include "analysis/tfrmecals.h"
#include "core/enter_presses_button.h"
#include "core/comdata.h"
#include "core/named_control.h"
#include "core/whole_file.h"
#include "platform/marnok/marnok.h"
#include "platform/seams/beep.h"
#include "platform/seams/prompts.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kespa {

TfrmEcalM* frmEcalM = nullptr;

namespace {

const QString kTableFilter = QStringLiteral("txt data (*.txt *.TXT);;All (*)");
constexpr qint64 kMaxTableBytes = 1 << 20;

// Enter in an open cell editor is the grid's Enter, not the end of editing.
class EnterDelegate : public QStyledItemDelegate {
public:
    EnterDelegate(TfrmEcalM* form) : QStyledItemDelegate(form), form_(form) {}
    // The view installs the delegate as event filter on each editor it opens, so key presses
    // arrive here before the editor sees them.
    bool eventFilter(QObject* editor, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                auto* w = qobject_cast<QWidget*>(editor);
                // The text must be committed before the editor closes, or the typed value would be
                // lost. NoHint keeps the view from opening another editor by itself, as
                // StringGrid1KeyPress picks the next cell.
                emit commitData(w);
                emit closeEditor(w, QAbstractItemDelegate::NoHint);
                form_->StringGrid1KeyPress();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

private:
    TfrmEcalM* form_;
};

} // namespace

TfrmEcalM::~TfrmEcalM()
{
    // Only the instance the global names may clear it; destroying another one must not cut off the
    // window still in use.
    if (frmEcalM == this)
        frmEcalM = nullptr;
}

TfrmEcalM::TfrmEcalM(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmEcalM"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("ｴﾈﾙｷﾞｰ校正 (20 Point)"));
    setModal(false);
    // A zero would count as a set marker at channel 0, so the unset state has to be written as -1.
    MarkerChannels.fill(-1);

    MainMenu1 = mca::named(new QMenuBar(this), "MainMenu1");
    File1 = mca::named(new QMenu(QStringLiteral("ﾌｧｲﾙ(&F)"), MainMenu1), "File1");
    MainMenu1->addMenu(File1);
    ReadTextFile1 = mca::named(File1->addAction(QStringLiteral("ﾃｷｽﾄﾌｧｲﾙ開く(&R)...")), "ReadTextFile1");
    WriteTextFile1 = mca::named(File1->addAction(QStringLiteral("ﾃｷｽﾄﾌｧｲﾙ保存(&W)...")), "WriteTextFile1");
    NewCreate1 = mca::named(File1->addAction(QStringLiteral("新規作成(&N)...")), "NewCreate1");
    const int menuHeight = MainMenu1->sizeHint().height();
    MainMenu1->setGeometry(0, 0, 201 - 8, menuHeight);

    StringGrid1 = mca::named(new QTableWidget(21, 3, this), "StringGrid1");
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->verticalHeader()->setDefaultSectionSize(20);
    // These triggers include a change of the current cell, and moveTo depends on that to have an
    // editor open in the cell it goes to.
    StringGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setItemDelegate(new EnterDelegate(this));
    StringGrid1->setGeometry(4, menuHeight + 4, 185, 124);
    StringGrid1->installEventFilter(this);
    for (int r = 0; r < 21; ++r)
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem;
            if (r == 0 || c == 0) {
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(palette().button());
            }
            StringGrid1->setItem(r, c, item);
        }
    SetCell(1, 0, QStringLiteral("Energy"));
    SetCell(2, 0, QStringLiteral("Channel"));

    const int buttonsTop = menuHeight + 134;
    OKBtn = mca::named(new QPushButton(QStringLiteral("OK"), this), "OKBtn");
    OKBtn->setGeometry(4, buttonsTop, 57, 24);
    CancelBtn = mca::named(new QPushButton(QStringLiteral("Cancel"), this), "CancelBtn");
    CancelBtn->setGeometry(68, buttonsTop, 57, 24);
    Button1 = mca::named(new QPushButton(QStringLiteral("Chn Set"), this), "Button1");
    Button1->setGeometry(132, buttonsTop, 57, 24);
    for (QPushButton* b : {OKBtn, CancelBtn, Button1})
        b->setAutoDefault(false);
    mca::EnterPressesFocusedButton(*this);
    setFixedSize(201 - 8, menuHeight + 162);

    // The signal gives the row before the column, while the handler takes the column first, so the
    // two are swapped here.
    connect(StringGrid1, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int, int) { StringGrid1SelectCell(col, row); });
    connect(OKBtn, &QPushButton::clicked, this, &TfrmEcalM::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TfrmEcalM::CancelBtnClick);
    connect(Button1, &QPushButton::clicked, this, &TfrmEcalM::Button1Click);
    connect(NewCreate1, &QAction::triggered, this, &TfrmEcalM::NewCreate1Click);
    connect(WriteTextFile1, &QAction::triggered, this, &TfrmEcalM::WriteTextFile1Click);
    connect(ReadTextFile1, &QAction::triggered, this, &TfrmEcalM::ReadTextFile1Click);
}

QString TfrmEcalM::Cell(int col, int row) const
{
    const QTableWidgetItem* item = StringGrid1->item(row, col);
    return item ? item->text() : QString();
}

void TfrmEcalM::SetCell(int col, int row, const QString& text)
{
    if (QTableWidgetItem* item = StringGrid1->item(row, col))
        item->setText(text);
}

std::vector<EnergyTextRow> TfrmEcalM::Rows() const
{
    std::vector<EnergyTextRow> rows;
    for (int r = 1; r <= kEnergyTableRows; ++r)
        rows.push_back({Cell(1, r), Cell(2, r)});
    return rows;
}

int TfrmEcalM::CountRows() const { return CountFilledRows(Rows()); }

// Both arrays share one index: energies[i] belongs to channels[i]. A negative channel leaves
// marker i out.
void TfrmEcalM::SetMarkers(const std::array<int32_t, 14>& channels, const std::array<float, 14>& energies)
{
    MarkerFlag = true;
    MarkerChannels = channels;
    MarkerEnergies = energies;
}

void TfrmEcalM::ClearMarkers()
{
    MarkerFlag = false;
    MarkerChannels.fill(-1);
    MarkerEnergies.fill(0.0f);
}

void TfrmEcalM::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; running FormShow for them would overwrite the user's edits with the markers.
    if (!event->spontaneous())
        FormShow();
}

// Prepares the window on each show: selection, column widths, row numbers, then the markers if
// MarkerFlag is set. Points from an earlier show stay in the grid except where a marker overwrites
// them.
void TfrmEcalM::FormShow()
{
    SelectedRow = 1;
    FilledRows = 1;
    StringGrid1->setColumnWidth(0, 30);
    // The energy and channel columns as designed, wider when the opener's
    // column titles need it; the window grows with them.
    const int margin = 2 * (StringGrid1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, StringGrid1) + 1) +
                       (StringGrid1->showGrid() ? 1 : 0);
    int grown = 0;
    for (int c : {1, 2}) {
        // Titles that need 80 and 60 pixels with the margin give widths 80 and 66, so grown is 14
        // and the window becomes 193 + 14 = 207 wide.
        const int width = std::max(66, StringGrid1->fontMetrics().horizontalAdvance(Cell(c, 0)) + margin);
        StringGrid1->setColumnWidth(c, width);
        grown += width - 66;
    }
    StringGrid1->resize(185 + grown, StringGrid1->height());
    MainMenu1->resize(201 - 8 + grown, MainMenu1->height());
    Button1->move(132 + grown, Button1->y());
    setFixedSize(201 - 8 + grown, height());
    for (int r = 1; r <= kEnergyTableRows; ++r)
        SetCell(0, r, QString::number(r));
    if (MarkerFlag) {
        std::vector<int> order;
        for (int i = 0; i < int(MarkerChannels.size()); ++i)
            if (MarkerChannels[std::size_t(i)] >= 0)
                order.push_back(i);
        // Sorts marker indices and not the channels, so each energy stays with its channel; equal
        // channels keep marker order. Channels 500, -1, 120 give the order 2, 0, and row 1 gets
        // channel 120.
        std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
            return MarkerChannels[std::size_t(a)] < MarkerChannels[std::size_t(b)];
        });
        for (int k = 0; k < int(order.size()) && k < kEnergyTableRows; ++k) {
            const std::size_t i = std::size_t(order[std::size_t(k)]);
            SetCell(2, k + 1, QString::asprintf("%4d", MarkerChannels[i]));
            SetCell(1, k + 1, QString::asprintf("%8.2f", double(MarkerEnergies[i])));
        }
    }
    StringGrid1->setCurrentCell(1, 1);
}

void TfrmEcalM::StringGrid1SelectCell(int, int row)
{
    if (row >= 1)
        SelectedRow = row;
}

void TfrmEcalM::Button1Click()
{
    SetCell(2, std::clamp(int(SelectedRow), 1, kEnergyTableRows), QString::number(MainCursorChannel()));
}

void TfrmEcalM::moveTo(int col, int row)
{
    // Remembered to tell whether setCurrentCell really moves: on the cell that is already current
    // it triggers no editor, and edit() has to be called.
    const QModelIndex before = StringGrid1->currentIndex();
    StringGrid1->setCurrentCell(row, col);
    // The grid opens the new cell's editor itself when the current cell
    // changes; a second edit() would fail with a warning.
    if (StringGrid1->currentIndex() == before)
        StringGrid1->edit(StringGrid1->currentIndex());
}

// Walks energy, channel, then the next row's energy: from column 1 of row 3 to column 2 of row 3,
// then column 1 of row 4. The last channel cell beeps and stays. In column 0 nothing happens.
void TfrmEcalM::StringGrid1KeyPress()
{
    const int row = StringGrid1->currentRow();
    const int col = StringGrid1->currentColumn();
    if (col == 1)
        moveTo(2, row);
    else if (col == 2) {
        if (row >= kEnergyTableRows)
            mca::messageBeep(0);
        else
            moveTo(1, row + 1);
    }
}

bool TfrmEcalM::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == StringGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            StringGrid1KeyPress();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmEcalM::refuse(const QString& text)
{
    if (ComData)
        ComData->ShowMsg(text, windowTitle(), 'W');
}

bool TfrmEcalM::OKBtnClick()
{
    const int n = CountRows();
    FilledRows = n;
    if (n < 2) {
        refuse(QStringLiteral("Fill at least two rows with an energy and a channel !"));
        return false;
    }
    std::array<float, kEnergyTableRows> x{}, y{};
    // Checks rows 1 to n and stops at the first bad one; nothing has been stored yet, so a refusal
    // leaves the old calibration in force.
    for (int r = 1; r <= n; ++r) {
        const std::optional<double> ch = CellNumber(Cell(2, r));
        const std::optional<double> e = CellNumber(Cell(1, r));
        if (!ch || !e) {
            refuse(QStringLiteral("Row %1 does not hold a number !").arg(r));
            moveTo(ch ? 1 : 2, r);
            return false;
        }
        x[std::size_t(r - 1)] = float(*ch);
        y[std::size_t(r - 1)] = float(*e);
    }
    float coeffs[3] = {};
    CalcKaikiSquare(x.data(), y.data(), n, coeffs);
    // One infinite or NaN coefficient is enough to refuse the fit, before it could reach the
    // shared records.
    if (!std::isfinite(coeffs[0]) || !std::isfinite(coeffs[1]) || !std::isfinite(coeffs[2])) {
        refuse(QStringLiteral("No fit through these points: use at least two different channels !"));
        return false;
    }
    if (!ComData)
        return false;
    // Limits the index to 0..7 before Status is indexed; with a CurSlot of 9 the result would go
    // to slot 7.
    const int slot = std::clamp(int(ComData->CurSlot), 0, 7);
    for (SpcStatus* s : {&ComData->Status[slot], &ComData->Template}) {
        s->EngCoefA = coeffs[0];
        s->EngCoefB = coeffs[1];
        s->EngCoefC = coeffs[2];
    }
    ComData->DisplayChanged = true;
    close();
    return true;
}

void TfrmEcalM::CancelBtnClick() { close(); }

void TfrmEcalM::NewCreate1Click()
{
    if (!ComData || !ComData->AskYesNo(NewQuestionText, NewQuestionCaption, 'i'))
        return;
    for (int r = 1; r <= kEnergyTableRows; ++r) {
        SetCell(1, r, QString());
        SetCell(2, r, QString());
    }
}

int TfrmEcalM::WriteTable(const QString& chosen)
{
    const std::vector<EnergyTextRow> all = Rows();
    // The rows written are the first n from the top. A count of 0 becomes 1, so an empty grid
    // still writes one blank row.
    const int n = std::max(CountRows(), 1);
    const std::vector<EnergyTextRow> rows(all.begin(), all.begin() + n);
    if (!mca::writeWholeFile(EnergyTextTablePath(chosen), EncodeEnergyTextTable(rows))) {
        if (ComData)
            ComData->ShowMsg(WriteFailText, windowTitle(), 'E');
        return -1;
    }
    return 0;
}

int TfrmEcalM::ReadTable(const QString& path)
{
    QFile f(path);
    // Opening comes before any cell is touched, so a file that does not open leaves the table as
    // it was.
    if (!f.open(QIODevice::ReadOnly)) {
        if (ComData)
            ComData->ShowMsg(ReadFailText, windowTitle(), 'E');
        return -1;
    }
    const std::vector<EnergyTextRow> rows = DecodeEnergyTextTable(f.read(kMaxTableBytes));
    for (int r = 1; r <= kEnergyTableRows; ++r) {
        // A file with 3 rows fills rows 1 to 3 and blanks rows 4 to 20; decoded rows beyond the
        // grid are dropped.
        const bool has = r <= int(rows.size());
        SetCell(1, r, has ? rows[std::size_t(r - 1)].energy : QString());
        SetCell(2, r, has ? rows[std::size_t(r - 1)].channel : QString());
    }
    return 0;
}

void TfrmEcalM::WriteTextFile1Click()
{
    mca::FileRequest req;
    req.parent = this;
    req.title = QStringLiteral("Write Manual Energy Table to File");
    req.filter = kTableFilter;
    const QString path = AskSaveName(req, QStringLiteral(".txt"));
    // An empty path means that no file was chosen. The result is not needed, because WriteTable
    // reports a failure itself.
    if (!path.isEmpty())
        WriteTable(path);
}

void TfrmEcalM::ReadTextFile1Click()
{
    mca::FileRequest req;
    req.parent = this;
    req.title = QStringLiteral("Read Manual Energy Table from File");
    req.filter = kTableFilter;
    const QString path = mca::Prompts::instance().fileName(req);
    if (!path.isEmpty())
        ReadTable(path);
}

} // namespace kespa
