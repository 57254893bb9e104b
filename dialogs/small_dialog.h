#pragma once
// SmallDialog: what the main window's small dialogs share. Each is created by
// the handler that needs it, given the record it edits, run through
// mca::execDialog and read back before it is deleted.
//
//  - OkFlag is 0 from construction and from every show; any accept of the
//    dialog (its OK button, or a scripted accept) sets it to 1, any reject
//    (Cancel, Escape, the close box) to 0.
//  - FormShow fills the controls from the record. It runs at construction,
//    so a dialog run through a scripted prompt (never shown) holds the same
//    values a user would see, and again at each show.
//  - FormCloseQuery runs on an accept and writes the controls back into the
//    record; it may refuse (return false), and the dialog then stays open.
//    A reject writes nothing.
//
// Geometry follows the designed layout in client pixels; callers that move
// or resize controls use the design's coordinates too. Window sizes that
// callers give include the frame of the original system (4 pixels at each
// side, 28 for the caption and the bottom edge): setOuterSize takes those.

#include "core/named_control.h"

#include <QDialog>
#include <QPushButton>
#include <cstdint>

class QFrame;
class QShowEvent;

namespace kespa {

class SmallDialog : public QDialog {
    Q_OBJECT
public:
    explicit SmallDialog(QWidget* owner);

    uint8_t OkFlag = 0;

    virtual void FormShow() { OkFlag = 0; }
    // Writes the controls back; false keeps the dialog open.
    virtual bool FormCloseQuery() { return true; }

    void done(int result) override;

    // The designed client size, and a window size with the original frame.
    void setClientSize(int width, int height);
    void setOuterSize(int width, int height) { setClientSize(width - 8, height - 28); }

protected:
    void showEvent(QShowEvent* event) override;

    // An "OK" or "ｷｬﾝｾﾙ" push button at a designed place.
    QPushButton* makeButton(const char* name, const QString& text, int left, int top, int width = 75,
                            int height = 25);
    // A sunken frame drawn around a group of controls.
    QFrame* makeBevel(const char* name, int left, int top, int width, int height);
};

} // namespace kespa
