// The live display of the main window: a display tick redraws the spectrum of
// a running PHA acquisition into the window's image at the mapped pixels, with
// the labels, the times, the ROI areas and the bars; a resize skips one plot;
// the job lock holds the run controls while a job runs on a connected unit.

#include "tests/mainwindow/mainform_fixture.h"

#include "display/shape_widget.h"
#include "display/spc_paint_box.h"
#include "display/spectrum_renderer.h"
#include "platform/marnok/marnok.h"

#include <QCoreApplication>
#include <QFrame>
#include <QImage>
#include <QMenu>
#include <QPixmap>

#include <cmath>
#include <set>

using namespace kespatest;

namespace {

class MainFormDisplayTest : public MainFormTest {
protected:
    // A shown window, connected, with a PHA run of `seconds` simulated seconds
    // read through the polling timer.
    void startRun(int seconds = 120)
    {
        startConnected();
        form->resize(700, 480);
        form->show();
        QCoreApplication::processEvents();
        form->Button15->click();
        ASSERT_EQ(cd->Status[1].AcqState, 1);
        poll(seconds);
    }

    void poll(int seconds)
    {
        // Sixteen blocks make one cycle of 4096 channels; a few cycles a second.
        for (int tick = 0; tick < seconds * 4; ++tick) {
            clock.advance(250);
            form->DataTimerTimer();
        }
    }

    const QImage& image() const { return form->Image1; }
    QRgb spectrumColor() const { return form->renderer->spectrumColor().rgb(); }

    // The logarithmic y of a count (before the dot's +1), by the mapping of
    // the display: 6 decades over the image's height less 2 pixels.
    int logY(int32_t count) const
    {
        const int h = image().height();
        const auto& g = form->renderer->geometry();
        int y;
        if (count <= 0)
            y = h;
        else if (count == 1)
            y = g.yCountOne;
        else
            y = h - int(std::log10(double(count)) * ((h - 2) / 6.0));
        return std::clamp(y, 1, h - 3);
    }
    int plotX(int index) const
    {
        const float xs = float(double(image().width() - 3) / cd->Disp[1].ChCount);
        return int(index * xs + 1.0);
    }

    // Rows of the spectrum colour in an image column, below the texts.
    std::set<int> spectrumRows(int column) const
    {
        std::set<int> rows;
        for (int y = 40; y < image().height(); ++y)
            if (image().pixel(column, y) == spectrumColor())
                rows.insert(y);
        return rows;
    }
    // The rows the dots of the channels plotted in an image column must take.
    std::set<int> expectedRows(int column) const
    {
        std::set<int> rows;
        for (int i = 0; i < cd->Disp[1].ChCount; ++i)
            if (plotX(i) + 2 == column) {
                const int y = logY(cd->Slots[1][i]) + 1;
                if (y >= 40)
                    rows.insert(y);
            }
        return rows;
    }

    int countPixels(QRgb color, QRect area) const
    {
        area &= image().rect();
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += image().pixel(x, y) == color;
        return n;
    }
    int spectrumPixels() const { return countPixels(spectrumColor(), QRect(0, 40, image().width(), image().height())); }
};

} // namespace

TEST_F(MainFormDisplayTest, DisplayTickDrawsTheLiveSpectrumAtItsMappedPixelsInLogScale)
{
    startRun();
    form->DispTimerTimer(); // the plot after the window's first layout draws nothing
    form->DispTimerTimer();

    // The image is the paint box's, and the paint box shows exactly the image.
    ASSERT_EQ(image().size(), form->SPCPntBox->size());
    ASSERT_GT(image().width(), 300);
    EXPECT_EQ(form->SPCPntBox->grab().toImage().convertToFormat(QImage::Format_RGB32), image());

    // Default display: slot 1, all 4096 channels, 6 logarithmic decades, dots.
    ASSERT_EQ(cd->Disp[1].Linear, 0);
    ASSERT_EQ(cd->Disp[1].ChCount, 4096);
    const int cursorColumn = int((cd->Disp[1].CursorCh) * form->renderer->geometry().xScale) + 3;
    // The Cs-137 line at 661.7 keV (channel 1323), the Co-60 lines, the
    // continuum and the empty channels above the upper discriminator.
    ASSERT_GT(cd->Slots[1][1323], 10 * cd->Slots[1][1200]) << "the simulated Cs-137 line is there";
    for (int ch : {300, 1323, 2346, 2665, 3500, 4050}) {
        SCOPED_TRACE(ch);
        const int column = plotX(ch) + 2;
        ASSERT_NE(column, cursorColumn);
        EXPECT_EQ(spectrumRows(column), expectedRows(column));
        EXPECT_FALSE(expectedRows(column).empty());
    }
    // The peak's dot is well above the continuum beside it.
    EXPECT_LT(logY(cd->Slots[1][1323]) + 40, logY(cd->Slots[1][1200]));

    // Labels: cursor, channel range, preset and start time.
    EXPECT_EQ(form->ChnLbl->text(), QStringLiteral("2048"));
    EXPECT_EQ(form->CntLbl->text(), QString::number(cd->Slots[1][2048]) + QStringLiteral(" Cnt"));
    EXPECT_EQ(form->EgnLbl->text(), QStringLiteral(" 1024.00"));
    EXPECT_EQ(form->StrtChnLbl->text(), QStringLiteral("0"));
    EXPECT_EQ(form->EndChnLbl->text(), QStringLiteral("4095"));
    EXPECT_EQ(form->Label17->text(), QStringLiteral("1000"));
    EXPECT_TRUE(form->lblStartTime->text().startsWith(QStringLiteral("2005/03/07 09:05")));
    // Bars: live time (the preset's time) over the preset, dead time while acquiring.
    const int live = cd->Slots[1][0];
    ASSERT_GT(live, 60);
    EXPECT_EQ(form->Shape2->width(), int(double(form->Panel4->width()) / 1000 * live) - 1);
    EXPECT_EQ(form->Shape2->brushColor(), QColor(0x00, 0xFF, 0x00));
    EXPECT_EQ(form->lblDead->text(), QString::number(cd->DeadPercent) + QStringLiteral("%"));

    // "VFS : LOG" in white at (10, 8); the live time (the preset's line) in
    // yellow and the real time in white from the count label's right edge.
    const int x0 = form->renderer->timesLeft();
    EXPECT_EQ(x0, form->CntLbl->mapTo(form, QPoint(form->CntLbl->width(), 0)).x() -
                      form->SPCPntBox->mapTo(form, QPoint(0, 0)).x());
    EXPECT_GT(countPixels(0xFFFFFFFF, QRect(10, 8, 60, 12)), 20);
    EXPECT_GT(countPixels(0xFFFFFF00, QRect(x0, 8, 100, 12)), 20);
    EXPECT_GT(countPixels(0xFFFFFFFF, QRect(x0, 20, 100, 12)), 20);

    // The next tick shows the grown spectrum and the new times.
    const QImage before = image().copy(x0, 8, 100, 24);
    const int32_t peakBefore = cd->Slots[1][1323];
    poll(200);
    ASSERT_GT(cd->Slots[1][1323], peakBefore);
    form->DispTimerTimer();
    EXPECT_NE(image().copy(x0, 8, 100, 24), before);
    EXPECT_EQ(spectrumRows(plotX(1323) + 2), expectedRows(plotX(1323) + 2));
}

TEST_F(MainFormDisplayTest, RoiAreasAndShadingFollowTheCurrentRoi)
{
    startRun();
    kespa::SpcStatus& s = cd->Status[1];
    s.RoiLow[1] = 1300;
    s.RoiHigh[1] = 1346;
    form->DispTimerTimer();
    form->DispTimerTimer();

    float gross = 0, net = 0, sd = 0;
    CalcAreaNet(cd->Slots[1].data(), 1300, 1346, &gross, &net, &sd);
    ASSERT_GT(gross, 100);
    EXPECT_EQ(form->GRSLbl->text(), QString::number(int64_t(gross)));
    EXPECT_EQ(form->NETLbl->text(), QString::number(int64_t(net)));
    float printedGross = 0;
    EXPECT_GT(form->CalcRoiArea(1, printedGross), 0.0f);
    EXPECT_NEAR(printedGross, gross, 0.5);

    // ROI 1's colour (blue by default) fills the column of the line from
    // below its dot down to the bottom frame.
    const QRgb roiColor = cd->Colors[s.RoiColor[1]].rgb();
    const int column = plotX(1323) + 2;
    const int top = logY(cd->Slots[1][1323]) + 2;
    EXPECT_EQ(countPixels(roiColor, QRect(column, top, 1, image().height() - 2 - top)), image().height() - 2 - top);
    EXPECT_EQ(countPixels(roiColor, QRect(plotX(1200) + 2, 40, 1, image().height())), 0);

    // The ROI edits show the current ROI in its colour.
    form->ShowRoiRange();
    EXPECT_EQ(form->DispLchEdit->text(), QStringLiteral("1300"));
    EXPECT_EQ(form->DispRchEdit->text(), QStringLiteral("1346"));
    EXPECT_EQ(form->DispLchEdit->palette().color(QPalette::Base).rgb(), roiColor);
}

TEST_F(MainFormDisplayTest, ResizeSkipsOnePlotThenDrawsOnTheNewSize)
{
    startRun(30);
    form->DispTimerTimer();
    form->DispTimerTimer();
    ASSERT_GT(spectrumPixels(), 500);

    form->resize(900, 620);
    QCoreApplication::processEvents();
    ASSERT_EQ(image().size(), form->SPCPntBox->size());
    EXPECT_TRUE(cd->DisplayChanged);
    EXPECT_TRUE(form->renderer->skipNextPlot);

    form->DispTimerTimer();
    EXPECT_EQ(spectrumPixels(), 0) << "the plot after a resize draws nothing";
    EXPECT_FALSE(form->renderer->skipNextPlot);
    EXPECT_FLOAT_EQ(form->renderer->geometry().xScale, float(double(image().width() - 3) / 4096));

    form->DispTimerTimer();
    EXPECT_GT(spectrumPixels(), 500);
    const int column = plotX(1323) + 2;
    EXPECT_EQ(spectrumRows(column), expectedRows(column));

    // The resize that follows a confirmed close leaves the display as it is.
    cd->DisplayChanged = false;
    form->closingConfirmed = true;
    form->resize(800, 600);
    QCoreApplication::processEvents();
    EXPECT_FALSE(cd->DisplayChanged);
    EXPECT_FALSE(form->closingConfirmed);

    // The window keeps its smallest size.
    form->resize(100, 100);
    EXPECT_GE(form->width(), kespa::kMinFormWidth);
    EXPECT_GE(form->height(), kespa::kMinFormHeight);
}

TEST_F(MainFormDisplayTest, JobLockHoldsTheRunControlsWhileAJobRunsOnAConnectedUnit)
{
    startRun(5);
    auto locked = [&] {
        return !form->GroupBox1->isEnabled() && !form->GroupBox2->isEnabled() &&
               !form->ConfigC1->menuAction()->isEnabled() && !form->MeasureM1->menuAction()->isEnabled() &&
               !form->ReadSpectrum1->menuAction()->isEnabled() && !form->WriteViewSpectrum1->menuAction()->isEnabled();
    };
    auto unlocked = [&] {
        return form->GroupBox1->isEnabled() && form->GroupBox2->isEnabled() &&
               form->ConfigC1->menuAction()->isEnabled() && form->MeasureM1->menuAction()->isEnabled() &&
               form->ReadSpectrum1->menuAction()->isEnabled() && form->WriteViewSpectrum1->menuAction()->isEnabled();
    };
    form->DispTimerTimer();
    ASSERT_TRUE(unlocked());

    cd->JobRunning = 1;
    cd->PrintRequest = 2;
    cd->PrintRoi = 3;
    form->DispTimerTimer();
    EXPECT_TRUE(locked());
    EXPECT_EQ(cd->PrintRequest, 0) << "the job's print request is taken at the tick";
    EXPECT_FALSE(form->DisplayMEM1->isEnabled());
    EXPECT_FALSE(form->MCAtoMEM1->isEnabled());
    form->DispTimerTimer();
    EXPECT_TRUE(locked());

    cd->JobRunning = 0;
    form->DispTimerTimer();
    EXPECT_TRUE(unlocked());
    EXPECT_TRUE(form->DisplayMEM1->isEnabled());
    EXPECT_TRUE(form->MCAtoMEM1->isEnabled());

    // Without a connection the redraw leaves the controls as they are.
    form->Unconnect1->trigger();
    ASSERT_FALSE(cd->Connected);
    cd->JobRunning = 1;
    cd->PrintRequest = 1;
    form->DispTimerTimer();
    EXPECT_TRUE(form->GroupBox1->isEnabled());
    EXPECT_EQ(cd->PrintRequest, 1);
}
