/*
 * Edits one interval field of a status record, chosen by a pointer to member in the options, so
 * the same dialog serves different fields. The constructor builds the controls and fills them
 * through FormShow; FormCloseQuery writes the field back into the record and leaves the reading
 * time in ReadTime for the caller. The record is held by reference and has to outlive the dialog.
 */
#include "dialogs/trefreshintdlg.h"

#include "core/numeric_edit.h"
#include "core/scan_number.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace kespa {

namespace {

QLineEdit* numberEdit(QWidget* parent, const char* name)
{
    auto* e = mca::named(new QLineEdit(parent), name);
    mca::NumericEdit::Options o;
    o.form = mca::NumericEdit::Form::Signed;
    new mca::NumericEdit(e, o);
    return e;
}

} // namespace

TRefreshIntDlg::TRefreshIntDlg(mca::SpcStatus& record, QWidget* owner)
    : TRefreshIntDlg(record, Options{}, owner)
{
}

TRefreshIntDlg::Options TRefreshIntDlg::Options::kespamon()
{
    Options o;
    o.readTimeEdit = false;
    o.field = &mca::SpcStatus::DataReadTime;
    o.minimum = 10;
    o.clientHeight = 108;
    o.stayOnTop = true;
    return o;
}

TRefreshIntDlg::TRefreshIntDlg(mca::SpcStatus& record, const Options& options, QWidget* owner)
    : SmallDialog(owner), record_(record), options_(options)
{
    setObjectName(QStringLiteral("RefreshIntDlg"));
    setWindowTitle(QStringLiteral("Set refresh interval"));
    setClientSize(170, options_.clientHeight);
    if (options_.stayOnTop)
        setWindowFlag(Qt::WindowStaysOnTopHint);
    Bevel1 = makeBevel("Bevel1", 8, 8, 154, 53);
    Label3 = mca::namedLabel(this, "Label3", QStringLiteral("Data reading time [ms]"));
    Label3->setGeometry(16, 14, 138, 16);
    Label3->hide();
    // Set to null first because FormShow and FormCloseQuery test this pointer to learn whether the
    // second edit exists.
    ReadMaskEdit = nullptr;
    if (options_.readTimeEdit) {
        ReadMaskEdit = numberEdit(this, "ReadMaskEdit");
        ReadMaskEdit->setGeometry(16, 32, 80, 21);
        ReadMaskEdit->hide();
    }
    Label1 = mca::namedLabel(this, "Label1", QStringLiteral("Refresh interval [ms]"));
    Label1->setGeometry(16, 14, 138, 16);
    DispMaskEdit = numberEdit(this, "DispMaskEdit");
    DispMaskEdit->setGeometry(16, 32, 80, 21);
    OKBtn = makeButton("OKBtn", QStringLiteral("OK"), 8, 68, 75, 25);
    OKBtn->setDefault(true);
    CancelBtn = makeButton("CancelBtn", QStringLiteral(u"ｷｬﾝｾﾙ"), 88, 68, 75, 25);
    connect(OKBtn, &QPushButton::clicked, this, &TRefreshIntDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TRefreshIntDlg::CancelBtnClick);
    // Must come last, since it writes into the edits created above.
    FormShow();
}

void TRefreshIntDlg::FormShow()
{
    SmallDialog::FormShow();
    // The member access binds tighter than .*, so this reads record_.*(options_.field).
    DispMaskEdit->setText(QString::number(record_.*options_.field));
    if (ReadMaskEdit)
        ReadMaskEdit->setText(QString::number(record_.DataReadTime));
}

bool TRefreshIntDlg::FormCloseQuery()
{
    int32_t& field = record_.*options_.field;
    // The minimum also applies to a kept value: with minimum 10, a stored 5 and an empty edit give
    // 10.
    field = std::max(mca::scanInt(DispMaskEdit->text()).value_or(field), options_.minimum);
    // Read after the field is stored. With the kespamon options the field is DataReadTime itself,
    // so typing 5 stores 10 and ReadTime becomes 10 as well.
    ReadTime = ReadMaskEdit ? mca::scanInt(ReadMaskEdit->text()).value_or(record_.DataReadTime)
                            : record_.DataReadTime;
    return true;
}

} // namespace kespa
