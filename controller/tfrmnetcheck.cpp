/*
 * Builds a small notice window with two centred lines of bold red text and no buttons, for other
 * code to show and take away.
 */
#include "controller/tfrmnetcheck.h"

#include <QLabel>

namespace kespamon {

TfrmNetCheck* frmNetCheck = nullptr;

TfrmNetCheck::TfrmNetCheck(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmNetCheck"));
    setWindowTitle(QStringLiteral("Check Connect"));
    setFixedSize(161, 90);
    // Not modal, so show() returns at once and leaves the other windows usable.
    setModal(false);
    const auto label = [this](const char* name, const char* text, int y) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setObjectName(QString::fromLatin1(name));
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: #FF0000;"));
        l->setAlignment(Qt::AlignCenter);
        // Spans the whole window width, so centring the text centres it in the window.
        l->setGeometry(0, y, 161, 24);
    };
    label("Label1", "Connect Check", 18);
    label("Label2", "Wait a few second !!", 48);
}

} // namespace kespamon
