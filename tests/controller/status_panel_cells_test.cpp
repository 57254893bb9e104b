// The status panel's cells hold their whole texts at the grids' font: the
// headers, a four-digit-year start date and the widest values of each column.
#include "controller/status_rows.h"
#include "controller/tfrmmain.h"
#include "controller/tfrmstatuspanel.h"
#include "tests/controller/views_fixture.h"

#include <QFontMetrics>
#include <QTableWidget>

namespace {

using kmtest::ViewsWindowTest;

TEST_F(ViewsWindowTest, StatusPanelCellsAreWideEnoughForTheirTexts)
{
    for (int u = 1; u <= 16; ++u) {
        online(u, u == 2 ? 2 : 1, 4096);
        mca::SpcStatus& s = d->UnitRec[u];
        s.PhaTimeUnit = 3;
        s.PresetTime = 99999; // shown x 255: eight digits
        s.LiveTime = 99999999;
        s.RealTime = 99999999;
        s.Zero = -2770;
        const int16_t date[7] = {2027, 12, 31, 0, 23, 59, 59};
        std::copy(std::begin(date), std::end(date), s.StartDate);
    }
    kespamon::frmMain->DispStatusPanel1Click();
    for (int u = 1; u <= 16; ++u)
        kespamon::frmMain->UpdateRunRow(u);
    kespamon::TfrmStatusPanel& p = *kespamon::frmStatusPanel;
    ASSERT_EQ(p.cell(2, 3, 1), "2027/12/31 23:59:59");
    for (int grid : {1, 2}) {
        QTableWidget* g = grid == 1 ? p.StringGrid1 : p.StringGrid2;
        const QFontMetrics fm(g->font());
        for (int col = 0; col < g->columnCount(); ++col)
            for (int row = 0; row < g->rowCount(); ++row) {
                const QString text = p.cell(grid, row, col);
                EXPECT_LE(fm.horizontalAdvance(text) + 2, g->columnWidth(col))
                    << grid << "/" << row << "/" << col << " \"" << text.toStdString() << "\"";
            }
        // Every column lies inside the panel.
        EXPECT_LE(g->geometry().right(), p.centralWidget()->width()) << grid;
    }
}

} // namespace
