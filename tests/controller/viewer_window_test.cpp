// The one-unit viewer beside the controller window: the polling redraws it
// from its unit's display spectrum while it is shown, and connecting units
// readies them without moving the viewer off the unit it shows.
#include "tests/controller/window_fixture.h"

#include "controller/tmainform.h"

#include "core/spc_status_block.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QCoreApplication>

namespace {

class ViewerWindowTest : public kmtest::WindowTest {
protected:
    void SetUp() override
    {
        kmtest::WindowTest::SetUp();
        kespamon::MainForm = new kespamon::TMainForm(w);
    }
    void TearDown() override
    {
        kespamon::MainForm = nullptr; // the controller window owns it
        kmtest::WindowTest::TearDown();
    }
    // n polling ticks of 10 ms.
    void poll(int n)
    {
        for (int i = 0; i < n; ++i) {
            clock.advance(10);
            w->DataTimerTimer();
        }
    }
    // The viewer shows what a redraw of the unit's data gives now.
    bool upToDate()
    {
        kespamon::TMainForm& v = *kespamon::MainForm;
        const QImage shown = v.Image1.copy();
        v.DrawSpectrum();
        return v.Image1 == shown;
    }
};

TEST_F(ViewerWindowTest, PollingRedrawsTheOpenViewerWhenItsUnitWasRead)
{
    writeMarks({1, 2});
    start();
    ASSERT_EQ(d->SelUnit, 1);
    kespamon::TMainForm& v = *kespamon::MainForm;
    v.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(d->ViewerOpen);
    w->measBtnCntrl(0);
    const int blocks = d->UnitRec[1].PhaChannels / 256;

    // Counts grow; unit 1's next cycle brings them to its display and the
    // viewer shows them without being asked.
    clock.advance(20000);
    const QImage before = v.Image1.copy();
    poll(blocks);
    ASSERT_GT(d->DispBank[1][1], 0);
    EXPECT_NE(v.Image1, before);
    EXPECT_TRUE(upToDate());
    poll(blocks); // unit 2's cycle: unit 1's data did not change
    EXPECT_TRUE(upToDate());

    // Closed, the viewer is no longer drawn.
    v.findChild<QAction*>(QStringLiteral("Exit1"))->trigger();
    ASSERT_FALSE(d->ViewerOpen);
    clock.advance(20000);
    const QImage closed = v.Image1.copy();
    poll(blocks);
    EXPECT_EQ(v.Image1, closed);
    EXPECT_FALSE(upToDate());
}

TEST_F(ViewerWindowTest, ConnectingAUnitReadiesItButTheViewerStaysOnItsUnit)
{
    writeMarks({1, 2, 3});
    start();
    kespamon::TMainForm& v = *kespamon::MainForm;
    ASSERT_EQ(d->SelUnit, 1);
    d->SelUnit = 2; // the unit clicked in the multi display
    d->PathRec[2].UnitComment[0] = 'x';
    d->PathRec[2].UnitComment[1] = 0;
    v.SetDispUnit(2);
    v.show();
    const QString caption = v.windowTitle();
    ASSERT_EQ(v.edtCmnt->text(), "x");
    d->LinearMode = 1; // the user's linear view
    d->UnitRec[0].VertScaleCode = 99;

    // A double click connects unit 5 (a smaller memory); a device error
    // reconnects every unit.
    {
        QFile f(dir.filePath(QStringLiteral("KESPA05.INF")));
        mca::SpcStatus s = d->UnitRec[5];
        s.PhaChannels = 1024;
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(mca::encodeStatusBlock(s).data()), 1024);
    }
    w->lblDblClick(5);
    ASSERT_EQ(d->UnitRec[5].ConnectFlag, '1');
    EXPECT_EQ(d->LinearMode, 1);
    w->ReconnectAll();
    EXPECT_EQ(d->SelUnit, 2);
    EXPECT_EQ(v.windowTitle(), caption);
    EXPECT_EQ(v.edtCmnt->text(), "x");
    EXPECT_EQ(v.lblMCANum->text(), "2");
    // Unit 5 is ready for when it is shown.
    EXPECT_EQ(d->DispChannels[5], 1024);
    EXPECT_EQ(v.DispCursor[5], 512);
}

} // namespace
