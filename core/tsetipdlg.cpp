/*
 * Builds a dialog of six labelled drop-down lists with preset selections and reports through
 * OKFlag whether the user confirmed. A programmatic show clears the flag, and both buttons, like
 * any other accept or reject, end in done(), which sets it for the last time. The caller reads
 * OKFlag and the lists after the dialog has ended. The selections are not restored on Cancel, so
 * the flag must be checked before they are used.
 */
#include "core/tsetipdlg.h"

#include "core/dialog_size.h"
#include "core/named_control.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace kespa {

namespace {

// Creates a list and selects the entry whose text equals selected exactly. If there is none,
// indexOf gives -1 and the list shows no selection. The order of items matters, because callers
// work with the index and not the text.
QComboBox* makeList(QWidget* parent, const char* name, const QStringList& items, const QString& selected)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    c->setCurrentIndex(static_cast<int>(items.indexOf(selected)));
    return c;
}

} // namespace

TSetIPDlg::TSetIPDlg(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("SetIPDlg"));
    setWindowTitle(QStringLiteral(u"I/O ポート番号設定"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    QStringList ports;
    // The index is one less than the port number: COM5, the preset, is index 4.
    for (int i = 1; i <= 16; ++i)
        ports << QStringLiteral("COM%1").arg(i);
    cmbxCOMM = makeList(this, "cmbxCOMM", ports, QStringLiteral("COM5"));
    // The preset 230400 is index 10, counted from 110 at index 0.
    cmbxBaud = makeList(this, "cmbxBaud",
                        {"110", "300", "1200", "2400", "4800", "9600", "19200", "38400", "57600",
                         "115200", "230400", "460800", "921600"},
                        QStringLiteral("230400"));
    cmbxDBit = makeList(this, "cmbxDBit", {"5", "6", "7", "8"}, QStringLiteral("8"));
    cmbxParity = makeList(this, "cmbxParity", {"No", "Odd", "Even", "Mark", "Space"}, QStringLiteral("No"));
    cmbxSBit = makeList(this, "cmbxSBit", {"1", "1.5", "2"}, QStringLiteral("1"));
    cmbNetTrafic = makeList(this, "cmbNetTrafic",
                            {"0: Fastest", "1: Faster", "2: Fast", "3: Middle", "4: Slow", "5: Slower",
                             "6: Slowest"},
                            QStringLiteral("0: Fastest"));
    cmbNetTrafic->setToolTip(QStringLiteral("Net work error of time"));
    cmbNetTrafic->setStatusTip(QStringLiteral("Net work error of time"));

    Label1 = mca::namedLabel(this, "Label1", QStringLiteral("I/O port address"));
    Label2 = mca::namedLabel(this, "Label2", QStringLiteral("Baudrate :"));
    Label3 = mca::namedLabel(this, "Label3", QStringLiteral("DataBit :"));
    Label4 = mca::namedLabel(this, "Label4", QStringLiteral("Parity :"));
    Label5 = mca::namedLabel(this, "Label5", QStringLiteral("StopBits:"));
    Label6 = mca::namedLabel(this, "Label6", QStringLiteral("Timeout :"));

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral(u"ｷｬﾝｾﾙ"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(OKBtn, &QPushButton::clicked, this, &TSetIPDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TSetIPDlg::CancelBtnClick);

    // Created without a parent; top takes ownership in addLayout below.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    const std::pair<QLabel*, QComboBox*> rows[] = {
        {Label1, cmbxCOMM}, {Label2, cmbxBaud},   {Label3, cmbxDBit},
        {Label4, cmbxParity}, {Label5, cmbxSBit}, {Label6, cmbNetTrafic},
    };
    int r = 0;
    for (const auto& [label, list] : rows) {
        label->setBuddy(list);
        grid->addWidget(label, r, 0);
        grid->addWidget(list, r, 1);
        ++r;
    }
    grid->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(8, 8, 8, 8);
    top->addLayout(grid);
    top->addStretch(1);
    top->addLayout(buttons);
    mca::fixDialogSize(*this, 210, 180);

    FormShow();
}

// Resets only the flag. The list selections stay as they were, so a dialog shown again opens with
// the previous choices.
void TSetIPDlg::FormShow()
{
    OKFlag = 0;
}

void TSetIPDlg::OKBtnClick()
{
    OKFlag = 1;
    accept();
}

void TSetIPDlg::CancelBtnClick()
{
    OKFlag = 0;
    reject();
}

void TSetIPDlg::done(int result)
{
    // Set before the base call, because QDialog::done emits the finished and accepted or rejected
    // signals, and slots connected to them should already find the final flag.
    OKFlag = result == QDialog::Accepted ? 1 : 0;
    QDialog::done(result);
}

void TSetIPDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored, and do not start a new question.
    if (!event->spontaneous())
        FormShow();
}

} // namespace kespa
