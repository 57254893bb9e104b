/*
 * An event filter on the window turns an Enter press that reaches the window into a click on its
 * focused push button and consumes it; other events pass on.
 */
#include "core/enter_presses_button.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace mca {

namespace {

class EnterFilter : public QObject {
public:
    explicit EnterFilter(QWidget& window) : QObject(&window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A key the focused button ignored reaches the window last.
        if (watched != &window_ || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // Keypad Enter carries KeypadModifier, so that flag is masked out; Ctrl+Enter or
        // Shift+Enter stays with the window.
        if (key->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier))
            return false;
        auto* button = qobject_cast<QPushButton*>(window_.focusWidget());
        if (!button || button->window() != &window_ || !button->isVisible() || !button->isEnabled())
            return false;
        button->click();
        return true;
    }

private:
    QWidget& window_;
};

} // namespace

void EnterPressesFocusedButton(QWidget& window)
{
    // The window is the filter's QObject parent and deletes it, so no pointer is kept.
    window.installEventFilter(new EnterFilter(window));
}

} // namespace mca
