#pragma once
// File filters in the class library's syntax ("Vexo format (*.dat)|*.dat|All
// (*.*)|*.*": description and masks, all separated by vertical bars), turned
// into what Qt's dialogs and our directory chooser take. Linux names are
// case-sensitive, so every mask matches both cases of its extension.

#include <QString>
#include <QStringList>
#include <vector>

namespace mca {

struct FilterEntry {
    QString description;
    QStringList masks; // "*.dat", "*.DAT"; "*" for "*.*"
};

std::vector<FilterEntry> parseFilter(const QString& filter);
// "Vexo format (*.dat) (*.dat *.DAT);;All (*.*) (*)"
QString qtFileFilter(const QString& filter);

} // namespace mca
