/*
 * Wraps Qt's event delivery so that an exception from a handler ends in a message box, and the
 * event is then reported as not handled.
 */
#include "platform/seams/guarded_application.h"

#include "platform/seams/prompts.h"

namespace mca {

QString exceptionText(const std::exception* e)
{
    return e ? QString::fromLocal8Bit(e->what()) : QStringLiteral("Unknown error.");
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        showPlain(exceptionText(&e));
    } catch (...) {
        showPlain(exceptionText(nullptr));
    }
    return false;
}

} // namespace mca
