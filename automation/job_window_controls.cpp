/*
 * Creates the job window's menus and connects its controls to a set of handler functions.
 * buildJobMenus fills in the menu actions that bindJobWindow then connects, so it has to run
 * first, and the other controls must exist by then too. Connections end when the context object is
 * destroyed.
 */
#include "automation/job_window_controls.h"

#include "automation/job_table_grid.h"
#include "core/named_control.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace mca {

QAction* buildJobMenus(QMenuBar* bar, JobWindowParts& m, const JobMenuTexts& texts)
{
    m.File1 = named(bar->addMenu(QStringLiteral("&File")), "File1");
    m.Load1 = named(m.File1->addAction(QStringLiteral("&Load...")), "Load1");
    m.Save1 = named(m.File1->addAction(QStringLiteral("&Save...")), "Save1");
    m.File1->addSeparator();
    m.End1 = named(m.File1->addAction(texts.end), "End1");
    m.Setup1 = named(bar->addMenu(texts.setup), "Setup1");
    QAction* pathItem = named(m.Setup1->addAction(texts.pathItem), texts.pathItemName);
    pathItem->setCheckable(true);
    pathItem->setChecked(false);
    return pathItem;
}

void bindJobWindow(QObject* context, const JobWindowParts& c, QAction* pathItem, const JobWindowHandlers& h)
{
    // The handler is copied into the connection, so the caller's handler struct may go away after
    // binding. The inner lambda drops the signal's checked flag. An empty handler would throw when
    // the signal arrives, so each one must be set.
    const auto onAction = [context](QAction* a, const std::function<void()>& f) {
        QObject::connect(a, &QAction::triggered, context, [f] { f(); });
    };
    const auto onButton = [context](QPushButton* b, const std::function<void()>& f) {
        QObject::connect(b, &QPushButton::clicked, context, [f] { f(); });
    };
    const auto onTimer = [context](QTimer* t, const std::function<void()>& f) {
        QObject::connect(t, &QTimer::timeout, context, [f] { f(); });
    };
    onAction(c.Load1, h.load);
    onAction(c.Save1, h.save);
    onAction(c.End1, h.end);
    // The tick follows the click, so the handler only reads it.
    onAction(pathItem, h.pathItem);

    JobGridWidget* grid = c.CntrlGrid;
    QObject::connect(grid, &QTableWidget::cellDoubleClicked, context, [f = h.gridDblClick] { f(); });
    // Moving the cursor raises this signal again, but the new cell passes the test and the
    // recursion ends there. A click on row 0, column 1 lands on row 1, column 2; row 5, column 0
    // goes to row 5, column 2. Row -1 means no current cell and is left alone.
    QObject::connect(grid, &QTableWidget::currentCellChanged, context, [grid](int row, int col, int, int) {
        // Only the parameter column of rows 1 to 100 takes the cursor.
        if (row >= 0 && (row < 1 || col != 2))
            grid->setCurrentCell(std::max(row, 1), 2);
    });
    grid->installEventFilter(context);

    // Clicking a different row raises both this signal and currentRowChanged, so the handler may
    // run twice for one click and must tolerate that. The second connection covers moves made with
    // the keyboard.
    QObject::connect(c.CodeList, &QListWidget::itemClicked, context, [f = h.codeListClick] { f(); });
    QObject::connect(c.CodeList, &QListWidget::currentRowChanged, context, [f = h.codeListClick] { f(); });
    QObject::connect(c.CodeList, &QListWidget::itemDoubleClicked, context, [f = h.codeListDblClick] { f(); });
    onButton(c.ChangeButton, h.change);
    onButton(c.InsertButton, h.insert);
    onButton(c.DeleteButton, h.remove);
    onButton(c.AllClearButton, h.allClear);
    onButton(c.StartButton, h.start);
    onButton(c.StopButton, h.stop);
    // The timers are only connected here; starting them is left to other code.
    onTimer(c.JobconTimer, h.jobconTimer);
    onTimer(c.WaitTimer, h.waitTimer);
    onTimer(c.CheckStatTimer, h.checkStatTimer);
}

} // namespace mca
