/*
 * Edits the comment of a status record in place: FormShow, called at the end of the constructor,
 * loads the text, and FormCloseQuery stores it. The record is held by reference and has to outlive
 * the dialog.
 */
#include "dialogs/tsetcmntdlg.h"

#include "platform/seams/codepage.h"

#include <QLabel>
#include <QLineEdit>

namespace kespa {

TSetCmntDlg::TSetCmntDlg(mca::SpcStatus& record, QWidget* owner) : SmallDialog(owner), record_(record)
{
    setObjectName(QStringLiteral("SetCmntDlg"));
    setWindowTitle(QStringLiteral("Set file comment"));
    setClientSize(384, 73);
    Label1 = mca::namedLabel(this, "Label1", QStringLiteral("File comment (Max 63 char.)"));
    Label1->setGeometry(8, 6, 368, 16);
    Edit1 = mca::named(new QLineEdit(this), "Edit1");
    Edit1->setGeometry(8, 24, 368, 21);
    // Limits characters, not bytes. Text with double-byte characters can pass this limit and still
    // be too long for the field, so FormCloseQuery may shorten it.
    Edit1->setMaxLength(63);
    OKBtn = makeButton("OKBtn", QStringLiteral("OK"), 222, 48, 75, 22);
    OKBtn->setDefault(true);
    CancelBtn = makeButton("CancelBtn", QStringLiteral(u"ｷｬﾝｾﾙ"), 302, 48, 75, 22);
    connect(OKBtn, &QPushButton::clicked, this, &TSetCmntDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TSetCmntDlg::CancelBtnClick);
    FormShow();
}

void TSetCmntDlg::FormShow()
{
    SmallDialog::FormShow();
    Edit1->setText(mca::fieldText(record_.Comment));
}

bool TSetCmntDlg::FormCloseQuery()
{
    // setFieldText cuts on a character boundary so the field keeps its NUL.
    mca::setFieldText(record_.Comment, Edit1->text());
    return true;
}

} // namespace kespa
