#include "automation/job_table_grid.h"

#include "core/named_control.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace mca {

namespace {

// Enter in a cell being typed into takes the text over and closes the editor
// at once, then goes on to the window, which moves to the next row. (The
// standard delegate closes it later, after the window has already moved on
// and the view has closed it itself: the view then warns about an editor
// that is no longer its own.)
class JobCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (auto* editor = qobject_cast<QWidget*>(object); editor && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                return false;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }
};

} // namespace

void JobGridWidget::commitEdit()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        // The text must be committed before the editor closes, or it would be lost; NoHint keeps
        // another cell from opening for editing.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

JobGridWidget* makeJobGridWidget(QWidget* parent, const QBrush& fixed)
{
    auto* grid = named(new JobGridWidget(101, 3, parent), "CntrlGrid");
    grid->horizontalHeader()->setVisible(false);
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setMinimumSectionSize(16);
    grid->verticalHeader()->setDefaultSectionSize(16);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    grid->setTabKeyNavigation(false);
    grid->setWordWrap(false);
    grid->setTextElideMode(Qt::ElideNone);
    grid->setStyleSheet(QStringLiteral("QTableWidget::item { padding: 0px 1px; }"));
    grid->setItemDelegate(new JobCellDelegate(grid));
    for (int r = 0; r <= 100; ++r) {
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem;
            if (r == 0 || c < 2) {
                // Headings and the number and command columns are fixed.
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(fixed);
            } else {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            }
            grid->setItem(r, c, item);
        }
    }
    return grid;
}

bool copyGridToTable(JobGridWidget* grid, JobRows& rows, bool ask, QWidget* focusAfterAsk)
{
    // Happens before the question, so the typed text stays in the grid even if the user declines.
    grid->commitEdit();
    if (!rows.GridToTable(ask))
        return false;
    // Depends on ask alone, so focus moves even when EditState made the question unnecessary;
    // focusAfterAsk must then be a valid widget.
    if (ask)
        focusAfterAsk->setFocus();
    return true;
}

QString TableJobGrid::text(const QTableWidget* table, int row, int col)
{
    const QTableWidgetItem* item = table->item(row, col);
    return item ? item->text() : QString();
}

void TableJobGrid::setText(QTableWidget* table, int row, int col, const QString& text)
{
    if (row < 0 || row >= table->rowCount() || col < 0 || col >= table->columnCount())
        return;
    // An existing item keeps its flags and background; a new one is owned by the table.
    if (QTableWidgetItem* item = table->item(row, col))
        item->setText(text);
    else
        table->setItem(row, col, new QTableWidgetItem(text));
}

QString TableJobGrid::cell(int row, int col) const
{
    if (!table_ || row < 1 || row > JobRows::kRows || col < 0 || col > 1)
        return {};
    return text(table_, row, col + 1);
}

void TableJobGrid::setCell(int row, int col, const QString& t)
{
    if (!table_ || row < 1 || row > JobRows::kRows || col < 0 || col > 1)
        return;
    setText(table_, row, col + 1, t);
}

} // namespace mca
