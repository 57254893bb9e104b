#pragma once
// TfrmSetComment: the per-unit editor of file comments (Mode 0) or save
// directories (Mode 1). Rows are units 1 to 16; only online units take what
// is typed. Call FormShow after setting Mode, then run it modally.

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace kespamon {

class TComData;

class TfrmSetComment : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSetComment(TComData& data, QWidget* parent = nullptr);

    int Mode = 0;     // 0 file comments, 1 save paths
    int LastTag = 0;  // Tag of the button that closed it (1 OK, 0 CANCEL)
    int SelRow = 0;

    void FormShow();
    void btnReferClick();
    void accept() override;  // OK
    void reject() override;  // CANCEL

    QTableWidget* grid() const { return grid_; }

private:
    bool rowOnline(int row) const;
    void selectCell(int row);

    TComData& data_;
    QLabel* label_;
    QTableWidget* grid_;
    QPushButton* refer_;
};

} // namespace kespamon
