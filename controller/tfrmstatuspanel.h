#pragma once
// TfrmStatusPanel: the table of all units, made at start and shown by the
// controller's "&Disp Status Panel...". StringGrid1 holds each unit's
// settings, StringGrid2 its run state; rows 0 and 1 are the fixed headers
// (PHA and MCS), row u + 1 shows unit u. The texts come from status_rows.h;
// the controller window fills the rows.

#include <QMainWindow>
#include <QString>

class QTableWidget;

namespace kespamon {

class TfrmStatusPanel : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kRows = 18;
    static constexpr int kFixedRows = 2;

    explicit TfrmStatusPanel(QWidget* owner = nullptr);

    QTableWidget* StringGrid1 = nullptr;
    QTableWidget* StringGrid2 = nullptr;

    // A cell's text; grid 1 or 2 (empty outside the grid).
    QString cell(int grid, int row, int col) const;
    void setCell(int grid, int row, int col, const QString& text);

    void RefInterval1Click();
    void Close1Click() { close(); }
};

extern TfrmStatusPanel* frmStatusPanel;

} // namespace kespamon
