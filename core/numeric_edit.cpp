/*
 * Restricts a line edit to numbers in two stages. keyPress filters single keys and marks an
 * accepted one as typed; the resulting text change then reaches change(), which restores the last
 * good text if the form is wrong or substitutes a limit value if the number is out of range. Text
 * set by the program is not marked and normally passes unchecked. The static readers at the end
 * convert finished text to integers independently of this state.
 */
#include "core/numeric_edit.h"

#include "platform/seams/beep.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace mca {

namespace {

// The number a text of the accepted forms stands for; std::nullopt when it
// holds no digit ("", "-", ".", "-.").
std::optional<double> numberOf(QString s)
{
    // Half-typed forms are normalised first: "5." is read as 5 and "-.5" as -0.5, while "-." is
    // stripped to nothing and has no value.
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    bool negative = s.startsWith(QLatin1Char('-'));
    if (negative)
        s.remove(0, 1);
    if (s.isEmpty())
        return std::nullopt;
    if (s.startsWith(QLatin1Char('.')))
        s.prepend(QLatin1Char('0'));
    bool ok = false;
    double v = QLocale::c().toDouble(s, &ok);
    if (!ok)
        return std::nullopt;
    return negative ? -v : v;
}

QString textOf(double v)
{
    // Whole numbers below 1e15 are written as plain digits; the bound also keeps the cast within
    // long long.
    if (std::fabs(v) < 1e15 && v == std::floor(v))
        return QString::number(static_cast<long long>(v));
    return QLocale::c().toString(v, 'g', 15);
}

bool isControlHeld(Qt::KeyboardModifiers m)
{
    return m & (Qt::ControlModifier | Qt::MetaModifier);
}

} // namespace

NumericEdit::NumericEdit(QLineEdit* edit) : NumericEdit(edit, Options{}) {}

// The edit is the parent, so it deletes this object with itself, and of() can find it among the
// edit's direct children.
NumericEdit::NumericEdit(QLineEdit* edit, Options options)
    : QObject(edit), edit_(edit), options_(options)
{
    // Text reaches the edit by the filtered keys, the context menu or the program.
    edit_->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit_->setAcceptDrops(false);
    if (options_.routedByWindow)
        return;
    edit_->installEventFilter(this);
    if (options_.checkChanges)
        connect(edit_, &QLineEdit::textChanged, this, &NumericEdit::change);
}

NumericEdit* NumericEdit::of(const QLineEdit* edit)
{
    return edit ? edit->findChild<NumericEdit*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void NumericEdit::setLimits(double low, double high)
{
    Limits l = Limits::between(low, high);
    // limits_ is a function that change() calls anew each time; here it returns a captured copy of
    // fixed limits.
    limits_ = [l] { return std::optional<Limits>(l); };
}

void NumericEdit::enter()
{
    lastGood_ = edit_->text();
}

// The patterns accept unfinished input such as "", "-" and "1.", because the text is checked after
// every key.
bool NumericEdit::hasForm(const QString& text, Form form)
{
    static const QRegularExpression kSigned(QStringLiteral("^-?[0-9]*(\\.[0-9]*)?$"));
    static const QRegularExpression kUnsigned(QStringLiteral("^[0-9]*(\\.[0-9]*)?$"));
    static const QRegularExpression kDigits(QStringLiteral("^[0-9]*$"));
    switch (form) {
    case Form::Signed: return kSigned.match(text).hasMatch();
    case Form::Unsigned: return kUnsigned.match(text).hasMatch();
    case Form::Digits: return kDigits.match(text).hasMatch();
    }
    return false;
}

void NumericEdit::change()
{
    // setText emits textChanged at once, so inChange_ stops the corrections below from re-entering
    // this method.
    if (!typed_ || inChange_)
        return;
    inChange_ = true;
    QString text = edit_->text();
    QString probe = options_.trimmed ? text.trimmed() : text;

    if (!probe.isEmpty() && !hasForm(probe, options_.form)) {
        // Put back the last good text; the caret goes back by what was added,
        // so it stays behind the last accepted character.
        int caret = edit_->cursorPosition() - (text.size() - lastGood_.size());
        edit_->setText(lastGood_);
        edit_->setCursorPosition(std::clamp(caret, 0, static_cast<int>(lastGood_.size())));
        typed_ = false;
        inChange_ = false;
        return;
    }

    if (!probe.isEmpty() && limits_) {
        // An empty result means no limits apply at the moment. The substituted values are separate
        // from the bounds they are compared with.
        if (std::optional<Limits> lim = limits_()) {
            if (std::optional<double> v = numberOf(probe)) {
                bool limited = true;
                if (*v < lim->low)
                    edit_->setText(textOf(lim->belowValue));
                else if (*v > lim->high)
                    edit_->setText(textOf(lim->aboveValue));
                else
                    limited = false;
                if (limited && lim->beep)
                    messageBeep(0);
            }
        }
    }
    // Read back from the edit, since a limit may have replaced the typed text. The flags are
    // cleared before the signal, so a slot that sets the text doesn't start another check.
    lastGood_ = edit_->text();
    typed_ = false;
    inChange_ = false;
    emit accepted(edit_->text());
}

bool NumericEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit_) {
        if (event->type() == QEvent::KeyPress)
            return keyPress(static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::FocusIn)
            enter();
    }
    return QObject::eventFilter(watched, event);
}

// Returns true when the key is swallowed.
bool NumericEdit::keyPress(QKeyEvent* key)
{
    const Qt::KeyboardModifiers mods = key->modifiers();
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        return false; // the window's navigation and cancel
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (options_.enterMovesFocus) {
            focusNext();
            return true;
        }
        return false; // the window's default button, or returnPressed
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Delete:
        typed_ = true;
        return false;
    case Qt::Key_Backspace:
        if (!isControlHeld(mods)) {
            typed_ = true;
            return false;
        }
        messageBeep(0); // Ctrl+Backspace is a control character
        return true;
    default:
        break;
    }

    const QString text = key->text();
    const int code = key->key();
    const bool printableKey = code >= 0x20 && code <= 0x7e;
    // The key code is tested as well as the text, because a control combination may arrive with
    // empty text and would otherwise be swallowed below without a beep.
    if (isControlHeld(mods) && (printableKey || !text.isEmpty())) {
        messageBeep(0); // Ctrl+V, Ctrl+A, ...: control characters
        return true;
    }
    if (text.isEmpty())
        return true; // Home, End, Up, Down, Insert, F-keys: nothing happens in the edit
    const QChar ch = text.at(0);
    if (text.size() == 1 && ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
        typed_ = true;
        return false;
    }
    // Only the character is judged here, not its place; a minus in the middle is let through and
    // then undone by change().
    if (options_.realKeys && text.size() == 1 && (ch == QLatin1Char('-') || ch == QLatin1Char('.'))) {
        typed_ = true;
        return false;
    }
    messageBeep(0);
    return true;
}

void NumericEdit::focusNext()
{
    QWidget* top = edit_->window();
    // Follows the focus chain once round to the first enabled, visible tab stop of the same
    // window. If there is none, the focus stays here.
    for (QWidget* w = edit_->nextInFocusChain(); w && w != edit_; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(top)
            && w->window() == top) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

std::optional<long long> NumericEdit::readInteger(const QString& text)
{
    static const QRegularExpression kInteger(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text.trimmed();
    if (!kInteger.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    long long v = t.toLongLong(&ok);
    // The pattern has already matched, so conversion can only fail by overflow; the result then
    // saturates towards the sign.
    if (!ok)
        return t.startsWith(QLatin1Char('-')) ? std::numeric_limits<long long>::min()
                                              : std::numeric_limits<long long>::max();
    return v;
}

long long NumericEdit::clampedValue(const QString& text, long long low, long long high, long long keep)
{
    std::optional<long long> v = readInteger(text);
    if (!v)
        return keep;
    // Requires low <= high. With limits 0 and 100, "250" gives 100, but "12.5" or empty text
    // returns keep, which is not clamped.
    return std::clamp(*v, low, high);
}

} // namespace mca
