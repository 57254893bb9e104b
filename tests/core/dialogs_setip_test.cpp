// The serial-port dialog: its lists as designed, and the OK flag that tells
// the caller whether to apply them.
#include "core/tsetipdlg.h"
#include "tests/core/dialogs_fixture.h"
#include "tests/support/scripted_prompts.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using kespa::TSetIPDlg;
using dialogtest::itemsOf;
using testsupport::control;

namespace {

TEST(SetIpDialog, ListsAndDesignedSelections)
{
    TSetIPDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("I/O ポート番号設定"));
    struct List {
        const char* name;
        QStringList items;
        QString selected;
    };
    QStringList ports;
    // The ports count from 1 and the list from 0, so COM5 is found at index 4.
    for (int i = 1; i <= 16; ++i)
        ports << QStringLiteral("COM%1").arg(i);
    const List lists[] = {
        {"cmbxCOMM", ports, "COM5"},
        {"cmbxBaud",
         {"110", "300", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200", "230400",
          "460800", "921600"},
         "230400"},
        {"cmbxDBit", {"5", "6", "7", "8"}, "8"},
        {"cmbxParity", {"No", "Odd", "Even", "Mark", "Space"}, "No"},
        {"cmbxSBit", {"1", "1.5", "2"}, "1"},
        {"cmbNetTrafic",
         {"0: Fastest", "1: Faster", "2: Fast", "3: Middle", "4: Slow", "5: Slower", "6: Slowest"},
         "0: Fastest"},
    };
    for (const List& l : lists) {
        SCOPED_TRACE(l.name);
        auto* c = control<QComboBox>(dlg, l.name);
        ASSERT_TRUE(c);
        // Without free text the selection is one of the listed items, so callers can work with its
        // index.
        EXPECT_FALSE(c->isEditable());
        EXPECT_EQ(itemsOf(c), l.items);
        EXPECT_EQ(c->currentText(), l.selected);
    }
    // The link waits 4, 8, 16, 32, 50, 64, 80 are list indices 0 to 6.
    EXPECT_EQ(control<QComboBox>(dlg, "cmbxCOMM")->currentIndex(), 4);
    // The order of the list matters, because callers set and read the index: 230400 is the
    // eleventh speed, at index 10.
    EXPECT_EQ(control<QComboBox>(dlg, "cmbxBaud")->currentIndex(), 10);
    EXPECT_EQ(control<QComboBox>(dlg, "cmbNetTrafic")->toolTip(), "Net work error of time");

    EXPECT_EQ(control<QLabel>(dlg, "Label1")->text(), "I/O port address");
    QStringList labels;
    for (const char* n : {"Label2", "Label3", "Label4", "Label5", "Label6"})
        labels << control<QLabel>(dlg, n)->text();
    EXPECT_EQ(labels, QStringList({"Baudrate :", "DataBit :", "Parity :", "StopBits:", "Timeout :"}));
    EXPECT_TRUE(control<QPushButton>(dlg, "OKBtn")->isDefault());
    EXPECT_EQ(control<QPushButton>(dlg, "CancelBtn")->text(), QString::fromUtf8("ｷｬﾝｾﾙ"));
    EXPECT_GE(dlg.width(), 210);
    EXPECT_GE(dlg.height(), 180);
}

TEST(SetIpDialog, OkSetsTheFlagCancelEscapeAndCloseLeaveItZero)
{
    {
        TSetIPDlg dlg;
        // The button works without the dialog being shown, so the flag is set by the OK path
        // itself.
        dlg.OKBtn->click();
        EXPECT_EQ(dlg.OKFlag, 1);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    // Cancel button, Escape and closing the window, each on a new dialog.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        TSetIPDlg dlg;
        dlg.show();
        // A choice is made and then refused. The caller must go by the flag and not by what the
        // list shows.
        dlg.cmbxCOMM->setCurrentIndex(2);
        if (way == 0)
            dlg.CancelBtn->click();
        else if (way == 1)
            QTest::keyClick(&dlg, Qt::Key_Escape);
        else
            dlg.close();
        EXPECT_EQ(dlg.OKFlag, 0);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
}

TEST(SetIpDialog, ShowingResetsTheFlagAndKeepsTheCallersChoices)
{
    TSetIPDlg dlg;
    dlg.OKFlag = 1;
    // Index 3 is 2400, not the designed 230400, so a list reset by the showing would be noticed.
    dlg.cmbxBaud->setCurrentIndex(3);
    dlg.show();
    // Showing clears the flag but leaves the lists alone. Callers can therefore fill the lists
    // first and then run the dialog, and an old OK cannot be taken for a new one.
    EXPECT_EQ(dlg.OKFlag, 0);
    EXPECT_EQ(dlg.cmbxBaud->currentIndex(), 3);
}

TEST(SetIpDialog, ScriptedExecReadsBackTheChosenIndices)
{
    // Two answers for the two dialogs below, used in this order.
    testsupport::ScriptedPrompts prompts;
    prompts.answerDialog([](QDialog& d) {
        // The last entry of each list, COM16 and the slowest timeout, so the ends of both lists
        // are reached.
        control<QComboBox>(d, "cmbxCOMM")->setCurrentIndex(15);
        control<QComboBox>(d, "cmbNetTrafic")->setCurrentIndex(6);
        control<QPushButton>(d, "OKBtn")->click();
        return QDialog::Accepted;
    });
    prompts.answerDialog([](QDialog& d) {
        control<QComboBox>(d, "cmbxCOMM")->setCurrentIndex(1);
        return QDialog::Rejected;
    });
    TSetIPDlg first;
    mca::execDialog(first);
    EXPECT_EQ(first.OKFlag, 1);
    // The lists are read after the dialog has closed; they keep their selection as long as the
    // object lives.
    EXPECT_EQ(first.cmbxCOMM->currentIndex(), 15);
    EXPECT_EQ(first.cmbNetTrafic->currentIndex(), 6);
    TSetIPDlg second;
    mca::execDialog(second);
    EXPECT_EQ(second.OKFlag, 0);
    // Holds only if both dialogs ran and used up their answers.
    EXPECT_TRUE(prompts.done());
}

} // namespace
