#include "automation/job_table_grid.h"

#include <QTableWidget>

namespace mca {

void JobGridWidget::commitEdit()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool copyGridToTable(JobGridWidget* grid, JobRows& rows, bool ask, QWidget* focusAfterAsk)
{
    grid->commitEdit();
    if (!rows.GridToTable(ask))
        return false;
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
