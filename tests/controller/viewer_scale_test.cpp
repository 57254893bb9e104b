// The one-unit viewer's picture: with the automatic scale one redraw shows the
// grid and the whole spectrum on the scale it ends on; its colours reach the
// plot only.
#include "controller/tmainform.h"
#include "tests/controller/views_fixture.h"

#include "dialogs/tchngvcoldlg.h"

#include <QAction>
#include <QGroupBox>
#include <QMenuBar>
#include <QRadioButton>
#include <algorithm>

using kmtest::ViewsWindowTest;

namespace {

// Frame-coloured pixels on row y of the viewer's picture, right of the ticks.
int frameDotsOnRow(const kespamon::TMainForm& v, const QColor& frame, int y)
{
    int n = 0;
    for (int x = 10; x < v.Image1.width(); ++x)
        n += QColor(v.Image1.pixel(x, y)) == frame;
    return n;
}

// With the automatic scale on, one redraw of the linear display shows its
// grid and the whole spectrum, however many steps the scale had to take.
TEST_F(ViewsWindowTest, LinearDisplayWithTheAutomaticScaleShowsItsGrid)
{
    online(4, 1, 1024);
    d->DispBank[4].fill(100);
    d->DispBank[4][500] = 30000;
    d->UnitRec[0].VertScaleCode = 1; // linear
    d->UnitRec[0].FrameDisplay = 1;
    showUnit(4);
    kespamon::TMainForm& v = *kespamon::MainForm;
    v.show();
    d->UnitRec[0].AutoScale = 1;
    d->VertStep = 17; // 50 counts: nine steps to 50K
    v.DrawSpectrum();
    EXPECT_EQ(d->VertStep, 26);
    const QColor frame = d->Colors[d->UnitRec[0].ColorIndex[2]];
    const int h = v.Image1.height(), step = h / 5;
    for (int i = 1; i < 5; ++i)
        EXPECT_GT(frameDotsOnRow(v, frame, h - i * step), v.Image1.width() / 4) << "grid line " << i;
    // The peak is drawn: the spectrum was plotted to its end on the last scale.
    const QColor spectrum = d->Colors[d->UnitRec[0].ColorIndex[0]];
    int top = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < v.Image1.width(); ++x)
            if (QColor(v.Image1.pixel(x, y)) == spectrum)
                top = std::min(top, y);
    EXPECT_LT(top, h / 2);
}

} // namespace

namespace {

// Color Set gives the plot its new background; the window, its menu bar and
// its labels keep theirs.
TEST_F(ViewsWindowTest, ColourSetChangesOnlyThePlotsBackground)
{
    online(4, 1, 1024);
    showUnit(4);
    kespamon::TMainForm& v = *kespamon::MainForm;
    v.show();
    const QColor window = v.palette().color(QPalette::Window);
    const QColor menu = v.menuBar()->palette().color(QPalette::Window);
    const QColor group = v.GroupBox1->palette().color(QPalette::Window);
    const QColor navy = d->Colors[8];
    prompts.answerDialog([navy](QDialog& dlg) {
        auto& colours = dynamic_cast<kespa::TChngVColDlg&>(dlg);
        colours.RadioButtons[1]->click(); // background
        colours.SwatchClick(navy);
        colours.OKBtn->click();
        return int(QDialog::Accepted);
    });
    v.findChild<QAction*>(QStringLiteral("ColorSet1"))->trigger();
    EXPECT_TRUE(prompts.done());
    EXPECT_EQ(d->UnitRec[0].ColorIndex[1], 8);
    EXPECT_EQ(v.Panel8->palette().color(QPalette::Window), navy);
    EXPECT_EQ(v.pnlDispChn->palette().color(QPalette::Window), navy);
    EXPECT_EQ(QColor(v.Image1.pixel(v.Image1.width() / 2, 40)), navy);
    EXPECT_EQ(v.palette().color(QPalette::Window), window);
    EXPECT_EQ(v.menuBar()->palette().color(QPalette::Window), menu);
    EXPECT_EQ(v.GroupBox1->palette().color(QPalette::Window), group);
}

} // namespace
