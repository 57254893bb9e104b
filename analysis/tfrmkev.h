#pragma once
// TfrmKev: the energy unit of the display, three letters (mask "LLL"), in a
// bold edit. Created, run modally and deleted by its opener; an accepted unit
// goes into the record it was given (the settings template).

#include "dialogs/small_dialog.h"
#include "core/spc_status.h"

class QLabel;
class QLineEdit;

namespace kespa {

class TfrmKev : public SmallDialog {
    Q_OBJECT
public:
    explicit TfrmKev(mca::SpcStatus& record, QWidget* owner = nullptr);

    void FormShow() override;
    // Takes the three letters; an incomplete unit keeps the dialog open.
    bool FormCloseQuery() override;

    QLabel* Label1;
    QLineEdit* MaskEdit1;
    QPushButton *OKBtn, *CancelBtn;

private:
    // The label as wide as its text (a caller's), the edit beside it.
    void fitLabel();
    mca::SpcStatus& record_;
};

} // namespace kespa
