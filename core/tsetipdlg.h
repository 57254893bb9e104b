#pragma once
// TSetIPDlg: the serial-port dialog. The user picks the COM port, the line
// settings and the link wait ("Timeout"). The caller fills the lists (their
// indices are the digits of PortCode: port, baud, data bits, parity, stop
// bits; cmbNetTrafic is the link-wait index of TComData::NetTrafficIndex),
// runs the dialog with mca::execDialog and applies the lists only when OKFlag
// is 1.
//
// OKFlag is 0 from construction and from every show (FormShow), 1 after OK,
// 0 after Cancel. Any accept of the dialog counts as OK and any reject
// (Cancel, Escape, the window's close) as Cancel, so a scripted exec that
// only accepts or rejects reads back the same flag as a user would leave.

#include <QDialog>
#include <cstdint>

class QComboBox;
class QLabel;
class QPushButton;

namespace kespa {

class TSetIPDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSetIPDlg(QWidget* owner = nullptr);

    void FormShow();
    void OKBtnClick();
    void CancelBtnClick();

    int32_t OKFlag = 0;

    QComboBox* cmbxCOMM;
    QComboBox* cmbxBaud;
    QComboBox* cmbxDBit;
    QComboBox* cmbxParity;
    QComboBox* cmbxSBit;
    QComboBox* cmbNetTrafic;
    QLabel* Label1; // beside cmbxCOMM; the caller puts message 17 here
    QLabel* Label2; // "Baudrate :"
    QLabel* Label3; // "DataBit :"
    QLabel* Label4; // "Parity :"
    QLabel* Label5; // "StopBits:"
    QLabel* Label6; // "Timeout :"
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace kespa
