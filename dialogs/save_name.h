#pragma once
// The name a save dialog's choice is really written to, and the question
// before it replaces a file. The dialog's own overwrite question would be
// about the name as typed, while the writer appends an extension to a name
// without a "." (or replaces the one it has); so the dialog does not ask, and
// the question here is about the name the file gets.

#include "platform/seams/prompts.h"

#include <QString>

#include <functional>

namespace kespa {

// How a writer turns the dialog's choice into the name it writes.
using SaveNameRule = std::function<QString(const QString& chosen)>;

// Shows the save dialog of `request` (as a save dialog, without its own
// overwrite question), turns the choice into the name written with
// `nameOf`, and, when a file of that name exists, asks whether to replace it
// (the dialog's title as caption; warning, Yes and No). Returns the name to
// write, or an empty text when the dialog was cancelled or the answer was No.
QString AskSaveName(mca::FileRequest request, const SaveNameRule& nameOf);

// As above, for a writer that appends `extension` (".txt") when the chosen
// file name has no "." (a dot in a directory's name does not count).
QString AskSaveName(mca::FileRequest request, const QString& extension);

} // namespace kespa
