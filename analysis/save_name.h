#pragma once
// The name a save dialog's choice is really written to, and the question
// before it replaces a file. The dialog's own overwrite question would be
// about the name as typed, while the writer appends an extension to a name
// without a "."; so the dialog does not ask, and the question here is about
// the name the file gets.

#include "platform/seams/prompts.h"

#include <QString>

namespace kespa {

// Shows the save dialog of `request` (as a save dialog, without its own
// overwrite question), appends `extension` (".txt") when the chosen file
// name has no ".", and, when a file of that name exists, asks whether to
// replace it (the dialog's title as caption; warning, Yes and No). Returns
// the name to write, or an empty text when the dialog was cancelled or the
// answer was No.
QString AskSaveName(mca::FileRequest request, const QString& extension);

} // namespace kespa
