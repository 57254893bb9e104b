#pragma once
// Controls are found by their names (the language loader, the tests), so
// every window gives each control its name as it creates it.

#include <QLabel>
#include <QString>

namespace mca {

template <class W> W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

inline QLabel* namedLabel(QWidget* parent, const char* name, const QString& text)
{
    return named(new QLabel(text, parent), name);
}

} // namespace mca
