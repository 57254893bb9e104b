// The main window's keys: key, modifiers and state against their effect, sent
// as the platform sends them (to the widget with the focus; the window sees
// them first), held keys and their repeats included.
#include "mainform_fixture.h"

#include "dialogs/tfrmnaturalch.h"
#include "display/spc_paint_box.h"
#include "platform/seams/beep.h"
#include "tests/support/test_files.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <functional>

namespace {

using kespatest::MainFormTest;

// Drives the main window with synthetic key events and reads the effect from the shared display
// state, the simulator's call log, the recorded prompts and the plotted image. SetUp puts slot 1
// into a known view, and the expected numbers are counted from it. A key takes one of two paths:
// straight to a chosen widget, or to whatever holds the focus, which needs the window shown and
// clicked first. Redraws are detected by filling the image with a marker colour, so that mark has
// to be set just before the key.
class MainFormKeysTest : public MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        // Connecting comes before the settings below, which write through cd and form.
        startConnected();
        // MCA#1 shown logarithmically over 4096 channels, cursor at 2000.
        cd->CurSlot = 1;
        cd->Status[1].MeasMode = 1;
        cd->Status[1].PhaChannels = 4096;
        cd->Disp[1].StartCh = 0;
        cd->Disp[1].ChCount = 4096;
        cd->Disp[1].CursorCh = 2000;
        cd->Disp[1].Linear = 0;
        cd->Template.LogDecades = 6;
        cd->Template.AutoScale = 1;
        // The fields above were written directly, so the range check and the plot are run by hand
        // to bring the window into line with them before a key arrives.
        form->CheckCursorRange();
        form->DrawSpectrum();
    }
    void TearDown() override
    {
        // Compared and cleared while form is still valid. A pointer left set would refer to a
        // destroyed window in the next test; a window with another parent is left alone.
        if (kespa::FrmNaturalCh && kespa::FrmNaturalCh->parent() == form)
            kespa::FrmNaturalCh = nullptr; // deleted with the window
        MainFormTest::TearDown();
    }

    // A key pressed and released on a widget (the edit by default).
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier, QWidget* on = nullptr, const QString& text = {})
    {
        QWidget* w = on ? on : form->edtCmnt;
        QKeyEvent press(QEvent::KeyPress, k, m, text);
        // sendEvent delivers synchronously, so the effect is complete when it returns and the
        // event can live on the stack. The widget needs no focus for this.
        QApplication::sendEvent(w, &press);
        // The release is needed as well as the press: F6, for one, acts only when the key comes
        // up.
        QKeyEvent release(QEvent::KeyRelease, k, m, text);
        QApplication::sendEvent(w, &release);
    }
    // Shows the window and clicks the spectrum as a user does; returns the
    // widget that holds the focus then, which every later key goes to.
    QWidget* clickSpectrum()
    {
        if (!form->isVisible()) {
            form->resize(700, 480);
            form->show();
            form->activateWindow();
            // There is no focus widget until the window is active, hence the wait. EXPECT is used
            // because gtest's ASSERT macros can not stand in a function that returns a value.
            EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        }
        // The whole view is copied, so window and scale come back along with the cursor.
        const kespa::DispParams before = cd->Disp[1];
        QTest::mouseClick(form->SPCPntBox, Qt::LeftButton, {}, QPoint(10, 30));
        cd->Disp[1] = before; // the click moved the cursor; the cases start from theirs
        QWidget* f = QApplication::focusWidget();
        EXPECT_NE(f, nullptr);
        return f;
    }
    // A key pressed and released where the focus is.
    static void focusKey(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget* f = QApplication::focusWidget();
        // A failure here leaves only this helper, not the calling test, whose own checks still
        // run.
        ASSERT_NE(f, nullptr);
        QTest::keyClick(f, Qt::Key(k), m);
    }
    const kespa::DispParams& disp() const { return cd->Disp[1]; }
    // Dialogs and input boxes asked for since the current case began.
    std::size_t newDialogs() const { return prompts.dialogs().size() - dialogs0; }
    // The recorder is not emptied between cases, so both counts are differences from the sizes
    // saved in dialogs0 and inputs0.
    std::size_t newInputs() const { return prompts.inputs().size() - inputs0; }
    std::size_t dialogs0 = 0, inputs0 = 0;
    // Whether the spectrum was plotted again since markImage.
    void markImage() { form->Image1.fill(QColor(1, 2, 3)); }
    // Only the centre pixel is sampled: a plot paints over the marker colour there, an untouched
    // image still shows it. The answer means nothing unless markImage ran first.
    bool redrawn() const
    {
        const QImage& i = form->Image1;
        return i.pixel(i.width() / 2, i.height() / 2) != qRgb(1, 2, 3);
    }
};

TEST_F(MainFormKeysTest, KeyUpTable)
{
    // setup may be null, but check may not, since the loop calls it unconditionally. Both are
    // closures on the fixture and see the state at the time they run, not when the table is built.
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers mods;
        std::function<void()> setup;
        std::function<void()> check;
    };
    // Qt reports a key by the character the layout produces, so Shift with the minus key arrives
    // as underscore on a US keyboard and as equals on a Japanese one. Both must open the dialog.
    // Keypad keys are told from the main ones by KeypadModifier alone.
    const Case cases[] = {
        {"F1 starts", Qt::Key_F1, {}, nullptr,
         [this] { EXPECT_EQ(sim().callCount("Vexo_Pha_Start"), 1); }},
        {"F2 stops", Qt::Key_F2, {}, nullptr,
         [this] { EXPECT_GE(sim().callCount("Vexo_Pha_Stop"), 1); }},
        {"F3 clears", Qt::Key_F3, {}, [this] { cd->Status[1].ConfirmClear = '0'; },
         [this] { EXPECT_EQ(sim().callCount("Vexo_Mem_Clr"), 1); }},
        {"F6 expands", Qt::Key_F6, {}, nullptr,
         [this] {
             // Half of the 4096 channels set before the case; choosing a width by hand also ends
             // automatic scaling.
             EXPECT_EQ(disp().ChCount, 2048);
             EXPECT_EQ(cd->Template.AutoScale, 0);
         }},
        {"F7 compresses", Qt::Key_F7, {}, [this] { cd->Disp[1].ChCount = 1024; },
         [this] { EXPECT_EQ(disp().ChCount, 2048); }},
        {"F8 linear", Qt::Key_F8, {}, nullptr, [this] { EXPECT_EQ(disp().Linear, 1); }},
        {"Page Up, log", Qt::Key_PageUp, {}, nullptr,
         [this] {
             // In the logarithmic view one step up takes a decade off, 6 to 5, and the displayed
             // full scale is the decade count itself.
             EXPECT_EQ(cd->Template.LogDecades, 5);
             EXPECT_EQ(cd->Template.AutoScale, 0);
             EXPECT_EQ(disp().FullScale, 5);
         }},
        {"Page Down, log", Qt::Key_PageDown, {}, nullptr,
         [this] { EXPECT_EQ(cd->Template.LogDecades, 7); }},
        {"Page Down at 11 decades", Qt::Key_PageDown, {}, [this] { cd->Template.LogDecades = 11; },
         [this] { EXPECT_EQ(cd->Template.LogDecades, 11); }},
        {"Page Up at index 17", Qt::Key_PageUp, {},
         [this] {
             // Index 17 is the lowest linear scale Page Up can reach, so the index has to stay
             // while the other effects of the key still happen.
             cd->Disp[1].Linear = 1;
             cd->LinScaleIndex = 17;
         },
         [this] {
             EXPECT_EQ(cd->LinScaleIndex, 17);
             EXPECT_EQ(cd->Template.AutoScale, 0) << "the automatic scale goes off all the same";
             EXPECT_TRUE(redrawn());
         }},
        {"Page Down, linear", Qt::Key_PageDown, {},
         [this] {
             cd->Disp[1].Linear = 1;
             cd->LinScaleIndex = 20;
         },
         [this] {
             // Page Down raises the index by one, 20 to 21, and the full scale is then read from
             // the table at the new index.
             EXPECT_EQ(cd->LinScaleIndex, 21);
             EXPECT_EQ(cd->VertFullScale, cd->ScaleTable[21]);
         }},
        {"keypad / toggles the automatic scale", Qt::Key_Slash, Qt::KeypadModifier, nullptr,
         [this] { EXPECT_EQ(cd->Template.AutoScale, 0); }},
        {"main / does nothing", Qt::Key_Slash, {}, nullptr,
         [this] {
             EXPECT_EQ(cd->Template.AutoScale, 1);
             EXPECT_FALSE(redrawn()) << "and does not redraw";
         }},
        {"Insert sets a ROI edge", Qt::Key_Insert, {}, nullptr,
         [this] { EXPECT_EQ(cd->Status[1].RoiLow[1], 2000); }},
        {"Insert in marker mode sets a marker", Qt::Key_Insert, {},
         [this] { cd->Status[1].RightButtonMode = '1'; },
         [this] {
             // A count of 1 relies on no earlier row having set a marker, because the loop does
             // not empty the marker set. The marker takes the cursor's channel, and the ROI edge
             // stays at 0.
             EXPECT_EQ(form->renderer->markers[1].count, 1);
             EXPECT_EQ(form->renderer->markers[1].entries[0].channel, 2000);
             EXPECT_EQ(cd->Status[1].RoiLow[1], 0);
         }},
        {"Insert in cursor-step mode does nothing", Qt::Key_Insert, {},
         [this] { cd->Status[1].RightButtonMode = '2'; },
         [this] { EXPECT_EQ(cd->Status[1].RoiLow[1], 0); }},
        {"Delete asks which ROIs to clear", Qt::Key_Delete, {},
         [this] { prompts.answerDialog([](QDialog&) { return int(QDialog::Rejected); }); },
         [this] { EXPECT_EQ(newDialogs(), 1u); }},
        {"Shift+F10 asks for the threshold", Qt::Key_F10, Qt::ShiftModifier,
         [this] { prompts.answerInput(std::nullopt); },
         [this] { EXPECT_EQ(newInputs(), 1u); }},
        {"F10 alone only redraws", Qt::Key_F10, {}, nullptr, [this] { EXPECT_TRUE(redrawn()); }},
        {"Shift+F11 tells the reconnections", Qt::Key_F11, Qt::ShiftModifier,
         [this] {
             cd->ErrorCount = 3;
             // The answer is queued before the key is sent, because the message is asked for while
             // the key is being handled.
             prompts.answerMessage(mca::MsgAnswer::Ok);
         },
         [this] {
             EXPECT_EQ(prompts.messages().back().text, QStringLiteral("Reconnect 3"));
             EXPECT_EQ(prompts.messages().back().title, QStringLiteral("ReConnect of number"));
         }},
        {"Shift+minus (US) jumps", Qt::Key_Underscore, Qt::ShiftModifier,
         [this] { prompts.answerDialog([](QDialog&) { return int(QDialog::Rejected); }); },
         [this] { EXPECT_EQ(newDialogs(), 1u); }},
        {"Shift+minus (Japanese) jumps", Qt::Key_Equal, Qt::ShiftModifier,
         [this] { prompts.answerDialog([](QDialog&) { return int(QDialog::Rejected); }); },
         [this] { EXPECT_EQ(newDialogs(), 1u); }},
        {"Shift+keypad minus does not", Qt::Key_Minus, Qt::ShiftModifier | Qt::KeypadModifier, nullptr,
         [this] { EXPECT_EQ(newDialogs(), 0u); }},
        {"minus alone only redraws", Qt::Key_Minus, {}, nullptr,
         [this] {
             EXPECT_EQ(newDialogs(), 0u);
             EXPECT_TRUE(redrawn());
         }},
        {"other keys do nothing", Qt::Key_A, {}, nullptr, [this] { EXPECT_FALSE(redrawn()); }},
        {"ADC panel shown: F1 does not start", Qt::Key_F1, {},
         [this] { form->adcPanelShown = true; },
         [this] {
             EXPECT_EQ(sim().callCount("Vexo_Pha_Start"), 0);
             // Put back here because the loop does not reset this flag; a row added below would
             // otherwise run with the panel shown.
             form->adcPanelShown = false;
         }},
    };
    // Taken after SetUp, so each row starts from 4096 channels, cursor 2000 and the logarithmic
    // view, whatever the row before did.
    const kespa::DispParams start = cd->Disp[1];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the state named in these lines is reset. ConfirmClear, LinScaleIndex and ErrorCount
        // carry over from row to row, so a case that depends on one of them has to set it in its
        // own setup.
        cd->Disp[1] = start;
        cd->Template.LogDecades = 6;
        cd->Template.AutoScale = 1;
        cd->Status[1].RightButtonMode = '0';
        // Both Insert rows that expect no ROI edge check for 0, which would fail if the 2000 from
        // the first Insert row were kept.
        cd->Status[1].RoiLow[1] = cd->Status[1].RoiHigh[1] = 0;
        form->NextRoiIndex = 0;
        form->CheckCursorRange();
        // Without this the exact call counts, such as 1 for the start, would include calls from
        // connecting and from earlier rows.
        sim().clearCalls();
        dialogs0 = prompts.dialogs().size();
        inputs0 = prompts.inputs().size();
        if (c.setup)
            c.setup();
        // Marked after the setup, so that only drawing caused by the key itself counts as a
        // redraw.
        markImage();
        key(c.key, c.mods);
        c.check();
        // Checked per row, so a prompt left over is reported under the case name in the trace and
        // stops the table there.
        ASSERT_TRUE(prompts.done());
    }
}

TEST_F(MainFormKeysTest, HeldKeyActsOnceOnItsLastRelease)
{
    // Windows-style repeats: press, (release, press) repeated with the
    // auto-repeat flag, then the final release.
    QWidget* w = clickSpectrum();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    for (int i = 0; i < 3; ++i) {
        // The last argument sets the auto-repeat flag, the only thing that tells these releases
        // from the final one.
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_F6, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(w, &up);
        QKeyEvent down(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(w, &down);
    }
    // Still the full width. Had the three repeated releases acted, the count would be 4096 / 8 =
    // 512.
    EXPECT_EQ(disp().ChCount, 4096);
    QKeyEvent last(QEvent::KeyRelease, Qt::Key_F6, Qt::NoModifier);
    QApplication::sendEvent(w, &last);
    EXPECT_EQ(disp().ChCount, 2048);

    // Held characters and arrows repeat: each press steps the cursor.
    for (int i = 0; i < 4; ++i) {
        // The first press is a genuine one and the later ones carry the repeat flag. No release is
        // sent, so the steps can only come from the presses.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Period, Qt::NoModifier, QStringLiteral("."), i > 0);
        QApplication::sendEvent(w, &down);
    }
    // Four presses from 2000. The three arrows below go on from here, 2004 to 2007.
    EXPECT_EQ(disp().CursorCh, 2004);
    for (int i = 0; i < 3; ++i) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), i > 0);
        QApplication::sendEvent(w, &down);
    }
    EXPECT_EQ(disp().CursorCh, 2007);
}

TEST_F(MainFormKeysTest, CharactersStepTheCursorEvenInAnEdit)
{
    clickSpectrum();
    // Emptied so that the text can be compared with exactly one typed character.
    form->edtCmnt->setText(QString());
    QTest::mouseClick(form->edtCmnt, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), form->edtCmnt);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("."));
    EXPECT_EQ(disp().CursorCh, 2001);
    EXPECT_EQ(form->edtCmnt->text(), QStringLiteral(".")) << "the character still reaches the edit";
    // Takes the focus out of the edit again and keeps the cursor at 2001, where the steps below
    // begin.
    clickSpectrum();
    const struct {
        const char* name;
        char character;
        int cursor;
    } steps[] = {{",", ',', 2000}, {"<", '<', 1992}, {">", '>', 2000}, {".", '.', 2001}};
    for (const auto& c : steps) {
        SCOPED_TRACE(c.name);
        QTest::keyClick(QApplication::focusWidget(), c.character);
        EXPECT_EQ(disp().CursorCh, c.cursor);
    }
    QTest::keyClick(QApplication::focusWidget(), 'o');
    EXPECT_EQ(cd->Template.AutoScale, 0);
    // With the ADC group shown the characters still act.
    form->adcPanelShown = true;
    // One step back from 2001, since the o above left the cursor alone.
    QTest::keyClick(QApplication::focusWidget(), ',');
    EXPECT_EQ(disp().CursorCh, 2000);
    form->adcPanelShown = false;
}

TEST_F(MainFormKeysTest, ListBoxKeys)
{
    // The keys act on what a click on the spectrum leaves focused.
    clickSpectrum();
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers mods;
        int cursor, decades;
        int16_t roiDisplay;
    } cases[] = {
        {"left", Qt::Key_Left, {}, 1999, 6, 1},
        {"right", Qt::Key_Right, {}, 2001, 6, 1},
        {"up: finer", Qt::Key_Up, {}, 2000, 5, 1},
        {"down: coarser", Qt::Key_Down, {}, 2000, 7, 1},
        {"keypad *: ROI shading", Qt::Key_Asterisk, Qt::KeypadModifier, 2000, 6, 0},
        {"main *: nothing", Qt::Key_Asterisk, Qt::ShiftModifier, 2000, 6, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All four fields are set again for each row, because a key changes them for good and the
        // expected values are absolute.
        cd->Disp[1].CursorCh = 2000;
        cd->Template.LogDecades = 6;
        cd->Template.AutoScale = 1;
        cd->Status[1].RoiDisplay = 1;
        focusKey(c.key, c.mods);
        EXPECT_EQ(disp().CursorCh, c.cursor);
        EXPECT_EQ(cd->Template.LogDecades, c.decades);
        EXPECT_EQ(cd->Status[1].RoiDisplay, c.roiDisplay);
        EXPECT_EQ(cd->Template.AutoScale, 1) << "the arrows leave the automatic scale alone";
    }
    // Right five times from a click: the cursor follows, and the label with it.
    cd->Disp[1].CursorCh = 2000;
    for (int i = 0; i < 5; ++i)
        focusKey(Qt::Key_Right);
    EXPECT_EQ(disp().CursorCh, 2005);
    EXPECT_EQ(form->ChnLbl->text().trimmed(), QStringLiteral("2005"));
    // Ends of the ranges: nothing moves and nothing is redrawn.
    cd->Disp[1].CursorCh = 0;
    // One mark serves both checks below: if Left does not redraw, the colour is still there when
    // Up is tried.
    markImage();
    focusKey(Qt::Key_Left);
    EXPECT_EQ(disp().CursorCh, 0);
    EXPECT_FALSE(redrawn());
    cd->Template.LogDecades = 1;
    focusKey(Qt::Key_Up);
    EXPECT_EQ(cd->Template.LogDecades, 1);
    EXPECT_FALSE(redrawn());
    // The last of 4096 channels, counted from 0.
    cd->Disp[1].CursorCh = 4095;
    focusKey(Qt::Key_Right);
    EXPECT_EQ(disp().CursorCh, 4095);
    // ADC panel shown: arrows do nothing.
    form->adcPanelShown = true;
    // Left and not Right is used here, because Right could not move from 4095 even if the key were
    // handled.
    focusKey(Qt::Key_Left);
    EXPECT_EQ(disp().CursorCh, 4095);
    form->adcPanelShown = false;
}

TEST_F(MainFormKeysTest, SpaceTogglesTheNaturalChannelWindow)
{
    key(Qt::Key_Space, {}, form->ListBox1, QStringLiteral(" "));
    // ASSERT, because the lines below dereference the pointer.
    ASSERT_NE(kespa::FrmNaturalCh, nullptr);
    EXPECT_TRUE(kespa::FrmNaturalCh->isVisible());
    // The list begins five channels below the cursor, 2000 - 5.
    EXPECT_EQ(kespa::FrmNaturalCh->firstListed(), 1995);
    key(Qt::Key_Space, {}, form->ListBox1, QStringLiteral(" "));
    EXPECT_FALSE(kespa::FrmNaturalCh->isVisible());
    // Typing a blank into the comment leaves the window alone.
    form->commentFocused = true;
    // The flag was set by hand since key() gives the widget no focus. The window is hidden at this
    // point, so a toggle would make it visible.
    key(Qt::Key_Space, {}, form->edtCmnt, QStringLiteral(" "));
    EXPECT_FALSE(kespa::FrmNaturalCh->isVisible());
    form->commentFocused = false;
}

TEST_F(MainFormKeysTest, F12ShowsTheProcessorAndShiftF12TheErrorBeepMode)
{
    const QString cpuinfo = fileInDir("cpuinfo");
    ASSERT_TRUE(testsupport::writeFileBytes(cpuinfo, "vendor_id\t: GenuineIntel\ncpu MHz\t\t: 2100.000\n\n"));
    // Reading a written file instead of the host's own makes the maker and the 2100 MHz in the
    // message predictable.
    cd->CpuInfoPath = cpuinfo;
    key(Qt::Key_F12);
    EXPECT_EQ(form->StatusBar1->currentMessage(), QStringLiteral("GenuineIntel : 2100 -> 8"));

    cd->ErrorBeep = false;
    // The beep counter is a running total, so the checks compare differences from this value.
    const int beeps = mca::beepCount();
    clock.clearSleeps();
    key(Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_TRUE(cd->ErrorBeep);
    EXPECT_EQ(mca::beepCount() - beeps, 2);
    // Comparing the whole list demands exactly one pause, of 100, for the two beeps.
    EXPECT_EQ(clock.sleeps(), std::vector<int>{100});
    EXPECT_EQ(form->StatusBar1->currentMessage(), QStringLiteral("error beep & disp mode"));
    key(Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_FALSE(cd->ErrorBeep);
    // Switching off adds a single beep to the two from switching on, and clears the status
    // message.
    EXPECT_EQ(mca::beepCount() - beeps, 3);
    EXPECT_EQ(form->StatusBar1->currentMessage(), QString());
}

} // namespace
