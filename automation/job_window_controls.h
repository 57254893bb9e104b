#pragma once
// The parts Kespa's and Kespamon's job windows build and wire the same way:
// their common controls, the File and Setup menus, and the bindings of the
// table, list, buttons and timers to the window's handlers. What differs
// between the windows comes in as texts and object names.

#include <QString>
#include <functional>

class QAction;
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

// File: Load..., Save..., a separator, the end item; Setup: the path item,
// unticked at start, which is returned.
QAction* buildJobMenus(QMenuBar* bar, JobWindowParts& parts, const JobMenuTexts& texts);

struct JobWindowHandlers {
    std::function<void()> load, save, end, pathItem;
    std::function<void()> gridDblClick, codeListClick, codeListDblClick;
    std::function<void()> change, insert, remove, allClear, start, stop;
    std::function<void()> jobconTimer, waitTimer, checkStatTimer;
};

// Connects every control to its handler (alive as long as `context`). The
// grid's cursor is kept on the parameter column of rows 1 to 100, and the grid
// gets `context` as its event filter for the window's key handling.
void bindJobWindow(QObject* context, const JobWindowParts& parts, QAction* pathItem,
                   const JobWindowHandlers& handlers);

// Both windows name their handlers alike (Load1Click, CodeListClick, ...);
// this binds them for a window `W`. Only the path item's differs in name.
template <class W> void bindJobWindowOf(W& w, QAction* pathItem, void (W::*pathItemClick)())
{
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
    bindJobWindow(&w, w, pathItem, h);
}

} // namespace mca
