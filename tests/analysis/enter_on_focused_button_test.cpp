// Enter on a focused button presses that button, not the dialog's default:
// each dialog is shown, the focus moved to the button with Tab as a user
// does, and Enter pressed on the widget that has the focus.
#include "analysis/tfrmecals.h"
#include "analysis/tfrmpeakfind.h"
#include "analysis/tmemdialogs.h"
#include "core/comdata.h"
#include "dialogs/tfrmcopytextdata.h"
#include "platform/seams/beep.h"
#include "tests/support/scripted_prompts.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Drives real dialogs through Qt key events: tabTo() brings the focus to a button, enter() presses
// the key on whatever widget has it, and the test then looks at the dialog's result. The global
// ComData points at the fixture's own cd while a test runs.
class EnterOnFocusedButton : public ::testing::Test {
protected:
    void SetUp() override
    {
        mca::setBeepSound([] {});
        kespa::ComData = &cd;
    }
    void TearDown() override
    {
        EXPECT_TRUE(prompts.done());
        // cd is destroyed with the fixture, after TearDown, so the global is cleared while the
        // object it points to still exists.
        kespa::ComData = nullptr;
        mca::setBeepSound({});
    }

    // Shows the dialog and tabs to `button`; false when Tab never gets there.
    static bool tabTo(QWidget& dialog, QPushButton* button)
    {
        dialog.show();
        dialog.activateWindow();
        // Without an active window there is no dependable focus widget, and the Tab presses below
        // would prove nothing.
        if (!QTest::qWaitForWindowActive(&dialog))
            return false;
        // The bound of 40 ends the loop for a button outside the tab chain. A button that already
        // has the focus needs no press, and while nothing has the focus the key goes to the dialog
        // itself.
        for (int i = 0; i < 40 && QApplication::focusWidget() != button; ++i)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, Qt::Key_Tab);
        return QApplication::focusWidget() == button;
    }
    // Needs a focus widget, so callers assert tabTo() first. The keypad's Enter carries
    // KeypadModifier, as a real keypad sends it; Return carries none.
    static void enter(Qt::Key key = Qt::Key_Return)
    {
        QTest::keyClick(QApplication::focusWidget(), key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    }

    kespa::TComData cd;
    testsupport::ScriptedPrompts prompts;
};

TEST_F(EnterOnFocusedButton, CancelIsPressedNotOk)
{
    struct Case {
        const char* name;
        std::function<QDialog*()> make;
        // The cast inside is valid only because make and cancel of one row name the same class.
        std::function<QPushButton*(QDialog&)> cancel;
        Qt::Key key;
    };
    const Case cases[] = {
        {"peak search", [] { return new kespa::TfrmPeakFind; },
         [](QDialog& d) { return static_cast<kespa::TfrmPeakFind&>(d).CancelBtn; }, Qt::Key_Return},
        {"MEM + constant", [] { return new kespa::TAddMEMDlg; },
         [](QDialog& d) { return static_cast<kespa::TAddMEMDlg&>(d).CancelBtn; }, Qt::Key_Return},
        {"channel range", [] { return new kespa::TfrmCopyTextData; },
         [](QDialog& d) { return static_cast<kespa::TfrmCopyTextData&>(d).CancelBtn; }, Qt::Key_Enter},
        {"two-point calibration", [] { return new kespa::TfrmEcalS; },
         [](QDialog& d) { return static_cast<kespa::TfrmEcalS&>(d).CancelBtn; }, Qt::Key_Return},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> d(c.make());
        bool accepted = false;
        QObject::connect(d.get(), &QDialog::accepted, [&] { accepted = true; });
        ASSERT_TRUE(tabTo(*d, c.cancel(*d)));
        enter(c.key);
        EXPECT_FALSE(accepted) << "OK ran";
        EXPECT_FALSE(d->isVisible());
        // Rejected is also the result a QDialog starts with, so it counts only together with the
        // closed window checked above.
        EXPECT_EQ(d->result(), QDialog::Rejected);
    }
}

TEST_F(EnterOnFocusedButton, LoadParAsksForItsFileAndOkStaysTheDefault)
{
    kespa::TfrmPeakFind d;
    ASSERT_TRUE(tabTo(d, d.Button2));
    // Queued before the key press, because the prompt comes up while the press is being handled.
    // The null name stands for a file prompt left without a choice.
    prompts.answerFile(QString());
    enter();
    ASSERT_EQ(prompts.files().size(), 1u);
    EXPECT_EQ(prompts.files().back().title, QStringLiteral("Read Peak Find Parameter File"));
    EXPECT_TRUE(d.isVisible()) << "the dialog stays open";
    EXPECT_EQ(d.OKFlag, 0);

    // Enter on the focused OK runs OK.
    ASSERT_TRUE(tabTo(d, d.OKBtn));
    enter();
    EXPECT_EQ(d.OKFlag, 1);
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

} // namespace
