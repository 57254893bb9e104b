#pragma once
// TRefreshIntDlg: the refresh interval (and, hidden as designed, the data
// reading time) of the record it is given (Kespa: the settings template).
//
// Both edits are number edits (digits and Backspace typed; a text that is not
// an optional '-', digits and at most one '.' followed by digits is put back
// to the last good text). On OK RefreshInterval := DispMaskEdit read as "%d"
// and ReadTime := ReadMaskEdit read as "%d"; an edit that gives no number
// (empty) keeps the stored value. The caller applies the limits and decides
// what a changed reading time does; the record's DataReadTime is not touched.
//
// Options::readTimeEdit false leaves only the refresh edit; Options::kespamon()
// is Kespamon's shape, whose one edit is the data reading time.

#include "core/spc_status.h"

#include <cstdint>
#include "dialogs/small_dialog.h"

class QFrame;
class QLabel;
class QLineEdit;

namespace kespa {

class TRefreshIntDlg : public SmallDialog {
    Q_OBJECT
public:
    struct Options {
        bool readTimeEdit = true;
        // The field the refresh edit shows and stores, and the least value
        // stored (smaller ones are raised to it).
        int32_t mca::SpcStatus::*field = &mca::SpcStatus::RefreshInterval;
        int32_t minimum = INT32_MIN;
        int clientHeight = 99;
        bool stayOnTop = false;

        // Kespamon's: one edit for the global record's data reading time,
        // at least 10, the dialog on top.
        static Options kespamon();
    };

    explicit TRefreshIntDlg(mca::SpcStatus& record, QWidget* owner = nullptr);
    TRefreshIntDlg(mca::SpcStatus& record, const Options& options, QWidget* owner = nullptr);

    int32_t ReadTime = 0;

    void FormShow() override;
    bool FormCloseQuery() override;
    void OKBtnClick() { accept(); }
    void CancelBtnClick() { reject(); }

    QFrame* Bevel1;
    QLabel* Label1;         // "Refresh interval [ms]"
    QLineEdit* DispMaskEdit;
    QLabel* Label3;         // "Data reading time [ms]" (hidden)
    QLineEdit* ReadMaskEdit; // hidden; null without Options::readTimeEdit
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

private:
    mca::SpcStatus& record_;
    Options options_;
};

} // namespace kespa
