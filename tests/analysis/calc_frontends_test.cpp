// The Calc menu's front ends on a started main window: the Calc slot after
// arithmetic and smoothing, the overlap marks of both menus, the calibration
// openers with markers, and the energy unit.
#include "analysis/tfrmecalm.h"
#include "analysis/tfrmecals.h"
#include "core/spc_file.h"
#include "display/spc_paint_box.h"
#include "platform/seams/beep.h"
#include "platform/seams/codepage.h"
#include "tests/mainwindow/mainform_fixture.h"

#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

namespace {

using kespatest::MainFormTest;

// Drives the Calc menu of a started main window: each test prepares slots in the data module cd,
// queues the dialog, file or message answers, triggers the menu action and then reads the outcome
// from cd, the renderer or the opened window. Arithmetic and smoothing leave their result in slot
// 5, an overlap goes to slot 7, and slot 6 is MEM. An answer has to be queued before the action
// that asks for it, because the checks directly after the trigger expect the work to be finished.
class CalcFrontEnds : public MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        mca::setBeepSound([] {});
        // Zeroed before start(), so a beep raised while the window starts would still count; the
        // smoothing test depends on this, as it expects a total of exactly 1.
        mca::resetBeepCount();
        start();
    }
    void TearDown() override
    {
        mca::setBeepSound({});
        MainFormTest::TearDown();
    }

    void answerOp(int op, const char* constant)
    {
        // The lambda runs later, when the dialog opens. It copies the pointer and not the text, so
        // constant must still be valid then; the string literals passed here are.
        prompts.answerDialog([op, constant](QDialog& d) {
            testsupport::control<QComboBox>(d, "ComboBox1")->setCurrentIndex(op);
            testsupport::control<QLineEdit>(d, "MaskEdit1")->setText(QString::fromLatin1(constant));
            return int(QDialog::Accepted);
        });
    }
};

TEST_F(CalcFrontEnds, ItemsAreReleased)
{
    for (const char* name : {"FWHM1", "FWHM2", "PeakCh1", "PeackCh1", "Constant1", "Constant2", "MCA1", "MCA3",
                             "ReadFile1", "ReadFile3", "N3Points1", "N9Points2", "MCA2", "MCA4", "MEM1", "MEM2",
                             "ReadFile2", "ReadFile4", "N2Point1", "TwoPoint", "N320Point1", "ManyPoint", "Unit1",
                             "PeakFind1", "AutoCalib1", "AutoCalibA1", "UserEngTable1"})
        EXPECT_FALSE(form->IsPendingItem(action(name))) << name;
    // The counter-check: one item is still pending, so the loop above does not pass merely because
    // IsPendingItem answers false to everything.
    EXPECT_TRUE(form->IsPendingItem(action("Gantro1")));
}

TEST_F(CalcFrontEnds, MemOpMcaFillsTheCalcSlotWithTheLargerCountAndShowsIt)
{
    // The two operands differ in both count and contents: MEM has 1024 channels of 10, MCA#1 has
    // 4096 channels of 2. The Calc slot must therefore show which count it took.
    cd->Status[6].MeasMode = 1;
    cd->Status[6].PhaChannels = 1024;
    cd->Status[1].MeasMode = 1;
    cd->Status[1].PhaChannels = 4096;
    cd->Slots[6].fill(10);
    cd->Slots[1].fill(2);
    // Operation 0 adds the other spectrum times the constant: 10 + 3 × 2 = 16 in channel 100.
    answerOp(0, "3");
    action("MCA1")->trigger();
    EXPECT_EQ(cd->Slots[5][100], 16);
    EXPECT_EQ(cd->Status[5].PhaChannels, 4096);
    EXPECT_EQ(cd->Disp[5].ChCount, 4096);
    // The slot buttons are numbered one above their slot, so RadioButton6 stands for slot 5, just
    // as RadioButton7 stands for MEM in slot 6.
    EXPECT_TRUE(form->RadioButton6->isChecked());
    EXPECT_EQ(cd->CurSlot, 5);
    // MEM itself is untouched.
    EXPECT_EQ(cd->Slots[6][100], 10);

    // A cancelled dialog changes nothing.
    cd->Slots[5].fill(0);
    prompts.answerDialog([](QDialog&) { return int(QDialog::Rejected); });
    action("Constant2")->trigger();
    // Slot 5 was cleared before the trigger, so neither the 16 of the first run nor a new result
    // can hide here.
    EXPECT_EQ(cd->Slots[5][100], 0);
}

TEST_F(CalcFrontEnds, SmoothingOnlyOnWorkCalcAndMem)
{
    form->RadioButton2->setChecked(true); // MCA#1
    ASSERT_EQ(cd->CurSlot, 1);
    // -1 in every channel marks the slot: had the refused smoothing written anything, the mark in
    // channel 100 would be gone.
    cd->Slots[5].fill(-1);
    action("N5Points1")->trigger();
    EXPECT_EQ(mca::beepCount(), 1);
    EXPECT_EQ(cd->Slots[5][100], -1);

    form->RadioButton7->setChecked(true); // MEM
    cd->Slots[6].fill(0);
    // A single spike shows the weights directly: 300 / 4 = 75 lands on the neighbour and 300 / 2 =
    // 150 stays in the middle.
    cd->Slots[6][500] = 300;
    action("N3Points2")->trigger();
    EXPECT_EQ(cd->Slots[5][499], 75);
    EXPECT_EQ(cd->Slots[5][500], 150);
    EXPECT_EQ(cd->CurSlot, 6); // the view stays on MEM
    // Still the one beep from MCA#1, so smoothing MEM was accepted without another.
    EXPECT_EQ(mca::beepCount(), 1);
}

TEST_F(CalcFrontEnds, SmoothingShowsTheWholeRangeOnTheSlotItStaysOn)
{
    // A zoomed view of WK or MEM: after smoothing the main display shows
    // 0..n, n the smoothed spectrum's channel count; the cursor stays.
    const struct { const char* what; QRadioButton* button; int slot; const char* item; } cases[] = {
        {"WK", form->RadioButton1, 0, "N5Points1"},
        {"MEM", form->RadioButton7, 6, "N9Points2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Mode and count are in place before the button makes the slot current, so the slot
        // already has 2048 channels when it is selected.
        cd->Status[c.slot].MeasMode = 1;
        cd->Status[c.slot].PhaChannels = 2048;
        c.button->setChecked(true);
        ASSERT_EQ(cd->CurSlot, c.slot);
        // A reference into cd, so the checks after the trigger read the updated view and not a
        // copy from before it.
        kespa::DispParams& p = cd->Disp[c.slot];
        // The zoom covers channels 1400 to 1655 with the cursor inside it. Start and count both
        // differ from the expected 0 and 2048, so leaving either alone would fail.
        p.StartCh = 1400;
        p.ChCount = 256;
        p.CursorCh = 1500;
        action(c.item)->trigger();
        EXPECT_EQ(cd->CurSlot, c.slot);
        EXPECT_EQ(p.StartCh, 0);
        EXPECT_EQ(p.ChCount, 2048);
        EXPECT_EQ(p.CursorCh, 1500);
        EXPECT_EQ(cd->Disp[5].ChCount, 2048);
    }
}

TEST_F(CalcFrontEnds, OverlapMarksAreMirroredInBothMenus)
{
    // One character per item, in pairs: the two MCA items, the two MEM items, the two file items.
    // "110000" thus means that the MCA overlap is marked in both menus and the others are clear.
    auto marks = [this] {
        QString m;
        for (const char* n : {"MCA2", "MCA4", "MEM1", "MEM2", "ReadFile2", "ReadFile4"})
            m += action(n)->isChecked() ? '1' : '0';
        return m;
    };
    cd->Slots[1].fill(5);
    action("MCA2")->trigger();
    EXPECT_EQ(marks(), QStringLiteral("110000"));
    EXPECT_TRUE(form->Renderer()->overlapShown);
    EXPECT_EQ(cd->Slots[7][10], 5);

    cd->Slots[6].fill(8);
    // Choosing another source while one is shown moves the marks instead of adding to them, and
    // slot 7 is refilled: its 5 becomes 8.
    action("MEM2")->trigger();
    EXPECT_EQ(marks(), QStringLiteral("001100"));
    EXPECT_EQ(cd->Slots[7][10], 8);

    // Switched off through the other menu's item than the one that switched it on, so both items
    // must act on the same state.
    action("MEM1")->trigger(); // off again
    EXPECT_EQ(marks(), QStringLiteral("000000"));
    EXPECT_FALSE(form->Renderer()->overlapShown);

    // Read File: through the main window's open dialog into slot 7.
    kespa::SpcStatus s = cd->Template;
    s.MeasMode = 1;
    s.PhaChannels = 1024;
    const QString path = fileInDir("overlap.dat");
    // The file holds 33 in every channel, unlike the 5 and 8 used before, so slot 7 tells which
    // source filled it.
    ASSERT_TRUE(mca::saveSpcFile(path, mca::encodeSpcFile(s, std::vector<int32_t>(1024, 33))));
    action("MCA4")->trigger();
    prompts.answerFile(path);
    action("ReadFile4")->trigger();
    EXPECT_EQ(prompts.files().back().title, QStringLiteral("Load VEXO format SPC data.(Overlap)"));
    EXPECT_EQ(marks(), QStringLiteral("000011"));
    EXPECT_EQ(cd->Slots[7][10], 33);
    EXPECT_TRUE(form->Renderer()->overlapShown);
    // No file answer is queued here: switching the file overlap off must not open the file dialog.
    action("ReadFile2")->trigger();
    EXPECT_EQ(marks(), QStringLiteral("000000"));

    // A cancelled file choice changes no mark.
    action("MEM1")->trigger();
    // An empty path is how the script plays a cancelled file dialog.
    prompts.answerFile(QString());
    action("ReadFile2")->trigger();
    EXPECT_EQ(marks(), QStringLiteral("001100"));
}

TEST_F(CalcFrontEnds, CalibrationOpenersHandTextsSlotAndMarkers)
{
    form->RadioButton7->setChecked(true); // MEM
    cd->Status[6].EngCoefA = 0.0f;
    // With A at 0 the energy is 0.5 × channel + 10, so the marker at 150 has to arrive in the grid
    // as 85.00.
    cd->Status[6].EngCoefB = 0.5f;
    cd->Status[6].EngCoefC = 10.0f;
    cd->Template.RightButtonMode = '1';
    kespa::MarkerSet& set = form->Renderer()->markers[0];
    // Channel 900 stands before 150 so that sorting shows. The entry flagged '0' at 50 and the one
    // at index 15 would both sort to the front if they were taken.
    set.entries[0] = {'1', 900};
    set.entries[1] = {'1', 150};
    set.entries[2] = {'0', 50};
    set.entries[15] = {'1', 10}; // beyond the first 14

    action("N320Point1")->trigger();
    ASSERT_NE(kespa::frmEcalM, nullptr);
    kespa::TfrmEcalM& m = *kespa::frmEcalM;
    EXPECT_TRUE(m.isVisible());
    EXPECT_EQ(m.windowTitle(), form->Msg(53));
    EXPECT_EQ(m.Cell(1, 0), form->Msg(54));
    EXPECT_EQ(m.Cell(2, 1), QStringLiteral(" 150"));
    EXPECT_EQ(m.Cell(1, 1), QStringLiteral("   85.00"));
    EXPECT_EQ(m.Cell(2, 2), QStringLiteral(" 900"));
    // Only two of the four entries qualify, so the third row stays empty.
    EXPECT_TRUE(m.Cell(2, 3).isEmpty());

    action("TwoPoint")->trigger();
    kespa::TfrmEcalS& s = *kespa::frmEcalS;
    EXPECT_EQ(s.windowTitle(), form->Msg(49));
    EXPECT_EQ(s.Label3->text(), form->Msg(51));
    EXPECT_EQ(s.TargetSlot, 6);
    EXPECT_EQ(s.Edit2->text(), QStringLiteral(" 150"));
    EXPECT_EQ(s.Edit4->text(), QStringLiteral(" 900"));
    // The points (200, 100) and (1200, 600) give the slope 500 / 1000 = 0.5 and the offset 100 −
    // 0.5 × 200 = 0. The slope equals the old one, so it is C, going from 10 to 0, that proves the
    // write.
    s.Edit1->setText("100");
    s.Edit3->setText("600");
    s.Edit2->setText("200");
    s.Edit4->setText("1200");
    ASSERT_TRUE(s.OKBtnClick());
    EXPECT_FLOAT_EQ(cd->Status[6].EngCoefB, 0.5f);
    EXPECT_NEAR(cd->Status[6].EngCoefC, 0.0f, 1e-4);
    s.close();

    // Out of marker mode the channel edits stay as they are.
    cd->Template.RightButtonMode = '0';
    // The markers are still set, so only the mode keeps them out of the edit. The window is used
    // again after close(), which must leave the object alive.
    s.Edit2->setText("77");
    action("N2Point1")->trigger();
    EXPECT_EQ(s.Edit2->text(), QStringLiteral("77"));
    s.close();
    m.close();
}

TEST_F(CalcFrontEnds, ChnSetTakesTheCursorThatAClickOnTheSpectrumLeaves)
{
    // Both calibration windows stay open beside the spectrum: a click on the
    // spectrum moves the cursor, Chn Set takes its channel.
    form->show();
    form->RadioButton2->setChecked(true); // MCA#1
    const kespa::DispParams& view = cd->Disp[1];
    // Returns the cursor channel after the click as a plain number, without the padding to four
    // places that marker channels get.
    auto clickSpectrumAt = [&](int x) {
        QTest::mouseClick(form->SPCPntBox, Qt::LeftButton, {}, QPoint(x, 30));
        return QString::number(view.CursorCh);
    };

    action("N2Point1")->trigger();
    kespa::TfrmEcalS& s = *kespa::frmEcalS;
    ASSERT_TRUE(s.isVisible());
    const QString first = clickSpectrumAt(60);
    QTest::mouseClick(s.Button1, Qt::LeftButton);
    const QString second = clickSpectrumAt(300);
    // If both clicks hit the same channel, the checks below could not tell which button filled
    // which edit.
    ASSERT_NE(first, second);
    QTest::mouseClick(s.Button2, Qt::LeftButton);
    EXPECT_EQ(s.Edit2->text(), first);
    EXPECT_EQ(s.Edit4->text(), second);

    action("N320Point1")->trigger();
    kespa::TfrmEcalM& m = *kespa::frmEcalM;
    ASSERT_TRUE(m.isVisible());
    auto clickCell = [&](int row, int col) {
        // visualRect() gives viewport coordinates, so the click has to go to the viewport and not
        // to the table widget itself.
        const QRect r = m.StringGrid1->visualRect(m.StringGrid1->model()->index(row, col));
        QTest::mouseClick(m.StringGrid1->viewport(), Qt::LeftButton, {}, r.center());
    };
    clickCell(3, 1);
    const QString third = clickSpectrumAt(200);
    QTest::mouseClick(m.Button1, Qt::LeftButton);
    // Cell() takes column before row, while clickCell takes row before column. The energy cell of
    // row 3 was clicked, yet the channel goes into column 2 of that row.
    EXPECT_EQ(m.Cell(2, 3), third);
    EXPECT_TRUE(m.Cell(2, 1).isEmpty() || m.Cell(2, 1) != third) << "only the selected row";
    // The same row again after the cursor moved: its channel is replaced.
    const QString fourth = clickSpectrumAt(420);
    QTest::mouseClick(m.Button1, Qt::LeftButton);
    EXPECT_EQ(m.Cell(2, 3), fourth);
    s.close();
    m.close();
}

TEST_F(CalcFrontEnds, FwhmOfTheCurrentRoiUsesMessage63WithoutLowChannel)
{
    const int slot = cd->CurSlot;
    cd->Status[slot].CurRoi = 3;
    // A low channel of 0 means that the ROI is not set.
    cd->Status[slot].RoiLow[3] = 0;
    prompts.answerMessage(mca::MsgAnswer::Yes);
    action("FWHM1")->trigger();
    EXPECT_EQ(prompts.messages().back().text, form->Msg(63));
}

TEST_F(CalcFrontEnds, EnergyUnitFromTheMenuAndFromTheLabel)
{
    cd->DisplayChanged = false;
    prompts.answerDialog([](QDialog& d) {
        testsupport::control<QLineEdit>(d, "MaskEdit1")->setText("MeV");
        return int(QDialog::Accepted);
    });
    action("Unit1")->trigger();
    EXPECT_EQ(mca::fieldText(cd->Template.EngUnit), QStringLiteral("MeV"));
    EXPECT_EQ(form->KEV->text(), QStringLiteral("MeV"));
    EXPECT_TRUE(cd->DisplayChanged);

    cd->DisplayChanged = false;
    // No dialog answer is queued until after this call, since the left button must not open the
    // dialog.
    form->KEVMouseUp(Qt::LeftButton); // not the right button: nothing
    prompts.answerDialog([](QDialog& d) {
        testsupport::control<QLineEdit>(d, "MaskEdit1")->setText("eVx");
        return int(QDialog::Accepted);
    });
    form->KEVMouseUp(Qt::RightButton);
    EXPECT_EQ(mca::fieldText(cd->Template.EngUnit), QStringLiteral("eVx"));
    // Unlike the menu item, the label changes the unit without setting DisplayChanged.
    EXPECT_FALSE(cd->DisplayChanged);
}

} // namespace
