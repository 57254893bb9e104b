// The numeric edit behaviour, on a small window with two edits and a default
// button, typed through real key events.
#include "core/numeric_edit.h"
#include "platform/seams/beep.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using mca::NumericEdit;

namespace {

// Tests on this fixture attach a NumericEdit to a line edit of a fresh dialog, send key events and
// read back the text, the caret, the filter's stored state and the beep count. The filter has to
// exist before focus() is called, because gaining the focus is one of the points where it stores
// its last good text. Beeps are compared with a count taken inside the test, so what earlier keys
// added does not matter. The NumericEditForms tests at the end need no window: they call the form
// check and the value readers directly, or a lone edit.
class NumericEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The widgets are children of window, a plain member, so they are deleted with the fixture
        // and need no TearDown.
        first = new QLineEdit(&window);
        second = new QLineEdit(&window);
        ok = new QPushButton(QStringLiteral("OK"), &window);
        // Return in an edit that does not consume the key reaches this button, and accept() then
        // leaves QDialog::Accepted in window.result().
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &window, &QDialog::accept);
        auto* l = new QVBoxLayout(&window);
        l->addWidget(first);
        l->addWidget(second);
        l->addWidget(ok);
    }

    // Shows the window and gives `edit` the focus (which stores its last good text).
    void focus(QLineEdit* edit)
    {
        // Only the first call shows the window. The wait matters because focusWidget() stays null
        // until the window is active. A failed ASSERT leaves this helper only, not the test that
        // called it.
        if (!window.isVisible()) {
            window.show();
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        }
        edit->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), edit);
    }

    QDialog window;
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
    QPushButton* ok = nullptr;
};

TEST_F(NumericEditTest, DigitsAndBackspaceAreTypedAnythingElseBeepsAndChangesNothing)
{
    new NumericEdit(first);
    focus(first);
    QTest::keyClicks(first, "123");
    EXPECT_EQ(first->text(), "123");

    // Five beeps are expected: four for 'a', the blank, '-' and '.', and one for Ctrl+V, which
    // must not paste. Minus and point are refused here because realKeys is off by default.
    int beeps = mca::beepCount();
    QTest::keyClicks(first, "a -.");
    QTest::keyClick(first, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(first->text(), "123");
    EXPECT_EQ(mca::beepCount(), beeps + 5);

    QTest::keyClick(first, Qt::Key_Backspace);
    EXPECT_EQ(first->text(), "12");
    QTest::keyClick(first, Qt::Key_Backspace);
    QTest::keyClick(first, Qt::Key_Backspace);
    EXPECT_EQ(first->text(), ""); // an empty text is accepted
    EXPECT_EQ(mca::beepCount(), beeps + 5);
}

TEST_F(NumericEditTest, RealNumberEditsTakeMinusAndPoint)
{
    NumericEdit::Options o;
    o.realKeys = true;
    new NumericEdit(first, o);
    focus(first);
    // The text passes through "-", "-1", "-12" and "-12." on the way, so the check has to let
    // unfinished numbers stand or the typing would be undone halfway.
    QTest::keyClicks(first, "-12.5");
    EXPECT_EQ(first->text(), "-12.5");
}

TEST_F(NumericEditTest, HomeEndUpDownDoNothingLeftRightDeleteWork)
{
    new NumericEdit(first);
    focus(first);
    QTest::keyClicks(first, "123");
    int beeps = mca::beepCount();
    for (Qt::Key k : {Qt::Key_Home, Qt::Key_End, Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_Insert})
        QTest::keyClick(first, k);
    EXPECT_EQ(first->cursorPosition(), 3); // Home did not move the caret
    EXPECT_EQ(mca::beepCount(), beeps);    // keys without a character do not beep

    // From caret 3 two steps left give 1, where Delete removes the '2' and leaves "13". Right and
    // Left then return to 1, so the '9' lands between the digits.
    QTest::keyClick(first, Qt::Key_Left);
    QTest::keyClick(first, Qt::Key_Left);
    EXPECT_EQ(first->cursorPosition(), 1);
    QTest::keyClick(first, Qt::Key_End);
    EXPECT_EQ(first->cursorPosition(), 1);
    QTest::keyClick(first, Qt::Key_Delete);
    EXPECT_EQ(first->text(), "13");
    QTest::keyClick(first, Qt::Key_Right);
    EXPECT_EQ(first->cursorPosition(), 2);
    QTest::keyClick(first, Qt::Key_Left);
    QTest::keyClicks(first, "9");
    EXPECT_EQ(first->text(), "193");
}

TEST_F(NumericEditTest, InvalidChangePutsBackLastGoodTextAndCaret)
{
    NumericEdit::Options o;
    o.realKeys = true;
    auto* n = new NumericEdit(first, o);
    focus(first);
    QTest::keyClicks(first, "12.5");
    EXPECT_EQ(n->lastGoodText(), "12.5");

    QTest::keyClicks(first, ".");  // "12.5." has two points
    EXPECT_EQ(first->text(), "12.5");
    EXPECT_EQ(first->cursorPosition(), 4);

    // Setting a text puts the caret at its end, so the case above would pass without any caret
    // handling. Refusing a key at caret 1 shows that the position is restored too.
    first->setCursorPosition(1);
    QTest::keyClicks(first, "-"); // "1-2.5": the sign only leads
    EXPECT_EQ(first->text(), "12.5");
    EXPECT_EQ(first->cursorPosition(), 1);
    // A valid key right after a refusal goes in at the restored caret: "1", "7", "2.5".
    QTest::keyClicks(first, "7");
    EXPECT_EQ(first->text(), "172.5");
    // Both marks must be down again once a key has been handled, or a later setText() by the
    // program could be taken for typing.
    EXPECT_FALSE(n->typedByUser());
    EXPECT_FALSE(n->changeInProgress());
}

TEST_F(NumericEditTest, LimitsApplyWhileTypingAndMayDependOnOtherControls)
{
    int high = 65535;
    auto* n = new NumericEdit(first);
    // The limits are a callback holding high by reference, so the change to 16711 below takes
    // effect at the next key without another setLimits().
    n->setLimits([&] { return std::optional(NumericEdit::Limits::between(1, high)); });
    QStringList accepted;
    QObject::connect(n, &NumericEdit::accepted, [&](const QString& t) { accepted << t; });
    focus(first);
    // "7" to "7000" lie within 1 to 65535. The fifth digit makes 70000, which is replaced by the
    // upper limit, and accepted() reports the replaced text, not the typed one.
    QTest::keyClicks(first, "70000");
    EXPECT_EQ(first->text(), "65535");
    EXPECT_EQ(n->lastGoodText(), "65535");
    EXPECT_EQ(accepted.last(), "65535");

    first->clear();
    high = 16711;
    QTest::keyClicks(first, "20000");
    EXPECT_EQ(first->text(), "16711");

    // clear() is not typing, so the text stays empty instead of becoming the lower limit.
    // Otherwise the '0' would give "10", which is in range.
    first->clear();
    QTest::keyClicks(first, "0");
    EXPECT_EQ(first->text(), "1"); // below the range: the lower limit
}

TEST_F(NumericEditTest, ReplacementValuesAndBeepOnLimiting)
{
    auto* n = new NumericEdit(first);
    n->setLimits([] { return std::optional(NumericEdit::Limits{1, 8192, 1, 8192, true}); });
    focus(first);
    int beeps = mca::beepCount();
    // "9", "90" and "900" are in range; the last key makes 9000 and is limited, hence one beep for
    // four keys.
    QTest::keyClicks(first, "9000");
    EXPECT_EQ(first->text(), "8192");
    EXPECT_EQ(mca::beepCount(), beeps + 1);
}

TEST_F(NumericEditTest, ProgramTextAndContextPasteAreNotExamined)
{
    auto* n = new NumericEdit(first);
    n->setLimits(1, 9);
    focus(first);
    // Neither setText() nor paste() comes from a key event, so form and limits are not applied and
    // an edit can hold "abc" or 12345 despite limits of 1 to 9. A window must still check the text
    // when it takes the value.
    first->setText(QStringLiteral("abc"));
    EXPECT_EQ(first->text(), "abc");
    first->setText(QStringLiteral("99"));
    QGuiApplication::clipboard()->setText(QStringLiteral("12345"));
    first->selectAll();
    first->paste(); // what the context menu's paste does
    EXPECT_EQ(first->text(), "12345");
}

TEST_F(NumericEditTest, FocusInStoresTheLastGoodText)
{
    NumericEdit::Options o;
    o.realKeys = true;
    auto* n = new NumericEdit(second, o);
    second->setText(QStringLiteral("4.5"));
    // Focus goes to the other edit first, so that second gains it after its text was set. No key
    // has been typed into second, so "4.5" can only have been stored by the focus change.
    focus(first);
    focus(second);
    EXPECT_EQ(n->lastGoodText(), "4.5");
    QTest::keyClicks(second, "-"); // "4.5-"
    EXPECT_EQ(second->text(), "4.5");
}

TEST_F(NumericEditTest, EnterMovesFocusOnlyWhenAskedOtherwiseTheDefaultButtonTakesIt)
{
    NumericEdit::Options o;
    o.enterMovesFocus = true;
    new NumericEdit(first, o);
    new NumericEdit(second);
    focus(first);
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), second);
    // The edit used up this Return, so the default button did not see it. The accepting key has to
    // come last because accept() closes the window.
    EXPECT_FALSE(window.result() == QDialog::Accepted);

    QTest::keyClick(second, Qt::Key_Return);
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_F(NumericEditTest, KeysOnlyEditsAreNotCheckedOnChange)
{
    NumericEdit::Options o;
    o.checkChanges = false;
    auto* n = new NumericEdit(first, o);
    n->setLimits(0, 511);
    focus(first);
    // With checkChanges off the keys are still filtered, but even limits that were set do not
    // touch the text: 600 stays above 511.
    QTest::keyClicks(first, "600");
    EXPECT_EQ(first->text(), "600");
}

TEST(NumericEditForms, AcceptedTextForms)
{
    // The forms also describe texts still being typed: the empty text fits all three, and "-." is
    // Signed because "-.5" passes through it. Unsigned allows one point but no sign, Digits
    // neither.
    struct Case {
        const char* text;
        bool isSigned, isUnsigned, isDigits;
    } cases[] = {
        {"", true, true, true},        {"123", true, true, true},   {"-12", true, false, false},
        {"1.5", true, true, false},    {"-.", true, false, false},  {"1.2.3", false, false, false},
        {"1-2", false, false, false},  {"--1", false, false, false}, {" 12", false, false, false},
        {"1e5", false, false, false},  {"12.", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NumericEdit::hasForm(c.text, NumericEdit::Form::Signed), c.isSigned);
        EXPECT_EQ(NumericEdit::hasForm(c.text, NumericEdit::Form::Unsigned), c.isUnsigned);
        EXPECT_EQ(NumericEdit::hasForm(c.text, NumericEdit::Form::Digits), c.isDigits);
    }
}

TEST(NumericEditForms, TrimmedCheckIgnoresSurroundingBlanks)
{
    QLineEdit e;
    NumericEdit::Options o;
    o.trimmed = true;
    o.form = NumericEdit::Form::Unsigned;
    auto* n = new NumericEdit(&e, o);
    e.setText(QStringLiteral(" 1.5 "));
    // The edit is never shown and so gets no focus; enter() is called by hand to store the
    // starting text.
    n->enter();
    // A change while typed: Backspace marks the edit, then the text changes.
    QTest::keyClick(&e, Qt::Key_Backspace);
    // The caret is at the end after setText(), so Backspace removes the trailing blank. The check
    // sees "1.5", but text and stored text keep the leading blank.
    EXPECT_EQ(e.text(), " 1.5");
    EXPECT_EQ(n->lastGoodText(), " 1.5");
}

TEST(NumericEditForms, ReadingValuesWhenAWindowTakesThem)
{
    // Leading zeros do not mean octal, which would give 34.
    EXPECT_EQ(NumericEdit::readInteger("0042"), 42);
    EXPECT_EQ(NumericEdit::readInteger(" -7 "), -7);
    EXPECT_FALSE(NumericEdit::readInteger(""));
    EXPECT_FALSE(NumericEdit::readInteger("12a"));
    EXPECT_FALSE(NumericEdit::readInteger("1.5"));
    EXPECT_FALSE(NumericEdit::readInteger("-"));
    // Numbers too long for a 64-bit integer still go to the limit on their side. The fallback 7 is
    // for a text without a number, not for one out of range.
    EXPECT_EQ(NumericEdit::clampedValue("99999999999999999999999", 1, 255, 7), 255);
    EXPECT_EQ(NumericEdit::clampedValue("-99999999999999999999999", 1, 255, 7), 1);
    EXPECT_EQ(NumericEdit::clampedValue("", 1, 255, 7), 7);
    EXPECT_EQ(NumericEdit::clampedValue("300", 1, 255, 7), 255);
    EXPECT_EQ(NumericEdit::clampedValue("0", 1, 255, 7), 1);
}

} // namespace
