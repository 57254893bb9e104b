#pragma once
// The job windows' string grid as the row logic's text grid: a QTableWidget of
// 101 rows whose row 0 holds the headings and whose columns are the row
// number, the command and the parameter.

#include "automation/job_rows.h"

#include <QTableWidget>

namespace mca {

// The job windows' grid widget. A cell still being typed into is taken over
// before the grid is read (a menu command does not take the focus from it).
class JobGridWidget : public QTableWidget {
public:
    using QTableWidget::QTableWidget;
    void commitEdit();
};

// A job window's grid in `parent`: 101 rows × 3 columns without headers, rows
// 16 pixels high, one cell selected at a time, typing edits. Row 0 and the
// number and command columns are fixed cells on the `fixed` brush; only the
// parameters take text. The caller sets its sizes and the current cell.
JobGridWidget* makeJobGridWidget(QWidget* parent, const QBrush& fixed);

// The windows' GridToTable: a cell still being typed into is taken over, the
// grid copied into the table, and after the question the focus goes to
// `focusAfterAsk`. False when the user kept the table.
bool copyGridToTable(JobGridWidget* grid, JobRows& rows, bool ask, QWidget* focusAfterAsk);

class TableJobGrid : public JobTextGrid {
public:
    explicit TableJobGrid(QTableWidget* table = nullptr) : table_(table) {}
    void setTable(QTableWidget* table) { table_ = table; }
    QString cell(int row, int col) const override;
    void setCell(int row, int col, const QString& text) override;

    // Any cell of the widget (row 0 and column 0 included).
    static QString text(const QTableWidget* table, int row, int col);
    static void setText(QTableWidget* table, int row, int col, const QString& text);

private:
    QTableWidget* table_ = nullptr;
};

} // namespace mca
