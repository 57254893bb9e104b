// The one-unit viewer's channel labels and its markers across a close and a
// re-show, driven by the mouse and keys on the shown window.
#include "controller/tmainform.h"
#include "display/spc_paint_box.h"
#include "tests/controller/views_fixture.h"

#include <QAction>
#include <QLabel>
#include <QTest>

namespace {

using kmtest::ViewsWindowTest;

TEST_F(ViewsWindowTest, ChannelLabelsStepTheCursorOneChannelAndTheWindowFollows)
{
    online(4, 1, 1024);
    kespamon::TMainForm& v = *kespamon::MainForm;
    showUnit(4);
    v.show();
    // A window of 256 channels, 384 to 639, with the cursor on its first channel.
    v.FormKeyUp(Qt::Key_F6);
    v.FormKeyUp(Qt::Key_F6);
    ASSERT_EQ(d->DispChannels[4], 256);
    ASSERT_EQ(v.DispStart[4], 384);
    v.DispCursor[4] = 384;
    v.DrawSpectrum();

    QTest::mouseClick(v.StrtChnLbl, Qt::LeftButton);
    EXPECT_EQ(v.DispCursor[4], 383);
    EXPECT_EQ(v.DispStart[4], 255); // centred on the cursor
    EXPECT_EQ(v.StrtChnLbl->text(), "255");
    EXPECT_EQ(v.EndChnLbl->text(), "510");
    EXPECT_EQ(v.ChnLbl->text(), "383");

    // Inside the window the end label moves the cursor by one, not to the edge.
    QTest::mouseClick(v.EndChnLbl, Qt::LeftButton);
    EXPECT_EQ(v.DispCursor[4], 384);
    EXPECT_EQ(v.DispStart[4], 255);
    EXPECT_EQ(v.ChnLbl->text(), "384");

    // At the last channel the end label holds the cursor there.
    v.FormKeyUp(Qt::Key_F7);
    v.FormKeyUp(Qt::Key_F7);
    v.DispCursor[4] = 1023;
    v.DrawSpectrum();
    QTest::mouseClick(v.EndChnLbl, Qt::LeftButton);
    EXPECT_EQ(v.DispCursor[4], 1023);
    EXPECT_EQ(v.EndChnLbl->text(), "1023");
}

TEST_F(ViewsWindowTest, MarkersStayAcrossACloseAndAReShow)
{
    online(4, 1, 1024);
    d->DispBank[4].fill(100);
    kespamon::TMainForm& v = *kespamon::MainForm;
    showUnit(4);
    v.show();
    const QPoint middle = v.SPCPntBox->rect().center();
    for (int channel : {300, 700}) {
        v.DispCursor[4] = channel;
        QTest::mouseClick(v.SPCPntBox, Qt::RightButton, {}, middle);
    }
    ASSERT_EQ(v.markers().count, 2);

    v.findChild<QAction*>(QStringLiteral("Exit1"))->trigger();
    ASSERT_FALSE(v.isVisible());
    v.show();
    // Both are still set and drawn; the next marker starts the set again.
    EXPECT_EQ(v.markers().count, 0);
    EXPECT_EQ(v.markers().entries[0].used, '1');
    EXPECT_EQ(v.markers().entries[0].channel, 300);
    EXPECT_EQ(v.markers().entries[1].used, '1');
    EXPECT_EQ(v.markers().entries[1].channel, 700);
    const QImage withBoth = v.Image1.copy();

    // The cursor is still on 700: the new marker takes entry 0 from 300.
    QTest::mouseClick(v.SPCPntBox, Qt::RightButton, {}, middle);
    EXPECT_EQ(v.markers().count, 1);
    EXPECT_EQ(v.markers().entries[0].channel, 700);
    EXPECT_EQ(v.markers().entries[1].channel, 700);
    // So the picture before showed the marker on 300.
    EXPECT_NE(v.Image1, withBoth);
    EXPECT_TRUE(prompts.done());
}

} // namespace
