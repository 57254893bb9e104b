#pragma once
// Controls are found by their names (the language loader, the tests), so
// every window gives each control its name as it creates it.

#include <QLabel>
#include <QString>
#include <QVariant>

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

// The "Tag" property a control family's members carry (run buttons, plot
// buttons, slot buttons), so one handler serves the family; 0 without one.
inline int tagOf(const QObject* o)
{
    if (!o)
        return 0;
    const QVariant v = o->property("Tag");
    return v.isValid() ? v.toInt() : 0;
}

} // namespace mca
