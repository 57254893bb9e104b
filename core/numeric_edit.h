#pragma once
// NumericEdit: the station's numeric edit box behaviour, attached to a
// QLineEdit. Every dialog of the station that takes numbers uses it; each edit
// carries its own attachment with its own range.
//
//   auto* n = new mca::NumericEdit(edit);                     // child of the edit
//   n->setLimits([this] { return mca::NumericEdit::Limits::between(1, max()); });
//
// Keys (the edit's key events are filtered before the edit sees them):
//  - '0'-'9' and Backspace are typed as usual and mark the edit as typed by
//    the user; with Options::realKeys '-' and '.' too.
//  - Left, Right and Delete work as usual and mark the edit as typed.
//  - Return/Enter moves the focus to the next control when
//    Options::enterMovesFocus is set; otherwise it is left to the window (a
//    dialog's default button, or the edit's returnPressed signal).
//  - Tab, Backtab and Escape are left to the window.
//  - Any other character (letters, space, Ctrl+V and the other control
//    characters) is swallowed with mca::messageBeep(0); any other key without a
//    character (Home, End, Up, Down, Insert, F-keys...) does nothing in the edit.
//    Input methods and text drops are off, so text reaches the edit only by
//    those keys, by the context menu's paste, or by program code.
//
// Focus-in stores the edit's text as the last good text.
//
// Change check (textChanged): only while the edit is marked as typed and no
// check is in progress, so text put in by program code or by the context
// menu's paste is not examined (a window checks such text when it takes the
// value, see readInteger / clampedValue):
//  - an empty text is accepted as it is;
//  - a text that does not have the accepted form (Form) is replaced by the last
//    good text, with the caret moved back by the difference in length, so it
//    stays after the last accepted character;
//  - a text of the accepted form is read as a number and, when the limits
//    callback returns limits, a value below or above them is replaced by the
//    limit's replacement value (shown as the edit's new text, caret at the
//    end). The text then becomes the last good text and `accepted` is emitted.
//  - both flags are cleared at the end.
// Limits are asked for at every check, so they may depend on other controls.

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QKeyEvent;
class QLineEdit;

namespace mca {

class NumericEdit : public QObject {
    Q_OBJECT
public:
    // The text forms the change check accepts (an empty text always passes).
    enum class Form {
        Signed,   // optional leading '-', digits, at most one '.' followed by digits
        Unsigned, // digits, at most one '.' followed by digits
        Digits,   // digits only
    };

    struct Options {
        bool realKeys = false;        // the '-' and '.' keys are accepted
        bool enterMovesFocus = false; // Enter moves to the next control in tab order
        bool checkChanges = true;     // false: keys only, no change check
        bool trimmed = false;         // the change check looks at the trimmed text
        Form form = Form::Signed;
        // The window routes the edit's events itself: its own handlers call
        // key(), enter() and change(); the attachment installs nothing.
        bool routedByWindow = false;
    };

    struct Limits {
        double low = 0;
        double high = 0;
        double belowValue = 0; // shown when the value is below `low`
        double aboveValue = 0; // shown when the value is above `high`
        bool beep = false;     // beep when a value was limited
        static Limits between(double low, double high)
        {
            return Limits{low, high, low, high, false};
        }
    };
    using LimitsFn = std::function<std::optional<Limits>()>;

    explicit NumericEdit(QLineEdit* edit);
    NumericEdit(QLineEdit* edit, Options options);

    // The attachment of an edit, or nullptr.
    static NumericEdit* of(const QLineEdit* edit);

    QLineEdit* edit() const { return edit_; }
    const Options& options() const { return options_; }

    void setLimits(LimitsFn limits) { limits_ = std::move(limits); }
    void setLimits(double low, double high);
    void clearLimits() { limits_ = nullptr; }

    // The pattern's state, per edit.
    const QString& lastGoodText() const { return lastGood_; }
    bool typedByUser() const { return typed_; }
    bool changeInProgress() const { return inChange_; }

    // What a key press does; true when the key is swallowed (the edit must
    // not see it).
    bool key(QKeyEvent* key) { return keyPress(key); }
    // What a focus-in does: the current text becomes the last good text.
    void enter();
    // The change check, as textChanged runs it.
    void change();

    // True when `text` has the given form (an empty text has every form).
    static bool hasForm(const QString& text, Form form);

    // Whole-number reading of an edit's text when a window takes the value:
    // optional sign and digits, surrounding blanks allowed. std::nullopt for an
    // empty or unreadable text; a number too large for 64 bits reads as the
    // largest (or smallest) 64-bit value.
    static std::optional<long long> readInteger(const QString& text);
    // readInteger limited to low..high, or `keep` when the text gives no number.
    static long long clampedValue(const QString& text, long long low, long long high, long long keep);

signals:
    // A typed change passed the check; text is the edit's text after limiting.
    void accepted(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool keyPress(QKeyEvent* key);
    void focusNext();

    QLineEdit* edit_;
    Options options_;
    LimitsFn limits_;
    QString lastGood_;
    bool typed_ = false;
    bool inChange_ = false;
};

} // namespace mca
