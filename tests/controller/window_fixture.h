/*
 * Builds a new window, data module and notice for a test through the program's global pointers,
 * and takes them down afterwards. A test first writes its unit marks, then runs FormShow, which
 * reads them, and then the first Timer1Timer, which connects the marked units. The handlers are
 * called directly and time comes from the manual clock, so results do not depend on real timers.
 * The simulator's call log and the scripted prompts then show what the window did.
 */
#pragma once
// The controller window with its data module and notice window in a
// temporary current directory (the program directory), a manual clock, fresh
// simulated units and scripted prompts.

#include "controller/comdata.h"
#include "controller/tfrmmain.h"
#include "controller/tfrmnetcheck.h"
#include "display/shape_widget.h"
#include "platform/seams/beep.h"
#include "platform/seams/clock.h"
#include "platform/vintrel/driver.h"
#include "platform/vintrel/sim/sim_control.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace kmtest {

// Counts the times a window is shown.
struct ShowCounter : QObject {
    // The notice is hidden again before the tick returns, so this count is what remains to check.
    int shows = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            ++shows;
        // False passes the event on, so the window is still shown as usual.
        return false;
    }
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        oldDir = QDir::currentPath();
        QDir::setCurrent(dir.path());
        sim().reset();
        sim().setSpeed(1.0);
        mca::resetBeepCount();
        kespamon::frmMain = new kespamon::TfrmMain;
        kespamon::ComData = new kespamon::TComData;
        kespamon::frmMain->control().setData(kespamon::ComData);
        kespamon::frmNetCheck = new kespamon::TfrmNetCheck(kespamon::frmMain);
        kespamon::frmNetCheck->installEventFilter(&notice);
        w = kespamon::frmMain;
        d = kespamon::ComData;
    }
    void TearDown() override
    {
        // The notice was built on the window and goes before it; the data module goes last because
        // the window's control was given its pointer.
        delete kespamon::frmNetCheck;
        kespamon::frmNetCheck = nullptr;
        delete kespamon::frmMain;
        kespamon::frmMain = nullptr;
        delete kespamon::ComData;
        kespamon::ComData = nullptr;
        vintrel::installDriver(nullptr);
        // Leaves the temporary directory before the dir member, destroyed after TearDown, removes
        // it.
        QDir::setCurrent(oldDir);
    }

    static vintrel::sim::Simulator& sim() { return vintrel::sim::simulator(); }

    // A KESPAMON.INF whose path records mark the given units online.
    void writeMarks(std::initializer_list<int> units)
    {
        kespamon::TComData fresh;
        fresh.ProgramDir = dir.path();
        for (int u = 0; u < kespamon::kUnits; ++u)
            fresh.SetDefaults(u);
        for (int u : units)
            fresh.PathRec[u].OnlineMark = '1';
        // A fatal failure here leaves this helper alone; the calling test goes on.
        ASSERT_EQ(fresh.WriteInf(QStringLiteral("KESPAMON"), 0), 0);
    }

    // Start-up and the first tick of Timer1.
    void start()
    {
        w->FormShow();
        w->Timer1Timer();
        // Call counts start from zero after start-up, but notice.shows keeps the start-up's
        // notice.
        sim().clearCalls();
        clock.clearSleeps();
    }

    QColor lampColour(int unit) const { return w->lamp(unit)->brushColor(); }
    QColor teal() const { return QColor(0x00, 0x80, 0x80); }
    QColor face() const { return w->palette().color(QPalette::Button); }
    // Reads the stored file, not memory: unit 2 has its mark at 1024 + 1024 + 208 = 2256.
    char mark(const QByteArray& inf, int unit) const { return inf[1024 + 512 * unit + 208]; }

    QTemporaryDir dir;
    QString oldDir;
    mca::ManualClock clock;
    // Declared after clock, so it is destroyed first and does not outlive the clock it points to.
    mca::ScopedClock scoped{&clock};
    testsupport::ScriptedPrompts prompts;
    ShowCounter notice;
    kespamon::TfrmMain* w = nullptr;
    kespamon::TComData* d = nullptr;
};

} // namespace kmtest
