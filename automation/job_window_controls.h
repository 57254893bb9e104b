#pragma once
// The parts Kespa's and Kespamon's job windows build and wire the same way:
// the File and Setup menus, the bindings of the table, list, buttons and
// timers to the window's handlers, and the timers and loop labels as the
// interpreter drives them. What differs between the windows comes in as
// texts and object names.

#include "automation/job_engine.h"

#include <QString>
#include <functional>

class QAction;
class QColor;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QObject;
class QPushButton;
class QStatusBar;
class QTimer;

namespace mca {

class JobGridWidget;

// The controls both windows have, under the same object names: the table
// box with the grid, the command list and the edit buttons; Start and Stop;
// the status box with the loop labels; the status bar; the File and Setup
// menus (less the path item, named apart); the interpreter's three timers.
struct JobWindowParts {
    QGroupBox* GroupBox1 = nullptr;
    JobGridWidget* CntrlGrid = nullptr;
    QListWidget* CodeList = nullptr;
    QPushButton* ChangeButton = nullptr;
    QPushButton* InsertButton = nullptr;
    QPushButton* DeleteButton = nullptr;
    QPushButton* AllClearButton = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QPushButton* StartButton = nullptr;
    QPushButton* StopButton = nullptr;
    QGroupBox* GroupBox2 = nullptr; // Status
    QGroupBox* GroupBox5 = nullptr; // Loop
    QLabel* NowLoopLbl = nullptr;
    QLabel* SetLoopLbl = nullptr;
    QLabel* MeasModeLbl = nullptr;
    QLabel* StatusLbl = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QMenu* File1 = nullptr;
    QAction* Load1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* End1 = nullptr;
    QMenu* Setup1 = nullptr;
    QTimer* JobconTimer = nullptr;
    QTimer* WaitTimer = nullptr;
    QTimer* CheckStatTimer = nullptr;
};

struct JobMenuTexts {
    QString end;          // the File menu's last item
    QString setup;        // the Setup menu's title
    QString pathItem;     // the Setup menu's checkable path-dialog item
    const char* pathItemName = nullptr;
};

struct JobMenus {
    QMenu* File1 = nullptr;
    QAction* Load1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* End1 = nullptr;
    QMenu* Setup1 = nullptr;
    QAction* pathItem = nullptr; // unticked at start
};

// File: Load..., Save..., a separator, the end item; Setup: the path item.
JobMenus buildJobMenus(QMenuBar* bar, const JobMenuTexts& texts);

// The controls a job window binds to its handlers.
struct JobWindowControls {
    JobMenus menus;
    JobGridWidget* grid = nullptr;
    QListWidget* codeList = nullptr;
    QPushButton* change = nullptr;
    QPushButton* insert = nullptr;
    QPushButton* remove = nullptr;
    QPushButton* allClear = nullptr;
    QPushButton* start = nullptr;
    QPushButton* stop = nullptr;
    QTimer* jobconTimer = nullptr;
    QTimer* waitTimer = nullptr;
    QTimer* checkStatTimer = nullptr;
};

struct JobWindowHandlers {
    std::function<void()> load, save, end, pathItem;
    std::function<void()> gridDblClick, codeListClick, codeListDblClick;
    std::function<void()> change, insert, remove, allClear, start, stop;
    std::function<void()> jobconTimer, waitTimer, checkStatTimer;
};

// Connects every control to its handler (alive as long as `context`). The
// grid's cursor is kept on the parameter column of rows 1 to 100, and the grid
// gets `context` as its event filter for the window's key handling.
void bindJobWindow(QObject* context, const JobWindowControls& controls, const JobWindowHandlers& handlers);

// The interpreter's timer switch.
void setJobTimer(QTimer* jobcon, QTimer* wait, QTimer* checkStat, JobTimer timer, bool on);

// The loop labels: the loop count set and the pass now running, and their text colour.
void setJobLoopLabels(QLabel* setLoop, QLabel* nowLoop, int32_t total, int32_t now);
void setJobLoopColour(QLabel* setLoop, QLabel* nowLoop, const QColor& colour);

// Both windows name their controls and handlers alike (Load1, Load1Click,
// CntrlGrid, ...); these fill the parts above from a window `W`. Only the
// path item differs in name.
template <class W> void buildJobMenusOf(W& w, QAction*& pathItem, const JobMenuTexts& texts)
{
    const JobMenus m = buildJobMenus(w.menuBar(), texts);
    w.File1 = m.File1;
    w.Load1 = m.Load1;
    w.Save1 = m.Save1;
    w.End1 = m.End1;
    w.Setup1 = m.Setup1;
    pathItem = m.pathItem;
}

template <class W> void bindJobWindowOf(W& w, QAction* pathItem, void (W::*pathItemClick)())
{
    JobWindowControls c;
    c.menus = {w.File1, w.Load1, w.Save1, w.End1, w.Setup1, pathItem};
    c.grid = w.CntrlGrid;
    c.codeList = w.CodeList;
    c.change = w.ChangeButton;
    c.insert = w.InsertButton;
    c.remove = w.DeleteButton;
    c.allClear = w.AllClearButton;
    c.start = w.StartButton;
    c.stop = w.StopButton;
    c.jobconTimer = w.JobconTimer;
    c.waitTimer = w.WaitTimer;
    c.checkStatTimer = w.CheckStatTimer;
    W* f = &w;
    JobWindowHandlers h;
    h.load = [f] { f->Load1Click(); };
    h.save = [f] { f->Save1Click(); };
    h.end = [f] { f->End1Click(); };
    h.pathItem = [f, pathItemClick] { (f->*pathItemClick)(); };
    h.gridDblClick = [f] { f->CntrlGridDblClick(); };
    h.codeListClick = [f] { f->CodeListClick(); };
    h.codeListDblClick = [f] { f->CodeListDblClick(); };
    h.change = [f] { f->ChangeButtonClick(); };
    h.insert = [f] { f->InsertButtonClick(); };
    h.remove = [f] { f->DeleteButtonClick(); };
    h.allClear = [f] { f->AllClearButtonClick(); };
    h.start = [f] { f->StartButtonClick(); };
    h.stop = [f] { f->StopButtonClick(); };
    h.jobconTimer = [f] { f->JobconTimerTimer(); };
    h.waitTimer = [f] { f->WaitTimerTimer(); };
    h.checkStatTimer = [f] { f->CheckStatTimerTimer(); };
    bindJobWindow(&w, c, h);
}

} // namespace mca
