#pragma once
// TClearRoiDlg: a two-choice dialog ("All ROI" / "Current ROI" as designed;
// callers also use it for other pairs, such as the whole window or the
// spectrum area). SetTexts puts the caller's caption and choices on it. The
// second choice is preselected; AllRoi is 1 when the first choice was
// clicked, 0 when the second.

#include "dialogs/small_dialog.h"

class QRadioButton;

namespace kespa {

class TClearRoiDlg : public SmallDialog {
    Q_OBJECT
public:
    explicit TClearRoiDlg(QWidget* owner = nullptr);

    uint8_t AllRoi = 0;
    QString FirstText = QStringLiteral("All ROI");
    QString SecondText = QStringLiteral("Current ROI");
    QString CaptionText = QStringLiteral("Roi Clear");

    // Sets the three texts and puts them on the dialog.
    void SetTexts(const QString& caption, const QString& first, const QString& second);

    void FormShow() override;
    void ClearMode(int tag);
    void OKBtnClick() { accept(); }
    void CancelBtnClick() { reject(); }

    QRadioButton* RadioButton1; // Tag 0
    QRadioButton* RadioButton2; // Tag 1
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
};

} // namespace kespa
