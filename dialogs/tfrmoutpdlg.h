#pragma once
// TfrmOutPDlg: the output options of an ASCII spectrum (header, one channel
// per row, channel numbers) and, when shown, the X and Y compress rates
// ("1" to "64"). The members follow the check boxes and lists as they are
// clicked; "Ok" reads the three check boxes once more and sets OkFlag.
// ShowCompress cleared before the show hides the compress group and narrows
// the window.
//
// Options give Kespamon's shape: "one Row list" not ticked at creation, and
// "Ok" setting only the flag.

#include <QDialog>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QShowEvent;

namespace kespa {

class TfrmOutPDlg : public QDialog {
    Q_OBJECT
public:
    struct Options {
        bool oneRowTicked = true;
        bool okReadsChecks = true;
    };

    explicit TfrmOutPDlg(QWidget* owner = nullptr);
    TfrmOutPDlg(const Options& options, QWidget* owner = nullptr);

    int32_t Header = 1;
    int32_t OneRow = 1;
    int32_t ChNumbers = 1;
    int32_t XCompress = 1;
    int32_t YCompress = 1;
    uint8_t ShowCompress = 1;
    uint8_t OkFlag = 0;

    void FormShow();
    void BtnCntrl(int tag); // 1 Ok, 2 Cancel
    void chkbxHeadClick();
    void chkbxRowClick();
    void chkbxChnClick();
    void cmbbxXCmpChange();
    void cmbbxYCmpChange();
    void done(int result) override;

    QGroupBox* GroupBox1;
    QCheckBox* chkbxHead;
    QCheckBox* chkbxRow;
    QCheckBox* chkbxChn;
    QGroupBox* GroupBox2;
    QLabel* Label1; // "X Axis"
    QLabel* Label2; // "Y Axis"
    QComboBox* cmbbxXCmp;
    QComboBox* cmbbxYCmp;
    QPushButton* Button1; // "Ok", Tag 1
    QPushButton* Button2; // "Cancel", Tag 2

protected:
    void showEvent(QShowEvent* event) override;

private:
    Options options_;
};

} // namespace kespa
