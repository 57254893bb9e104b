#pragma once
// Enter on a focused push button presses that button, in every dialog.
//
// Qt hands Enter (Return or the keypad's Enter) on a push button that is not
// an auto-default one back to the dialog, which presses its default button:
// with the focus on Cancel or "Load Par..." the dialog ran OK. The dialogs
// keep OK as their default button (Enter in an edit still means OK, or the
// edit moves on where it does so) and turn auto-default off, so this filter
// gives the focused button the key before the dialog's default sees it.

class QWidget;

namespace mca {

// Installs the filter on a dialog (or any top-level window with buttons).
void EnterPressesFocusedButton(QWidget& window);

} // namespace mca
