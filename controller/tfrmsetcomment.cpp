/*
 * Edits one text per unit, either the file comment or the save directory, in a grid of sixteen
 * rows. The caller sets Mode and calls FormShow, which fills the grid from the unit records;
 * accept writes the cells back and reject leaves them unread. Rows of units that are not connected
 * show placeholders and are skipped on the way back. The reference button is the exception to this
 * order: it stores the chosen directory straight away.
 */
#include "controller/tfrmsetcomment.h"

#include "controller/comdata.h"
#include "controller/help_path_choice.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace kespamon {

namespace {
// Row r is unit r + 1 throughout, since record 0 is not a unit.
constexpr int kRows = 16;
}

TfrmSetComment::TfrmSetComment(TComData& data, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), data_(data)
{
    setObjectName(QStringLiteral("frmSetComment"));
    setWindowTitle(QStringLiteral("Set File Comment"));
    setFixedSize(337, 306);

    label_ = new QLabel(QStringLiteral("Set File Comment (Max 63 Char.) -->"), this);
    label_->setObjectName(QStringLiteral("Label1"));
    label_->setGeometry(8, 6, 240, 16);

    grid_ = new QTableWidget(kRows, 2, this);
    grid_->setObjectName(QStringLiteral("StringGrid1"));
    grid_->setGeometry(8, 26, 232, kRows * 17 + 4);
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    // The smallest height allowed must not exceed the 17 pixels set next; a style's own minimum
    // may be larger.
    grid_->verticalHeader()->setMinimumSectionSize(16);
    grid_->verticalHeader()->setDefaultSectionSize(17);
    // The unit column holds "#16" whole at this font; the text column gives
    // way by what it needs beyond its 32 pixels.
    const int unitWidth = std::max(32, QFontMetrics(grid_->font()).horizontalAdvance(QStringLiteral("#16")) + 12);
    grid_->setColumnWidth(0, unitWidth);
    // The two widths add up to 226 whatever the font: a unit column of 40 leaves 186 for the text.
    // Both scroll bars are off, so a wider total would be cut.
    grid_->setColumnWidth(1, 194 - (unitWidth - 32));
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int r = 0; r < kRows; ++r) {
        auto* fixed = new QTableWidgetItem;
        // Enabled alone leaves out the editable and selectable flags, so the unit numbers cannot
        // be typed over. The items of the text column keep Qt's default flags and can be edited.
        fixed->setFlags(Qt::ItemIsEnabled);
        fixed->setBackground(palette().color(QPalette::Button));
        grid_->setItem(r, 0, fixed);
        grid_->setItem(r, 1, new QTableWidgetItem);
    }
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) { selectCell(row); });

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setProperty("Tag", 1);
    ok->setGeometry(252, 26, 77, 27);
    auto* cancel = new QPushButton(QStringLiteral("CANCEL"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    cancel->setProperty("Tag", 0);
    cancel->setGeometry(252, 60, 77, 27);
    refer_ = new QPushButton(QStringLiteral("Refer. ..."), this);
    refer_->setObjectName(QStringLiteral("btnRefer"));
    refer_->setGeometry(252, 110, 77, 27);
    connect(ok, &QPushButton::clicked, this, &TfrmSetComment::accept);
    connect(cancel, &QPushButton::clicked, this, &TfrmSetComment::reject);
    connect(refer_, &QPushButton::clicked, this, &TfrmSetComment::btnReferClick);
}

bool TfrmSetComment::rowOnline(int row) const
{
    // The range check comes first, so a bad row never reaches the records.
    return row >= 0 && row < kRows && data_.UnitRec[row + 1].ConnectFlag == '1';
}

void TfrmSetComment::FormShow()
{
    const bool paths = Mode == 1;
    refer_->setVisible(paths);
    setWindowTitle(paths ? QStringLiteral("Setup Save File Path") : QStringLiteral("Setup File Comment"));
    label_->setText(paths ? QStringLiteral("Set Save File Path (ex. c:/mcadata) -->")
                          : QStringLiteral("Set File Comment (Max 63 Char.) -->"));
    // All rows are written again from the records, so calling this while the dialog is in use
    // loses what was typed.
    for (int r = 0; r < kRows; ++r) {
        const int unit = r + 1;
        if (rowOnline(r)) {
            grid_->item(r, 0)->setText(QString::asprintf("#%02d", unit));
            grid_->item(r, 1)->setText(paths ? data_.UnitDirText(unit) : data_.UnitCommentText(unit));
        } else {
            grid_->item(r, 0)->setText(QStringLiteral("#--"));
            grid_->item(r, 1)->setText(QStringLiteral("----"));
        }
    }
    // In a newly built dialog SelRow is 0, so the button starts with the state of the first row.
    refer_->setEnabled(rowOnline(0));
}

void TfrmSetComment::selectCell(int row)
{
    // Qt reports row -1 when no cell is current; SelRow then keeps the last real row.
    if (row < 0)
        return;
    SelRow = row;
    refer_->setEnabled(rowOnline(row));
}

void TfrmSetComment::accept()
{
    // Set before the base class ends the dialog, so it is valid as soon as the modal call returns.
    LastTag = 1;
    // Texts typed into the rows of offline units are dropped.
    for (int r = 0; r < kRows; ++r) {
        if (!rowOnline(r))
            continue;
        const QString text = grid_->item(r, 1)->text();
        if (Mode == 1)
            data_.SetUnitDir(r + 1, text);
        else
            data_.SetUnitComment(r + 1, text);
    }
    QDialog::accept();
}

void TfrmSetComment::reject()
{
    // Qt's dialogs also call reject for the Esc key, so that counts as CANCEL too.
    LastTag = 0;
    QDialog::reject();
}

void TfrmSetComment::btnReferClick()
{
    // The button is disabled for such a row, but this method is public and can be called without
    // it.
    if (!rowOnline(SelRow))
        return;
    const int unit = SelRow + 1;
    // The present directory goes in as the starting value and the choice comes back in the same
    // variable; when the chooser returns false, the record stays as it was.
    QString path = data_.UnitDirText(unit);
    // The directory chosen is the unit's at once, even if the editor is then
    // cancelled.
    if (!chooseUnitPath(this, QStringLiteral("Vexo Format(*.DAT)|*.dat|All(*.*)|*.*"), path))
        return;
    data_.SetUnitDir(unit, path);
    // The text is read back from the record, so the cell shows what was stored, and OK later
    // writes that same text.
    grid_->item(SelRow, 1)->setText(data_.UnitDirText(unit));
}

} // namespace kespamon
