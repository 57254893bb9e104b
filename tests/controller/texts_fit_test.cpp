// Kespamon's labels and grid cells hold their texts whole at the fonts they
// are drawn in: the viewer's captions and count, the multi display's preset,
// the comment editor's unit numbers and the job grid's numbers.
#include "controller/tfrmjobcon.h"
#include "controller/tfrmsetcomment.h"
#include "controller/tfrmworkmain.h"
#include "controller/tmainform.h"
#include "tests/controller/views_fixture.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QTableWidget>

namespace {

using kmtest::ViewsWindowTest;

// Room for text in a label (inside its frame) and in a grid cell (inside the
// item's text margins).
int labelRoom(const QLabel* l) { return l->contentsRect().width(); }
int cellRoom(const QTableWidget* g, int col)
{
    const int margin = g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1;
    return g->columnWidth(col) - 2 * margin;
}
int textWidth(const QWidget* w, const QString& text) { return QFontMetrics(w->font()).horizontalAdvance(text); }

TEST_F(ViewsWindowTest, LabelsAndCellsHoldTheirTextsWhole)
{
    online(1, 1, 1024);
    d->UnitRec[1].PresetTime = 100000;
    d->DispBank[1].fill(23020);
    kespamon::TMainForm& v = *kespamon::MainForm;
    d->SelUnit = 1;
    v.SetDispUnit(1);
    v.show();
    v.DrawSpectrum();
    ASSERT_EQ(v.CntLbl->text(), "23020 Cnt");
    EXPECT_LE(textWidth(v.CntLbl, v.CntLbl->text()), labelRoom(v.CntLbl));
    EXPECT_LE(textWidth(v.EgnLbl, v.EgnLbl->text()), labelRoom(v.EgnLbl));
    for (QLabel* l : v.GroupBox1->findChildren<QLabel*>())
        if (l->objectName().isEmpty()) // the captions
            EXPECT_LE(textWidth(l, l->text()), labelRoom(l)) << l->text().toStdString();

    kespamon::frmMain->DispMonitorClick(0);
    kespamon::TfrmWorkMain& w = *kespamon::frmWorkMain;
    ASSERT_EQ(w.Label17->text(), "100000");
    EXPECT_LE(textWidth(w.Label17, w.Label17->text()), labelRoom(w.Label17));

    kespamon::TfrmSetComment editor(*d);
    editor.FormShow();
    ASSERT_EQ(editor.grid()->item(0, 0)->text(), "#01");
    EXPECT_LE(textWidth(editor.grid(), "#16"), cellRoom(editor.grid(), 0));

    kespamon::TfrmJobcon job(*d, kespamon::frmMain->control());
    job.InitGrid();
    EXPECT_LE(textWidth(job.CntrlGrid, "No."), cellRoom(job.CntrlGrid, 0));
    EXPECT_LE(textWidth(job.CntrlGrid, "100"), cellRoom(job.CntrlGrid, 0));
}

} // namespace
