#pragma once
// BusyCursor: the hourglass while a long step runs (a document is made, a
// file read or written). It shows from construction to destruction; without
// a widget application (a tool or a test without one) it does nothing.

#include <QApplication>

namespace mca {

class BusyCursor {
public:
    BusyCursor()
    {
        if (shown_)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyCursor()
    {
        if (shown_)
            QApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    const bool shown_ = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
};

} // namespace mca
