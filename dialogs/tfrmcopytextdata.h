#pragma once
// TfrmCopyTextData: the channel-range dialog ("Start Ch" / "End Ch"), also
// used with one field (the cursor jump). The caller sets the texts and the
// geometry and, for the one-field use, DecimalMode (the first edit then also
// takes '.').
//
// Both edits are number edits: digits and Backspace only (and '.' in Edit1
// with DecimalMode), anything else dropped with a beep; Left, Right and
// Delete work, other keys without a character do nothing; a text that is not
// digits with at most one '.' followed by digits is put back to the last good
// text. The pattern's state (last good text, typed, in change) is kept per
// edit by mca::NumericEdit.
//
// On OK StartCh and EndCh are the edits read as "%d" reads them; an edit that
// gives no number (empty, say) gives -1, which every caller refuses as out
// of range. Callers that need more read the edits' texts.

#include "dialogs/small_dialog.h"

class QFrame;
class QLabel;
class QLineEdit;

namespace kespa {

class TfrmCopyTextData : public SmallDialog {
    Q_OBJECT
public:
    explicit TfrmCopyTextData(QWidget* owner = nullptr);

    int32_t StartCh = 0;
    int32_t EndCh = 0;
    uint8_t DecimalMode = 0;

    void FormShow() override;
    bool FormCloseQuery() override;
    void OKBtnClick() { accept(); }
    void CancelBtnClick() { reject(); }

    QFrame* Bevel1;
    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* Edit1; // at most 7 characters
    QLineEdit* Edit2;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    // The value an edit gives on OK, -1 when it gives no number.
    static int32_t ChannelOf(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kespa
