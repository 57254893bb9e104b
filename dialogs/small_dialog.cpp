/*
 * Gives derived dialogs their accept, reject and show sequence, plus helpers for placed controls.
 * Accept, reject and close all end in done, which lets FormCloseQuery veto an accept.
 */
#include "dialogs/small_dialog.h"

#include "core/enter_presses_button.h"

#include <QFrame>
#include <QShowEvent>

namespace kespa {

SmallDialog::SmallDialog(QWidget* owner) : QDialog(owner)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    mca::EnterPressesFocusedButton(*this);
}

void SmallDialog::done(int result)
{
    if (result == QDialog::Accepted) {
        // Set before the query, so an override already sees the flag as 1.
        OkFlag = 1;
        if (!FormCloseQuery()) {
            // Refused: the dialog stays open with what the user typed.
            OkFlag = 0;
            // -1 is neither Accepted nor Rejected.
            setResult(-1);
            return;
        }
    } else {
        OkFlag = 0;
    }
    QDialog::done(result);
}

void SmallDialog::setClientSize(int width, int height)
{
    setFixedSize(width, height);
}

void SmallDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as a restore from minimised, must not refill the controls over typed
    // text.
    if (!event->spontaneous())
        FormShow();
}

QPushButton* SmallDialog::makeButton(const char* name, const QString& text, int left, int top, int width,
                                     int height)
{
    auto* b = mca::named(new QPushButton(text, this), name);
    b->setGeometry(left, top, width, height);
    b->setAutoDefault(false);
    return b;
}

QFrame* SmallDialog::makeBevel(const char* name, int left, int top, int width, int height)
{
    auto* f = mca::named(new QFrame(this), name);
    f->setFrameShape(QFrame::Box);
    f->setFrameShadow(QFrame::Sunken);
    f->setGeometry(left, top, width, height);
    // Keeps the frame behind the controls it surrounds.
    f->lower();
    return f;
}

} // namespace kespa
