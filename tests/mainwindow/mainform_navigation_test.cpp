// Display navigation in the main window, driven through its controls: the
// plot buttons and channel-bar clicks on the displayed slot's window and
// scale, the slot buttons, the mouse on the spectrum with each right-button
// mode, the marker sets and the vertical scroll panel.

#include "tests/mainwindow/mainform_fixture.h"

#include "display/spc_paint_box.h"
#include "display/spectrum_renderer.h"
#include "platform/seams/beep.h"

#include <QCoreApplication>
#include <QFrame>
#include <QMenu>
#include <QTest>

using namespace kespatest;

namespace {

// Works the main window through its buttons, labels, menus and mouse, then compares the view of
// the current slot, the shared template settings and the controls with expected numbers. Most
// tests show the window at a fixed size first, because mouse positions are turned into channels
// through the width of the paint box. They then write a start view straight into the slot's
// display parameters and trigger one control at a time. The view is looked up by the current slot,
// so after a slot button the same helper refers to another slot.
class MainFormNavigationTest : public MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        // A sound that does nothing keeps the tests quiet; beepCount still counts, and the marker
        // test depends on that.
        mca::setBeepSound([] {});
    }
    void TearDown() override
    {
        // Takes the silent sound out again so that it does not outlive this test.
        mca::setBeepSound({});
        MainFormTest::TearDown();
    }

    void startShown()
    {
        start();
        form->resize(700, 480);
        form->show();
        // Lets pending show and resize events run, so that the paint box has its laid-out width
        // before a test reads it.
        QCoreApplication::processEvents();
    }

    // Returns a reference chosen at the time of the call. Copy the value if it is needed after a
    // slot change.
    kespa::DispParams& view() { return cd->Disp[cd->CurSlot]; }

    // Writes the three fields only: scale and labels stay as they are, and nothing is redrawn
    // until a control is used.
    void setView(int start, int count, int cursor)
    {
        view().StartCh = start;
        view().ChCount = count;
        view().CursorCh = cursor;
    }

    QPushButton* plotButton(int kind)
    {
        // kind must be 0 to 5: 0 switches line and dot, 1 linear and logarithmic, 2 and 3 move the
        // scale up and down, 4 expands and 5 compresses.
        QPushButton* b[6] = {form->Button1, form->Button2, form->Button3, form->Button4, form->Button18, form->Button19};
        return b[kind];
    }

    // x of a channel on the paint box (the inverse of the mouse mapping).
    int xOf(int channel)
    {
        const int w = form->SPCPntBox->width();
        return int(std::ceil(double(channel - view().StartCh) * (w - 3) / view().ChCount));
    }

    void rightClick(int x)
    {
        // The height is fixed because the tests vary only x. In marker mode not even x matters, as
        // the marker goes to the cursor's channel.
        QTest::mouseClick(form->SPCPntBox, Qt::RightButton, {}, QPoint(x, 20));
    }
};

TEST_F(MainFormNavigationTest, PlotButtonsAndChannelBarClicksOnTheView)
{
    startShown();
    enum class Act { Button, StartLabel, EndLabel };
    struct Case {
        const char* what;
        Act act;
        // Read for Button rows only; the label rows leave it at 0.
        int kind;
        // A window that has to move is centred on the cursor and then kept within the slot.
        // Expanding at cursor 4095 would start at 4095 - 1024 = 3071, but 2048 channels fit no
        // later than 2048. At the minimum width of 64 the count stays and the window still
        // centres: 130 - 32 = 98.
        int start, count, cursor, linear, linIndex, decades;
        // The labels move the window only when the cursor leaves it. From 3999 the cursor goes to
        // 4000, past the window's end, so the start would be 3900 but is held at 4096 - 200 =
        // 3896. outAutoScale is compared for Button rows only.
        int outStart, outCount, outCursor, outLinIndex, outDecades, outAutoScale;
    } cases[] = {
        {"expand", Act::Button, 4, 0, 4096, 1000, 0, 17, 6, 0, 2048, 1000, 17, 6, 0},
        {"expand at 64", Act::Button, 4, 100, 64, 130, 0, 17, 6, 98, 64, 130, 17, 6, 0},
        {"expand at the last channel", Act::Button, 4, 0, 4096, 4095, 0, 17, 6, 2048, 2048, 4095, 17, 6, 0},
        {"compress", Act::Button, 5, 0, 1024, 100, 0, 17, 6, 0, 2048, 100, 17, 6, 0},
        {"compress at the slot's count", Act::Button, 5, 0, 4096, 100, 0, 17, 6, 0, 4096, 100, 17, 6, 0},
        {"up at 50 counts", Act::Button, 2, 0, 4096, 100, 1, 17, 6, 0, 4096, 100, 17, 6, 0},
        {"down at 20000000", Act::Button, 3, 0, 4096, 100, 1, 34, 6, 0, 4096, 100, 34, 6, 0},
        {"down linear", Act::Button, 3, 0, 4096, 100, 1, 20, 6, 0, 4096, 100, 21, 6, 0},
        {"up at 1 decade", Act::Button, 2, 0, 4096, 100, 0, 20, 1, 0, 4096, 100, 20, 1, 0},
        {"down at 11 decades", Act::Button, 3, 0, 4096, 100, 0, 20, 11, 0, 4096, 100, 20, 11, 0},
        {"linear to log", Act::Button, 1, 0, 4096, 100, 1, 25, 3, 0, 4096, 100, 25, 6, 0},
        {"start label moves the cursor left", Act::StartLabel, 0, 100, 200, 150, 0, 17, 6, 100, 200, 149, 17, 6, 0},
        {"start label out of the window", Act::StartLabel, 0, 100, 200, 100, 0, 17, 6, 0, 200, 99, 17, 6, 0},
        {"end label moves the cursor right", Act::EndLabel, 0, 100, 200, 150, 0, 17, 6, 100, 200, 151, 17, 6, 0},
        {"end label onto the last channel", Act::EndLabel, 0, 3800, 200, 3999, 0, 17, 6, 3896, 200, 4000, 17, 6, 0},
        {"end label at the last channel", Act::EndLabel, 0, 3896, 200, 4095, 0, 17, 6, 3896, 200, 4095, 17, 6, 0},
    };
    for (const Case& c : cases) {
        setView(c.start, c.count, c.cursor);
        view().Linear = c.linear;
        cd->LinScaleIndex = c.linIndex;
        cd->Template.LogDecades = int16_t(c.decades);
        // Set to 1 for each row, so the 0 expected after a button is a change made by that click.
        cd->Template.AutoScale = 1;
        switch (c.act) {
        case Act::Button: plotButton(c.kind)->click(); break;
        case Act::StartLabel: QTest::mouseClick(form->StrtChnLbl, Qt::LeftButton); break;
        case Act::EndLabel: QTest::mouseClick(form->EndChnLbl, Qt::LeftButton); break;
        }
        EXPECT_EQ(view().StartCh, c.outStart) << c.what;
        EXPECT_EQ(view().ChCount, c.outCount) << c.what;
        EXPECT_EQ(view().CursorCh, c.outCursor) << c.what;
        EXPECT_EQ(cd->LinScaleIndex, c.outLinIndex) << c.what;
        EXPECT_EQ(cd->Template.LogDecades, c.outDecades) << c.what;
        if (c.act == Act::Button)
            EXPECT_EQ(cd->Template.AutoScale, c.outAutoScale) << c.what;
    }
    // The channel-bar labels follow the window.
    setView(0, 4096, 2048);
    // Expanding around 2048 gives the start 2048 - 1024 = 1024, and the end label shows the last
    // channel inside, 1024 + 2048 - 1 = 3071.
    form->Button18->click();
    EXPECT_EQ(form->StrtChnLbl->text(), "1024");
    EXPECT_EQ(form->EndChnLbl->text(), "3071");
}

TEST_F(MainFormNavigationTest, LogToLinearPicksTheFullScaleAboveTheHighestCountInView)
{
    startShown();
    auto& counts = cd->Slots[1];
    counts.fill(0);
    // The first two channels hold times, here far larger than the peak. If the search for the
    // highest count took them in, the scale would come out in the millions.
    counts[0] = 5000000; // live time
    counts[1] = 6000000; // real time
    counts[700] = 4321;
    setView(0, 4096, 700);
    view().Linear = 0;
    form->Button2->click();
    EXPECT_EQ(view().Linear, 1);
    EXPECT_EQ(cd->Template.AutoScale, 1);
    // 5000 is the smallest table entry that holds the peak of 4321.
    EXPECT_EQ(cd->LinScaleIndex, 23); // 5000
    EXPECT_EQ(view().FullScale, 5000);
    form->Button2->click();
    EXPECT_EQ(view().Linear, 0);
    // Going back to logarithmic sets 6 decades and ends the automatic scale, which the step to
    // linear had left on.
    EXPECT_EQ(cd->Template.LogDecades, 6);
    EXPECT_EQ(cd->Template.AutoScale, 0);
    // Line/Dot toggles the line mode.
    const int16_t mode = cd->Template.LineMode;
    form->Button1->click();
    // Written against the saved mode, so the test holds whichever mode the template starts in.
    EXPECT_EQ(cd->Template.LineMode, mode == 1 ? 0 : 1);
    form->Button1->click();
    EXPECT_EQ(cd->Template.LineMode, mode == 1 ? 1 : 0);
}

TEST_F(MainFormNavigationTest, SlotButtonsSwitchTheViewAndTheControls)
{
    startConnected();
    form->show();
    // A 1024-channel file in WK after viewing 4096 channels.
    cd->Status[0].MeasMode = 1;
    cd->Status[0].PhaChannels = 1024;
    form->RadioButton1->click();
    EXPECT_EQ(cd->CurSlot, 0);
    EXPECT_EQ(cd->Template.McaNo, 0);
    // The slot has fewer channels than the 4096 just viewed, so its window is set to the full 1024
    // with the cursor in the middle, at 512.
    EXPECT_EQ(view().StartCh, 0);
    EXPECT_EQ(view().ChCount, 1024);
    EXPECT_EQ(view().CursorCh, 512);
    EXPECT_EQ(form->maxChannels, 1024);
    EXPECT_EQ(form->grpROI->title(), "MCA#0 ROI inf.");

    // MEM while connected: no run buttons, Connect offered.
    form->RadioButton7->click();
    EXPECT_EQ(cd->CurSlot, 6);
    EXPECT_FALSE(form->Button15->isEnabled());
    EXPECT_FALSE(form->Button16->isEnabled());
    EXPECT_FALSE(form->btnOpStart->isEnabled());
    EXPECT_FALSE(form->Connect1->isEnabled()); // the link is open: nothing to connect
    EXPECT_EQ(form->grpROI->title(), "MCA#6 ROI inf.");
    EXPECT_EQ(form->SPCPntBox->statusTip(), cd->SlotNames[6]);
    EXPECT_EQ(form->SPCPntBox->toolTip(), QString());

    form->RadioButton2->click();
    EXPECT_EQ(cd->CurSlot, 1);
    EXPECT_TRUE(form->Button15->isEnabled());
    EXPECT_TRUE(form->Button16->isEnabled());
    EXPECT_TRUE(form->Unconnect1->isEnabled());

    // A slot keeps its own window when it is not narrower than the last view.
    setView(100, 512, 300);
    form->RadioButton6->click();
    // A copy, because the next click makes view() refer to slot 1 again.
    const kespa::DispParams cal = view();
    form->RadioButton2->click();
    EXPECT_EQ(view().StartCh, 100);
    EXPECT_EQ(view().ChCount, 512);
    EXPECT_EQ(cal.ChCount, 4096);
}

TEST_F(MainFormNavigationTest, DraggingTheMouseMovesTheCursor)
{
    startShown();
    setView(0, 4096, 0);
    const int w = form->SPCPntBox->width();
    // Guards the arithmetic below, which divides by w - 3 and needs the middle well away from the
    // press at x = 10.
    ASSERT_GT(w, 100);
    QTest::mousePress(form->SPCPntBox, Qt::LeftButton, {}, QPoint(10, 30));
    EXPECT_TRUE(form->dragging);
    QTest::mouseMove(form->SPCPntBox, QPoint(w / 2, 30));
    // Built by hand so that the held left button is stated in the event; a move itself changes no
    // button, hence NoButton.
    QMouseEvent move(QEvent::MouseMove, QPointF(w / 2, 30), form->SPCPntBox->mapToGlobal(QPointF(w / 2, 30)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form->SPCPntBox, &move);
    // Channels per pixel times x, cut to a whole number; the start channel is 0 and drops out.
    // With w = 503 this is 8.192 * 251 = 2056.19, so 2056.
    const int expected = int(double(4096) / (w - 3) * (w / 2));
    EXPECT_EQ(view().CursorCh, expected);
    EXPECT_EQ(form->ChnLbl->text().trimmed(), QString::number(expected));
    // Here the mapping gives 4096 exactly, one past the last channel, which is why the cap is
    // needed.
    QTest::mouseRelease(form->SPCPntBox, Qt::LeftButton, {}, QPoint(w - 3, 30));
    EXPECT_FALSE(form->dragging);
    // x = W - 3 is the last mapped pixel: the cursor goes to the end, at most the last channel.
    EXPECT_EQ(view().CursorCh, 4095);
    EXPECT_EQ(QApplication::focusWidget(), form->SPCPntBox);
}

TEST_F(MainFormNavigationTest, FifteenMouseMarkersAndTheFifteenthMoves)
{
    startShown();
    form->SetMarker1->trigger();
    EXPECT_EQ(cd->Template.RightButtonMode, '1');
    EXPECT_TRUE(form->Marker1->menuAction()->isChecked());
    setView(0, 4096, 0);
    const int beeps = mca::beepCount();
    for (int i = 0; i < 15; ++i) {
        // Each marker gets its own channel through the cursor, while the click stays at the same
        // x.
        view().CursorCh = 100 + i;
        rightClick(50);
    }
    const kespa::MarkerSet& set = form->renderer->markers[1];
    // The count stops at 14 although fifteen entries are in use: the fifteenth goes into
    // entries[14] without raising it, and beeps. A further click overwrites that entry and beeps
    // again, so entries[15] stays unused.
    EXPECT_EQ(set.count, 14);
    EXPECT_EQ(mca::beepCount(), beeps + 1);
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(set.entries[std::size_t(i)].used, '1');
        EXPECT_EQ(set.entries[std::size_t(i)].channel, 100 + i);
    }
    EXPECT_EQ(set.entries[15].used, '0');
    view().CursorCh = 2000;
    rightClick(50);
    EXPECT_EQ(mca::beepCount(), beeps + 2);
    EXPECT_EQ(set.entries[14].channel, 2000);
    EXPECT_EQ(set.entries[15].used, '0');
    // Another slot has its own set.
    form->RadioButton7->click();
    rightClick(50);
    // The marker sets are not indexed by slot number: slot 6 uses set 0, and slot 1 uses set 1.
    EXPECT_EQ(form->renderer->markers[0].count, 1);

    // Clear Marker asks first; Cancel keeps the markers.
    form->RadioButton2->click();
    // The answer has to be queued before the trigger, which asks while it runs.
    prompts.answerMessage(mca::MsgAnswer::Cancel);
    form->ClearMarker1->trigger();
    EXPECT_EQ(form->renderer->markers[1].count, 14);
    prompts.answerMessage(mca::MsgAnswer::Ok);
    form->ClearMarker1->trigger();
    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_EQ(prompts.messages()[1].text, QString::fromUtf8("All Mark Clear ＯＫ？"));
    EXPECT_EQ(prompts.messages()[1].title, "Clear mark");
    EXPECT_EQ(form->renderer->markers[1].count, 0);
    // The used flags are checked as well as the count, since clearing has to reset both.
    for (const kespa::MarkerEntry& e : form->renderer->markers[1].entries)
        EXPECT_EQ(e.used, '0');
    EXPECT_EQ(form->renderer->markers[0].count, 1);
}

TEST_F(MainFormNavigationTest, CursorStepModeMovesOneChannelTowardsTheClick)
{
    startShown();
    form->Spccursmove1->trigger();
    EXPECT_EQ(cd->Template.RightButtonMode, '2');
    EXPECT_TRUE(form->Spccursmove1->isChecked());
    EXPECT_FALSE(form->ROISet1->isChecked());
    setView(1000, 1000, 1500);
    const int w = form->SPCPntBox->width();
    // The window shows 1000 to 1999 with the cursor in its middle, so a quarter of the width lies
    // left of it and three quarters lie right. The distance does not matter: each click moves one
    // channel.
    rightClick(w / 4);
    EXPECT_EQ(view().CursorCh, 1499);
    rightClick(3 * w / 4);
    EXPECT_EQ(view().CursorCh, 1500);
    // Near the left edge the click moves left; leaving the window centres it.
    view().CursorCh = 1000;
    // By the mapping x = 2 already lies slightly right of channel 1000, so the left edge is a case
    // of its own. The step to 999 leaves the window, which is centred anew: 999 - 500 = 499.
    rightClick(2);
    EXPECT_EQ(view().CursorCh, 999);
    EXPECT_EQ(view().StartCh, 499);
    // Near the right edge at the last channel nothing passes the end.
    setView(3096, 1000, 4095);
    rightClick(w - 2);
    EXPECT_EQ(view().CursorCh, 4095);
    // 3096 is the latest start for 1000 of the 4096 channels, so neither cursor nor window can go
    // further.
    EXPECT_EQ(view().StartCh, 3096);
}

TEST_F(MainFormNavigationTest, CalcMenuModeOpensTheCalcPopUpOnTheRightButton)
{
    startShown();
    form->CalcMenu->trigger();
    EXPECT_EQ(cd->Template.RightButtonMode, '3');
    EXPECT_FALSE(form->calcPopupAuto);
    // Press and release are sent apart because the pop-up has to open on the press alone.
    QTest::mousePress(form->SPCPntBox, Qt::RightButton, {}, QPoint(40, 40));
    EXPECT_TRUE(form->CalcPopupMenu->isVisible());
    // Closed so that the second half starts without a pop-up and its check speaks for the new
    // press only.
    form->CalcPopupMenu->close();
    QTest::mouseRelease(form->SPCPntBox, Qt::RightButton, {}, QPoint(40, 40));
    // In ROI mode no pop-up.
    form->ROISet1->trigger();
    EXPECT_EQ(cd->Template.RightButtonMode, '0');
    EXPECT_TRUE(form->calcPopupAuto);
    QTest::mousePress(form->SPCPntBox, Qt::RightButton, {}, QPoint(40, 40));
    EXPECT_FALSE(form->CalcPopupMenu->isVisible());
    QTest::mouseRelease(form->SPCPntBox, Qt::RightButton, {}, QPoint(40, 40));
}

TEST_F(MainFormNavigationTest, VerticalScrollPanelScrollsALinearView)
{
    startShown();
    EXPECT_EQ(form->Panel6->width(), 117);
    form->VerticalScrollOnOff1->trigger();
    EXPECT_EQ(cd->Template.VertScroll, '1');
    EXPECT_EQ(cd->Status[1].VertScroll, '1');
    EXPECT_TRUE(form->VerticalScrollOnOff1->isChecked());
    EXPECT_TRUE(form->pnlVScroll->isVisible());
    // The scroll panel widens the column by 20, from 117.
    EXPECT_EQ(form->Panel6->width(), 137);
    EXPECT_FALSE(form->scrbarYScrol->isEnabled()); // logarithmic view

    cd->Slots[1].fill(0);
    cd->Slots[1][500] = 900;
    // Makes sure that the next click on the toggle leads to linear; the peak of 900 then gives a
    // full scale of 1000.
    view().Linear = 0;
    form->Button2->click(); // linear, 1000 counts
    EXPECT_TRUE(form->scrbarYScrol->isEnabled());
    view().FullScaleReal = 5000;
    form->SetScrollRange();
    // One step is a fifth of the full scale, 200 counts, so 5000 counts make 25 steps and a page
    // of 5 covers one screen.
    EXPECT_EQ(form->scrbarYScrol->maximum(), 25);
    EXPECT_EQ(form->scrbarYScrol->value(), 25);
    EXPECT_EQ(form->scrbarYScrol->pageStep(), 5);
    form->scrbarYScrol->setValue(20); // up: higher counts
    // The bar runs downwards, with offset 0 at its maximum: (25 - 20) * 200 = 1000.
    EXPECT_EQ(view().VertOffset, 1000);
    EXPECT_EQ(cd->Template.AutoScale, 0);

    form->VerticalScrollOnOff1->trigger();
    EXPECT_EQ(cd->Template.VertScroll, '0');
    EXPECT_FALSE(form->pnlVScroll->isVisible());
    EXPECT_EQ(form->Panel6->width(), 117);
    // Hiding the panel returns the offset to 0, as the bar that could scroll back is gone.
    EXPECT_EQ(cd->Disp[1].VertOffset, 0);
    // With the panel on, this value would scroll to the far end, so an offset still at 0 shows
    // that the change is ignored.
    form->scrbarYScrol->setValue(0); // ignored while the panel is off
    EXPECT_EQ(cd->Disp[1].VertOffset, 0);
}

} // namespace
