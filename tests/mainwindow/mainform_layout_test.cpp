// The main window's layout at a large and at its smallest size: the captions
// of the information group stay beside their values, only the spectrum area
// grows, and at the smallest size nothing is drawn over anything else (the
// times in the image included).

#include "tests/mainwindow/mainform_fixture.h"

#include "display/spc_paint_box.h"
#include "display/spectrum_renderer.h"
#include "tests/display/renderer_fixture.h"

#include <QFrame>
#include <QGroupBox>
#include <QMenuBar>
#include <QToolButton>
#include <vector>

using namespace kespatest;

namespace {

// A widget's rectangle in window coordinates, cut to what its ancestors show.
QRect visibleRect(const QWidget* w)
{
    QRect r(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        r &= QRect(p->mapTo(p->window(), QPoint(0, 0)), p->size());
    return r;
}

class MainFormLayoutTest : public MainFormTest {
protected:
    void showAt(int w, int h)
    {
        form->show();
        form->resize(w, h);
        QCoreApplication::processEvents();
        ASSERT_EQ(form->size(), QSize(w, h));
    }
    // Pixels between what the user sees of two controls: a label's text ends
    // where its text ends, not where its box does.
    static int inkLeft(const QWidget* w)
    {
        const QRect r = visibleRect(w);
        if (auto* l = qobject_cast<const QLabel*>(w); l && (l->alignment() & Qt::AlignRight))
            return r.right() + 1 - l->fontMetrics().horizontalAdvance(l->text());
        return r.left();
    }
    static int inkRight(const QWidget* w)
    {
        const QRect r = visibleRect(w);
        if (auto* l = qobject_cast<const QLabel*>(w); l && !(l->alignment() & (Qt::AlignRight | Qt::AlignHCenter)))
            return r.left() + l->fontMetrics().horizontalAdvance(l->text());
        return r.right() + 1;
    }
    int gap(const QWidget* left, const QWidget* right) const { return inkLeft(right) - inkRight(left); }
};

TEST_F(MainFormLayoutTest, CaptionsStayBesideTheirValuesInALargeWindow)
{
    start();
    showAt(605, 424);
    const int startGap = gap(form->Label11, form->lblStartTime);
    const int dtGap = gap(form->Panel4, form->Label13);
    const int paintWidth = form->SPCPntBox->width();
    const int columnWidth = form->Panel6->width();
    const int topHeight = form->Panel1->height();

    showAt(1000, 760);
    EXPECT_EQ(gap(form->Label11, form->lblStartTime), startGap) << "\"Start :\" drifts from its date";
    EXPECT_EQ(gap(form->Panel4, form->Label13), dtGap) << "\"DT:\" drifts from the PT bar";
    EXPECT_LE(gap(form->Label13, form->Panel3), 8);
    EXPECT_LE(gap(form->Label6, form->Label8), 8);
    EXPECT_EQ(form->Panel4->width(), form->Panel3->width());
    // Only the spectrum area grows.
    EXPECT_EQ(form->SPCPntBox->width(), paintWidth + 395);
    EXPECT_EQ(form->Panel6->width(), columnWidth);
    EXPECT_EQ(form->Panel1->height(), topHeight);
}

TEST_F(MainFormLayoutTest, NothingOverlapsAtTheSmallestSize)
{
    start();
    showAt(kespa::kMinFormWidth, kespa::kMinFormHeight);
    // Every visible control of the top panel, the channel bar and the right
    // column against every other one that is not its ancestor.
    std::vector<QWidget*> leaves;
    for (QWidget* area : {static_cast<QWidget*>(form->Panel1), static_cast<QWidget*>(form->pnlDispChn),
                          static_cast<QWidget*>(form->Panel6)})
        for (QWidget* w : area->findChildren<QWidget*>())
            if (w->isVisibleTo(form) && !w->objectName().isEmpty() && w->findChildren<QWidget*>().isEmpty() &&
                !visibleRect(w).isEmpty())
                leaves.push_back(w);
    ASSERT_GT(leaves.size(), 20u);
    for (size_t i = 0; i < leaves.size(); ++i)
        for (size_t j = i + 1; j < leaves.size(); ++j) {
            // Labels drawn inside the bars are meant to lie over their shape.
            if (leaves[i]->parentWidget() == leaves[j]->parentWidget() &&
                qobject_cast<QFrame*>(leaves[i]->parentWidget()) &&
                (leaves[i]->parentWidget() == form->Panel3 || leaves[i]->parentWidget() == form->Panel4))
                continue;
            EXPECT_FALSE(visibleRect(leaves[i]).intersects(visibleRect(leaves[j])))
                << leaves[i]->objectName().toStdString() << " over " << leaves[j]->objectName().toStdString();
        }
    // The ROI group's controls keep their heights (clipped, not squeezed).
    EXPECT_GE(form->DispLchEdit->height(), form->DispLchEdit->minimumSizeHint().height());
}

TEST(RendererTimes, NarrowImageKeepsTheTimesRightOfTheFullScaleText)
{
    rendertest::Scene s(160, 120);
    s.r().setTimesLeft(30); // where the count label ends in a narrow window
    s.r().PlotSpectrum(1);
    s.r().image().fill(0xFF000000);
    s.r().DrawFullScaleText();
    const QImage before = s.r().image().copy();
    s.r().DrawTimes();
    const int textEnd = kespa::kFullScaleTextX +
                        QFontMetrics(s.r().font()).horizontalAdvance(kespa::FullScaleText(s.d()));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < textEnd; ++x)
            ASSERT_EQ(s.r().image().pixel(x, y), before.pixel(x, y)) << "times drawn over the full-scale text at " << x << "," << y;
    EXPECT_NE(s.r().image(), before) << "the times are drawn";
}

} // namespace

// At the smallest window size and at a small one, with each shipped language
// file: every menu of the bar can be reached, in the bar itself or in its
// overflow button's list, and every group shows whole or is cut only at the
// edge of the panel that holds it.
class SmallWindowReach : public MainFormLayoutTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SmallWindowReach, EveryMenuReachableAndEveryGroupWholeOrClippedByItsPanel)
{
    ASSERT_TRUE(useOnlyLanguageFile(GetParam()));
    start();
    QMenuBar* bar = form->MainMenu1;
    for (const QSize size : {QSize(kespa::kMinFormWidth, kespa::kMinFormHeight), QSize(400, 300)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        showAt(size.width(), size.height());
        // The overflow button, when the bar shows one, lies inside the bar.
        const QToolButton* overflow = nullptr;
        for (const QToolButton* b : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            if (b->isVisible() && b->menu())
                overflow = b;
        if (overflow)
            EXPECT_TRUE(bar->rect().contains(overflow->geometry())) << "the overflow button is cut";
        const int barEnd = overflow ? overflow->x() : bar->width();
        for (QAction* a : bar->actions()) {
            const QRect g = bar->actionGeometry(a);
            const bool inBar = !g.isEmpty() && g.right() < barEnd;
            const bool inOverflow = overflow && overflow->menu()->actions().contains(a);
            EXPECT_TRUE(inBar || inOverflow) << a->text().toStdString() << " can not be reached";
        }
        // A group is whole, or cut where its panel ends.
        for (const QGroupBox* g : form->findChildren<QGroupBox*>()) {
            if (!g->isVisibleTo(form))
                continue;
            const QRect own(g->mapTo(form, QPoint(0, 0)), g->size());
            const QRect shown = visibleRect(g);
            if (shown == own || shown.isEmpty()) // whole, or wholly past its panel's edge
                continue;
            const QWidget* panel = g->parentWidget();
            while (panel && !qobject_cast<const QFrame*>(panel))
                panel = panel->parentWidget();
            ASSERT_TRUE(panel) << g->objectName().toStdString();
            const QRect inside = QRect(panel->mapTo(form, QPoint(0, 0)), panel->size()) & form->centralWidget()->geometry();
            const bool cutAtRight = shown.right() < own.right() && shown.right() >= inside.right() - 2;
            const bool cutAtBottom = shown.bottom() < own.bottom() && shown.bottom() >= inside.bottom() - 2;
            const bool cutElsewhere = shown.left() > own.left() || shown.top() > own.top() ||
                                      (shown.right() < own.right() && !cutAtRight) ||
                                      (shown.bottom() < own.bottom() && !cutAtBottom);
            EXPECT_FALSE(cutElsewhere) << g->objectName().toStdString() << " is cut inside its panel "
                                       << panel->objectName().toStdString() << ": shows " << shown.x() << ","
                                       << shown.y() << " " << shown.width() << "x" << shown.height() << " of "
                                       << own.x() << "," << own.y() << " " << own.width() << "x" << own.height()
                                       << ", panel ends at " << inside.right() << "," << inside.bottom();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLanguages, SmallWindowReach, ::testing::Values("YOLTAUSA.LNG", "YOLTAJPN.LNG"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(0, 8);
                         });
