#pragma once
// Table paths in the Calc dialogs: the energy and isotope tables of the peak
// search and the automatic calibration, and the user energy table. The
// file-name edits hold 63 characters, the peak-search record's isotope field
// 63 bytes and its energy field 127; the user table's path has no record
// field, so its limit is its edit's, 63 characters, on every route (typed,
// chosen with Refer... or the save dialog, or the table loaded). The library
// opens the very path it is given, so a path that does not fit is refused
// with a message that names it whole, and is never cut: a cut path names
// another file.

#include <QString>

class QLineEdit;

namespace kespa {

constexpr int kTablePathChars = 63;
// How the messages name the paths.
inline const QString kEnergyTablePathName = QStringLiteral("The energy table path");
inline const QString kIsotopeTablePathName = QStringLiteral("The isotope table path");
inline const QString kUserTablePathName = QStringLiteral("The energy table file name");

// True when `path` has at most `maxChars` characters; otherwise a warning
// naming `what`, the limit and the whole path, and false.
bool TablePathFits(const QString& path, int maxChars, const QString& what);

// Puts `path` into a file-name edit (its text and its hint) when it fits the
// edit's maxLength; otherwise the warning, and the edit keeps its text.
bool PutTablePath(QLineEdit& edit, const QString& path, const QString& what);

} // namespace kespa
