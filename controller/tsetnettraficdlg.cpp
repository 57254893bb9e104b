/*
 * Builds a fixed-size dialog with a seven-entry combo box and OK and Cancel buttons, and records
 * in Accepted how it was closed. The combo box only holds the choice; nothing here stores or
 * applies it, so a caller reads it through cmbNetTrafic().
 */
#include "controller/tsetnettraficdlg.h"

#include <QLabel>
#include <QPushButton>

namespace kespamon {

TSetNetTraficDlg::TSetNetTraficDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SetNetTraficDlg"));
    setWindowTitle(QStringLiteral("Time out設定"));
    setFixedSize(154, 107);

    auto* label = new QLabel(QStringLiteral("Serial Timeout :"), this);
    label->setObjectName(QStringLiteral("Label3"));
    label->setGeometry(12, 10, 130, 16);

    list_ = new QComboBox(this);
    list_->setObjectName(QStringLiteral("cmbNetTrafic"));
    list_->setGeometry(12, 30, 130, 22);
    list_->setToolTip(QStringLiteral("Net work error of time"));
    list_->addItems({QStringLiteral("1: Fastest"), QStringLiteral("2: Faster"), QStringLiteral("3: Slow"),
                     QStringLiteral("4: Fast"), QStringLiteral("5: Middle"), QStringLiteral("6: Slower"),
                     QStringLiteral("7: Slowest")});
    // The index counts from 0, so 5 preselects "6: Slower".
    list_->setCurrentIndex(5);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    ok->setGeometry(8, 70, 65, 25);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    cancel->setGeometry(81, 70, 65, 25);
    // accept and reject are virtual, so these base-class pointers still reach the overrides below
    // that set Accepted.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TSetNetTraficDlg::accept()
{
    Accepted = 1;
    QDialog::accept();
}

void TSetNetTraficDlg::reject()
{
    Accepted = 0;
    QDialog::reject();
}

void TSetNetTraficDlg::showEvent(QShowEvent* event)
{
    // Clears the 1 of an earlier OK when the dialog is shown again; the combo box keeps its last
    // choice.
    Accepted = 0;
    QDialog::showEvent(event);
}

} // namespace kespamon
