#include "automation/job_window_controls.h"

#include "automation/job_table_grid.h"
#include "core/named_control.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace mca {

JobMenus buildJobMenus(QMenuBar* bar, const JobMenuTexts& texts)
{
    JobMenus m;
    m.File1 = named(bar->addMenu(QStringLiteral("&File")), "File1");
    m.Load1 = named(m.File1->addAction(QStringLiteral("&Load...")), "Load1");
    m.Save1 = named(m.File1->addAction(QStringLiteral("&Save...")), "Save1");
    m.File1->addSeparator();
    m.End1 = named(m.File1->addAction(texts.end), "End1");
    m.Setup1 = named(bar->addMenu(texts.setup), "Setup1");
    m.pathItem = named(m.Setup1->addAction(texts.pathItem), texts.pathItemName);
    m.pathItem->setCheckable(true);
    m.pathItem->setChecked(false);
    return m;
}

void bindJobWindow(QObject* context, const JobWindowControls& c, const JobWindowHandlers& h)
{
    const auto onAction = [context](QAction* a, const std::function<void()>& f) {
        QObject::connect(a, &QAction::triggered, context, [f] { f(); });
    };
    const auto onButton = [context](QPushButton* b, const std::function<void()>& f) {
        QObject::connect(b, &QPushButton::clicked, context, [f] { f(); });
    };
    const auto onTimer = [context](QTimer* t, const std::function<void()>& f) {
        QObject::connect(t, &QTimer::timeout, context, [f] { f(); });
    };
    onAction(c.menus.Load1, h.load);
    onAction(c.menus.Save1, h.save);
    onAction(c.menus.End1, h.end);
    // The tick follows the click, so the handler only reads it.
    onAction(c.menus.pathItem, h.pathItem);

    JobGridWidget* grid = c.grid;
    QObject::connect(grid, &QTableWidget::cellDoubleClicked, context, [f = h.gridDblClick] { f(); });
    QObject::connect(grid, &QTableWidget::currentCellChanged, context, [grid](int row, int col, int, int) {
        // Only the parameter column of rows 1 to 100 takes the cursor.
        if (row >= 0 && (row < 1 || col != 2))
            grid->setCurrentCell(std::max(row, 1), 2);
    });
    grid->installEventFilter(context);

    QObject::connect(c.codeList, &QListWidget::itemClicked, context, [f = h.codeListClick] { f(); });
    QObject::connect(c.codeList, &QListWidget::currentRowChanged, context, [f = h.codeListClick] { f(); });
    QObject::connect(c.codeList, &QListWidget::itemDoubleClicked, context, [f = h.codeListDblClick] { f(); });
    onButton(c.change, h.change);
    onButton(c.insert, h.insert);
    onButton(c.remove, h.remove);
    onButton(c.allClear, h.allClear);
    onButton(c.start, h.start);
    onButton(c.stop, h.stop);
    onTimer(c.jobconTimer, h.jobconTimer);
    onTimer(c.waitTimer, h.waitTimer);
    onTimer(c.checkStatTimer, h.checkStatTimer);
}

void setJobTimer(QTimer* jobcon, QTimer* wait, QTimer* checkStat, JobTimer timer, bool on)
{
    QTimer* t = timer == JobTimer::Jobcon ? jobcon : timer == JobTimer::Wait ? wait : checkStat;
    if (on)
        t->start();
    else
        t->stop();
}

void setJobLoopLabels(QLabel* setLoop, QLabel* nowLoop, int32_t total, int32_t now)
{
    setLoop->setText(QString::number(total));
    nowLoop->setText(QString::number(now));
}

void setJobLoopColour(QLabel* setLoop, QLabel* nowLoop, const QColor& colour)
{
    for (QLabel* l : {setLoop, nowLoop}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, colour);
        l->setPalette(p);
    }
}

} // namespace mca
