// ROIs of the main window: SET and its edges, the auto sequence, the mirror
// into the settings, clearing, the channel edits, the ROI under the cursor,
// the colour dialog and the ROI file.
#include "mainform_fixture.h"

#include "core/roi_file.h"
#include "tests/support/test_files.h"

#include <QTest>

namespace {

using kespatest::MainFormTest;

// Drives ROI editing through the form's own widgets and checks that several copies of the same
// data agree: the displayed slot's Status, the settings in cd->Template and the controls. A test
// picks a slot with show(), lays down edges with setAt() and reads the result through shown().
// Answers to modal dialogs must be queued in prompts before the click or trigger that opens them,
// since that call does not come back until the dialog is answered.
class MainFormRoiTest : public MainFormTest {
protected:
    // show(1) comes after start() because the start-up fills every slot from the settings template
    // and would replace the mode and channel count written here.
    void SetUp() override
    {
        MainFormTest::SetUp();
        start();
        show(1);
    }

    // Shows slot s with 4096 PHA channels, the whole spectrum in view.
    void show(int s)
    {
        // The slot and its view are written straight into the shared data. CheckCursorRange()
        // comes last, so the form works on the new slot and range and not on the previous ones.
        cd->CurSlot = s;
        cd->Status[s].MeasMode = 1;
        cd->Status[s].PhaChannels = 4096;
        cd->Disp[s].StartCh = 0;
        cd->Disp[s].ChCount = 4096;
        form->CheckCursorRange();
    }
    void setAt(int channel)
    {
        // SET takes its channel from the displayed slot's cursor, so the cursor is placed first.
        // One call gives one edge; it takes two calls to complete a new ROI.
        cd->Disp[cd->CurSlot].CursorCh = channel;
        form->Button5->click();
    }
    // Looks CurSlot up on each call, so after show(0) the same expression reads slot 0.
    const kespa::SpcStatus& shown() const { return cd->Status[cd->CurSlot]; }

    // Answers the two-choice clear dialog: 0 all, 1 current, -1 cancel.
    void answerClear(int choice)
    {
        // The handler runs later, inside the click or trigger that opens the dialog, when
        // answerClear() has already returned. That is why choice is captured by value.
        prompts.answerDialog([choice](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Roi Clear"));
            auto* all = testsupport::control<QRadioButton>(d, "RadioButton1");
            auto* current = testsupport::control<QRadioButton>(d, "RadioButton2");
            EXPECT_EQ(all->text(), QStringLiteral("All ROI"));
            EXPECT_TRUE(current->isChecked()) << "Current ROI is preselected";
            // Cancel leaves before a radio button is touched, so the preselected "Current ROI" is
            // still checked when the dialog is rejected. The test can then tell a rejected dialog
            // from an accepted one.
            if (choice < 0)
                return int(QDialog::Rejected);
            (choice == 0 ? all : current)->click();
            return int(QDialog::Accepted);
        });
    }
};

TEST_F(MainFormRoiTest, TwoSetsMakeOneRoiWithItsEdgesInOrder)
{
    // The first SET stores 500 as the low edge and marks the ROI as pending. RoiPending holds the
    // characters '0' and '1', not numbers.
    setAt(500);
    EXPECT_EQ(form->RoiPending, '1');
    EXPECT_EQ(shown().RoiLow[1], 500);
    EXPECT_EQ(cd->Template.RoiLow[1], 500);
    EXPECT_EQ(shown().CurRoi, 1);
    cd->Status[1].RoiDisplay = 0; // switched on again at the second edge
    // The second edge lies below the first, so the pair has to be ordered: 500 then 300 gives low
    // 300 and high 500, in the slot and in the template alike.
    setAt(300);
    EXPECT_EQ(form->RoiPending, '0');
    EXPECT_EQ(shown().RoiLow[1], 300);
    EXPECT_EQ(shown().RoiHigh[1], 500);
    EXPECT_EQ(cd->Template.RoiLow[1], 300);
    EXPECT_EQ(cd->Template.RoiHigh[1], 500);
    // NextRoiIndex counts from 0, so 1 means that the next SET starts ROI 2. The combo box stays
    // at index 0, the ROI just finished.
    EXPECT_EQ(form->NextRoiIndex, 1);
    EXPECT_EQ(form->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(shown().RoiDisplay, 1);
    EXPECT_TRUE(form->ROIONOFF1->isChecked());
    EXPECT_EQ(form->DispLchEdit->text(), QStringLiteral("300"));
    EXPECT_EQ(form->DispRchEdit->text(), QStringLiteral("500"));
    EXPECT_FALSE(form->NETLbl->text().isEmpty());

    // The settings file keeps slot 1's ROIs for the next start.
    ASSERT_EQ(cd->WriteInf(QStringLiteral("KESPA"), 1), 0);
    // Reads the file back instead of looking at cd, so the edges are checked after a full trip
    // through the stored form.
    const kespa::SpcStatus saved = readSettings();
    EXPECT_EQ(saved.RoiLow[1], 300);
    EXPECT_EQ(saved.RoiHigh[1], 500);
}

TEST_F(MainFormRoiTest, WithoutAutoSequenceSetsKeepAdjustingOneRoi)
{
    form->AutoRoiCheck->setChecked(false);
    EXPECT_FALSE(form->AutoRoi);
    // Each further SET pairs the new channel with the present low edge and drops the high one. 100
    // and 200 give 100..200, 250 gives 100..250, and 50 pairs with the low edge 100 to give
    // 50..100.
    setAt(100);
    setAt(200);
    setAt(250);
    EXPECT_EQ(shown().RoiLow[1], 100);
    EXPECT_EQ(shown().RoiHigh[1], 250);
    setAt(50);
    EXPECT_EQ(shown().RoiLow[1], 50);
    EXPECT_EQ(shown().RoiHigh[1], 100) << "the old low edge becomes the high one";
    // With the sequence off the index stays at 0, which is why all four SETs went to ROI 1.
    EXPECT_EQ(form->NextRoiIndex, 0);
}

TEST_F(MainFormRoiTest, AutoSequenceStopsAtRoi99)
{
    // ROI r gets the edges 10r and 10r + 5, so the last pass fills ROI 99 with 990..995. Index 98
    // stands for ROI 99, and the sequence must not step past it because the tables end at entry
    // 99.
    for (int r = 1; r <= 99; ++r) {
        setAt(10 * r);
        setAt(10 * r + 5);
    }
    EXPECT_EQ(form->NextRoiIndex, 98);
    EXPECT_EQ(shown().RoiHigh[99], 995);
    // One more SET adjusts ROI 99 as if the sequence were off: 2000 pairs with the low edge 990
    // and replaces 995.
    setAt(2000);
    EXPECT_EQ(shown().RoiLow[99], 990);
    EXPECT_EQ(shown().RoiHigh[99], 2000);
    EXPECT_EQ(form->NextRoiIndex, 98);
}

TEST_F(MainFormRoiTest, RoisOfWkStayOutOfTheSettings)
{
    // The same two SETs that would reach the template from slot 1 must leave it at zero from slot
    // 0. Clearing differs: a clear from slot 0 does empty the template's tables.
    show(0);
    setAt(100);
    setAt(150);
    EXPECT_EQ(cd->Status[0].RoiHigh[1], 150);
    EXPECT_EQ(cd->Template.RoiLow[1], 0);
    EXPECT_EQ(cd->Template.RoiHigh[1], 0);
}

TEST_F(MainFormRoiTest, ClearAllOrCurrent)
{
    // Six SETs with the auto sequence on make three ROIs: 100..150, 200..260 and 300..330.
    for (int c : {100, 150, 200, 260, 300, 330})
        setAt(c);
    // A marker colour on ROI 2 and the saved colour of ROI 1 show at the end that clearing removes
    // edges but leaves colours alone.
    cd->Status[1].RoiColor[2] = 9;
    const uint16_t color1 = cd->Status[1].RoiColor[1];

    // Current ROI: ROI 2 chosen in the combo box.
    form->ComboBox1Change(1);
    // Index 1 in the combo box is ROI 2, so only that entry may become zero while ROIs 1 and 3
    // keep their edges.
    answerClear(1);
    form->Button6->click();
    EXPECT_EQ(shown().RoiLow[2], 0);
    EXPECT_EQ(shown().RoiHigh[2], 0);
    EXPECT_EQ(cd->Template.RoiHigh[2], 0);
    EXPECT_EQ(shown().RoiHigh[1], 150);
    EXPECT_EQ(shown().RoiHigh[3], 330);

    // The menu item opens the same dialog as Button6. Rejecting it must leave ROI 1, still the
    // current table's first entry, as it was.
    answerClear(-1);
    form->ROIClear1->trigger();
    EXPECT_EQ(shown().RoiHigh[1], 150);

    // All: from WK too, the settings' tables are cleared.
    show(0);
    // Slot 0 has no ROIs yet in this test, so one is planted to give the clear something to remove
    // there.
    cd->Status[0].RoiLow[4] = 10;
    cd->Status[0].RoiHigh[4] = 20;
    answerClear(0);
    form->ROIClear1->trigger();
    for (int r = 0; r < 100; ++r) {
        // The OR of both edges is zero only when each of them is zero. Entry 0 is included, and
        // ASSERT stops at the first entry that still holds a value.
        ASSERT_EQ(cd->Status[0].RoiLow[r] | cd->Status[0].RoiHigh[r], 0) << r;
        ASSERT_EQ(cd->Template.RoiLow[r] | cd->Template.RoiHigh[r], 0) << r;
    }
    EXPECT_EQ(cd->Status[1].RoiHigh[1], 150) << "slot 1 itself is not shown";
    // After a full clear the numbering starts over: the next SET makes ROI 1, and the current ROI
    // is 1 in both the slot and the template.
    EXPECT_EQ(form->NextRoiIndex, 0);
    EXPECT_EQ(form->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(cd->Status[0].CurRoi, 1);
    EXPECT_EQ(cd->Template.CurRoi, 1);
    EXPECT_EQ(cd->Status[1].RoiColor[1], color1);
    EXPECT_EQ(cd->Status[1].RoiColor[2], 9);
}

TEST_F(MainFormRoiTest, ChannelEdits)
{
    // The count itself is refused with message 10 and the table's value back.
    cd->Status[1].RoiLow[1] = 42;
    cd->Template.CurRoi = 1;
    form->DispLchEdit->setFocus();
    // The edit is emptied first because typed keys are inserted into whatever text is there. With
    // 4096 channels the valid numbers run from 0 to 4095, so 4096 is the first refused value.
    form->DispLchEdit->setText(QString());
    QTest::keyClicks(form->DispLchEdit, QStringLiteral("4096"));
    prompts.answerMessage(mca::MsgAnswer::Ok);
    QTest::keyClick(form->DispLchEdit, Qt::Key_Return);
    EXPECT_EQ(prompts.messages().back().title, QStringLiteral("Input error"));
    EXPECT_EQ(prompts.messages().back().text, QStringLiteral("The input value is out of range !"));
    EXPECT_EQ(form->DispLchEdit->text(), QStringLiteral("42"));

    // Letters are dropped; count - 1 is accepted and sets the next edge.
    cd->Status[1].RoiLow[1] = 0;
    form->DispRchEdit->setText(QString());
    // Keys are typed because setText() does not emit textEdited(), the signal that stands for the
    // user's own input. The "a" is dropped and the digits on both sides of it join to 4095.
    QTest::keyClicks(form->DispRchEdit, QStringLiteral("40a95"));
    EXPECT_EQ(form->DispRchEdit->text(), QStringLiteral("4095"));
    QTest::keyClick(form->DispRchEdit, Qt::Key_Return);
    EXPECT_EQ(cd->Disp[1].CursorCh, 4095);
    EXPECT_EQ(cd->Status[1].RoiLow[1], 4095) << "the edit sets the next edge, whichever edit it is";
    form->DispLchEdit->setText(QString());
    QTest::keyClicks(form->DispLchEdit, QStringLiteral("3000"));
    QTest::keyClick(form->DispLchEdit, Qt::Key_Return);
    // 3000 is the second edge after 4095, so the two are ordered just as with the SET button.
    EXPECT_EQ(cd->Status[1].RoiLow[1], 3000);
    EXPECT_EQ(cd->Status[1].RoiHigh[1], 4095);
}

TEST_F(MainFormRoiTest, RoiUnderTheCursorAndTheComboBox)
{
    kespa::SpcStatus& s = cd->Status[1];
    s.RoiDisplay = 1;
    s.RoiLow[3] = 100, s.RoiHigh[3] = 300;
    s.RoiLow[7] = 200, s.RoiHigh[7] = 250;
    s.RoiLow[9] = 220, s.RoiHigh[9] = 0; // half set: not selected
    // Channel 230 lies inside ROI 3 (100..300) and ROI 7 (200..250), so the choice between
    // overlapping ROIs is tested. At 120 only ROI 3 is left.
    cd->Disp[1].CursorCh = 230;
    form->SelectRoiAtCursor(1);
    EXPECT_EQ(s.CurRoi, 7) << "the highest number wins";
    EXPECT_EQ(form->ComboBox1->currentIndex(), 6);
    cd->Disp[1].CursorCh = 120;
    form->SelectRoiAtCursor(1);
    EXPECT_EQ(s.CurRoi, 3);
    s.RoiDisplay = 0;
    // 230 would select ROI 7 if ROIs were shown. That CurRoi stays 3 proves that the display flag
    // is checked first.
    cd->Disp[1].CursorCh = 230;
    form->SelectRoiAtCursor(1);
    EXPECT_EQ(s.CurRoi, 3) << "nothing is selected while ROIs are not shown";

    // Choosing ROI 7 moves the cursor to its low channel, left or right.
    cd->Disp[1].StartCh = 1000;
    cd->Disp[1].ChCount = 512;
    cd->Disp[1].CursorCh = 1200;
    form->ComboBox1Change(6);
    EXPECT_EQ(s.CurRoi, 7);
    EXPECT_EQ(cd->Template.CurRoi, 7);
    EXPECT_EQ(cd->Disp[1].CursorCh, 200);
    EXPECT_LE(cd->Disp[1].StartCh, 200);
    EXPECT_EQ(form->NextRoiIndex, 0) << "the combo box does not move the SET sequence";
}

TEST_F(MainFormRoiTest, ColourDialog)
{
    cd->Status[1].CurRoi = 4;
    prompts.answerDialog([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Change Roi Color"));
        EXPECT_EQ(testsupport::control<QLabel>(d, "Label1")->text(), QStringLiteral("Color of ROI #"));
        return int(QDialog::Rejected);
    });
    form->ROIAttr1->trigger();
    // The expectations inside the handler count only if the dialog was really opened, so the test
    // ends by asking whether the queued answer was used.
    EXPECT_TRUE(prompts.done());
}

TEST_F(MainFormRoiTest, RoiFileRoundTripIntoAnotherSlot)
{
    kespa::SpcStatus& s = cd->Status[1];
    for (int r = 0; r < 100; ++r) {
        // Low 3r + 1 and high 3r + 2 give each entry its own values, for example 298 and 299 for
        // entry 99. An entry read from a wrong position or table therefore shows up.
        s.RoiLow[r] = uint16_t(r * 3 + 1); // entry 0 too
        s.RoiHigh[r] = uint16_t(r * 3 + 2);
        s.RoiColor[r] = uint16_t(r % 17);
    }
    const QString base = fileInDir("set");
    prompts.answerFile(base);
    form->ROIWrite1->trigger();
    EXPECT_EQ(prompts.files().back().title, QStringLiteral("Save VEXO format SPC Roi data"));
    const QByteArray file = testsupport::readFileBytes(base + ".roi");
    // Three tables of 100 two-byte entries make 600 bytes: low edges from offset 0, high edges
    // from 200, colours from 400.
    ASSERT_EQ(file.size(), 600);
    // Entry 0's low edge 1 and entry 1's low edge 4, low byte first. The length is passed
    // explicitly because the bytes contain zeros, at which a plain string would end.
    EXPECT_EQ(file.left(4), QByteArray("\x01\x00\x04\x00", 4));
    EXPECT_EQ(file.mid(200, 2), QByteArray("\x02\x00", 2));
    // Entry 16 of the colour table is at 400 + 32 and holds 16 % 17 = 16, which is 0x10.
    EXPECT_EQ(file.mid(400 + 2 * 16, 2), QByteArray("\x10\x00", 2));
    EXPECT_EQ(file, mca::encodeRoiFile(s));

    show(0);
    // Both display flags are cleared first, so the 1 found afterwards can only come from loading
    // the file.
    cd->Status[0].RoiDisplay = 0;
    cd->Template.RoiDisplay = 0;
    prompts.answerFile(base + ".roi");
    form->ROIRead1->trigger();
    EXPECT_EQ(prompts.files().back().title, QStringLiteral("Load VEXO format SPC ROI data"));
    for (int r = 0; r < 100; ++r) {
        ASSERT_EQ(cd->Status[0].RoiLow[r], s.RoiLow[r]) << r;
        ASSERT_EQ(cd->Status[0].RoiHigh[r], s.RoiHigh[r]) << r;
        ASSERT_EQ(cd->Status[0].RoiColor[r], s.RoiColor[r]) << r;
    }
    EXPECT_EQ(cd->Status[0].RoiDisplay, 1);
    EXPECT_EQ(cd->Template.RoiDisplay, 1);
    EXPECT_TRUE(form->ROIONOFF1->isChecked());
}

TEST_F(MainFormRoiTest, RoiFileRefusals)
{
    // Overwrite question: No leaves the old file.
    const QString path = fileInDir("old.roi");
    ASSERT_TRUE(testsupport::writeFileBytes(path, QByteArray(600, 'o')));
    prompts.answerFile(path);
    prompts.answerMessage(mca::MsgAnswer::Cancel);
    // A declined overwrite and a failed write both return -2, while a cancelled file dialog,
    // answered with an empty name, returns 0.
    EXPECT_EQ(form->WriteRoiFile(), -2);
    EXPECT_EQ(prompts.messages().back().text, QStringLiteral("The same ROI file exists. Do you overwrite?"));
    EXPECT_EQ(prompts.messages().back().title, QStringLiteral("ROI File Save"));
    EXPECT_EQ(testsupport::readFileBytes(path), QByteArray(600, 'o'));
    prompts.answerFile(QString());
    EXPECT_EQ(form->WriteRoiFile(), 0);
    // The directory "none" was never created, so the file cannot be opened for writing.
    prompts.answerFile(fileInDir("none/x.roi"));
    prompts.answerMessage(mca::MsgAnswer::Ok);
    EXPECT_EQ(form->WriteRoiFile(), -2);
    EXPECT_EQ(prompts.messages().back().text, QStringLiteral("The file cannot be written !"));
    EXPECT_EQ(prompts.messages().back().title, QStringLiteral("Open File error"));

    // A short file is refused whole; Cancel still turns the display on.
    cd->Status[1].RoiLow[5] = 77;
    const QString shortFile = fileInDir("short.roi");
    ASSERT_TRUE(testsupport::writeFileBytes(shortFile, QByteArray(599, '\0')));
    prompts.answerFile(shortFile);
    prompts.answerMessage(mca::MsgAnswer::Ok);
    EXPECT_EQ(form->ReadRoiFile(), -2);
    EXPECT_EQ(prompts.messages().back().text, QStringLiteral("The file cannot be read !"));
    EXPECT_EQ(cd->Status[1].RoiLow[5], 77);
    cd->Status[1].RoiDisplay = 0;
    prompts.answerFile(QString());
    form->ROIRead1->trigger();
    EXPECT_EQ(cd->Status[1].RoiDisplay, 1);
}

} // namespace

#include "automation/tfrmtrend.h"

#include <QListWidget>

namespace {

// ROIs 1 to 16 reach the ROI trend window: ROI r is its curve and list item
// r - 1; only MCA#1's edges go into its tables.
class MainFormRoiTrendTest : public MainFormRoiTest {
protected:
    void SetUp() override
    {
        // The base set-up has already run the form's start-up when the trend window is created.
        // The window is published in the global kespa::frmTrend; trend is only a shorter name for
        // the same object.
        MainFormRoiTest::SetUp();
        kespa::frmTrend = new kespa::TfrmTrend;
        trend = kespa::frmTrend;
    }
    void TearDown() override
    {
        // The global is set back to null after the delete, so neither the base tear-down nor a
        // later test finds a pointer to a dead window.
        delete kespa::frmTrend;
        kespa::frmTrend = nullptr;
        MainFormRoiTest::TearDown();
    }
    bool itemChecked(int index) const
    {
        return trend->CheckListBox1->item(index)->checkState() == Qt::Checked;
    }
    kespa::TfrmTrend* trend = nullptr;
};

TEST_F(MainFormRoiTrendTest, RoisReachTheTrendWindow)
{
    // ASSERT, because itemChecked() uses item(index) without a null check and needs all 16 items.
    ASSERT_EQ(trend->CheckListBox1->count(), 16);
    const kespa::TrendSet& monitor = trend->Sets[0];
    // 17 ROIs are one more than the list has items. ROI 17 (1700..1740) must reach the tables
    // without needing a seventeenth curve.
    for (int r = 1; r <= 17; ++r) {
        setAt(100 * r);
        setAt(100 * r + 40);
    }
    EXPECT_EQ(monitor.Header.RoiLow[1], 100);
    EXPECT_EQ(monitor.Header.RoiHigh[1], 140);
    EXPECT_EQ(monitor.Header.RoiHigh[17], 1740) << "the tables take every ROI of MCA#1";
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(monitor.HasData[i], 1) << i;
        EXPECT_EQ(monitor.Shown[i], 1) << i;
        EXPECT_TRUE(itemChecked(i)) << i;
    }

    // WK: the curve is marked shown, the tables stay MCA#1's.
    show(0);
    // Curve 1's flag and check mark are reset, so finding them set again proves that the two SETs
    // below did it.
    trend->Sets[0].HasData[1] = 0;
    trend->CheckListBox1->item(1)->setCheckState(Qt::Unchecked);
    // Index 1 directs the next pair to ROI 2. Slot 0 then has 3000..3050 there, while the trend
    // table must keep MCA#1's low edge of 200.
    form->NextRoiIndex = 1;
    setAt(3000);
    setAt(3050);
    EXPECT_EQ(monitor.Header.RoiLow[2], 200);
    EXPECT_EQ(monitor.HasData[1], 1);
    EXPECT_TRUE(itemChecked(1));

    // Clearing all ROIs, from WK too, empties the trend tables and curves.
    answerClear(0);
    form->ROIClear1->trigger();
    for (int r = 1; r < 100; ++r)
        ASSERT_EQ(monitor.Header.RoiLow[r] | monitor.Header.RoiHigh[r], 0) << r;
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(monitor.HasData[i], 0) << i;
        EXPECT_FALSE(itemChecked(i)) << i;
    }
}

TEST_F(MainFormRoiTrendTest, RoiFileFillsTheTrendTables)
{
    // A copy, not a reference: slot 1's own tables stay untouched, so the values found in the
    // trend tables must come from the file.
    kespa::SpcStatus s = cd->Status[1];
    for (int r = 1; r < 100; ++r) {
        s.RoiLow[r] = uint16_t(r * 20);
        s.RoiHigh[r] = uint16_t(r * 20 + 9);
        s.RoiColor[r] = uint16_t(r % 17);
    }
    const QString path = fileInDir("t.roi");
    ASSERT_TRUE(testsupport::writeFileBytes(path, mca::encodeRoiFile(s)));
    // Loading goes through slot 0 on purpose. Unlike SET edges made there, ROIs from a file do
    // fill the trend tables: ROI 99 has low edge 99 * 20 = 1980 and ROI 50 has high edge 1009.
    show(0);
    prompts.answerFile(path);
    form->ROIRead1->trigger();
    const kespa::TrendSet& monitor = trend->Sets[0];
    EXPECT_EQ(monitor.Header.RoiLow[99], 1980);
    EXPECT_EQ(monitor.Header.RoiHigh[50], 1009);
    EXPECT_EQ(monitor.Header.RoiColor[16], 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(itemChecked(i)) << i;
}

} // namespace
