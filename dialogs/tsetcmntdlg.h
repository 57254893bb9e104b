#pragma once
// TSetCmntDlg: the file-comment dialog. It edits the Comment of the record it
// is given (Kespa: the status record of slot `Slot`; Kespamon: a unit's
// record). The caller sets the caption and Label1's text.

#include "core/spc_status.h"
#include "dialogs/small_dialog.h"

class QLabel;
class QLineEdit;

namespace kespa {

class TSetCmntDlg : public SmallDialog {
    Q_OBJECT
public:
    TSetCmntDlg(mca::SpcStatus& record, QWidget* owner = nullptr);

    int16_t Slot = 0; // the slot whose record is edited (set by the caller)

    void FormShow() override;
    bool FormCloseQuery() override;
    void OKBtnClick() { accept(); }
    void CancelBtnClick() { reject(); }

    QLabel* Label1;
    QLineEdit* Edit1; // at most 63 characters, and 63 bytes in the record's code page
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

private:
    mca::SpcStatus& record_;
};

} // namespace kespa
