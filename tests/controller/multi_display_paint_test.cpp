// The multi display draws its boxes afresh whenever they are painted: after a
// resize every box shows its unit at the new size.
#include "controller/tfrmworkmain.h"
#include "controller/tmainform.h"
#include "tests/controller/views_fixture.h"

#include <QCoreApplication>
#include <QImage>

namespace {

using kmtest::ViewsWindowTest;

int pixelsOf(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

TEST_F(ViewsWindowTest, MultiDisplayBoxesAreRedrawnAtTheirNewSizeAfterAResize)
{
    for (int u = 1; u <= 8; ++u) {
        online(u, 1, 1024);
        kespamon::MainForm->SetDispUnit(u);
    }
    kespamon::frmMain->DispMonitorClick(0);
    ASSERT_TRUE(kespamon::frmWorkMain);
    kespamon::TfrmWorkMain& w = *kespamon::frmWorkMain;
    QCoreApplication::processEvents();
    const QSize small = w.boxes[0]->size();

    w.resize(900, 600);
    QCoreApplication::processEvents();
    const QRgb spectrum = d->Colors[d->UnitRec[0].ColorIndex[0]].rgb();
    for (int k = 0; k < 8; ++k) {
        const kespamon::BoxPaintBox& box = *w.boxes[std::size_t(k)];
        ASSERT_GT(box.width(), small.width());
        EXPECT_EQ(box.shown().size(), box.size()) << k;
        // The spectrum spans the whole new width, not the old corner.
        int right = 0;
        for (int y = 0; y < box.shown().height(); ++y)
            for (int x = box.width() - 20; x < box.width(); ++x)
                right += box.shown().pixel(x, y) == spectrum;
        EXPECT_GT(right, 0) << k;
    }

    // A paint shows what the unit holds now, without waiting for the polling.
    d->DispBank[2].fill(0);
    const int before = pixelsOf(w.boxes[1]->shown(), spectrum);
    w.boxes[1]->update();
    QCoreApplication::processEvents();
    EXPECT_NE(pixelsOf(w.boxes[1]->shown(), spectrum), before);
}

} // namespace
