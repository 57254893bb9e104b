#pragma once
// The application object of every station program. An exception that escapes
// an event handler is shown in the simple message box, as the class
// library's own handler showed it, and the program goes on.

#include <QApplication>
#include <exception>

namespace mca {

// The text shown for an exception (e is null for a thrown non-exception).
QString exceptionText(const std::exception* e);

class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace mca
