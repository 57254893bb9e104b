/*
 * Builds a small modal dialog from a radio group and one OK button, with index 0 selected until
 * the caller changes it. The button only ends the dialog through accept(); the choice stays in
 * rgrpMCA, where the caller reads it afterwards.
 */
#include "core/tfrmselmca.h"

#include "core/dialog_size.h"
#include "core/radio_group.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace kespa {

TfrmSelMCA::TfrmSelMCA(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmSelMCA"));
    setWindowTitle(QStringLiteral("Select MCA"));
    // CustomizeWindowHint drops the default title-bar buttons, so just the hints listed here
    // apply.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);

    rgrpMCA = new mca::RadioGroup(QStringLiteral("Select use MCA module"),
                                  {QStringLiteral("TARVEX"), QStringLiteral("TARVEX( + MCS)")}, this);
    rgrpMCA->setObjectName(QStringLiteral("rgrpMCA"));
    rgrpMCA->setItemIndex(0);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &TfrmSelMCA::btnOKClick);

    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(6, 6, 6, 6);
    top->addWidget(rgrpMCA);
    top->addWidget(btnOK, 0, Qt::AlignHCenter);
    mca::fixDialogSize(*this, 145, 100);
}

void TfrmSelMCA::btnOKClick()
{
    accept();
}

} // namespace kespa
