/*
 * Routes message, input and file prompts to whichever handler is installed, falling back to one
 * built on Qt's own dialogs. The helper functions fill in a request and pass it to the current
 * handler, so an installed replacement sees their boxes too. The Qt handler translates each
 * request into a modal dialog and the user's choice back into the seam's own types. The installed
 * pointer is global and unlocked.
 */
#include "platform/seams/prompts.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace mca {

namespace {
Prompts* installed = nullptr;
WidgetPrompts& widgetPrompts()
{
    // Built on the first call that finds no installed handler, then kept for the rest of the
    // program.
    static WidgetPrompts p;
    return p;
}
} // namespace

Prompts& Prompts::instance() { return installed ? *installed : widgetPrompts(); }
// The previous handler is not remembered, so nested installs cannot restore it. As only the
// pointer is kept, it must be reset before its handler is destroyed.
void Prompts::install(Prompts* prompts) { installed = prompts; }

void showPlain(const QString& text)
{
    MessageRequest r;
    r.title = QApplication::applicationName();
    r.text = text;
    r.icon = MsgIcon::None;
    r.buttons = MsgButtons::Ok;
    Prompts::instance().message(r);
}

void confirmOnly(const QString& text)
{
    Prompts::instance().message({QApplication::applicationName(), text, MsgIcon::Question, MsgButtons::Yes});
}

void warningBox(const QString& text, MsgButtons button)
{
    Prompts::instance().message({QStringLiteral("Warning"), text, MsgIcon::Warning, button});
}

MsgAnswer WidgetPrompts::message(const MessageRequest& r)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(r.title);
    // A lone "\r" breaks the line, as in the boxes of the original platform.
    QString text = r.text;
    // The pairs go first: replacing lone "\r" first would turn "\r\n" into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(text);
    switch (r.icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    switch (r.buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case MsgButtons::Yes: box.setStandardButtons(QMessageBox::Yes); break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    // Any result other than these three buttons counts as Cancel.
    default: return MsgAnswer::Cancel;
    }
}

std::optional<QString> WidgetPrompts::input(const InputRequest& r)
{
    bool ok = false;
    QString text = QInputDialog::getText(QApplication::activeWindow(), r.title, r.label, QLineEdit::Normal,
                                         r.initial, &ok);
    // The flag separates a cancelled box from an empty text the user accepted.
    if (!ok)
        return std::nullopt;
    return text;
}

QString WidgetPrompts::fileName(const FileRequest& r)
{
    if (r.save)
        return QFileDialog::getSaveFileName(r.parent, r.title, r.directory, r.filter, nullptr,
                                            r.confirmOverwrite ? QFileDialog::Options()
                                                               : QFileDialog::DontConfirmOverwrite);
    return QFileDialog::getOpenFileName(r.parent, r.title, r.directory, r.filter);
}

int WidgetPrompts::exec(QDialog& dialog) { return dialog.exec(); }

} // namespace mca
