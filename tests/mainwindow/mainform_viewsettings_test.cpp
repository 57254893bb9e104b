// Display settings commands of the main window: what they give the dialogs,
// what they do with the answers, and the menu checks and toggles.

#include "tests/mainwindow/mainform_fixture.h"

#include "dialogs/color_swatch.h"
#include "dialogs/tchngstatdlg.h"
#include "dialogs/tchngvcoldlg.h"
#include "dialogs/tfrmcopytextdata.h"
#include "dialogs/trefreshintdlg.h"
#include "platform/seams/codepage.h"

#include <QCoreApplication>
#include <QTest>

using namespace kespatest;

namespace {

// Triggers the display commands of the main window and checks what they leave in the shared state
// cd, in the form's widgets and, for colours, in the settings file. A test first hands prompts a
// handler for the dialog to come, then triggers the action; the handler checks the texts, edits
// the fields, clicks a button and returns the dialog's result. The checks after the trigger
// compare the slot's own Status, the Template and the display window, since a command may change
// one without the others.
class MainFormViewSettingsTest : public MainFormTest {
protected:
    // Looked up again on each call, so after a command that changes CurSlot the same expression
    // reads the display window of the new slot.
    kespa::DispParams& view() { return cd->Disp[cd->CurSlot]; }

    // Answers the cursor-jump dialog with a text.
    void answerJump(const QString& text)
    {
        // The text is captured by value because the handler runs only when the action is
        // triggered, after this function has returned.
        prompts.answerDialog([this, text](QDialog& d) {
            auto& dlg = dynamic_cast<kespa::TfrmCopyTextData&>(d);
            EXPECT_EQ(dlg.windowTitle(), form->Msg(47));
            EXPECT_EQ(dlg.Label1->text(), form->Msg(48));
            EXPECT_FALSE(dlg.Edit2->isVisibleTo(&dlg));
            EXPECT_EQ(dlg.DecimalMode, 1);
            EXPECT_EQ(dlg.Edit1->maxLength(), 10);
            // The designed size, wider when the label needs it on one line.
            EXPECT_EQ(dlg.height(), 88);
            EXPECT_GE(dlg.width(), 187);
            EXPECT_GE(dlg.Edit1->x(), dlg.Label1->x() + dlg.Label1->width());
            dlg.Edit1->setText(text);
            dlg.OKBtn->click();
            return int(QDialog::Accepted);
        });
    }
};

TEST_F(MainFormViewSettingsTest, CursorJumpToAChannelOrAnEnergy)
{
    start();
    // With A and C zero the energy is half the channel number. The decimal point decides how the
    // text is read: "661.6" is an energy and lands at 1323.2, cut to 1323, while "100" stays
    // channel 100 and does not become 200.
    cd->Status[1].EngCoefA = 0;
    cd->Status[1].EngCoefB = 0.5f;
    cd->Status[1].EngCoefC = 0;
    struct Case {
        const char* text;
        int start, cursor;
        int outStart, outCursor;
    } cases[] = {
        {"661.6", 0, 2048, 0, 1323},   // energy: channel 1323.2
        {"100", 0, 2048, 0, 100},      // channel
        {"700", 1000, 1500, 200, 700},  // left of the window
        {"5000", 0, 100, 0, 4095},     // beyond the last channel
        {"3000.0", 0, 100, 0, 4095},   // an energy beyond the spectrum
    };
    for (const Case& c : cases) {
        view().StartCh = c.start;
        // A start of 1000 gets a window of 1000 channels, so channel 700 lies outside it and the
        // window moves to put the cursor in its middle: 700 - 1000 / 2 = 200. The other cases show
        // all 4096 channels, and their start stays 0.
        view().ChCount = c.start == 1000 ? 1000 : 4096;
        view().CursorCh = c.cursor;
        answerJump(QString::fromLatin1(c.text));
        form->CursJump1->trigger();
        EXPECT_EQ(view().StartCh, c.outStart) << c.text;
        EXPECT_EQ(view().CursorCh, c.outCursor) << c.text;
    }
    // A target beyond the end is moved to the last channel, 4095, without a message: energy 3000.0
    // would be channel 6000.
    EXPECT_TRUE(prompts.messages().empty());
    // A quadratic calibration: E = 0.0001 ch^2 + 0.3 ch + 2 at channel 1000 is 402.
    cd->Status[1].EngCoefA = 0.0001f;
    cd->Status[1].EngCoefB = 0.3f;
    cd->Status[1].EngCoefC = 2;
    answerJump("402.0");
    form->CursJump1->trigger();
    // One channel of tolerance, because the coefficients are floats and the root may fall just
    // below 1000 before it becomes a whole number.
    EXPECT_NEAR(view().CursorCh, 1000, 1);
}

TEST_F(MainFormViewSettingsTest, CursorJumpRefusesWhatGivesNoChannel)
{
    start();
    struct Case {
        const char* what;
        float a, b, c;
        const char* text;
    } cases[] = {
        {"no number", 0, 0.5f, 0, ""},
        {"no real root", 1, 0, 10, "5.0"},
        {"a zero slope", 0, 0, 0, "5.5"},
    };
    // The second case asks for ch^2 + 10 = 5, which no real channel solves; in the third every
    // channel has energy 0, so 5.5 cannot be reached and a division by the slope would fail.
    for (const Case& c : cases) {
        cd->Status[1].EngCoefA = c.a;
        cd->Status[1].EngCoefB = c.b;
        cd->Status[1].EngCoefC = c.c;
        // Set anew in each pass to a value that none of the inputs stands for, so finding it again
        // shows that the refused jump left the cursor alone.
        view().CursorCh = 777;
        answerJump(QString::fromLatin1(c.text));
        // Both answers have to be in place before the trigger, since the dialog and the error
        // message appear within that one call.
        prompts.answerMessage(mca::MsgAnswer::Ok);
        form->CursJump1->trigger();
        EXPECT_EQ(view().CursorCh, 777) << c.what;
        EXPECT_EQ(prompts.messages().back().text, form->Msg(10)) << c.what;
        EXPECT_EQ(prompts.messages().back().title, "Input error") << c.what;
    }
}

TEST_F(MainFormViewSettingsTest, ColourSetCopiesTheIndicesIntoEverySlotAndSurvivesARestart)
{
    start();
    prompts.answerDialog([this](QDialog& d) {
        auto& dlg = dynamic_cast<kespa::TChngVColDlg&>(d);
        EXPECT_EQ(dlg.windowTitle(), form->Msg(82));
        EXPECT_EQ(dlg.GroupBox1->title(), form->Msg(83));
        EXPECT_EQ(dlg.Button1->text(), form->Msg(84));
        EXPECT_EQ(dlg.RadioButtons[1]->text(), form->Msg(86));
        EXPECT_EQ(dlg.RadioButtons[6]->text(), form->Msg(86));
        // The radio button chooses which colour entry the next swatch click sets, so it has to be
        // clicked first.
        dlg.RadioButtons[1]->click();   // MCA background
        dlg.SwatchClick(cd->Colors[8]); // navy
        dlg.RadioButtons[0]->click();
        // SwatchClick receives a colour, not an index, so the stored index need not be the
        // position it was taken from: entry 14 is stored as 16, entry 8 as 8.
        dlg.SwatchClick(cd->Colors[14]); // gray -> 16
        dlg.OKBtn->click();
        return int(QDialog::Accepted);
    });
    form->ColorSet1->trigger();
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(cd->Status[k].ColorIndex[0], 16) << k;
        EXPECT_EQ(cd->Status[k].ColorIndex[1], 8) << k;
    }
    EXPECT_EQ(cd->Template.ColorIndex[1], 8);
    EXPECT_EQ(form->Panel8->palette().color(QPalette::Window), cd->Colors[8]);
    EXPECT_EQ(form->pnlDispChn->palette().color(QPalette::Window), cd->Colors[8]);

    // Cancel changes nothing.
    prompts.answerDialog([](QDialog& d) {
        dynamic_cast<kespa::TChngVColDlg&>(d).Button1->click();
        return int(QDialog::Rejected);
    });
    form->ColorSet1->trigger();
    EXPECT_EQ(cd->Template.ColorIndex[1], 8);

    // Kept in the settings file at exit.
    prompts.answerMessage(mca::MsgAnswer::Ok);
    form->Exit1->trigger();
    const kespa::SpcStatus saved = readSettings();
    EXPECT_EQ(saved.ColorIndex[0], 16);
    EXPECT_EQ(saved.ColorIndex[1], 8);
}

TEST_F(MainFormViewSettingsTest, RefreshIntervalIsRaisedTo100AndKeepsTheUnitConnected)
{
    startConnected();
    cd->Template.DataReadTime = 0;
    // Taken before the command, to show that the running timer keeps its interval although the
    // stored refresh interval becomes 100.
    const int interval = form->DispTimer->interval();
    prompts.answerDialog([this](QDialog& d) {
        auto& dlg = dynamic_cast<kespa::TRefreshIntDlg&>(d);
        EXPECT_EQ(dlg.windowTitle(), form->Msg(90));
        EXPECT_EQ(dlg.Label1->text(), form->Msg(92));
        EXPECT_EQ(dlg.ReadMaskEdit->toolTip(), "Default 800");
        EXPECT_EQ(dlg.ReadMaskEdit->text(), "0");
        dlg.DispMaskEdit->setText("50");
        dlg.OKBtn->click();
        return int(QDialog::Accepted);
    });
    form->RefInterval1->trigger();
    EXPECT_EQ(cd->Template.RefreshInterval, 100);
    EXPECT_EQ(cd->Status[1].RefreshInterval, 100);
    // The reading time of 0 was shown and left untouched, yet OK stores 8 in its place. This
    // replacement does not count as a changed reading time, so the unit stays connected.
    EXPECT_EQ(cd->Template.DataReadTime, 8);
    EXPECT_TRUE(cd->Connected);
    EXPECT_EQ(form->DispTimer->interval(), interval);

    // A changed reading time disconnects the unit and is stored.
    prompts.answerDialog([](QDialog& d) {
        auto& dlg = dynamic_cast<kespa::TRefreshIntDlg&>(d);
        dlg.ReadMaskEdit->setText("30");
        dlg.OKBtn->click();
        return int(QDialog::Accepted);
    });
    form->RefInterval1->trigger();
    EXPECT_FALSE(cd->Connected);
    EXPECT_EQ(cd->Template.DataReadTime, 30);
    EXPECT_EQ(cd->Status[1].DataReadTime, 30);
    EXPECT_EQ(form->StatusBar1->currentMessage(), "Unconnect Tarvex");
}

TEST_F(MainFormViewSettingsTest, StatusEditChangesTheSlotsSizeAndComment)
{
    start();
    // The buttons count from 1 and the slots from 0, so button 7 selects slot 6.
    form->RadioButton7->click();
    ASSERT_EQ(cd->CurSlot, 6);
    EXPECT_TRUE(form->ChangeStatus1->isEnabled());
    prompts.answerDialog([this](QDialog& d) {
        auto& dlg = dynamic_cast<kespa::TChngStatDlg&>(d);
        EXPECT_EQ(dlg.windowTitle(), form->Msg(95));
        EXPECT_EQ(dlg.Label1->text(), form->Msg(96));
        EXPECT_EQ(dlg.Label13->text(), form->Msg(107));
        EXPECT_EQ(dlg.Label5->text(), form->Msg(100));
        EXPECT_EQ(dlg.Slot, 6);
        dlg.ComboBox3->setCurrentIndex(4); // 1024
        dlg.Edit2->setText("MEM edited");
        dlg.OKBtn->click();
        return int(QDialog::Accepted);
    });
    form->ChangeStatus1->trigger();
    EXPECT_EQ(cd->Status[6].PhaChannels, 1024);
    EXPECT_EQ(mca::fieldText(cd->Status[6].Comment), "MEM edited");
    // The new size resets the window to the whole spectrum, 0 to 1023, with the cursor in the
    // middle at 1024 / 2 = 512.
    EXPECT_EQ(view().StartCh, 0);
    EXPECT_EQ(view().ChCount, 1024);
    EXPECT_EQ(view().CursorCh, 512);
    EXPECT_EQ(form->maxChannels, 1024);
    EXPECT_EQ(cd->SlotNames[7], " , MEM edited");
    EXPECT_EQ(form->edtCmnt->text(), "MEM edited");
    EXPECT_EQ(form->EndChnLbl->text(), "1023");
    // Not the live slot: the template keeps its size.
    EXPECT_EQ(cd->Template.PhaChannels, 4096);
}

TEST_F(MainFormViewSettingsTest, TogglesAndTheirChecks)
{
    // Written before start() so that the window loads it.
    writeSettings([](kespa::SpcStatus& s) { s.RefreshBeep = '1'; });
    start();
    // The beep item starts unchecked whatever the settings hold.
    EXPECT_FALSE(form->RefBeepONOFF1->isChecked());
    // The command flips the stored setting, not the check mark: '1' becomes '0' although the item
    // was already unchecked. From then on the two agree.
    form->RefBeepONOFF1->trigger();
    EXPECT_EQ(cd->Template.RefreshBeep, '0');
    EXPECT_FALSE(form->RefBeepONOFF1->isChecked());
    form->RefBeepONOFF1->trigger();
    EXPECT_EQ(cd->Template.RefreshBeep, '1');
    EXPECT_TRUE(form->RefBeepONOFF1->isChecked());

    struct Flag {
        int16_t before, after;
    } flags[] = {{1, 0}, {0, 1}, {7, 1}};
    // Only 1 counts as on. A stored 7 therefore turns into 1, where a plain logical negation would
    // give 0.
    for (const Flag& f : flags) {
        cd->Status[1].FrameDisplay = f.before;
        form->FrameONOFF1->trigger();
        EXPECT_EQ(cd->Status[1].FrameDisplay, f.after);
        EXPECT_EQ(cd->Template.FrameDisplay, f.after);
        EXPECT_EQ(form->FrameONOFF1->isChecked(), f.after == 1);
        cd->Status[1].RoiDisplay = f.before;
        form->ROIONOFF1->trigger();
        EXPECT_EQ(cd->Status[1].RoiDisplay, f.after);
        EXPECT_EQ(form->ROIONOFF1->isChecked(), f.after == 1);
    }
    // Exactly one right-button item is checked.
    for (QAction* a : {form->ROISet1, form->SetMarker1, form->Spccursmove1, form->CalcMenu}) {
        a->trigger();
        // Marker1 is a submenu, so its check mark sits on the menu's own action and not on
        // SetMarker1, which was triggered.
        const int checked = int(form->ROISet1->isChecked()) + int(form->Marker1->menuAction()->isChecked()) +
                            int(form->Spccursmove1->isChecked()) + int(form->CalcMenu->isChecked());
        EXPECT_EQ(checked, 1);
        EXPECT_EQ(cd->Status[1].RightButtonMode, cd->Template.RightButtonMode);
    }
}

TEST_F(MainFormViewSettingsTest, DisplayMemAndCopyToMem)
{
    start();
    // A 1024-channel MCS spectrum in slot 1.
    cd->Status[1].MeasMode = 2;
    cd->Status[1].McsChannels = 1024;
    mca::setFieldText(cd->Status[1].Comment, QStringLiteral("sweep run"));
    // The ramp gives each channel its own count, so a shifted or shortened copy would show. It
    // fills all channels, beyond the 1024 in use, because the whole arrays are compared below.
    for (int i = 0; i < mca::kChannels; ++i)
        cd->Slots[1][std::size_t(i)] = 3 * i;
    cd->SlotNames[1] = QStringLiteral("MCA#1 Data");
    form->MCAtoMEM1->trigger();
    EXPECT_EQ(cd->CurSlot, 6);
    EXPECT_TRUE(form->RadioButton7->isChecked());
    EXPECT_TRUE(form->DisplayMEM1->isChecked());
    EXPECT_FALSE(form->DisplayMCA1->isChecked());
    EXPECT_EQ(cd->Slots[6], cd->Slots[1]);
    EXPECT_EQ(cd->Status[6].McsChannels, 1024);
    EXPECT_EQ(mca::fieldText(cd->Status[6].Comment), "sweep run");
    EXPECT_EQ(cd->SlotNames[6], "MCA#1 Data");
    EXPECT_EQ(view().StartCh, 0);
    // The window follows McsChannels, as the copied slot is in measuring mode 2; the cursor again
    // goes to the middle.
    EXPECT_EQ(view().ChCount, 1024);
    EXPECT_EQ(view().CursorCh, 512);
    EXPECT_EQ(form->edtCmnt->text(), "sweep run");

    form->DisplayMCA1->trigger();
    EXPECT_EQ(cd->CurSlot, 1);
    EXPECT_TRUE(form->DisplayMCA1->isChecked());
    EXPECT_FALSE(form->DisplayMEM1->isChecked());
    form->DisplayMEM1->trigger();
    EXPECT_EQ(cd->CurSlot, 6);
}

} // namespace
