/*
 * Declares a dialog that lends out its combo box and keeps its outcome in a public flag.
 */
#pragma once
// TSetNetTraficDlg: the serial time-out choice behind Shift+F12.

#include <QComboBox>
#include <QDialog>

namespace kespamon {

class TSetNetTraficDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSetNetTraficDlg(QWidget* parent = nullptr);
    QComboBox* cmbNetTrafic() const { return list_; }
    // 1 after accept(); 0 after reject() and at each showing.
    int Accepted = 0;
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* list_;
};

} // namespace kespamon
