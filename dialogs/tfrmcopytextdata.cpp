/*
 * Builds two number fields and reads them into StartCh and EndCh when the dialog closes. Keys for
 * Edit1 pass through eventFilter first, which refuses what the mode does not allow, and then reach
 * the number edit. Range and order of the two values are left to the caller.
 */
#include "dialogs/tfrmcopytextdata.h"

#include "core/numeric_edit.h"
#include "core/scan_number.h"
#include "platform/seams/beep.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace kespa {

TfrmCopyTextData::TfrmCopyTextData(QWidget* owner) : SmallDialog(owner)
{
    setObjectName(QStringLiteral("frmCopyTextData"));
    setWindowTitle(QStringLiteral("Copy Text Data"));
    setClientSize(187, 118);
    Bevel1 = makeBevel("Bevel1", 8, 8, 171, 69);
    Label1 = mca::namedLabel(this, "Label1", QStringLiteral("Start Ch"));
    // Two lines when a caller's text needs them, centred on the edit.
    Label1->setGeometry(12, 14, 78, 32);
    Label1->setWordWrap(true);
    Label2 = mca::namedLabel(this, "Label2", QStringLiteral("End   Ch"));
    Label2->setGeometry(12, 40, 78, 32);
    Label2->setWordWrap(true);
    Edit1 = mca::named(new QLineEdit(this), "Edit1");
    Edit1->setGeometry(92, 19, 65, 21);
    Edit1->setMaxLength(7);
    Edit2 = mca::named(new QLineEdit(this), "Edit2");
    Edit2->setGeometry(92, 45, 65, 21);
    // Edit1 takes '.' only in DecimalMode; the filter below decides, before
    // the number edit sees the key.
    mca::NumericEdit::Options first;
    // Lets the point through in the number edit itself, because DecimalMode can be set after
    // construction and is tested at each key.
    first.realKeys = true;
    first.form = mca::NumericEdit::Form::Unsigned;
    new mca::NumericEdit(Edit1, first);
    mca::NumericEdit::Options second;
    second.form = mca::NumericEdit::Form::Unsigned;
    new mca::NumericEdit(Edit2, second);
    // Qt runs the filter installed last first, so this must follow the creation of the number
    // edit.
    Edit1->installEventFilter(this);
    OKBtn = makeButton("OKBtn", QStringLiteral("OK"), 12, 86);
    OKBtn->setDefault(true);
    CancelBtn = makeButton("CancelBtn", QStringLiteral(u"ｷｬﾝｾﾙ"), 100, 86);
    connect(OKBtn, &QPushButton::clicked, this, &TfrmCopyTextData::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TfrmCopyTextData::CancelBtnClick);
    FormShow();
}

bool TfrmCopyTextData::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const QString t = static_cast<QKeyEvent*>(event)->text();
        // A minus is refused in both modes; returning true ends the key's handling, so it does not
        // reach the edit.
        if (t == QLatin1String("-") || (t == QLatin1String(".") && !DecimalMode)) {
            mca::messageBeep(0);
            return true;
        }
    }
    return SmallDialog::eventFilter(watched, event);
}

void TfrmCopyTextData::FormShow()
{
    SmallDialog::FormShow();
}

int32_t TfrmCopyTextData::ChannelOf(const QString& text)
{
    // Reading stops at the point: "12.5" gives 12, so a caller wanting the fraction needs the
    // text.
    return mca::scanInt(text).value_or(-1);
}

bool TfrmCopyTextData::FormCloseQuery()
{
    StartCh = ChannelOf(Edit1->text());
    EndCh = ChannelOf(Edit2->text());
    return true;
}

} // namespace kespa
