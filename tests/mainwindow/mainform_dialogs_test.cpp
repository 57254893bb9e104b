// The serial-port and MCA setup dialogs as the main window runs them.

#include "tests/mainwindow/mainform_fixture.h"

#include "core/tfrmmcasetup.h"
#include "core/tsetipdlg.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

using namespace kespatest;

TEST_F(MainFormTest, SerialPortDialogDisconnectsWaitsASecondAndReconnects)
{
    // The settings file has to be written before start(), which reads it. The connect flag makes
    // the window connect during start-up.
    writeSettings([](kespa::SpcStatus& s) {
        s.ConnectFlag = '1';
        s.LinkWait = 16;
    });
    start();
    ASSERT_TRUE(cd->Connected);
    sim().clearCalls();
    // A recognisable count in every channel, to show at which point the spectrum is cleared.
    cd->Slots[1].fill(7);
    // With the file from the start-up gone, finding it again later proves that the dialog's OK
    // wrote it.
    QFile::remove(fileInDir("KESPA01.INF"));
    // The answer is queued before the menu item is triggered, because the dialog runs inside that
    // call. The function works on the open dialog, and its return value becomes the dialog's
    // result.
    prompts.answerDialog([this](QDialog& d) {
        // A cast to a reference throws when a different dialog has been opened, so the wrong one
        // cannot go unnoticed.
        auto& dlg = dynamic_cast<kespa::TSetIPDlg&>(d);
        EXPECT_EQ(dlg.windowTitle(), form->Msg(16));
        EXPECT_EQ(dlg.Label1->text(), form->Msg(17));
        // Opened with the stored choices: COM1, 230400 baud, 8 bits, no parity, 1 stop bit, link wait 16.
        EXPECT_EQ(dlg.cmbxCOMM->currentIndex(), 0);
        EXPECT_EQ(dlg.cmbxBaud->currentIndex(), 10);
        EXPECT_EQ(dlg.cmbxDBit->currentIndex(), 3);
        EXPECT_EQ(dlg.cmbxParity->currentIndex(), 0);
        EXPECT_EQ(dlg.cmbxSBit->currentIndex(), 0);
        // The list holds link waits, not plain numbers: entry 2 is 16 and entry 3, chosen below,
        // is 32.
        EXPECT_EQ(dlg.cmbNetTrafic->currentIndex(), 2);
        dlg.cmbxCOMM->setCurrentIndex(11);
        dlg.cmbxParity->setCurrentIndex(2);
        dlg.cmbNetTrafic->setCurrentIndex(3);
        return int(QDialog::Accepted);
    });
    // The port item is offered while another slot is on view.
    form->SetControlState(4);
    form->IPAddress1->trigger();
    // One character for each list, in the order port, baud, data bits, parity, stop bits. Indexes
    // from 10 up are letters, so port 11 is B and baud 10 is A.
    EXPECT_EQ(QByteArray(cd->Status[1].PortCode, 5), QByteArray("BA320"));
    EXPECT_EQ(QByteArray(cd->Template.PortCode, 5), QByteArray("BA320"));
    EXPECT_EQ(cd->Template.LinkWait, 32);
    EXPECT_EQ(cd->Status[1].LinkWait, 32);
    EXPECT_TRUE(QFileInfo::exists(fileInDir("KESPA01.INF")));
    EXPECT_EQ(readSettings().LinkWait, 32);

    // Disconnected at once; the window stays responsive during the second.
    EXPECT_FALSE(cd->Connected);
    EXPECT_FALSE(sim().isOpen(1));
    EXPECT_FALSE(form->DataTimer->isActive());
    EXPECT_EQ(QByteArray(cd->Template.StateChars, 4).left(1), QByteArray("0"));
    EXPECT_EQ(cd->Slots[1][0], 7) << "the counts are cleared after the reconnection";
    // The manual clock stops one millisecond short, then takes the last step. This pins the wait
    // to exactly 1000 ms, and the reconnection runs inside advance().
    clock.advance(999);
    EXPECT_FALSE(cd->Connected);
    clock.advance(1);
    EXPECT_TRUE(cd->Connected);
    EXPECT_TRUE(form->DataTimer->isActive());
    EXPECT_EQ(cd->Slots[1][0], 0);
    EXPECT_EQ(cd->Slots[1][4095], 0);
    // Opened again on COM12 with the new link wait.
    const auto opens = records("Vexo_Pexolda_Open");
    ASSERT_FALSE(opens.empty());
    // The call takes the list indexes as numbers, except for the port, which counts from 1: index
    // 11 becomes 12. The link wait goes as its value, 32, not as its index.
    EXPECT_EQ(opens.back().args, (std::vector<int64_t>{12, 10, 3, 2, 0, 32}));
    const auto closes = records("Vexo_Pexolda_Close");
    // The record was cleared after the start-up, so this is the dialog's own disconnection, and
    // there must be just one.
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(opens.back().timeMs - closes[0].timeMs, 1000);

    // The dialog opens again with the choices just made.
    prompts.answerDialog([](QDialog& d) {
        auto& dlg = dynamic_cast<kespa::TSetIPDlg&>(d);
        EXPECT_EQ(dlg.cmbxCOMM->currentIndex(), 11);
        EXPECT_EQ(dlg.cmbxParity->currentIndex(), 2);
        EXPECT_EQ(dlg.cmbNetTrafic->currentIndex(), 3);
        // Rejected, so the test does not end with another disconnection waiting for its second.
        return int(QDialog::Rejected);
    });
    form->SetControlState(4);
    form->IPAddress1->trigger();
}

TEST_F(MainFormTest, SerialPortDialogCancelChangesNothing)
{
    writeSettings([](kespa::SpcStatus& s) {
        s.ConnectFlag = '1';
        s.LinkWait = 16;
    });
    start();
    ASSERT_TRUE(cd->Connected);
    sim().clearCalls();
    prompts.answerDialog([](QDialog& d) {
        auto& dlg = dynamic_cast<kespa::TSetIPDlg&>(d);
        // A choice is changed before Cancel to show that the dialog's lists do not write through
        // to the stored code, which still starts with '0' for COM1.
        dlg.cmbxCOMM->setCurrentIndex(7);
        return int(QDialog::Rejected);
    });
    form->SetControlState(4);
    form->IPAddress1->trigger();
    EXPECT_EQ(cd->Status[1].PortCode[0], '0');
    EXPECT_EQ(cd->Template.LinkWait, 16);
    EXPECT_TRUE(cd->Connected);
    // No callback is waiting, so Cancel has not scheduled a reconnection that would break the link
    // later.
    EXPECT_EQ(clock.pendingCallbacks(), 0);
    EXPECT_EQ(sim().callCount("Vexo_Pexolda_Close"), 0);
}

TEST_F(MainFormTest, SerialPortDialogOkWhileDisconnectedConnectsAfterTheSecond)
{
    start();
    // OK without any change is enough to connect. The second of waiting applies here as well,
    // although there was no link to close.
    prompts.answerDialog([](QDialog&) { return int(QDialog::Accepted); });
    form->IPAddress1->trigger();
    EXPECT_FALSE(cd->Connected);
    clock.advance(1000);
    EXPECT_TRUE(cd->Connected);
}

TEST_F(MainFormTest, McaSetupDialogAppliesTheNewSettings)
{
    startConnected();
    QFile::remove(fileInDir("KESPA01.INF"));
    prompts.answerDialog([this](QDialog& d) {
        auto& dlg = dynamic_cast<kespa::TfrmMCASetup&>(d);
        EXPECT_EQ(dlg.windowTitle(), form->Msg(19));
        EXPECT_EQ(dlg.Label1->text(), form->Msg(20));
        EXPECT_EQ(dlg.MCAModeGrp->title(), form->Msg(22));
        EXPECT_EQ(dlg.Label11->text(), form->Msg(27));
        EXPECT_EQ(dlg.unitNo(), 1);
        // The entry is looked up by its text, so the test does not depend on the order of the
        // list.
        dlg.MemSizCmb->setCurrentIndex(dlg.MemSizCmb->findText(QStringLiteral("1024")));
        return int(QDialog::Accepted);
    });
    form->SetupMCA1->trigger();
    EXPECT_EQ(cd->Status[1].PhaChannels, 1024);
    // A new channel count resets the display: it starts at 0, covers all 1024 channels and puts
    // the cursor in the middle, 1024 / 2 = 512.
    EXPECT_EQ(cd->Disp[1].StartCh, 0);
    EXPECT_EQ(cd->Disp[1].ChCount, 1024);
    EXPECT_EQ(cd->Disp[1].CursorCh, 512);
    EXPECT_EQ(form->Label9->text(), QStringLiteral("1024"));
    EXPECT_EQ(readSettings().PhaChannels, 1024);
    // The discriminators (not the threshold) and the mode go to the unit.
    const std::vector<std::string> expected = {"Vexo_Set_LLD", "Vexo_Set_ULD", "Vexo_Set_ZERO", "Vexo_Meas_Mode"};
    // The filter also names the threshold call, so the comparison would fail if one were sent. The
    // order of the calls is part of the check.
    EXPECT_EQ(callsAmong({"Vexo_Set_LLD", "Vexo_Set_ULD", "Vexo_Set_ZERO", "Vexo_Set_THRESH", "Vexo_Meas_Mode"}),
              expected);
    EXPECT_EQ(records("Vexo_Meas_Mode").at(0).args.at(0), 2);
}

TEST_F(MainFormTest, McaSetupDialogCancelSendsNothing)
{
    startConnected();
    // A marker that differs from the slot's channel count: if Cancel reset the display as OK does,
    // the 777 would be overwritten.
    cd->Disp[1].ChCount = 777;
    prompts.answerDialog([](QDialog&) { return int(QDialog::Rejected); });
    form->SetupMCA1->trigger();
    EXPECT_EQ(cd->Disp[1].ChCount, 777);
    EXPECT_TRUE(callsAmong({"Vexo_Set_LLD", "Vexo_Set_ULD", "Vexo_Set_ZERO", "Vexo_Meas_Mode"}).empty());
}
