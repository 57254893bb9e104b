#pragma once
// The two dialogs of the MEM arithmetic: TAddMEMDlg (MEM op constant) and
// TMemClcMcaDlg (MEM op MCA x constant, MEM op file x constant). Both show
// "MEM = MEM", the operation combo box ComboBox1 ("＋", "－", "×", "÷") and
// the constant edit MaskEdit1 (at most 8 characters: digits, '-' and '.',
// kept a signed decimal number by the station's numeric edit pattern);
// TMemClcMcaDlg adds "（" and Label2 ("× MCA ）" or "× FILE）") around the edit.
//
// The caller sets the caption (and Label2), runs the dialog with
// mca::execDialog and reads OkFlag, Operation() and Constant() back.
//
// An accept whose edit holds no whole number (empty, "-", ".") is refused
// with a beep: the dialog stays open. TAddMEMDlg also beeps on "÷" with a
// constant below 1 and closes with OkFlag clear, so nothing is computed.

#include "dialogs/small_dialog.h"

#include <QString>
#include <cstdint>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace kespa {

// The constant as "%d" reads it (mca::scanIntInRange): a fraction is dropped;
// std::nullopt when no digit comes, and for a value outside the 32-bit range.
std::optional<int32_t> ParseMemConstant(const QString& text);

class TMemOpDialog : public SmallDialog {
    Q_OBJECT
public:
    void FormShow() override;
    bool FormCloseQuery() override;

    // Index of ComboBox1 (0 "＋" .. 3 "÷"), and the constant of the edit.
    int Operation() const;
    std::optional<int32_t> Constant() const;

    QLabel* Label1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLineEdit* MaskEdit1 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

protected:
    TMemOpDialog(QWidget* owner, const char* formName, int editLeft, int editWidth, int comboLeft, int buttonsTop,
                 int okLeft);
};

class TAddMEMDlg : public TMemOpDialog {
    Q_OBJECT
public:
    explicit TAddMEMDlg(QWidget* owner = nullptr);
    bool FormCloseQuery() override;
};

class TMemClcMcaDlg : public TMemOpDialog {
    Q_OBJECT
public:
    explicit TMemClcMcaDlg(QWidget* owner = nullptr);
    QLabel* Label3 = nullptr; // "（"
    QLabel* Label2 = nullptr; // "× MCA ）" / "× FILE）"
};

} // namespace kespa
