/*
 * Builds the two constant-entry dialogs on a shared base that creates the operation list, the
 * numeric edit and the OK and Cancel buttons from positions each derived constructor passes in.
 * Operation() and Constant() read the controls directly, so no copy of the input is kept.
 * FormCloseQuery() vets the constant on closing, and the division dialog rule is layered on top of
 * that base check.
 */
#include "analysis/tmemdialogs.h"

#include "core/named_control.h"
#include "core/numeric_edit.h"
#include "core/scan_number.h"
#include "platform/seams/beep.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace kespa {

// The text is scanned as a whole number, so "2.9" gives 2 and "0.5" gives 0.
std::optional<int32_t> ParseMemConstant(const QString& text) { return mca::scanIntInRange(text); }

TMemOpDialog::TMemOpDialog(QWidget* owner, const char* formName, int editLeft, int editWidth, int comboLeft,
                           int buttonsTop, int okLeft)
    : SmallDialog(owner)
{
    setObjectName(QString::fromLatin1(formName));
    Label1 = mca::named(new QLabel(QStringLiteral("MEM = MEM"), this), "Label1");
    Label1->setGeometry(8, 16, comboLeft - 10, 16);
    ComboBox1 = mca::named(new QComboBox(this), "ComboBox1");
    // The order is the operation code: Operation() returns the index, and
    // TAddMEMDlg::FormCloseQuery tests 3 for "÷". Reordering the items changes what callers
    // compute.
    ComboBox1->addItems({QStringLiteral("＋"), QStringLiteral("－"), QStringLiteral("×"), QStringLiteral("÷")});
    ComboBox1->setGeometry(comboLeft, 12, 41, 22);
    MaskEdit1 = mca::named(new QLineEdit(this), "MaskEdit1");
    MaskEdit1->setMaxLength(8);
    MaskEdit1->setGeometry(editLeft, 12, editWidth, 22);
    mca::NumericEdit::Options o;
    o.realKeys = true;
    o.form = mca::NumericEdit::Form::Signed;
    new mca::NumericEdit(MaskEdit1, o);
    OKBtn = makeButton("OKBtn", QStringLiteral("OK"), okLeft, buttonsTop);
    OKBtn->setDefault(true);
    CancelBtn = makeButton("CancelBtn", QStringLiteral("ｷｬﾝｾﾙ"), okLeft + 88, buttonsTop);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TMemOpDialog::FormShow()
{
    SmallDialog::FormShow();
    // Each show starts again from "＋", while the constant's text is left as it was.
    ComboBox1->setCurrentIndex(0);
}

int TMemOpDialog::Operation() const { return ComboBox1->currentIndex(); }

std::optional<int32_t> TMemOpDialog::Constant() const { return ParseMemConstant(MaskEdit1->text()); }

bool TMemOpDialog::FormCloseQuery()
{
    if (!Constant()) {
        // No number to compute with: the user types one or cancels.
        mca::messageBeep(0);
        MaskEdit1->setFocus();
        return false;
    }
    return true;
}

TAddMEMDlg::TAddMEMDlg(QWidget* owner) : TMemOpDialog(owner, "AddMEMDlg", 140, 77, 92, 56, 32)
{
    setWindowTitle(QStringLiteral("Addition Constant"));
    setOuterSize(233, 122);
    FormShow();
}

bool TAddMEMDlg::FormCloseQuery()
{
    if (!TMemOpDialog::FormCloseQuery())
        return false;
    // The base check has passed, so Constant() holds a value and may be dereferenced. With "÷" and
    // "0.5" the constant is 0, which is below 1: OkFlag is cleared but the dialog still closes,
    // unlike the refusal for an unreadable constant.
    if (Operation() == 3 && *Constant() < 1) {
        mca::messageBeep(0);
        OkFlag = 0;
    }
    return true;
}

TMemClcMcaDlg::TMemClcMcaDlg(QWidget* owner) : TMemOpDialog(owner, "MemClcMcaDlg", 146, 44, 92, 64, 40)
{
    Label3 = mca::named(new QLabel(QStringLiteral("（"), this), "Label3");
    Label3->setGeometry(134, 16, 12, 16);
    Label2 = mca::named(new QLabel(QStringLiteral("× MCA ）"), this), "Label2");
    Label2->setGeometry(192, 16, 52, 16);
    setOuterSize(252, 130);
    FormShow();
}

} // namespace kespa
