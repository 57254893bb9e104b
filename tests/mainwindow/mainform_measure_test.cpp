// Run control from the main window against the simulated unit: Start, Stop
// and Clear with their clear modes and questions, connection states, and the
// polling step of DataTimer.

#include "tests/mainwindow/mainform_fixture.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

using namespace kespatest;
using vintrel::sim::FaultKind;

namespace {

// Operates the run controls of the main window and reads the result from the simulator's call log,
// the shared ComData and the enabled state of the controls. A test starts the window with or
// without a connection, clicks or triggers a command, and calls the timer steps directly, so that
// polling advances only with the manual clock. The simulator injects faults to drive the window
// through reconnection and giving up. The list below filters the log to the calls that configure,
// start, stop or clear a run, so reads and other traffic do not disturb the comparisons of order.
const std::vector<std::string> kRunCalls = {"Vexo_Mem_Clr_Mode", "Vexo_RtLt_Clr_Mode", "Vexo_Pha_Pset",
                                            "Vexo_Set_LLD",      "Vexo_Set_ULD",       "Vexo_Set_ZERO",
                                            "Vexo_Set_THRESH",   "Vexo_Pha_Start",     "Vexo_Pha_Stop",
                                            "Vexo_Mem_Clr"};

} // namespace

TEST_F(MainFormTest, StartButtonClearsEverythingThenPresetsDiscriminatorsAndStarts)
{
    startConnected();
    form->Button15->click();

    const std::vector<std::string> expected = {"Vexo_Mem_Clr_Mode", "Vexo_RtLt_Clr_Mode", "Vexo_Pha_Pset",
                                               "Vexo_Set_LLD",      "Vexo_Set_ULD",       "Vexo_Set_ZERO",
                                               "Vexo_Set_THRESH",   "Vexo_Pha_Start"};
    // Compares the order as well as the set: the clear modes and the preset must reach the unit
    // before the discriminators, and the start comes last.
    EXPECT_EQ(callsAmong(kRunCalls), expected);
    // Mode 0 clears and mode 1 keeps, so the plain Start button sends 0 for the memory and 0 for
    // the times.
    EXPECT_EQ(records("Vexo_Mem_Clr_Mode").at(0).args.at(0), 0);
    EXPECT_EQ(records("Vexo_RtLt_Clr_Mode").at(0).args.at(0), 0);
    // Preset from the settings: 4096 channels, 1000 s, factor 1, live time, 1.
    EXPECT_EQ(records("Vexo_Pha_Pset").at(0).args, (std::vector<int64_t>{4096, 1000, 1, 1, 1}));
    EXPECT_EQ(records("Vexo_Set_LLD").at(0).args.at(0), 66);
    EXPECT_EQ(records("Vexo_Set_ULD").at(0).args.at(0), 4000);
    EXPECT_EQ(records("Vexo_Set_ZERO").at(0).args.at(0), 267);
    EXPECT_EQ(records("Vexo_Set_THRESH").at(0).args.at(0), 1000);

    // 16 ms between the discriminators, a further 16 ms before the start,
    // waited through the clock.
    const int64_t lld = records("Vexo_Set_LLD").at(0).timeMs;
    EXPECT_EQ(records("Vexo_Set_ULD").at(0).timeMs - lld, 16);
    EXPECT_EQ(records("Vexo_Set_ZERO").at(0).timeMs - lld, 32);
    EXPECT_EQ(records("Vexo_Set_THRESH").at(0).timeMs - lld, 48);
    // The last discriminator goes out at 48 ms. One more wait of 16 ms belongs to it and another
    // precedes the start: 48 + 16 + 16 = 80.
    EXPECT_EQ(records("Vexo_Pha_Start").at(0).timeMs - lld, 80);
    // Three waits between the four discriminators and two before the start make five. It is a
    // lower bound, so further waits of the same length elsewhere in the sequence do not fail it.
    EXPECT_GE(std::count(clock.sleeps().begin(), clock.sleeps().end(), 16), 5);

    EXPECT_TRUE(sim().isAcquiring(1));
    // The displayed state has to agree with the simulator: acquisition is recorded in slot 1 as
    // well as running in the unit.
    EXPECT_EQ(cd->Status[1].AcqState, 1);
    // Compared down to the minute only, so the seconds, which the waits above can move, stay out
    // of it.
    EXPECT_TRUE(form->lblStartTime->text().startsWith(QStringLiteral("2005/03/07 09:05")))
        << form->lblStartTime->text().toStdString();
}

TEST_F(MainFormTest, StartItemsAndOptPopupSendTheirClearMode)
{
    startConnected();
    struct Case {
        const char* item;
        int memMode;
        int timeMode;
    };
    // The two flags are independent. MEMnoclear1, for example, sends 1 for the memory and 0 for
    // the times, so the counts are kept while the times start again.
    for (const Case& c : {Case{"StartMEMRTLTclear1", 0, 0}, Case{"MEMnoclear1", 1, 0}, Case{"RTLTnoclear1", 0, 1},
                          Case{"MEMRTLTnoclear1", 1, 1}, Case{"MEMnoclear2", 1, 0}, Case{"RTLTnoclear2", 0, 1},
                          Case{"MEMRTLTnoclear2", 1, 1}}) {
        SCOPED_TRACE(c.item);
        // The log is emptied for each item, as the checks below expect exactly one call of each
        // kind.
        sim().clearCalls();
        action(c.item)->trigger();
        // Fatal, because the next line indexes the first record and would read past an empty list.
        ASSERT_EQ(records("Vexo_Mem_Clr_Mode").size(), 1u);
        EXPECT_EQ(records("Vexo_Mem_Clr_Mode")[0].args.at(0), c.memMode);
        ASSERT_EQ(records("Vexo_RtLt_Clr_Mode").size(), 1u);
        EXPECT_EQ(records("Vexo_RtLt_Clr_Mode")[0].args.at(0), c.timeMode);
        // The test sends no Stop between the items, so from the second one on the command is given
        // to a unit already started, and it must still send one start.
        EXPECT_EQ(sim().callCount("Vexo_Pha_Start"), 1);
    }
    // Cancel in the Opt pop-up does nothing.
    sim().clearCalls();
    action("Cancel1")->trigger();
    EXPECT_TRUE(callsAmong(kRunCalls).empty());
}

TEST_F(MainFormTest, OptButtonPopsUpTheClearModes)
{
    startConnected();
    form->show();
    // A press without a release is enough to open the menu. The call has to return with the menu
    // still up, so that its visibility can be checked.
    QTest::mousePress(form->btnOpStart, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(form->popmOpStart->isVisible());
    form->popmOpStart->hide();
    EXPECT_TRUE(callsAmong(kRunCalls).empty()) << "the pop-up alone starts nothing";
}

TEST_F(MainFormTest, StopButtonStopsTheUnit)
{
    startConnected();
    form->Button15->click();
    // A value other than zero, so that the 0 expected below shows that Stop reset it.
    cd->DeadPercent = 12;
    // Removes the calls of the start just made, which leaves Stop as the one run call in the log.
    sim().clearCalls();
    form->Button16->click();
    EXPECT_EQ(callsAmong(kRunCalls), std::vector<std::string>{"Vexo_Pha_Stop"});
    EXPECT_EQ(cd->DeadPercent, 0);
    EXPECT_FALSE(sim().isAcquiring(1));
    // The Run menu's Stop does the same.
    sim().clearCalls();
    form->MCAStopP1->trigger();
    // The unit is already stopped by the button, and the menu command still sends its call.
    EXPECT_EQ(sim().callCount("Vexo_Pha_Stop"), 1);
}

TEST_F(MainFormTest, WithoutConnectionStartAndStopShowMessage28AndSendNothing)
{
    // The default settings do not ask for a connection, so the window comes up disconnected.
    start();
    sim().clearCalls();
    for (QPushButton* b : {form->Button15, form->Button16}) {
        // A disabled button ignores mouse events, so without this the click would never reach the
        // check for the connection.
        b->setEnabled(true); // as the keys F1 and F2 would reach them
        prompts.answerMessage(mca::MsgAnswer::Ok);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    ASSERT_EQ(prompts.messages().size(), 2u);
    // Both buttons lead to the same text, and each click used up one scripted answer.
    EXPECT_EQ(prompts.messages()[0].text, form->Msg(28));
    EXPECT_EQ(prompts.messages()[1].text, form->Msg(28));
    EXPECT_TRUE(callsAmong(kRunCalls).empty());
}

TEST_F(MainFormTest, ClearWithoutConnectionClearsTheDisplayedSlot)
{
    start();
    // Filled with a value other than zero, so that the first and last channels checked below show
    // that the whole range was cleared.
    cd->Slots[1].fill(5);
    prompts.answerMessage(mca::MsgAnswer::Ok); // quick clear is off
    form->Button17->click();
    EXPECT_EQ(cd->Slots[1][0], 0);
    EXPECT_EQ(cd->Slots[1][4095], 0);
    EXPECT_TRUE(callsAmong(kRunCalls).empty());
}

TEST_F(MainFormTest, ClearAsksUnlessQuickClearIsOn)
{
    startConnected();
    ASSERT_FALSE(form->MCAClearQuick1->isChecked());

    prompts.answerMessage(mca::MsgAnswer::Cancel);
    form->Button17->click();
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, form->Msg(30));
    EXPECT_EQ(prompts.messages()[0].title, form->Msg(29));
    // Cancel must stop the command before anything goes to the unit.
    EXPECT_EQ(sim().callCount("Vexo_Mem_Clr"), 0);

    prompts.answerMessage(mca::MsgAnswer::Ok);
    // The menu item takes the same path as the button, question included, and Ok lets the single
    // call through.
    form->MCAClear1->trigger();
    EXPECT_EQ(sim().callCount("Vexo_Mem_Clr"), 1);

    // Quick clear: no question any more.
    form->MCAClearQuick1->trigger();
    EXPECT_TRUE(form->MCAClearQuick1->isChecked());
    // '0' means no question. The displayed slot and the template change together, so the choice
    // applies now and is also in the data that the settings file is written from.
    EXPECT_EQ(cd->Status[1].ConfirmClear, '0');
    EXPECT_EQ(cd->Template.ConfirmClear, '0');
    form->Button17->click();
    // Both totals run from the start of the test: the second clear adds one device call, while the
    // number of messages stays at the two asked before.
    EXPECT_EQ(sim().callCount("Vexo_Mem_Clr"), 2);
    EXPECT_EQ(prompts.messages().size(), 2u);

    form->MCAClearQuick1->trigger();
    EXPECT_FALSE(form->MCAClearQuick1->isChecked());
    EXPECT_EQ(cd->Status[1].ConfirmClear, '1');
}

TEST_F(MainFormTest, ClearOfAFileSlotNeverClearsTheUnit)
{
    startConnected();
    cd->CurSlot = 0;
    // Slot 0 must hold counts beforehand, or the zero expected after the click would prove
    // nothing.
    ASSERT_NE(cd->Slots[0][10], 0);
    form->Button17->click();
    EXPECT_EQ(cd->Slots[0][10], 0);
    // The unit is connected all the while, so it is the slot on view that decides whether a clear
    // goes to the device.
    EXPECT_EQ(sim().callCount("Vexo_Mem_Clr"), 0);
}

TEST_F(MainFormTest, DisplayedPresetBelowOneBlocksStartWithMessage31)
{
    startConnected();
    // The slot on view gets 0 while the template keeps a valid preset. The start must be refused
    // by the displayed value; a check of the template would let it pass.
    cd->Status[1].PresetTime = 0;
    ASSERT_GT(cd->Template.PresetTime, 0);
    prompts.answerMessage(mca::MsgAnswer::Ok);
    form->Button15->click();
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, form->Msg(31));
    // Refused before the preset is sent, so the unit keeps the one it had.
    EXPECT_EQ(sim().callCount("Vexo_Pha_Pset"), 0);
    EXPECT_EQ(sim().callCount("Vexo_Pha_Start"), 0);
}

TEST_F(MainFormTest, PollingFillsTheLiveSpectrumWhileTheClockRuns)
{
    startConnected();
    form->Button15->click();
    // 300 steps of 60 ms make 18 s of simulated time, so the 15 s expected below leave some room.
    for (int tick = 0; tick < 300; ++tick) {
        clock.advance(60);
        form->DataTimerTimer();
    }
    EXPECT_GE(cd->Status[1].RealTime, 15);
    EXPECT_GE(cd->Status[1].LiveTime, 1);
    // Live time excludes the dead time of the unit and so can never exceed real time.
    EXPECT_LE(cd->Status[1].LiveTime, cd->Status[1].RealTime);
    long long total = 0;
    // The sum leaves out channels 0 and 1, so counts there cannot satisfy the check on their own.
    for (int ch = 2; ch < 4096; ++ch)
        total += cd->Slots[1][ch];
    EXPECT_GT(total, 0);
    EXPECT_GT(sim().callCount("Vexo_PHA_Read"), 16);
    // The display tick takes the times and the bars from there.
    form->DispTimerTimer();
    EXPECT_NE(form->lblDead->text(), QString());
}

TEST_F(MainFormTest, ReadErrorsShowDataReadOnlyInErrorBeepMode)
{
    startConnected();
    // A known text, so that a step which writes nothing to the status bar can be told from one
    // that clears it.
    form->StatusBar1->showMessage(QStringLiteral("-"));
    // The last argument makes the fault a single one. The first step uses it up, which is why it
    // is injected again for the second half.
    sim().injectFault(1, "Vexo_PHA_Read", FaultKind::ShortRead, true);
    form->DataTimerTimer();
    EXPECT_EQ(form->StatusBar1->currentMessage(), QStringLiteral("-"));

    cd->ErrorBeep = true;
    sim().injectFault(1, "Vexo_PHA_Read", FaultKind::ShortRead, true);
    form->DataTimerTimer();
    EXPECT_EQ(form->StatusBar1->currentMessage(), QStringLiteral("data read"));
}

TEST_F(MainFormTest, LostLinkTurnsTheWindowDisconnectedAtTheNextTick)
{
    startConnected();
    ASSERT_TRUE(form->DataTimer->isActive());
    // Every call fails and the unit does not answer the reconnection.
    sim().injectFault(1, "*", FaultKind::Exception, false);
    // With the unit gone the reopen fails as well, so one step is enough to end the connection,
    // without the repeated attempts of a unit that still opens.
    sim().setUnitPresent(1, false);
    form->DataTimerTimer();
    EXPECT_FALSE(cd->Connected);
    EXPECT_FALSE(form->DataTimer->isActive());
    EXPECT_TRUE(form->Connect1->isEnabled());
    EXPECT_FALSE(form->Unconnect1->isEnabled());
    EXPECT_FALSE(form->Button15->isEnabled());

    // The user connects again by hand once the unit answers.
    sim().clearFaults();
    // The unit has to be back and the faults removed before the command, as connecting makes
    // device calls itself.
    sim().setUnitPresent(1, true);
    form->Connect1->trigger();
    EXPECT_TRUE(cd->Connected);
    EXPECT_TRUE(form->DataTimer->isActive());
}

TEST_F(MainFormTest, UnitThatFaultsAfterEveryReconnectionIsShownDisconnected)
{
    startConnected();
    form->Button15->click();
    ASSERT_TRUE(sim().isAcquiring(1));
    // Every block read throws from now on; the reopen itself works.
    sim().injectFault(1, "Vexo_PHA_Read", FaultKind::Exception, false);
    sim().clearCalls();
    clock.clearSleeps();
    for (int tick = 0; tick < 10; ++tick) {
        clock.advance(60);
        // Once the window gives up it stops the timer. Calling the step regardless would run
        // polling that could no longer happen in the program.
        if (form->DataTimer->isActive())
            form->DataTimerTimer();
    }
    // Two reconnections, then it gave up: the window as Unconnect leaves it.
    EXPECT_EQ(sim().callCount("Vexo_Pexolda_Open"), kespa::TComData::kFaultsInARow - 1);
    // The bounds on calls and waits catch a window that goes on retrying for all ten steps, even
    // if it ends up disconnected.
    EXPECT_LT(sim().calls().size(), 60u);
    EXPECT_LT(std::count(clock.sleeps().begin(), clock.sleeps().end(), 16), 20);
    EXPECT_FALSE(cd->Connected);
    EXPECT_FALSE(sim().isOpen(1));
    EXPECT_EQ(cd->ErrorCount, kespa::TComData::kFaultsInARow);
    EXPECT_FALSE(form->DataTimer->isActive());
    // This flag is what asks for a connection at start-up, so with '0' in the template the
    // settings no longer ask for one.
    EXPECT_EQ(cd->Template.ConnectFlag, '0');
    EXPECT_EQ(cd->Status[1].ConnectFlag, '0');
    EXPECT_TRUE(form->Connect1->isEnabled());
    EXPECT_FALSE(form->Unconnect1->isEnabled());
    EXPECT_FALSE(form->Button15->isEnabled());
    EXPECT_FALSE(form->Button16->isEnabled());
    EXPECT_TRUE(form->IPAddress1->isEnabled());
    EXPECT_EQ(form->StatusBar1->currentMessage(), QStringLiteral("Tarvex stopped answering: Unconnect Tarvex"));

    // Once it answers again the user connects by hand, and the count starts over.
    sim().clearFaults();
    form->Connect1->trigger();
    EXPECT_TRUE(cd->Connected);
    // Starting again from zero gives the new connection the full number of attempts.
    EXPECT_EQ(cd->ErrorCount, 0);
    EXPECT_TRUE(form->DataTimer->isActive());
}

TEST_F(MainFormTest, FaultsWithGoodStepsBetweenThemKeepReconnecting)
{
    startConnected();
    form->Button15->click();
    for (int tick = 0; tick < 12; ++tick) {
        // Faults fall on steps 0, 2, 4, 6, 8 and 10, six in all, each a single one, so the step
        // after it reads normally.
        if (tick % 2 == 0)
            sim().injectFault(1, "Vexo_PHA_Read", FaultKind::Exception, true);
        clock.advance(60);
        form->DataTimerTimer();
    }
    EXPECT_TRUE(cd->Connected);
    EXPECT_TRUE(form->DataTimer->isActive());
    // Six is above the limit of faults in a row, yet the link stays up: the good steps break the
    // row, while this count keeps the total.
    EXPECT_EQ(cd->ErrorCount, 6);
    EXPECT_TRUE(form->Unconnect1->isEnabled());
}

TEST_F(MainFormTest, FailedConnectByHandShowsMessage28)
{
    start();
    sim().setUnitPresent(1, false);
    // Checked while the box is up, since a modal box keeps processing events and an active timer
    // would go on polling without a connection.
    prompts.whileMessage = [&](const mca::MessageRequest&) { EXPECT_FALSE(form->DataTimer->isActive()); };
    prompts.answerMessage(mca::MsgAnswer::Ok);
    form->Connect1->trigger();
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, form->Msg(28));
    EXPECT_FALSE(cd->Connected);
    EXPECT_TRUE(form->Connect1->isEnabled());
}

TEST_F(MainFormTest, UnconnectClosesTheUnitAndClearsTheLinkState)
{
    startConnected();
    form->Unconnect1->trigger();
    EXPECT_FALSE(cd->Connected);
    EXPECT_FALSE(sim().isOpen(1));
    EXPECT_FALSE(form->DataTimer->isActive());
    // The length is given because the field is a plain character array; the comparison must not
    // depend on a terminating zero after the four characters.
    EXPECT_EQ(QByteArray(cd->Template.StateChars, 4), QByteArray("0000"));
    EXPECT_EQ(cd->Template.ConnectFlag, '0');
    EXPECT_EQ(form->StatusBar1->currentMessage(), QStringLiteral("Unconnect Tarvex"));
    EXPECT_TRUE(form->Connect1->isEnabled());
    EXPECT_FALSE(form->Unconnect1->isEnabled());
    EXPECT_FALSE(form->Button16->isEnabled());
    EXPECT_TRUE(form->IPAddress1->isEnabled());
}

TEST_F(MainFormTest, ViewingAnotherSlotNeverOffersConnectWhileConnected)
{
    startConnected();
    // Another slot on view: the run controls go, Connect stays unavailable.
    form->SetControlState(4);
    EXPECT_FALSE(form->Connect1->isEnabled());
    EXPECT_FALSE(form->Unconnect1->isEnabled());
    EXPECT_FALSE(form->Button15->isEnabled());
    EXPECT_FALSE(form->btnOpStart->isEnabled());
    EXPECT_FALSE(form->MCAStart1->menuAction()->isEnabled());
    EXPECT_TRUE(form->IPAddress1->isEnabled());

    // State 3 only recolours the spectrum buttons.
    form->SetControlState(3);
    // Unchanged from state 4, so these two would fail if state 3 also touched the run controls.
    EXPECT_FALSE(form->Connect1->isEnabled());
    EXPECT_FALSE(form->Button15->isEnabled());
    EXPECT_EQ(form->RadioButton7->palette().color(QPalette::WindowText), QColor(Qt::black));

    form->SetControlState(5);
    // The return to the connected view gives back the run controls and Unconnect, and locks the
    // address again while the link is in use.
    EXPECT_FALSE(form->Connect1->isEnabled());
    EXPECT_TRUE(form->Unconnect1->isEnabled());
    EXPECT_TRUE(form->Button15->isEnabled());
    EXPECT_FALSE(form->IPAddress1->isEnabled());
}

TEST_F(MainFormTest, EnableControlsLeavesUnbuiltCommandsDisabled)
{
    startConnected();
    // With 1 as second argument the Measure menu itself stays reachable while the commands are
    // locked; the call with 0 at the end locks the menu too.
    form->EnableControls(false, 1);
    for (QPushButton* b : {form->Button15, form->Button16, form->Button17, form->btnOpStart})
        EXPECT_FALSE(b->isEnabled());
    // A submenu is enabled through its menu action, so that is where its state has to be read.
    EXPECT_FALSE(form->ConfigC1->menuAction()->isEnabled());
    EXPECT_FALSE(form->MCAStart1->menuAction()->isEnabled());
    EXPECT_FALSE(form->MCAClear1->isEnabled());
    EXPECT_FALSE(form->Unconnect1->isEnabled());
    EXPECT_TRUE(form->MeasureM1->menuAction()->isEnabled());

    form->EnableControls(true, 1);
    for (QPushButton* b : {form->Button15, form->Button16, form->Button17, form->btnOpStart})
        EXPECT_TRUE(b->isEnabled());
    EXPECT_TRUE(form->ConfigC1->menuAction()->isEnabled());
    EXPECT_TRUE(form->Unconnect1->isEnabled());
    EXPECT_TRUE(form->Jobcon1->isEnabled());
    // Enabling everything must pass over the pending items, so the whole action tree is searched
    // instead of a fixed list that would have to be kept up to date.
    for (QAction* a : form->findChildren<QAction*>())
        if (form->IsPendingItem(a))
            EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString() << " is not built yet";
    // These two have to come back with the rest, so they must not count as pending.
    EXPECT_TRUE(form->FileWriteASCI1->isEnabled());
    EXPECT_TRUE(form->BinaryFileWrite1->isEnabled());

    form->EnableControls(false, 0);
    EXPECT_FALSE(form->MeasureM1->menuAction()->isEnabled());
}
