/*
 * Builds the fixed-size version box in its constructor: a sunken panel holding the icon and text
 * labels, with an OK button below it. Several labels start empty, and the caller sets their text
 * through the public pointers before showing the box.
 */
#include "dialogs/taboutbox.h"

#include "core/named_control.h"

#include <QApplication>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace kespa {

TAboutBox::TAboutBox(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral(u"ﾊﾞｰｼﾞｮﾝ情報"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(255, 191);

    Panel1 = mca::named(new QFrame(this), "Panel1");
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    // Labels are children of this panel, so their coordinates count from its corner: a label at
    // 52, 10 lies at 60, 18 in the dialog.
    Panel1->setGeometry(8, 8, 239, 143);
    ProgramIcon = mca::named(new QLabel(Panel1), "ProgramIcon");
    ProgramIcon->setGeometry(8, 8, 32, 32);
    // An application without a window icon gets the style's computer icon, so the icon label is
    // not left without a source.
    const QIcon icon = qApp->windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon)
                                                   : qApp->windowIcon();
    ProgramIcon->setPixmap(icon.pixmap(32, 32));
    ProductName = mca::namedLabel(Panel1, "ProductName", QStringLiteral("Saverno.EXE"));
    ProductName->setGeometry(52, 10, 180, 16);
    Label3 = mca::namedLabel(Panel1, "Label3", QStringLiteral(u"バージョン"));
    Label3->setGeometry(52, 32, 70, 16);
    Version = mca::namedLabel(Panel1, "Version", QString());
    Version->setGeometry(124, 32, 108, 16);
    lblWinVers = mca::namedLabel(Panel1, "lblWinVers", QStringLiteral("for Windows"));
    lblWinVers->setAlignment(Qt::AlignCenter);
    lblWinVers->setGeometry(8, 54, 223, 16);
    lblDate = mca::namedLabel(Panel1, "lblDate", QString());
    lblDate->setGeometry(52, 74, 180, 16);
    lblDevLibVer = mca::namedLabel(Panel1, "lblDevLibVer", QString());
    lblDevLibVer->setGeometry(8, 94, 223, 16);
    lblCalcLibVer = mca::namedLabel(Panel1, "lblCalcLibVer", QString());
    lblCalcLibVer->setGeometry(8, 110, 223, 16);
    Comments = mca::namedLabel(Panel1, "Comments", QString());
    Comments->setGeometry(8, 126, 223, 14);

    // The button belongs to the dialog, not the panel; its left edge of 90 centres 75 pixels in
    // the width of 255.
    OKButton = mca::named(new QPushButton(QStringLiteral("OK"), this), "OKButton");
    OKButton->setDefault(true);
    OKButton->setGeometry(90, 159, 75, 25);
    connect(OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
}

} // namespace kespa
