// The job window as a user drives it: opened from the Run menu, a job built
// with the command list, saved, cleared, loaded, kept over a close, and the
// path choice for file rows.

#include "automation/job_file.h"
#include "automation/tfrmhelppath.h"
#include "automation/tjobconform.h"
#include "tests/mainwindow/mainform_fixture.h"
#include "tests/support/test_files.h"

#include <QApplication>
#include <QStatusTipEvent>
#include <QTest>
#include <QTableWidget>

namespace {

using kespa::JobconForm;
using kespa::TJobconForm;

// The tests drive the job window through its own widgets and read the results back from the grid,
// the shared cd data and the files it writes. SetUp creates the window between the base fixture's
// set-up and start(), and each test then shows it with open(). Dialogs and messages get their
// answers from prompts, so an answer has to be queued before the click or call that raises the
// question. The small helpers hide the column layout: column 0 holds the row number, 1 the
// command, 2 the parameter.
class JobconFormTest : public kespatest::MainFormTest {
protected:
    void SetUp() override
    {
        kespatest::MainFormTest::SetUp();
        JobconForm = new TJobconForm;
        job = JobconForm;
        // The window derives its automatic save name from this path, so kespa01.TMP lands in the
        // test's own directory.
        job->ProgramFile = fileInDir("kespa");
        start();
    }
    void TearDown() override
    {
        // The window goes before the base fixture is torn down, and the global pointer is cleared
        // so that nothing reaches the deleted form.
        delete JobconForm;
        JobconForm = nullptr;
        kespatest::MainFormTest::TearDown();
    }

    QString cell(int r, int c) const { return mca::TableJobGrid::text(job->CntrlGrid, r, c); }
    // Rows without a command are skipped and row numbers are not reported, so a comparison with
    // this list shows the order of commands but not gaps between them.
    QStringList commands() const
    {
        QStringList out;
        for (int r = 1; r <= 100; ++r)
            if (!cell(r, 1).isEmpty())
                out << cell(r, 1) + "|" + cell(r, 2);
        return out;
    }
    void insert(int row, const char* name)
    {
        job->CntrlGrid->setCurrentCell(row, 2);
        const auto items = job->CodeList->findItems(QString::fromLatin1(name), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        job->CodeList->setCurrentItem(items[0]);
        // Selecting an item from code is not a mouse click, so the click handler is called by hand
        // before the button is pressed.
        job->CodeListClick();
        job->InsertButton->click();
    }
    void type(int row, const QString& text) { mca::TableJobGrid::setText(job->CntrlGrid, row, 2, text); }
    void open() { action("Jobcon1")->trigger(); }
    QAction* jobAction(const char* name) const
    {
        auto* a = job->findChild<QAction*>(QString::fromLatin1(name));
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_NE(a, nullptr) << name;
        return a;
    }

    TJobconForm* job = nullptr;
};

TEST_F(JobconFormTest, OpensFromTheRunMenuWithTheLanguageTexts)
{
    EXPECT_TRUE(action("Jobcon1")->isEnabled());
    open();
    EXPECT_TRUE(job->isVisible());
    EXPECT_EQ(job->windowTitle(), "Jobcon");
    EXPECT_EQ(job->GroupBox3->title(), form->Msg(32));
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(job->JobTexts[i], form->Msg(33 + i)) << i;
    EXPECT_EQ(cell(0, 0), "  No.");
    // arg() with a width pads on the left: a text of 5 characters gets 4 spaces in front to fill
    // 9.
    EXPECT_EQ(cell(0, 1), QString("%1").arg(form->Msg(35), 9));
    EXPECT_EQ(cell(0, 2), QString("%1").arg(form->Msg(36), 13));
    // Without this check a blank message would match a blank heading and the two comparisons above
    // would prove nothing.
    EXPECT_FALSE(form->Msg(35).trimmed().isEmpty());
    EXPECT_EQ(cell(1, 0), "    1");
    EXPECT_EQ(cell(100, 0), "  100");
    EXPECT_EQ(cell(1, 1), "END");
    EXPECT_EQ(job->CodeList->count(), 21);
    EXPECT_EQ(job->CodeList->item(20)->text(), "MEM,RLT no");
    EXPECT_EQ(job->CodeList->currentRow(), 0);
    EXPECT_EQ(job->StatusBar1->currentMessage(), " ");
    EXPECT_FALSE(job->StopButton->isEnabled());
    EXPECT_FALSE(job->OpenFielPathDialog1->isChecked());
    EXPECT_EQ(job->cbxNumLeng->currentText(), "5");
    for (QTimer* t : {job->JobconTimer, job->WaitTimer, job->CheckStatTimer})
        EXPECT_FALSE(t->isActive());
    EXPECT_EQ(job->JobconTimer->interval(), 128);

    // From now on every hint of the program goes to the job window.
    QStatusTipEvent tip("Hint of the main window");
    QCoreApplication::sendEvent(form->Button17, &tip);
    EXPECT_EQ(job->StatusBar1->currentMessage(), "Hint of the main window");
}

TEST_F(JobconFormTest, JobSurvivesSaveClearLoadAndReopening)
{
    open();
    // Each insert at row 1 pushes the earlier rows down, so the job is entered backwards: NEXT
    // goes in first and ends in row 4, just above END.
    insert(1, "NEXT");
    insert(1, "WRITE");
    insert(1, "ACQUIRE");
    insert(1, "LOOP");
    type(1, "3");
    type(2, "10");
    type(3, "RUN%03d.DAT");
    EXPECT_EQ(job->StatusBar1->currentMessage(), "MAX 2000000 (pare NEXT)");
    const QStringList built{"LOOP|3", "ACQUIRE|10", "WRITE|RUN%03d.DAT", "NEXT|", "END|"};
    EXPECT_EQ(commands(), built);

    // The answer ends in .dat but the file is read back as myjob.job: saving replaces the
    // extension.
    prompts.answerFile(fileInDir("myjob.dat"));
    jobAction("Save1")->trigger();
    const QByteArray saved = testsupport::readFileBytes(fileInDir("myjob.job"));
    ASSERT_EQ(saved.size(), 25800);
    // Row 0 is LOOP, code 7 with the low byte first, then its parameter "3" and a NUL. The literal
    // is split because a hex escape would otherwise swallow the 3 as a further digit.
    EXPECT_EQ(saved.mid(0, 4), QByteArray("\x07\x00" "3\x00", 4));
    // END is the fifth row, so its code 0 stands at 4 * 258 = 1032.
    EXPECT_EQ(saved.mid(258 * 4, 2), QByteArray("\0\0", 2));
    EXPECT_EQ(job->Label5->text(), "10") << "the ACQUIRE row's preset is shown";

    job->AllClearButton->click();
    EXPECT_EQ(commands(), QStringList{"END|"});
    EXPECT_EQ(job->EditState, 0);

    prompts.answerFile(fileInDir("myjob.job"));
    jobAction("Load1")->trigger();
    EXPECT_EQ(commands(), built);
    EXPECT_EQ(job->EditState, 1);

    job->close();
    const QByteArray tmp = testsupport::readFileBytes(fileInDir("kespa01.TMP"));
    EXPECT_EQ(tmp, saved);
    // Emptying the grid after the close proves that the rows seen next were restored by opening,
    // not merely left in the window.
    job->AllClearButton->click();
    open();
    EXPECT_EQ(commands(), built);

    // A cell still open for typing is saved with the rest.
    job->CntrlGrid->setCurrentCell(2, 2);
    job->CntrlGrid->editItem(job->CntrlGrid->item(2, 2));
    auto* editor = qobject_cast<QLineEdit*>(job->CntrlGrid->indexWidget(job->CntrlGrid->currentIndex()));
    ASSERT_NE(editor, nullptr);
    // The text sits only in the editor here; nothing has committed it to the cell before close()
    // runs.
    editor->setText("20");
    job->close();
    EXPECT_EQ(cell(2, 2), "20");
    // Grid row 2 is table index 1, since grid row 0 is the heading.
    EXPECT_EQ(cd->JobTable[1].Code, 1);
    EXPECT_EQ(mca::JobRows::ParamText(cd->JobTable[1]), "20");
    open();
    // Puts the old preset back and saves it, so that the last check can compare with the same list
    // again.
    type(2, "10");
    job->close();
    open();

    // Cancelled dialogs change nothing.
    prompts.answerFile(QString());
    jobAction("Load1")->trigger();
    prompts.answerFile(QString());
    jobAction("Save1")->trigger();
    EXPECT_EQ(commands(), built);
}

TEST_F(JobconFormTest, FilesThatCannotBeReadOrWritten)
{
    // The automatic save file cannot be read: message 44, the grid as it was.
    QDir(fileInDir("")).mkdir("kespa01.TMP");
    prompts.answerMessage(mca::MsgAnswer::Ok);
    open();
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, form->Msg(44));
    EXPECT_EQ(prompts.messages()[0].title, "Open File");
    EXPECT_EQ(commands(), QStringList{"END|"});

    insert(1, "STOP");
    prompts.answerFile(fileInDir("missing.job"));
    prompts.answerMessage(mca::MsgAnswer::Ok);
    jobAction("Load1")->trigger();
    EXPECT_EQ(prompts.messages().back().text, form->Msg(45));
    EXPECT_EQ(commands(), (QStringList{"STOP|", "END|"}));

    // A job file that cannot be written says so.
    prompts.answerFile(fileInDir("no/such/dir/a.job"));
    prompts.answerMessage(mca::MsgAnswer::Ok);
    jobAction("Save1")->trigger();
    EXPECT_TRUE(prompts.messages().back().text.contains("cannot be written"));

    // The automatic save stays silent.
    job->close();
}

TEST_F(JobconFormTest, FullGridRefusesInsert)
{
    open();
    // With 99 commands and END in row 100 there is no row left to push END into.
    for (int r = 1; r <= 99; ++r) {
        mca::TableJobGrid::setText(job->CntrlGrid, r, 1, "STOP");
    }
    mca::TableJobGrid::setText(job->CntrlGrid, 100, 1, "END");
    prompts.answerMessage(mca::MsgAnswer::Yes);
    insert(5, "CLEAR");
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, form->Msg(43));
    EXPECT_EQ(prompts.messages()[0].buttons, mca::MsgButtons::Yes);
    EXPECT_EQ(cell(5, 1), "STOP");
}

TEST_F(JobconFormTest, PathChoiceForFileRows)
{
    open();
    // Option off: no dialog, empty parameter.
    insert(1, "WRITE");
    EXPECT_EQ(cell(1, 2), "");

    jobAction("OpenFielPathDialog1")->trigger();
    // The option is kept as the character '1' or '0' in the low byte, hence the mask.
    EXPECT_EQ(cd->Status[1].JobPathOpt & 0xFF, '1');
    prompts.answerDialog([&](QDialog& d) {
        auto& h = static_cast<mca::TfrmHelpPath&>(d);
        EXPECT_EQ(h.windowTitle(), form->Msg(39));
        EXPECT_EQ(h.Rec.FileMode, 1);
        EXPECT_EQ(h.Rec.Filter, "Vexo format (*.dat)|*.dat|All (*.*)|*.*");
        // The directory and the file name are given separately; the row receives them joined by a
        // slash.
        h.Edit1->setText("/data");
        h.Rec.FileName = "RUN.DAT";
        h.OKBtnClick();
        return int(QDialog::Accepted);
    });
    insert(1, "WRITE");
    EXPECT_EQ(cell(1, 2), "/data/RUN.DAT");

    // A path longer than a parameter holds is refused, not cut.
    prompts.answerDialog([&](QDialog& d) {
        auto& h = static_cast<mca::TfrmHelpPath&>(d);
        EXPECT_EQ(h.windowTitle(), form->Msg(41));
        // 301 characters against a parameter field of 256 bytes. The command is still inserted,
        // only its parameter stays empty.
        h.Edit1->setText("/" + QString(300, 'd'));
        h.OKBtnClick();
        return int(QDialog::Accepted);
    });
    prompts.answerMessage(mca::MsgAnswer::Ok);
    insert(1, "PROGRAM");
    EXPECT_EQ(cell(1, 1), "PROGRAM");
    EXPECT_EQ(cell(1, 2), "");

    // Double clicks: a READ row asks (by the row's command, not the list's),
    // an ACQUIRE, END or empty row does not.
    mca::TableJobGrid::setText(job->CntrlGrid, 1, 1, "READ");
    prompts.answerDialog([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), form->Msg(40));
        static_cast<mca::TfrmHelpPath&>(d).CancelBtnClick();
        return int(QDialog::Rejected);
    });
    job->CntrlGrid->setCurrentCell(1, 2);
    job->CntrlGridDblClick();
    // READ has code 5 in the table, yet SelectedCode is 4 here.
    EXPECT_EQ(job->SelectedCode, 4);
    mca::TableJobGrid::setText(job->CntrlGrid, 1, 1, "ACQUIRE");
    job->CntrlGridDblClick();
    // Three inserts at row 1 have moved END to row 4. It gives 21, one past the last list index,
    // 20.
    job->CntrlGrid->setCurrentCell(4, 2);
    job->CntrlGridDblClick();
    EXPECT_EQ(job->SelectedCode, 21);

    jobAction("OpenFielPathDialog1")->trigger();
    EXPECT_EQ(cd->Status[1].JobPathOpt & 0xFF, '0');
}

TEST_F(JobconFormTest, StartQuestionAndEditState)
{
    open();
    insert(1, "STOP");
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    job->CntrlGrid->setCurrentCell(1, 2);
    QCoreApplication::sendEvent(job->CntrlGrid, &key);
    EXPECT_EQ(job->EditState, 1);
    EXPECT_EQ(job->CntrlGrid->currentRow(), 2) << "Enter selects the next row";

    prompts.answerMessage(mca::MsgAnswer::Cancel);
    EXPECT_FALSE(job->GridToTable(true));
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, form->Msg(38));
    EXPECT_EQ(prompts.messages()[0].title, form->Msg(37));
    prompts.answerMessage(mca::MsgAnswer::Ok);
    EXPECT_TRUE(job->GridToTable(true));
    EXPECT_EQ(cd->JobTable[0].Code, 2);

    // Passing false puts the window in the running state: JobRunning becomes 1 and Stop is
    // enabled.
    job->SetStartStop(false);
    EXPECT_EQ(cd->JobRunning, 1);
    EXPECT_TRUE(job->StopButton->isEnabled());
    job->StopButton->click();
    EXPECT_EQ(cd->JobRunning, 0);
    EXPECT_TRUE(job->StartButton->isEnabled());
}

TEST_F(JobconFormTest, ParameterLabels)
{
    struct Case {
        int16_t mode, stop, phaUnit, mcsUnit;
        const char *modeText, *label8, *unit;
    };
    // Mode 1 takes its label from the stop mode and its unit from phaUnit; mode 2 ignores both and
    // uses mcsUnit. Units 5 and -1 have no text and must leave the label empty.
    const Case cases[] = {
        {1, 0, 1, 0, "MCA", "RTime", "10sec"},
        {1, 1, 3, 0, "MCA", "LTime", "255sec"},
        {1, 0, 5, 0, "MCA", "RTime", ""},
        {2, 0, 0, 3, "MCS", "MCS", "1ms"},
        {2, 0, 0, 8, "MCS", "MCS", "EXT"},
        {2, 0, 0, -1, "MCS", "MCS", ""},
    };
    for (const Case& c : cases) {
        kespa::SpcStatus& s = cd->Status[1];
        s.MeasMode = c.mode;
        s.StopMode = c.stop;
        s.PhaTimeUnit = c.phaUnit;
        s.McsTimeUnit = c.mcsUnit;
        // Preset and dwell time differ on purpose, so Label5 shows which one was used: 600 in mode
        // 1, 7 in mode 2.
        s.PresetTime = 600;
        s.DwellTime = 7;
        s.PresetSweeps = 12;
        job->ShowParameters();
        EXPECT_EQ(job->MeasModeLbl->text(), c.modeText);
        EXPECT_EQ(job->Label8->text(), c.label8);
        EXPECT_EQ(job->Label2->text(), QString::fromUtf8(c.unit));
        EXPECT_EQ(job->Label5->text(), c.mode == 1 ? "600" : "7");
    }
    EXPECT_EQ(job->Label6->text(), "12");
    // The call goes to the main window, but the label that changes belongs to the job window.
    form->SetJobChannelLabel(2048);
    EXPECT_EQ(job->Label4->text(), "2048");
}

} // namespace

namespace {

// A Qt message handler is a plain function and cannot capture a local list, so the test lends its
// list through this pointer.
QStringList* gridWarnings = nullptr;
void keepWarning(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (gridWarnings)
        gridWarnings->append(text);
}

} // namespace

TEST_F(JobconFormTest, EnterInACellBeingTypedTakesItsTextAndMovesOnWithoutAWarning)
{
    open();
    // The editor is found below through the focus widget, which needs an active window.
    QApplication::setActiveWindow(job);
    job->CntrlGrid->setFocus();
    job->CntrlGrid->setCurrentCell(1, 2);
    QStringList warnings;
    gridWarnings = &warnings;
    const QtMessageHandler before = qInstallMessageHandler(keepWarning);
    QTest::keyClick(job->CntrlGrid, Qt::Key_1); // typing opens the cell's editor
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, job->CntrlGrid);
    // Later keys go to the editor, not the grid; the first key has already put "1" in it.
    QTest::keyClick(editor, Qt::Key_2);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
    // Deferred deletions are requested by type, since the plain call above does not run them
    // outside an event loop. Doing it before the handler is restored also catches warnings raised
    // while the editor is destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qInstallMessageHandler(before);
    gridWarnings = nullptr;
    EXPECT_EQ(cell(1, 2), "12");
    EXPECT_EQ(job->CntrlGrid->currentRow(), 2);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("\n").toStdString();
}
