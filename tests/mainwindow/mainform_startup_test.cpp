// The main window's first show, its controls and menus, the application hint,
// the comment edit and the close question.

#include "tests/mainwindow/mainform_fixture.h"

#include "core/lng_file.h"
#include "display/spc_paint_box.h"
#include "platform/seams/beep.h"
#include "platform/seams/codepage.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>

using namespace kespatest;

namespace {

// The expected window title once the start-up has run; its last part carries the unit number, 1.
const char kCaption1[] = "USB MCA monitoring program for windows. (MCA# 1)";

} // namespace

// Texts from the language file are attached to controls by object name, so renaming a control in
// code would break the link without a compile error. Both target lists of each table line are
// looked up, followed by a fixed list of further names. findChild() is asked for QObject because
// timers, menus and actions are not all widgets.
TEST_F(MainFormTest, EveryControlTheLanguageFileNamesExists)
{
    for (const kespa::LngControlLine& line : kespa::LanguageControlTable())
        for (const QStringList* names : {&line.captionTargets, &line.hintTargets})
            for (const QString& name : *names)
                EXPECT_NE(form->findChild<QObject*>(name), nullptr) << name.toStdString();
    for (const char* name : {"VerticalScrollOnOff1", "ImageWrite1", "lstboxMsg", "lstboxHint", "SPCPntBox",
                             "pnlDispChn", "StrtChnLbl", "EndChnLbl", "ChnLbl", "CntLbl", "EgnLbl", "KEV",
                             "Label21", "Label24", "Label25", "Label8", "Label9", "lblTUnit", "lblStartTime",
                             "Panel4", "Label17", "Shape2", "Panel3", "lblDead", "Shape1", "edtCmnt", "ComboBox1",
                             "DispLchEdit", "DispRchEdit", "NETLbl", "GRSLbl", "pnlVScroll", "scrbarYScrol",
                             "Panel6", "Panel8", "ListBox1", "ADCSetupGrp", "LLDScroll", "ULDScroll",
                             "ZEROScroll", "edtLLD", "edtULD", "edtZERO", "edtStep", "btnOpStart", "StatusBar1",
                             "MainMenu1", "CalibPopup", "CalcPopupMenu", "popmOpStart", "DataTimer", "DispTimer",
                             "MCAStart1", "DispROIMCS1", "BinaryFileRead1", "BinaryFileWrite1", "RadioButton8"})
        EXPECT_NE(form->findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
}

// Looks at the form as constructed, before start() has run, so values set later by settings or a
// connection do not mix in.
TEST_F(MainFormTest, DesignedStateBeforeTheFirstShow)
{
    // Tags of the run buttons, the clear modes and the connection items.
    EXPECT_EQ(kespa::TMainForm::TagOf(form->Button15), 3);
    // The tags do not follow the button order: Button15 has 3, Button16 has 1 and Button17 has 2.
    // Code that tells the buttons apart by tag must not assume a sequence.
    EXPECT_EQ(kespa::TMainForm::TagOf(form->Button16), 1);
    EXPECT_EQ(kespa::TMainForm::TagOf(form->Button17), 2);
    EXPECT_EQ(kespa::TMainForm::TagOf(action("MEMRTLTnoclear1")), 3);
    EXPECT_EQ(kespa::TMainForm::TagOf(action("RTLTnoclear2")), 2);
    EXPECT_EQ(kespa::TMainForm::TagOf(action("Unconnect1")), 1);
    // Start, Stop and Opt wait for a connection; Clear does not.
    EXPECT_FALSE(form->Button15->isEnabled());
    EXPECT_FALSE(form->Button16->isEnabled());
    EXPECT_FALSE(form->btnOpStart->isEnabled());
    EXPECT_TRUE(form->Button17->isEnabled());
    EXPECT_FALSE(form->MCAStart1->menuAction()->isEnabled());
    EXPECT_FALSE(form->MCAStopP1->isEnabled());
    EXPECT_FALSE(form->Unconnect1->isEnabled());
    EXPECT_TRUE(form->Connect1->isEnabled());
    EXPECT_FALSE(form->ChangeStatus1->isEnabled());
    // Commands of other features wait, disabled, for their code.
    EXPECT_FALSE(form->Gantro1->isEnabled());
    EXPECT_TRUE(form->Jobcon1->isEnabled());
    EXPECT_TRUE(form->DispROIMCS1->isEnabled()); // the ROI trend window opens from here
    EXPECT_FALSE(form->RadioButton8->isEnabled());
    // isVisibleTo() is needed because the form has not been shown: isVisible() would be false for
    // each child, hidden by design or not.
    EXPECT_FALSE(form->ADCSetupGrp->isVisibleTo(form));
    EXPECT_FALSE(form->DataTimer->isActive());
    EXPECT_FALSE(form->DispTimer->isActive());
    // 150 is the value before a connection; an automatic connection changes the interval to 60.
    EXPECT_EQ(form->DataTimer->interval(), 150);
}

TEST_F(MainFormTest, FirstShowRunsTheStartUpAfterTheShowEvent)
{
    // Queued before show(), since the start-up opens its module dialog as soon as the event loop
    // runs.
    answerModule(0);
    form->show();
    EXPECT_FALSE(form->started()) << "the modal dialogs must not run inside the show event";
    // The start-up is left waiting in the event queue by the show event, so it takes one round of
    // event processing for started() to become true.
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->started());
    EXPECT_EQ(form->windowTitle(), QString::fromLatin1(kCaption1));
    ASSERT_EQ(prompts.dialogs().size(), 1u);
    // A second show does not start again.
    form->hide();
    form->show();
    // Gives a wrongly queued second start-up the chance to run. The dialog count of 1 then shows
    // that none was queued.
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts.dialogs().size(), 1u);
}

TEST_F(MainFormTest, StartWithoutSettingsFileWritesTheDefaults)
{
    // Guards the precondition: with a file left in the directory the test would check loading
    // instead of the defaults.
    ASSERT_FALSE(QFileInfo::exists(fileInDir("KESPA01.INF")));
    start(1);
    EXPECT_TRUE(QFileInfo(fileInDir("KESPA01.INF")).size() == 1024);
    EXPECT_EQ(cd->UnitNo, 1);
    EXPECT_EQ(cd->DataDir, QDir::currentPath());
    EXPECT_EQ(cd->Template.ModuleType, 1);
    EXPECT_EQ(cd->Status[5].ModuleType, 1) << "every slot starts from the template";
    EXPECT_EQ(cd->SlotNames[6], QStringLiteral("MEM Data"));
    EXPECT_FALSE(cd->CalcLibVerText.isEmpty());
    // The English texts of the language file and its 131 messages plus padding.
    EXPECT_EQ(form->lstboxMsg->count(), 159);
    EXPECT_FALSE(form->Msg(28).isEmpty());
    // Msg() can also give a placeholder for a text that was not found, so not being empty is not
    // enough. Message 28 is the one shown when an automatic connection fails.
    EXPECT_NE(form->Msg(28), QString::fromLatin1(kespa::kLngMissingText));
    // No quick clear stored: the item starts unchecked and the settings hold '1'.
    EXPECT_FALSE(form->MCAClearQuick1->isChecked());
    // The menu item and the stored byte are opposites: unchecked goes with '1', checked with '0'.
    EXPECT_EQ(cd->Template.ConfirmClear, '1');
    EXPECT_EQ(cd->Status[1].ConfirmClear, '1');
    EXPECT_FALSE(form->ImageWrite1->isChecked());
    EXPECT_TRUE(form->menADC->isVisible());
    // Not connected: the polling waits, the display timer runs at the settings' interval.
    EXPECT_FALSE(cd->Connected);
    EXPECT_FALSE(form->DataTimer->isActive());
    EXPECT_TRUE(form->DispTimer->isActive());
    EXPECT_EQ(form->DispTimer->interval(), 800);
    EXPECT_EQ(cd->LinScaleIndex, 17);
    EXPECT_EQ(form->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(form->scrbarYScrol->value(), 100);
    EXPECT_EQ(form->edtCmnt->text(), QStringLiteral("Vexo:"));
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(cd->Status[1].StartDate[i], 0);
    EXPECT_EQ(form->lblStartTime->text(), QStringLiteral("0000/00/00 00:00:00"));
}

TEST_F(MainFormTest, StartWithSettingsFileTakesItsState)
{
    // The file must be in place before start(), which reads it. Each value differs from the one
    // found without a file, so a default left in place would be noticed.
    writeSettings([](kespa::SpcStatus& s) {
        s.ConfirmClear = '0';
        s.ImageWrite = '1';
        s.RefreshInterval = 500;
        s.ModuleType = 1;
        s.StartDate[0] = 2004;
        mca::setFieldText(s.Comment, QStringLiteral("Soil sample 7"));
    });
    start(1);
    EXPECT_TRUE(form->MCAClearQuick1->isChecked());
    EXPECT_EQ(cd->Template.ConfirmClear, '0');
    EXPECT_TRUE(form->ImageWrite1->isChecked());
    EXPECT_EQ(form->DispTimer->interval(), 500);
    EXPECT_EQ(form->edtCmnt->text(), QStringLiteral("Soil sample 7"));
    EXPECT_EQ(form->edtCmnt->toolTip(), QStringLiteral("Soil sample 7"));
    EXPECT_EQ(cd->Status[1].StartDate[0], 0) << "no connection: the start date is cleared";
    ASSERT_EQ(prompts.dialogs().size(), 1u);
}

TEST_F(MainFormTest, QuickClearOfAnyOtherStoredByteBecomesOne)
{
    // 'x' is neither '0' nor '1'. Only '0' turns the quick clear on; other bytes fall back to '1',
    // so the cautious setting wins.
    writeSettings([](kespa::SpcStatus& s) { s.ConfirmClear = 'x'; });
    start();
    EXPECT_FALSE(form->MCAClearQuick1->isChecked());
    EXPECT_EQ(cd->Template.ConfirmClear, '1');
}

TEST_F(MainFormTest, LongCommentShowsItsStartAfterARestartAndASlotSwitch)
{
    const QString comment = QStringLiteral("Soil sample 7, north field, 30 cm depth, dried 48 h at 105 C");
    writeSettings([&](kespa::SpcStatus& s) { mca::setFieldText(s.Comment, comment); });
    start();
    ASSERT_EQ(form->edtCmnt->text(), comment);
    // setText() leaves the cursor at the end, which scrolls a long text so that its beginning is
    // cut off. Position 0 shows that the form moves it back after loading.
    EXPECT_EQ(form->edtCmnt->cursorPosition(), 0);
    // Another slot's comment and back: each shows its start.
    form->RadioButton7->click();
    EXPECT_EQ(form->edtCmnt->cursorPosition(), 0);
    form->RadioButton2->click();
    EXPECT_EQ(form->edtCmnt->text(), comment);
    EXPECT_EQ(form->edtCmnt->cursorPosition(), 0);
}

// The vertical scale's start values: six decades for the logarithmic code 99,
// else the stored code; a stored code of 0 gives no scale to divide by.
TEST_F(MainFormTest, VerticalScaleStartValuesFromTheStoredCode)
{
    // 99 selects six decades and so a full scale of 6.0. The codes 5 and 0 only have to get
    // through the start-up with the same scale index of 17.
    for (int code : {99, 5, 0}) {
        SCOPED_TRACE(code);
        writeSettings([code](kespa::SpcStatus& s) { s.VertScaleCode = int16_t(code); });
        // A start-up runs once per form, so each code needs a new one. The global kespa::MainForm
        // and the fixture's form must both be set to it, as either may be used afterwards.
        delete kespa::MainForm;
        kespa::MainForm = form = new kespa::TMainForm;
        start();
        if (code == 99)
            EXPECT_DOUBLE_EQ(cd->VertFullScale, 6.0); // a linear scale steps on from its code at once
        EXPECT_EQ(cd->LinScaleIndex, 17);
    }
}

// A unit that was acquiring at the last exit keeps its start time.
TEST_F(MainFormTest, AutoConnectKeepsTheStartDateOfARunningAcquisition)
{
    // ConnectFlag makes the start-up connect by itself, and AcqState 1 marks the unit as running.
    // With the same connection but an idle unit, the start date is cleared instead.
    writeSettings([](kespa::SpcStatus& s) {
        s.ConnectFlag = '1';
        s.AcqState = 1;
        s.StartDate[0] = 2004;
        s.StartDate[1] = 6;
        s.StartDate[6] = 30;
    });
    start();
    ASSERT_TRUE(cd->Connected);
    EXPECT_EQ(cd->Status[1].StartDate[0], 2004);
    EXPECT_EQ(cd->Status[1].StartDate[6], 30);
    EXPECT_TRUE(form->lblStartTime->text().startsWith(QStringLiteral("2004/06/")))
        << form->lblStartTime->text().toStdString();
}

TEST_F(MainFormTest, ModuleTypesWithoutAdcHideTheAdcItem)
{
    // Types 0 and 1 keep the ADC item and type 2 hides it.
    start(0);
    EXPECT_TRUE(form->menADC->isVisible());
    form->SetAdcMenuVisible(1);
    EXPECT_TRUE(form->menADC->isVisible());
    form->SetAdcMenuVisible(2);
    EXPECT_FALSE(form->menADC->isVisible());
}

TEST_F(MainFormTest, AutoConnectFromTheSettings)
{
    // AcqState is left alone here, so the unit counts as idle. That is the only difference that
    // matters for the start date compared with a running acquisition.
    writeSettings([](kespa::SpcStatus& s) {
        s.ConnectFlag = '1';
        s.StartDate[0] = 2004;
    });
    start();
    EXPECT_TRUE(cd->Connected);
    EXPECT_TRUE(sim().isOpen(1));
    EXPECT_TRUE(form->DataTimer->isActive());
    EXPECT_EQ(form->DataTimer->interval(), 60);
    // After connecting, the commands swap over: run buttons and disconnect become available, while
    // connecting again or changing the address is locked.
    EXPECT_TRUE(form->Button15->isEnabled());
    EXPECT_TRUE(form->Unconnect1->isEnabled());
    EXPECT_FALSE(form->Connect1->isEnabled());
    EXPECT_FALSE(form->IPAddress1->isEnabled());
    EXPECT_EQ(form->StatusBar1->currentMessage(), QStringLiteral("Connect Tarvex"));
    EXPECT_EQ(cd->Status[1].StartDate[0], 0) << "the unit is idle: the start date is cleared";
}

TEST_F(MainFormTest, FailedAutoConnectShowsMessage28WithThePollingStopped)
{
    writeSettings([](kespa::SpcStatus& s) { s.ConnectFlag = '1'; });
    // The simulated unit is taken away after the settings ask for it, so the automatic connection
    // is tried and fails.
    sim().setUnitPresent(1, false);
    bool looked = false;
    // Runs while the message box is up. Event processing inside it gives a running poll timer the
    // chance to fire, as a real modal box would, and the read count must not move.
    prompts.whileMessage = [&](const mca::MessageRequest&) {
        looked = true;
        EXPECT_FALSE(form->DataTimer->isActive()) << "the polling must not run while the box is up";
        const int reads = sim().callCount("Vexo_PHA_Read");
        QCoreApplication::processEvents();
        EXPECT_EQ(sim().callCount("Vexo_PHA_Read"), reads);
    };
    // Two answers are queued in the order the start-up needs them: the module dialog first, then
    // the failure message.
    answerModule(0);
    prompts.answerMessage(mca::MsgAnswer::Ok);
    form->FormShow();
    // Without this check the test would pass even if the box never appeared, because the
    // expectations in the hook would not have run.
    ASSERT_TRUE(looked);
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, form->Msg(28));
    EXPECT_FALSE(cd->Connected);
    EXPECT_FALSE(form->DataTimer->isActive());
    EXPECT_TRUE(form->Connect1->isEnabled());
    EXPECT_FALSE(form->Button15->isEnabled());
    EXPECT_FALSE(form->Unconnect1->isEnabled());
    EXPECT_TRUE(form->DispTimer->isActive()) << "the rest of the start-up still runs";
}

TEST_F(MainFormTest, StatusBarShowsTheHintUnderTheMouse)
{
    start();
    // The event is sent straight to the form, which gives the same input as the mouse resting on
    // an item but needs no pointer.
    QStatusTipEvent tip(QStringLiteral("Start the measurement"));
    QCoreApplication::sendEvent(form, &tip);
    EXPECT_EQ(form->StatusBar1->currentMessage(), QStringLiteral("Start the measurement"));
}

TEST_F(MainFormTest, CommentEditGoesToTheDisplayedSlotAndTheTemplate)
{
    start();
    // Slot 6 is displayed, so the typed text belongs there and in the template. Slot 1's comment
    // is kept aside to prove that it does not change.
    cd->CurSlot = 6;
    const QString slot1Before = mca::fieldText(cd->Status[1].Comment);
    form->edtCmnt->setFocus();
    // Selecting everything makes the first typed key replace the old comment instead of adding to
    // it.
    form->edtCmnt->selectAll();
    QTest::keyClicks(form->edtCmnt, QStringLiteral("Cs-137 check"));
    EXPECT_EQ(mca::fieldText(cd->Status[6].Comment), QStringLiteral("Cs-137 check"));
    EXPECT_EQ(mca::fieldText(cd->Template.Comment), QStringLiteral("Cs-137 check"));
    EXPECT_EQ(mca::fieldText(cd->Status[1].Comment), slot1Before);
    EXPECT_EQ(form->edtCmnt->toolTip(), QStringLiteral("Cs-137 check"));

    // The focus flag that the keyboard commands consult.
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(form->edtCmnt, &in);
    EXPECT_TRUE(form->commentFocused);
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(form->edtCmnt, &out);
    EXPECT_FALSE(form->commentFocused);
}

TEST_F(MainFormTest, CommentEditHoldsBackWhatTheFieldCannotHold)
{
    start();
    form->edtCmnt->clear();
    // The beep counter is not reset between tests, so only the difference is used. 70 typed
    // letters against room for 63 give 7 refused keys and one beep for each.
    const int beeps = mca::beepCount();
    QTest::keyClicks(form->edtCmnt, QString(70, u'a'));
    EXPECT_EQ(form->edtCmnt->text(), QString(63, u'a'));
    EXPECT_EQ(mca::fieldText(cd->Template.Comment), QString(63, u'a'));
    EXPECT_EQ(mca::beepCount() - beeps, 7);

    // Typing in the middle of a full edit changes nothing.
    form->edtCmnt->setCursorPosition(10);
    // With the edit full, a key in the middle must be refused outright. Accepting it would push
    // the last character out.
    QTest::keyClicks(form->edtCmnt, QStringLiteral("X"));
    EXPECT_EQ(form->edtCmnt->text(), QString(63, u'a'));

    // A pasted Japanese text keeps whole characters only: 2 bytes each.
    form->edtCmnt->clear();
    QTest::keyClicks(form->edtCmnt, QStringLiteral("A"));
    // Forty characters of two bytes would need 80. After the one-byte "A" there is room for 62
    // bytes, so 31 characters fit and the total is exactly 63.
    const QString kana = QString(40, QChar(0x30B5)); // サ
    form->edtCmnt->insert(kana);
    Q_EMIT form->edtCmnt->textEdited(form->edtCmnt->text());
    EXPECT_EQ(form->edtCmnt->text(), QStringLiteral("A") + QString(31, QChar(0x30B5)));
    // The limit is counted in Shift-JIS bytes, not in characters: the text has only 32 characters
    // but fills all 63 bytes.
    EXPECT_EQ(mca::toSjis(mca::fieldText(cd->Template.Comment)).size(), 63);
}

TEST_F(MainFormTest, DecliningTheCloseQuestionKeepsPolling)
{
    startConnected();
    form->show();
    prompts.answerMessage(mca::MsgAnswer::Cancel);
    // close() returns false when the form refuses its close event. The rest of the test checks
    // that the refusal left the connection and the timer as they were.
    EXPECT_FALSE(form->close());
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, QStringLiteral("Does it end a program"));
    EXPECT_EQ(prompts.messages()[0].title, QStringLiteral("Ending Processing"));
    EXPECT_EQ(prompts.messages()[0].buttons, mca::MsgButtons::OkCancel);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(cd->Connected);
    EXPECT_TRUE(form->DataTimer->isActive());
    // The sum of both calls is compared because a tick may ask for status, for data or for both.
    // The handler is called directly, so the test does not wait for the interval to pass.
    const int reads = sim().callCount("Vexo_Mca_Status") + sim().callCount("Vexo_PHA_Read");
    form->DataTimerTimer();
    EXPECT_GT(sim().callCount("Vexo_Mca_Status") + sim().callCount("Vexo_PHA_Read"), reads);
}

TEST_F(MainFormTest, AcceptingTheCloseWritesTheStateAndDisconnects)
{
    startConnected();
    form->show();
    form->edtCmnt->selectAll();
    QTest::keyClicks(form->edtCmnt, QStringLiteral("Run 12"));
    // Written straight into the template, with no control involved, so finding 321 in the file
    // shows that closing saves the template itself.
    cd->Template.Thresh = 321;
    prompts.answerMessage(mca::MsgAnswer::Ok);
    // Everything from here on follows from this one call: the settings are written, the polling
    // stops, the connection is closed and the window goes away.
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(cd->Connected);
    EXPECT_FALSE(sim().isOpen(1));
    EXPECT_FALSE(form->DataTimer->isActive());
    EXPECT_EQ(sim().callCount("VexoRS_End"), 1);
    // The file holds the state at closing: still connected then, so the next
    // start connects again.
    const kespa::SpcStatus saved = readSettings();
    EXPECT_EQ(saved.ConnectFlag, '1');
    EXPECT_EQ(saved.Thresh, 321);
    EXPECT_EQ(mca::fieldText(saved.Comment), QStringLiteral("Run 12"));
}

TEST_F(MainFormTest, ExitCommandAsksTheCloseQuestion)
{
    start();
    form->show();
    prompts.answerMessage(mca::MsgAnswer::Cancel);
    // The menu command has to go through the same question as closing the window, so that Cancel
    // keeps the program open on this route too.
    form->Exit1->trigger();
    EXPECT_EQ(prompts.messages().size(), 1u);
    EXPECT_TRUE(form->isVisible());
}
