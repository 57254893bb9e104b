#pragma once
// Cursor Jump, shared by Kespa's main window and Kespamon's one-unit viewer:
// the small dialog that asks for a channel or an energy, and the channel the
// typed text names. A text with a "." is an energy in the unit's calibration
// E = A ch^2 + B ch + C; any other number is a channel.

#include "core/spc_status.h"

#include <QString>
#include <optional>

class QWidget;

namespace kespa {

// The dialog with `title` and the edit's `label`; the typed text, or nothing
// when it was cancelled.
std::optional<QString> AskCursorJump(QWidget* parent, const QString& title, const QString& label);

// The channel the text names, truncated and limited to -1..8192; nothing for
// a text that is no number or an energy the calibration gives no channel for.
std::optional<int> CursorJumpChannel(const QString& text, const mca::SpcStatus& s);

} // namespace kespa
