// The controller window: its layout and menus, start-up with the marked
// units, double clicks on the lamps, the three buttons, the exit, Shift+F12
// and the manual.

#include "tests/controller/window_fixture.h"

#include "controller/tfrmstatuspanel.h"
#include "controller/tfrmworkmain.h"
#include "controller/tsetnettraficdlg.h"
#include "core/comdata.h"
#include "platform/seams/codepage.h"

#include <QAction>
#include <algorithm>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QUrl>

namespace {

using kmtest::WindowTest;

// Checks the window as constructed, before FormShow. Children are looked up by object name, so
// renaming a widget, timer or action fails here even if the window looks the same.
TEST_F(WindowTest, LayoutButtonsLampsTimersAndMenus)
{
    EXPECT_EQ(w->windowTitle(), QStringLiteral("KESPAMON"));
    EXPECT_EQ(w->centralWidget()->width(), 146);
    EXPECT_EQ(w->centralWidget()->height() + w->statusBar()->height(), 231);
    const char* const captions[3] = {"&Start", "St&op", "&Clear"};
    for (int i = 0; i < 3; ++i) {
        auto* b = w->findChild<QPushButton*>(QStringLiteral("Button%1").arg(i + 1));
        ASSERT_TRUE(b);
        EXPECT_EQ(b->text(), QString::fromLatin1(captions[i]));
        EXPECT_EQ(b->property("Tag").toInt(), i);
        // The buttons are 29 high but 28 apart (tops at 4, 32 and 60), so neighbours share one
        // pixel row.
        EXPECT_EQ(b->geometry(), QRect(6, 4 + 28 * i, 132, 29));
    }
    for (int n = 1; n <= 16; ++n) {
        auto* shape = w->findChild<kespa::TShape*>(QStringLiteral("Shape%1").arg(n));
        auto* label = w->findChild<QLabel*>(QStringLiteral("Label%1").arg(n));
        ASSERT_TRUE(shape && label);
        // Lamps run row by row, four to a row. For n = 6 the column is 5 % 4 = 1 and the row 5 / 4
        // = 1, giving x = 39 and y = 123. The size is one pixel more than the step, so borders
        // overlap. The label covers exactly the same rectangle as its shape.
        const QRect r(6 + 33 * ((n - 1) % 4), 96 + 27 * ((n - 1) / 4), 34, 28);
        EXPECT_EQ(shape->geometry(), r) << n;
        EXPECT_EQ(label->geometry(), r);
        EXPECT_EQ(label->text(), QString::number(n));
        EXPECT_EQ(label->property("Tag").toInt(), n);
    }
    // Intervals in milliseconds. The timers are set up but idle; FormShow starts Timer1, and
    // DataTimer waits until a unit is connected.
    const std::pair<const char*, int> timers[] = {{"Timer1", 1000}, {"Timer2", 500}, {"DataTimer", 10}};
    for (const auto& [name, interval] : timers) {
        auto* t = w->findChild<QTimer*>(QString::fromLatin1(name));
        ASSERT_TRUE(t);
        EXPECT_EQ(t->interval(), interval);
        EXPECT_FALSE(t->isActive());
    }

    struct Item {
        const char* name;
        const char* caption;
        bool enabled;
    };
    const Item items[] = {
        {"SaveFiles1", "&Save Files...", true},
        {"QuickSaveFiles1", "&Quick Save Files...", true},
        {"SetFileComment1", "Set File &Comment...", true},
        {"SetFilePath1", "Set File &Path...", true},
        {"Exit1", "E&xit...", true},
        {"DispStatusPanel1", "&Disp Status Panel...", true},
        {"Jobcon1", "&Jobcon...", true},
        {"DispMonitor1to81", "Disp Monitor (&1 to 8)", true},
        {"DispMonitor9to161", "Disp Monitor (&9 to 16)", true},
        {"Help2", "Help...", true},
        {"About1", "&About the program...", true},
    };
    for (const Item& it : items) {
        auto* a = w->findChild<QAction*>(QString::fromLatin1(it.name));
        ASSERT_TRUE(a) << it.name;
        EXPECT_EQ(a->text(), QString::fromLatin1(it.caption));
        EXPECT_EQ(a->isEnabled(), it.enabled) << it.name;
    }
    QStringList menus;
    for (QAction* a : w->menuBar()->actions())
        menus << a->text();
    // Comparing whole lists checks the order of the menus and that there is no extra one.
    EXPECT_EQ(menus, (QStringList{QStringLiteral("&File"), QStringLiteral("&Option"), QStringLiteral("&About")}));
}

// Start-up has two stages: FormShow loads the records and initialises the library with Timer1
// running and polling off, then the first tick opens the marked units and turns polling on.
TEST_F(WindowTest, FirstTickConnectsTheMarkedUnitsUnderTheNotice)
{
    writeMarks({2, 5});
    w->FormShow();
    EXPECT_TRUE(w->timer1()->isActive());
    EXPECT_FALSE(w->dataTimer()->isActive());
    EXPECT_EQ(d->ProgramDir, dir.path());
    // The expected 107 is 7 + 100, unit plus channel.
    EXPECT_EQ(d->DispBank[7][100], 107) << "the test ramp before any read";
    EXPECT_DOUBLE_EQ(d->VertDivisor, 6.0);
    EXPECT_EQ(d->VertStep, 17);
    EXPECT_EQ(sim().callCount("VexoRS_Init"), 1);

    w->Timer1Timer();
    EXPECT_EQ(notice.shows, 1);
    // The notice came up and went away within the one tick, so visibility alone could not show
    // that it appeared.
    EXPECT_FALSE(kespamon::frmNetCheck->isVisible());
    EXPECT_EQ(kespamon::frmNetCheck->windowTitle(), QStringLiteral("Check Connect"));
    EXPECT_TRUE(sim().isOpen(2));
    EXPECT_TRUE(sim().isOpen(5));
    EXPECT_FALSE(sim().isOpen(1));
    EXPECT_EQ(lampColour(2), teal());
    EXPECT_EQ(lampColour(5), teal());
    EXPECT_EQ(lampColour(1), face());
    EXPECT_TRUE(w->dataTimer()->isActive());
    // This flag separates the connecting tick from later ones; while it is false a tick opens no
    // units.
    EXPECT_FALSE(w->FirstTick);

    // Later ticks connect nothing more.
    sim().clearCalls();
    w->Timer1Timer();
    EXPECT_EQ(sim().callCount("Vexo_Pexolda_Open"), 0);
}

// With no stored file and so no marks, the first tick shows no notice and leaves DataTimer off,
// yet KESPAMON.INF exists afterwards.
TEST_F(WindowTest, NothingMarkedLeavesThePollingOff)
{
    w->FormShow();
    w->Timer1Timer();
    EXPECT_EQ(notice.shows, 0);
    EXPECT_FALSE(w->dataTimer()->isActive());
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("KESPAMON.INF"))));
}

TEST_F(WindowTest, ConnectingByHandReadsKespasFileOfTheUnit)
{
    kespa::TComData kespaData;
    kespaData.SetDefaults();
    kespaData.DataDir = dir.path();
    kespaData.Template.PhaChannels = 1024;
    kespaData.Template.ConnectFlag = '1'; // Kespa's connect-at-start
    // Writes the file under number 3, the unit that is double-clicked below. It must be there
    // before the click, which takes the unit's settings from it.
    ASSERT_EQ(kespaData.WriteInf(QStringLiteral("KESPA"), 3), 0);
    start();

    // A non-zero value, so that the 0 checked below has to come from connecting.
    w->control().UnitBlockNo[18] = 4;
    w->lblDblClick(3);
    // Nothing was marked at start-up, so this one notice belongs to the double click.
    EXPECT_EQ(notice.shows, 1);
    // 1024 is the value put into the unit's file above, which shows that the record was loaded
    // from there.
    EXPECT_EQ(d->UnitRec[3].PhaChannels, 1024);
    EXPECT_EQ(d->UnitRec[3].ConnectFlag, '1');
    EXPECT_EQ(mca::fieldText(d->UnitRec[3].PortCode), QStringLiteral("0A300"));
    EXPECT_EQ(lampColour(3), teal());
    EXPECT_TRUE(w->dataTimer()->isActive());
    // Connecting by hand leaves the polling position at unit 1, whichever unit was clicked; here
    // that was unit 3.
    EXPECT_EQ(w->control().PollUnit, 1);
    EXPECT_EQ(w->control().UnitBlockNo[18], 0);
    EXPECT_EQ(w->statusText(), QStringLiteral(" Connect Tarvex : COM0"));
}

// The same double click that connects an offline unit disconnects an online one. Polling depends
// on the marks: with units 4 and 6 online it survives the loss of 4 and stops with the loss of 6.
TEST_F(WindowTest, DoubleClickOnAnOnlineUnitDisconnectsIt)
{
    writeMarks({4, 6});
    start();
    w->lblDblClick(4);
    EXPECT_EQ(notice.shows, 1) << "only the start-up's notice";
    EXPECT_FALSE(sim().isOpen(4));
    EXPECT_EQ(lampColour(4), face());
    EXPECT_EQ(d->PathRec[4].OnlineMark, '0');
    EXPECT_TRUE(w->dataTimer()->isActive()) << "unit 6 is still marked";
    EXPECT_EQ(w->statusText(), QStringLiteral(" Kill:0.0.0.0"));

    w->lblDblClick(6);
    EXPECT_FALSE(w->dataTimer()->isActive());

    // The exit stores the marks of the units online at that moment.
    w->lblDblClick(9);
    // The answer has to be queued before FormCloseQuery raises its box, because that call does not
    // return until the box is answered.
    prompts.answerMessage(mca::MsgAnswer::Ok);
    ASSERT_TRUE(w->FormCloseQuery());
    const QByteArray inf = testsupport::readFileBytes(dir.filePath(QStringLiteral("KESPAMON.INF")));
    EXPECT_EQ(mark(inf, 4), '0');
    EXPECT_EQ(mark(inf, 6), '0');
    EXPECT_EQ(mark(inf, 9), '1');
    // The exit closes unit 9 although the file keeps its mark as '1', so the next start-up can
    // connect it again.
    EXPECT_FALSE(sim().isOpen(9));
    EXPECT_EQ(sim().callCount("VexoRS_End"), 1);
}

// Cancel must make FormCloseQuery return false without touching the polling or the open units. The
// second attempt, answered with Ok on the same window, shows that a cancelled exit leaves a later
// one working.
TEST_F(WindowTest, ExitBoxCancelKeepsEverythingRunning)
{
    writeMarks({1, 2});
    start();
    prompts.answerMessage(mca::MsgAnswer::Cancel);
    EXPECT_FALSE(w->FormCloseQuery());
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, QStringLiteral("プログラムを終了しますか?"));
    EXPECT_EQ(prompts.messages()[0].title, QStringLiteral("終了処理"));
    EXPECT_EQ(prompts.messages()[0].buttons, mca::MsgButtons::OkCancel);
    EXPECT_TRUE(w->dataTimer()->isActive());
    EXPECT_TRUE(sim().isOpen(1));
    EXPECT_TRUE(sim().isOpen(2));

    prompts.answerMessage(mca::MsgAnswer::Ok);
    EXPECT_TRUE(w->FormCloseQuery());
    const QByteArray inf = testsupport::readFileBytes(dir.filePath(QStringLiteral("KESPAMON.INF")));
    EXPECT_EQ(mark(inf, 1), '1');
    EXPECT_EQ(mark(inf, 2), '1');
    // Unit 3 was not connected, so the check just rules out '1' and does not fix which other
    // character stands there.
    EXPECT_NE(mark(inf, 3), '1');
    EXPECT_FALSE(QFileInfo(dir.filePath(QStringLiteral("STOPREAD.TMP"))).permissions() & QFileDevice::WriteOwner);
}

TEST_F(WindowTest, StartStopAndClearButtonsActOnAllUnits)
{
    // Nothing online: Start sends nothing and leaves Timer1 off.
    w->FormShow();
    // The argument is the button's Tag, so 0 is Start.
    w->measBtnCntrl(0);
    EXPECT_FALSE(w->timer1()->isActive());
    EXPECT_EQ(sim().callCount("Vexo_Pha_Start"), 0);

    writeMarks({1, 2, 3});
    // The first tick's work runs once, so the flag is set again for the second FormShow and tick
    // to read the new marks and connect the three units.
    w->FirstTick = true;
    w->FormShow();
    w->Timer1Timer();
    sim().clearCalls();
    w->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    EXPECT_TRUE(w->timer1()->isActive());
    EXPECT_EQ(sim().callCount("Vexo_Pha_Start"), 3);
    // The names stand in call order, so counting presets in front of the first start tells whether
    // a unit was started before another had its preset. A plain count of both calls would miss
    // that.
    const auto names = sim().callNames();
    const auto firstStart = std::find(names.begin(), names.end(), "Vexo_Pha_Start");
    EXPECT_EQ(std::count(names.begin(), firstStart, "Vexo_Pha_Pset"), 3) << "every preset before the first start";

    w->findChild<QPushButton*>(QStringLiteral("Button2"))->click();
    EXPECT_FALSE(sim().isAcquiring(2));

    // Clear asks first. Cancel must leave the units' memory alone, so the count is still 0 here
    // and reaches 3, one per online unit, after Ok.
    prompts.answerMessage(mca::MsgAnswer::Cancel);
    w->findChild<QPushButton*>(QStringLiteral("Button3"))->click();
    EXPECT_EQ(sim().callCount("Vexo_Mem_Clr"), 0);
    prompts.answerMessage(mca::MsgAnswer::Ok);
    w->findChild<QPushButton*>(QStringLiteral("Button3"))->click();
    EXPECT_EQ(sim().callCount("Vexo_Mem_Clr"), 3);
    // Entry 0 is the box that was cancelled, the first one raised in this test.
    EXPECT_EQ(prompts.messages()[0].text, QStringLiteral("Selected MCA Clear OK?"));
    EXPECT_EQ(prompts.messages()[0].title, QStringLiteral("Data Clear"));
}

TEST_F(WindowTest, PollingAcquiresOnEveryUnitAndPassesOverAFailingOne)
{
    writeMarks({1, 2, 3});
    start();
    w->measBtnCntrl(0);
    // The last argument tells how long a fault stands: false keeps it, true lets it strike once.
    // So unit 2 throws on a single read, and the reopening that follows fails as well, which takes
    // it offline.
    sim().injectFault(2, "Vexo_Pexolda_Open", vintrel::sim::FaultKind::Exception, false);
    sim().injectFault(2, "Vexo_PHA_Read", vintrel::sim::FaultKind::Exception, true);
    // 64 ticks of 100 ms make 6.4 seconds on the manual clock, enough for units 1 and 3 to be read
    // and for a finished cycle to reach the display. The clock moves before the tick so that the
    // handler sees time pass.
    for (int t = 0; t < 16 * 4; ++t) {
        clock.advance(100);
        w->DataTimerTimer();
    }
    // Unit 2 failed, could not be reopened and is grey; 1 and 3 were read.
    EXPECT_EQ(d->UnitRec[2].ConnectFlag, '0');
    EXPECT_EQ(lampColour(2), face());
    EXPECT_EQ(lampColour(3), teal());
    EXPECT_GT(d->UnitRec[1].RealTime, 0);
    EXPECT_GT(d->UnitRec[3].RealTime, 0);
    EXPECT_GT(d->DispBank[3][1], 0) << "a whole cycle reached the display";
}

// A unit whose reads keep throwing while it reopens fine is taken offline:
// its status rows show "----" and empty cells, its box and port label empty.
TEST_F(WindowTest, AUnitTakenOfflineAfterRepeatedExceptionsLeavesItsRowAndBox)
{
    writeMarks({1, 2});
    start();
    kespamon::frmStatusPanel = new kespamon::TfrmStatusPanel(w);
    w->DispStatusPanel1Click();
    w->DispMonitorClick(0);
    ASSERT_TRUE(kespamon::frmWorkMain);
    w->measBtnCntrl(0);
    // Lets both units be read normally first, so that the later empty cells and box are a change
    // and not the initial state.
    for (int t = 0; t < 40; ++t) {
        clock.advance(100);
        w->DataTimerTimer();
    }
    kespamon::TfrmStatusPanel& panel = *kespamon::frmStatusPanel;
    kespamon::TfrmWorkMain& multi = *kespamon::frmWorkMain;
    // Unit u has row u + 1 in the panel, so unit 2 is in row 3 and unit 1 in row 2. The port
    // labels and boxes count from zero, so unit 2 is index 1 there.
    ASSERT_EQ(panel.cell(1, 3, 0), "   2");
    ASSERT_EQ(multi.portLabels[1]->text(), "COM0");
    ASSERT_GT(d->DispBank[2][1], 0) << "unit 2 was read";
    d->DispBank[2].fill(1000); // a spectrum plain to see
    d->DispChannels[2] = 4096; // (the viewer's binding, which this window has not)
    multi.RedrawAll();
    const QImage withSpectrum = multi.boxes[1]->shown();

    // Opening is not faulted, so the unit reopens and then throws again at its next read. A
    // successful reopening alone must not keep it online for good.
    sim().injectFault(2, "Vexo_PHA_Read", vintrel::sim::FaultKind::Exception, false);
    // Stops at the tick that clears the mark, so the checks below see what that tick left behind.
    // The limit of 200 ends the loop if the unit stays online, and the next assertion then reports
    // it.
    for (int t = 0; t < 200 && d->PathRec[2].OnlineMark == '1'; ++t) {
        clock.advance(10);
        w->DataTimerTimer();
    }
    ASSERT_EQ(d->UnitRec[2].ConnectFlag, '0');
    EXPECT_EQ(lampColour(2), face());
    EXPECT_EQ(panel.cell(1, 3, 0), "----");
    for (int col = 1; col < 8; ++col)
        EXPECT_EQ(panel.cell(1, 3, col), "") << col;
    for (int col = 0; col < 5; ++col)
        EXPECT_EQ(panel.cell(2, 3, col), "") << col;
    EXPECT_EQ(multi.portLabels[1]->text(), "");
    EXPECT_TRUE(std::all_of(d->DispBank[2].begin(), d->DispBank[2].end(), [](int32_t c) { return c == 0; }));
    // Two checks work together: the picture must differ from the one with the spectrum, and
    // drawing the box again must change nothing. The second shows that the box was already redrawn
    // from the zeroed data when the unit went offline.
    const QImage shown = multi.boxes[1]->shown();
    EXPECT_NE(shown, withSpectrum);
    multi.DrawSpectrumBox(2);
    EXPECT_EQ(multi.boxes[1]->shown(), shown) << "the box shows the emptied spectrum";
    EXPECT_EQ(panel.cell(1, 2, 0), "   1"); // unit 1 goes on
    delete kespamon::frmWorkMain;
    // The panel was built on w, so just the global pointer is cleared here.
    kespamon::frmStatusPanel = nullptr;
}

// Scripted prompts that run a polling tick while a box is up.
struct ReenteringPrompts : testsupport::ScriptedPrompts {
    int reentries = 0;
    // The tick runs before the answer is given, just as the event loop of a modal box would let
    // the timer fire while the box is still open.
    mca::MsgAnswer message(const mca::MessageRequest& r) override
    {
        if (kespamon::frmMain) {
            ++reentries;
            kespamon::frmMain->DataTimerTimer();
        }
        return testsupport::ScriptedPrompts::message(r);
    }
};

TEST_F(WindowTest, BoxRaisedInsideAPollingTickDoesNotLetTheNextTickIn)
{
    writeMarks({1});
    start();
    // Created after the fixture's prompts, this object takes the boxes raised from here on, so its
    // own done() is the one to check.
    ReenteringPrompts inner;
    inner.answerMessage(mca::MsgAnswer::Ok);
    // The tick's read throws; the reconnection's open fails with a box.
    sim().injectFault(1, "Vexo_PHA_Read", vintrel::sim::FaultKind::Exception, true);
    // The unit goes away after start(), so the first connection worked and it is the reconnection
    // that fails. Without a box there would be no inner tick to test.
    sim().setUnitPresent(1, false);
    const int readsBefore = sim().callCount("Vexo_PHA_Read");
    w->DataTimerTimer();
    EXPECT_EQ(inner.reentries, 1);
    // The one extra read is the outer tick's. A second would mean that the inner tick polled while
    // the outer one was still at work.
    EXPECT_EQ(sim().callCount("Vexo_PHA_Read"), readsBefore + 1) << "the inner tick did nothing";
    EXPECT_TRUE(inner.done());
}

TEST_F(WindowTest, ShiftF12ChoosesTheGlobalLinkWait)
{
    w->FormShow();
    // Pairs of stored wait and list index expected when the dialog opens. 110 is the fourth entry,
    // index 3; 77 is not among the waits and falls back to index 0.
    const std::pair<int32_t, int> preselect[] = {{110, 3}, {50, 0}, {77, 0}, {512, 6}, {70, 1}};
    for (const auto& [wait, index] : preselect) {
        d->UnitRec[0].LinkWait = wait;
        // -1 is no index asked for here, so a key that opened no dialog fails the comparison
        // below.
        int seen = -1;
        prompts.answerDialog([&](QDialog& dlg) {
            seen = dlg.findChild<QComboBox*>(QStringLiteral("cmbNetTrafic"))->currentIndex();
            return QDialog::Rejected;
        });
        // The release of F12, not the press, opens the dialog. sendEvent returns after the dialog
        // has closed, so seen is already filled in when it is compared.
        QKeyEvent key(QEvent::KeyRelease, Qt::Key_F12, Qt::ShiftModifier);
        QCoreApplication::sendEvent(w, &key);
        EXPECT_EQ(seen, index) << wait;
        EXPECT_EQ(d->UnitRec[0].LinkWait, wait) << "cancel leaves it";
    }
    prompts.answerDialog([](QDialog& dlg) {
        auto* list = dlg.findChild<QComboBox*>(QStringLiteral("cmbNetTrafic"));
        EXPECT_EQ(list->count(), 7);
        EXPECT_EQ(list->itemText(5), QStringLiteral("6: Slower"));
        list->setCurrentIndex(5);
        // The choice is confirmed through the dialog's own button, and index 5 becomes a wait of
        // 256.
        dlg.findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
        return QDialog::Accepted;
    });
    w->ShowTimeOutDialog();
    EXPECT_EQ(d->UnitRec[0].LinkWait, 256);
    EXPECT_TRUE(prompts.done());

    // A fresh dialog offers "6: Slower".
    kespamon::TSetNetTraficDlg fresh;
    EXPECT_EQ(fresh.cmbNetTrafic()->currentIndex(), 5);
    EXPECT_EQ(fresh.windowTitle(), QStringLiteral("Time out設定"));
}

// One function converts both ways and tells the direction from the value: 0 to 6 is taken as a
// list index and gives a wait, while a known wait gives its index. This works because the smallest
// wait, 50, lies above the largest index.
TEST(NetTrafficCode, IndexAndLinkWaitBothWays)
{
    const int32_t waits[7] = {50, 70, 90, 110, 128, 256, 512};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(kespamon::TfrmMain::NetTrafficCode(i), waits[i]);
        // Index 0 is left out here; its wait of 50 is in the list below, where the expected result
        // is 0 as well.
        if (i > 0)
            EXPECT_EQ(kespamon::TfrmMain::NetTrafficCode(waits[i]), i);
    }
    // 7 is the first value past the indexes. Unknown values give 0, the same answer as 50, so an
    // unrecognised wait is shown as the first entry.
    for (int32_t other : {50, 7, 100, -1, 1000})
        EXPECT_EQ(kespamon::TfrmMain::NetTrafficCode(other), 0) << other;
}

// The temporary program directory has no PDF folder, so the manual cannot be found and a message
// box must say so.
TEST_F(WindowTest, HelpWithoutTheManualSaysSo)
{
    w->FormShow();
    prompts.answerMessage(mca::MsgAnswer::Ok);
    w->Help2Click();
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, QStringLiteral("Can't start Help!"));
}

// Takes the file URLs the desktop would open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Qt finds this handler by its name through the meta-object, which is why the class has
    // Q_OBJECT, the method is a slot and the .moc file is included at the end.
    void open(const QUrl& url) { urls << url; }
};

TEST_F(WindowTest, HelpOpensTheManualTheBuildLaysOutBesideTheProgram)
{
    // The station directory as the build lays it out, with the program directory there.
    const QString built = QStringLiteral(STATION_DIR "/PDF/KESPAMON.pdf");
    // Stops with the path in the message if the build left no PDF there, before the copy below can
    // fail less clearly.
    ASSERT_TRUE(testsupport::readFileBytes(built).startsWith("%PDF")) << built.toStdString();
    w->FormShow();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("PDF")));
    ASSERT_TRUE(QFile::copy(built, dir.filePath(QStringLiteral("PDF/KESPAMON.pdf"))));
    UrlCatcher catcher;
    // While this handler is set, file URLs go to the catcher and no viewer is started. It is unset
    // right after the trigger, so that Qt does not keep a pointer to a local object.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    w->findChild<QAction*>(QStringLiteral("Help2"))->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_TRUE(prompts.messages().empty());
    ASSERT_EQ(catcher.urls.size(), 1);
    // Both sides are made absolute paths, so a different spelling of the same directory does not
    // matter.
    EXPECT_EQ(QFileInfo(catcher.urls[0].toLocalFile()).absoluteFilePath(),
              QFileInfo(dir.filePath(QStringLiteral("PDF/KESPAMON.pdf"))).absoluteFilePath());
}

} // namespace

#include "controller/small_windows.h"
#include "dialogs/taboutbox.h"
#include "dialogs/trefreshintdlg.h"

#include <QLineEdit>

namespace {

TEST_F(WindowTest, AboutBoxCarriesKespamonsTexts)
{
    w->FormShow();
    // Set before the box is opened; the box must show this text in its library line.
    d->DeviceLibVerText = QStringLiteral("Torvask");
    prompts.answerDialog([](QDialog& dlg) {
        auto& box = static_cast<kespa::TAboutBox&>(dlg);
        EXPECT_EQ(box.windowTitle(), QStringLiteral("About Program Information"));
        EXPECT_EQ(box.ProductName->text(), QStringLiteral("KESPAMON.EXE"));
        EXPECT_EQ(box.lblWinVers->text(), QStringLiteral("for Win 2000/XP"));
        EXPECT_EQ(box.Version->text(), QStringLiteral("1.0.1.3"));
        EXPECT_EQ(box.lblDate->text(), QStringLiteral("25/Oct/2005"));
        EXPECT_EQ(box.lblDevLibVer->text(), QStringLiteral("Torvask"));
        return QDialog::Accepted;
    });
    w->AboutClick();
    // The checks above run inside the callback, so this line is needed to show that the box was
    // opened at all.
    EXPECT_TRUE(prompts.done());
}

TEST(KespamonRefreshInterval, EditsTheDataReadingTimeAndRaisesSmallValuesTo10)
{
    testsupport::ScriptedPrompts prompts;
    // Typed text and resulting value: 5 and -3 are raised to 10, 250 is kept, and an empty field
    // leaves the earlier 48 in place.
    const std::pair<const char*, int32_t> cases[] = {{"5", 10}, {"250", 250}, {"", 48}, {"-3", 10}};
    for (const auto& [typed, stored] : cases) {
        mca::SpcStatus g{};
        g.DataReadTime = 48;
        g.RefreshInterval = 800;
        kespa::TRefreshIntDlg dlg(g, kespa::TRefreshIntDlg::Options::kespamon());
        EXPECT_EQ(dlg.DispMaskEdit->text(), QStringLiteral("48"));
        // With these options the dialog has one field, and that field edits DataReadTime.
        // RefreshInterval must therefore keep its 800.
        EXPECT_EQ(dlg.ReadMaskEdit, nullptr);
        EXPECT_TRUE(dlg.windowFlags() & Qt::WindowStaysOnTopHint);
        // The copy typed = typed is needed because C++17 does not let a lambda capture a
        // structured binding directly.
        prompts.answerDialog([&, typed = typed](QDialog&) {
            dlg.DispMaskEdit->setText(QString::fromLatin1(typed));
            return QDialog::Accepted;
        });
        mca::execDialog(dlg);
        EXPECT_EQ(g.DataReadTime, stored) << typed;
        EXPECT_EQ(g.RefreshInterval, 800);
    }
    // Cancel leaves it.
    mca::SpcStatus g{};
    g.DataReadTime = 48;
    kespa::TRefreshIntDlg dlg(g, kespa::TRefreshIntDlg::Options::kespamon());
    prompts.answerDialog([&](QDialog&) {
        dlg.DispMaskEdit->setText(QStringLiteral("5"));
        return QDialog::Rejected;
    });
    mca::execDialog(dlg);
    EXPECT_EQ(g.DataReadTime, 48);
}

TEST(KespamonOutputOptions, OneRowListIsNotTickedAtCreation)
{
    kespa::TfrmOutPDlg dlg(kespamon::outputOptions());
    // Reads the dialog before it is run, so this is the state the constructor leaves.
    EXPECT_EQ(dlg.OneRow, 0);
}

} // namespace

#include <QGroupBox>
#include <QRadioButton>
#include <QTableWidget>

namespace {

TEST(KespamonNaturalChannels, TwoColumnsWithoutOverlap)
{
    kespa::TFrmNaturalCh win(kespamon::naturalChannelOptions());
    EXPECT_EQ(win.StringGrid->columnCount(), 2);
    const int width = win.width(); // the two columns, as wide as their numbers need
    EXPECT_EQ(width, win.StringGrid->width());
    kespa::TFrmNaturalCh::Counts counts{};
    // The count is twice the channel, so a row that pairs a channel with the wrong count shows up:
    // channel 100 must have 200.
    for (int i = 0; i < 8192; ++i)
        counts[std::size_t(i)] = i * 2;
    win.FormShow();
    win.ShowChannels(counts, &counts, 100, 0, 4096);
    // Channel 100, passed as the position to show, lands in row 6. Its count is padded on the left
    // to ten characters.
    EXPECT_EQ(win.StringGrid->item(6, 0)->text(), QStringLiteral("100"));
    EXPECT_EQ(win.StringGrid->item(6, 1)->text(), QStringLiteral("       200"));
    EXPECT_EQ(win.width(), width);
}

TEST(KespamonViewColours, FiveItemsOfTheGlobalRecordWithMarker)
{
    kespamon::TComData d;
    d.SetDefaults(0);
    // Fills the entries with 7, so that one beyond the dialog's five items can be seen to stay as
    // it was.
    for (int i = 0; i < 10; ++i)
        d.UnitRec[0].ColorIndex[i] = 7;
    kespa::TChngVColDlg dlg(d.UnitRec[0], nullptr, d.Colors, kespamon::viewColourOptions());
    EXPECT_EQ(dlg.itemCount(), 5);
    EXPECT_EQ(dlg.RadioButtons[4]->text(), QStringLiteral("Marker"));
    EXPECT_EQ(dlg.RadioButtons[5], nullptr);
    dlg.Button1Click(); // Default: lime, black, red, red, aqua
    testsupport::ScriptedPrompts prompts;
    prompts.answerDialog([](QDialog&) { return QDialog::Accepted; });
    mca::execDialog(dlg);
    const int16_t* c = d.UnitRec[0].ColorIndex;
    // Entries 0 to 4 hold the defaults 3, 7, 1, 1 and 4. The final 7 is the fill value in entry 5,
    // which the dialog does not edit.
    EXPECT_EQ((std::vector<int16_t>{c[0], c[1], c[2], c[3], c[4], c[5]}),
              (std::vector<int16_t>{3, 7, 1, 1, 4, 7}));
}

} // namespace

namespace {

// The event goes straight to a button, as it would when the button has the focus. The window must
// catch the key there too, not just when it receives the event itself.
TEST_F(WindowTest, ShiftF12OnAControlReachesTheWindow)
{
    w->FormShow();
    prompts.answerDialog([](QDialog&) { return QDialog::Rejected; });
    QWidget* button = w->findChild<QPushButton*>(QStringLiteral("Button2"));
    QKeyEvent key(QEvent::KeyRelease, Qt::Key_F12, Qt::ShiftModifier);
    QCoreApplication::sendEvent(button, &key);
    EXPECT_TRUE(prompts.done());
    ASSERT_EQ(prompts.dialogs().size(), 1u);

    // Shift let go before F12 still counts; F12 alone does not.
    prompts.answerDialog([](QDialog&) { return QDialog::Rejected; });
    // The release carries no Shift here, so the window has to remember the modifier from the
    // press.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F12, Qt::ShiftModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F12, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &press);
    QCoreApplication::sendEvent(button, &release);
    EXPECT_EQ(prompts.dialogs().size(), 2u);
    // A press without Shift must replace what was remembered, or the same release as before would
    // open a third dialog. No answer is queued because none should open.
    QKeyEvent plainPress(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &plainPress);
    QCoreApplication::sendEvent(button, &release);
    EXPECT_EQ(prompts.dialogs().size(), 2u);
}

} // namespace

#include <QTest>

namespace {

TEST_F(WindowTest, DoubleClickOnALampLabelTogglesItsUnitOnce)
{
    start();
    auto* label = w->findChild<QLabel*>(QStringLiteral("Label7"));
    // A real mouse event is sent to the label, which covers its lamp shape. If both handled it,
    // the unit would be opened and closed again at once, so the open count and the colour are both
    // checked.
    QTest::mouseDClick(label, Qt::LeftButton);
    EXPECT_EQ(sim().callCount("Vexo_Pexolda_Open"), 1);
    EXPECT_EQ(lampColour(7), teal());
    QTest::mouseDClick(label, Qt::LeftButton);
    EXPECT_EQ(lampColour(7), face());
    // Still 1, so the second double click disconnected the unit and opened nothing.
    EXPECT_EQ(sim().callCount("Vexo_Pexolda_Open"), 1);
}

} // namespace

namespace {

TEST_F(WindowTest, StartUpRepairsTheReadTimeAndTheVerticalDivisor)
{
    struct Case {
        int32_t readTime;
        int16_t scaleCode;
        int32_t readTimeAfter;
        double divisor;
        int16_t scaleCodeAfter;
    };
    // A negative read time becomes 10, while 0 is kept. Scale code 12 gives divisor 12.0; code 0
    // cannot serve as a divisor and becomes 99, the code that gives 6.0.
    const Case cases[] = {{-5, 99, 10, 6.0, 99}, {48, 12, 48, 12.0, 12}, {0, 0, 0, 6.0, 99}};
    for (const Case& c : cases) {
        kespamon::TComData fresh;
        fresh.ProgramDir = dir.path();
        for (int u = 0; u < kespamon::kUnits; ++u)
            fresh.SetDefaults(u);
        fresh.UnitRec[0].DataReadTime = c.readTime;
        fresh.UnitRec[0].VertScaleCode = c.scaleCode;
        ASSERT_EQ(fresh.WriteInf(QStringLiteral("KESPAMON"), 0), 0);
        // The same window is shown again for each case, so FormShow must read the file anew and
        // leave nothing over from the case before.
        w->FormShow();
        EXPECT_EQ(d->UnitRec[0].DataReadTime, c.readTimeAfter) << c.readTime;
        EXPECT_DOUBLE_EQ(d->VertDivisor, c.divisor) << c.scaleCode;
        EXPECT_EQ(d->UnitRec[0].VertScaleCode, c.scaleCodeAfter) << c.scaleCode;
        EXPECT_EQ(d->SelUnit, 1);
    }
}

} // namespace

#include "window_test.moc"
