#pragma once
// The path dialog behind "Refer. ...": shows the path, lets the user type or
// browse to it, and gives it back when closed by OK.

#include <QString>

class QWidget;

namespace kespamon {

// True when the user closed the dialog with OK; path is then the new path.
bool chooseUnitPath(QWidget* parent, const QString& filter, QString& path);

} // namespace kespamon
