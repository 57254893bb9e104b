/*
 * Lets the user type a three-letter energy unit: FormShow copies it from the caller's record into
 * the masked edit, and FormCloseQuery writes it back once the mask is filled.
 */
#include "analysis/tfrmkev.h"

#include "core/named_control.h"
#include "platform/seams/beep.h"
#include "platform/seams/codepage.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace kespa {

// Only a reference to the record is kept, so the record must outlive the dialog.
TfrmKev::TfrmKev(mca::SpcStatus& record, QWidget* owner) : SmallDialog(owner), record_(record)
{
    setObjectName(QStringLiteral("frmKev"));
    setWindowTitle(QStringLiteral("Set energy unit"));
    Label1 = mca::namedLabel(this, "Label1", QStringLiteral("Display energy unit"));
    Label1->setGeometry(16, 14, 130, 16);
    MaskEdit1 = mca::named(new QLineEdit(this), "MaskEdit1");
    // Three letters required (the form's mask "LLL;1; ").
    MaskEdit1->setInputMask(QStringLiteral("AAA; "));
    QFont bold = MaskEdit1->font();
    bold.setBold(true);
    MaskEdit1->setFont(bold);
    MaskEdit1->setGeometry(152, 10, 49, 24);
    OKBtn = makeButton("OKBtn", QStringLiteral("OK"), 24, 48);
    OKBtn->setDefault(true);
    CancelBtn = makeButton("CancelBtn", QStringLiteral("Cancel"), 120, 48);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    setClientSize(220, 84);
    FormShow();
}

void TfrmKev::FormShow()
{
    SmallDialog::FormShow();
    MaskEdit1->setText(mca::fieldText(record_.EngUnit));
    fitLabel();
}

void TfrmKev::fitLabel()
{
    // At the designed label width the edit sits at 16 + 130 + 6 = 152 and the window stays 152 +
    // 49 + 19 = 220 wide. A text of 150 pixels moves the edit to 172 and widens the window to 240.
    constexpr int labelWidth = 130, gap = 6, rightMargin = 19, clientWidth = 220, clientHeight = 84;
    Label1->resize(std::max(labelWidth, Label1->fontMetrics().horizontalAdvance(Label1->text())), Label1->height());
    MaskEdit1->move(Label1->x() + Label1->width() + gap, MaskEdit1->y());
    setClientSize(std::max(clientWidth, MaskEdit1->x() + MaskEdit1->width() + rightMargin), clientHeight);
}

bool TfrmKev::FormCloseQuery()
{
    // A blank left in one of the required places makes the input unacceptable; returning here
    // leaves the record untouched.
    if (!MaskEdit1->hasAcceptableInput()) {
        mca::messageBeep(0);
        MaskEdit1->setFocus();
        return false;
    }
    mca::setFieldText(record_.EngUnit, MaskEdit1->text());
    return true;
}

} // namespace kespa
