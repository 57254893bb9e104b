// The one-unit viewer's keys as the platform sends them: to the widget that
// has the focus after a click on the plot (the hidden list box) or to the
// comment edit, from where an unused key goes on to the window. One key runs
// its command once.
#include "controller/small_windows.h"
#include "controller/tmainform.h"
#include "dialogs/tfrmnaturalch.h"
#include "display/spc_paint_box.h"
#include "tests/controller/views_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <functional>

namespace {

using kmtest::ViewsWindowTest;

class ViewerKeysTest : public ViewsWindowTest {
protected:
    void SetUp() override
    {
        ViewsWindowTest::SetUp();
        online(4, 1, 4096);
        d->DispBank[4].fill(100);
        d->UnitRec[0].VertScaleCode = 99; // logarithmic
        d->UnitRec[0].LogDecades = 6;
        d->VertDivisor = 6;
        showUnit(4);
        v().show();
        v().activateWindow();
        QCoreApplication::processEvents();
    }
    // The widget that gets the keys: the list box after a click on the plot,
    // or the comment edit after a click into it.
    QWidget* focusOn(bool edit)
    {
        if (edit)
            QTest::mouseClick(v().edtCmnt, Qt::LeftButton);
        else
            QTest::mouseClick(v().SPCPntBox, Qt::LeftButton, {}, v().SPCPntBox->rect().center());
        return QApplication::focusWidget();
    }
    kespamon::TMainForm& v() { return *kespamon::MainForm; }
    void key(QWidget* on, int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, k, m);
        QApplication::sendEvent(on, &press);
        QKeyEvent release(QEvent::KeyRelease, k, m);
        QApplication::sendEvent(on, &release);
    }
    std::size_t messages0 = 0, dialogs0 = 0;
};

TEST_F(ViewerKeysTest, EveryKeyUpCommandRunsOnce)
{
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers mods;
        std::function<void()> script;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"F6 halves the window", Qt::Key_F6, {}, nullptr, [this] { EXPECT_EQ(d->DispChannels[4], 2048); }},
        {"F8 goes linear", Qt::Key_F8, {}, nullptr, [this] { EXPECT_EQ(d->LinearMode, 1); }},
        {"Page Down adds a decade", Qt::Key_PageDown, {}, nullptr,
         [this] { EXPECT_EQ(d->UnitRec[0].LogDecades, 7); }},
        {"Delete asks once", Qt::Key_Delete, {}, [this] { prompts.answerMessage(mca::MsgAnswer::Cancel); },
         [this] { EXPECT_EQ(prompts.messages().size() - messages0, 1u); }},
        {"Shift+minus opens one jump box", Qt::Key_Underscore, Qt::ShiftModifier,
         [this] { prompts.answerDialog([](QDialog&) { return QDialog::Rejected; }); },
         [this] { EXPECT_EQ(prompts.dialogs().size() - dialogs0, 1u); }},
    };
    for (bool edit : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (edit ? " (comment edit)" : " (plot)"));
            showUnit(4); // 4096 channels, logarithmic
            d->UnitRec[0].LogDecades = 6;
            QWidget* on = focusOn(edit);
            ASSERT_EQ(on, edit ? static_cast<QWidget*>(v().edtCmnt) : static_cast<QWidget*>(v().ListBox1));
            messages0 = prompts.messages().size();
            dialogs0 = prompts.dialogs().size();
            if (c.script)
                c.script();
            key(on, c.key, c.mods);
            c.check();
            EXPECT_TRUE(prompts.done());
        }
    }
}

// Cursor keys that move the cursor out of the window scroll it, and the
// start and end channel labels follow.
TEST_F(ViewerKeysTest, CursorKeysThatScrollTheWindowRenewItsChannelLabels)
{
    struct Case {
        const char* name;
        int key;
        QString text;
        bool right;
    };
    const Case cases[] = {
        {"Right arrow", Qt::Key_Right, {}, true},
        {"Left arrow", Qt::Key_Left, {}, false},
        {"'.'", Qt::Key_Period, QStringLiteral("."), true},
        {"'<'", Qt::Key_Less, QStringLiteral("<"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showUnit(4);
        QWidget* on = focusOn(false);
        key(on, Qt::Key_F6); // a window of 2048 channels around the cursor
        const int start = v().DispStart[4], count = d->DispChannels[4];
        ASSERT_EQ(count, 2048);
        ASSERT_GT(start, 8);
        ASSERT_EQ(v().StrtChnLbl->text().trimmed(), QString::number(start));
        // The cursor on the window's edge; the key steps it out.
        v().DispCursor[4] = c.right ? start + count - 1 : start;
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, c.text);
        QApplication::sendEvent(on, &press);
        QKeyEvent release(QEvent::KeyRelease, c.key, Qt::NoModifier, c.text);
        QApplication::sendEvent(on, &release);
        const int moved = v().DispStart[4];
        EXPECT_TRUE(c.right ? moved > start : moved < start);
        EXPECT_EQ(v().StrtChnLbl->text().trimmed(), QString::number(moved));
        EXPECT_EQ(v().EndChnLbl->text().trimmed(), QString::number(moved + count - 1));
    }
}

TEST_F(ViewerKeysTest, SpaceShowsAndClosesTheNaturalChannelWindow)
{
    kespamon::FrmNaturalCh = new kespa::TFrmNaturalCh(kespamon::naturalChannelOptions(), &v());
    kespa::TFrmNaturalCh& natural = *kespamon::FrmNaturalCh;
    QWidget* on = focusOn(false);
    key(on, Qt::Key_Space);
    EXPECT_TRUE(natural.isVisible());
    key(on, Qt::Key_Space);
    EXPECT_FALSE(natural.isVisible());
    // Shown again, it lists the channels around the cursor of now.
    v().DispCursor[4] = 3000;
    key(on, Qt::Key_Space);
    EXPECT_TRUE(natural.isVisible());
    EXPECT_LE(natural.firstListed(), 3000);
    EXPECT_GT(natural.firstListed(), 2900);
    // In the comment edit Space is the edit's.
    key(focusOn(true), Qt::Key_Space);
    EXPECT_TRUE(natural.isVisible());
    kespamon::FrmNaturalCh = nullptr; // the viewer owns it
}

} // namespace
