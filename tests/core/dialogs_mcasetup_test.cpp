// The MCA setup dialog: what it shows from slot 1, the typing limits of its
// edits, the mode switch, and what it stores at OK (and never at Cancel).
#include "core/numeric_edit.h"
#include "core/radio_group.h"
#include "core/tfrmmcasetup.h"
#include "platform/seams/beep.h"
#include "tests/core/dialogs_fixture.h"
#include "tests/support/scripted_prompts.h"

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>
#include <QTest>

using kespa::TfrmMCASetup;
using dialogtest::itemsOf;
using testsupport::control;

namespace {

// A user's click on a radio button, on its indicator.
void clickItem(mca::RadioGroup* group, int index)
{
    // The press lands 6 pixels from the left edge at half height, because a radio button answers
    // clicks only on its indicator and text and may be stretched wider than both. It goes through
    // real mouse events, so the group takes it as the user's change, which setItemIndex would not
    // be.
    QRadioButton* b = group->button(index);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

// The dialog fills its controls from slot 1 already in its constructor and again when shown. Tests
// therefore set slot 1 before they create the dialog, and change controls only after it is visible
// if they mean to show it.
class McaSetupTest : public dialogtest::DataModuleTest {
protected:
    // Returns a reference, so a test writes to the very slot that the dialog reads and stores to.
    mca::SpcStatus& slot1() { return data.Status[1]; }

    // Shows the dialog and types into one of its edits as a user would:
    // focus in, select all, type.
    void typeInto(TfrmMCASetup& dlg, QLineEdit* edit, const char* keys)
    {
        // Shown at most once: a second showing would read slot 1 again and wipe out what earlier
        // calls typed into the other edits.
        if (!dlg.isVisible())
            showActive(dlg);
        edit->setFocus();
        // A disabled edit cannot take the focus and fails here, so the mode that enables the edit
        // must be chosen first. The failure ends only this helper, not the test that called it.
        ASSERT_EQ(QApplication::focusWidget(), edit);
        // With everything selected the first key replaces the old text. Without this, typing 70000
        // after "1000" would stop at the length limit of 5 after one digit.
        edit->selectAll();
        QTest::keyClicks(edit, keys);
    }
};

TEST_F(McaSetupTest, ShowsSlotOneInPhaMode)
{
    // Five characters are copied without a terminator. Only the first one counts for the port
    // label: '4' gives 4 + 1 = 5.
    std::memcpy(slot1().PortCode, "4A300", 5);
    slot1().PhaTimeUnit = 2;
    slot1().StopMode = 0;
    TfrmMCASetup dlg;
    dlg.setUnitNo(3);

    EXPECT_EQ(dlg.windowTitle(), "Mca Setup");
    EXPECT_EQ(control<QLabel>(dlg, "Label2")->text(), "3");
    EXPECT_EQ(control<QLabel>(dlg, "PortLbl")->text(), "5");
    // The radio index is one less than MeasMode, so the stored mode 1 shows as index 0.
    EXPECT_EQ(control<mca::RadioGroup>(dlg, "MCAModeGrp")->itemIndex(), 0);
    EXPECT_EQ(control<mca::RadioGroup>(dlg, "MCAModeGrp")->items(), QStringList({"1.PHA", "2.MCS"}));
    EXPECT_EQ(control<mca::RadioGroup>(dlg, "StopModeGrp")->itemIndex(), 0);
    EXPECT_EQ(control<mca::RadioGroup>(dlg, "StopModeGrp")->items(), QStringList({"0.Real", "1.Live"}));
    EXPECT_EQ(control<mca::RadioGroup>(dlg, "SetupModeGrp")->items(), QStringList({"0.MCSS", "1.MCSR"}));
    // Visibility is tested with isHidden because the dialog has not been shown yet. isVisible
    // would be false for every child, whether the dialog hid it or not.
    EXPECT_FALSE(dlg.StopModeGrp->isHidden());
    EXPECT_TRUE(dlg.SetupModeGrp->isHidden());

    auto* mem = control<QComboBox>(dlg, "MemSizCmb");
    EXPECT_EQ(itemsOf(mem), QStringList({"512", "1024", "2048", "4096"}));
    // The size is found by its text: the stored channel count 4096 selects the list entry of that
    // name. The time unit below is stored as the list index itself.
    EXPECT_EQ(mem->currentText(), "4096");
    auto* unit = control<QComboBox>(dlg, "TUnitComb");
    EXPECT_EQ(itemsOf(unit), QStringList({"1sec", "10sec", "100sec", "255sec"}));
    EXPECT_EQ(unit->currentIndex(), 2);

    EXPECT_EQ(control<QLineEdit>(dlg, "PresetMask")->text(), "1000");
    EXPECT_EQ(control<QLineEdit>(dlg, "PresetMask")->maxLength(), 5);
    EXPECT_EQ(control<QLineEdit>(dlg, "PresetMask")->toolTip(), "1-65535");
    EXPECT_EQ(control<QLineEdit>(dlg, "DowelMask")->maxLength(), 1);
    EXPECT_EQ(control<QLineEdit>(dlg, "edtSweepS")->maxLength(), 3);
    EXPECT_TRUE(dlg.PresetMask->isEnabled());
    EXPECT_TRUE(dlg.Label6->isEnabled());
    // These edits and their labels belong to MCS, so PHA mode greys them out but leaves them
    // visible. The radio groups above are hidden instead.
    for (const char* name : {"DowelMask", "PSweepMask", "edtSweepS", "Label10", "Label11", "Label12"})
        EXPECT_FALSE(control<QWidget>(dlg, name)->isEnabled()) << name;

    EXPECT_EQ(control<QLabel>(dlg, "lblLLD")->text(), "LLD : (0-4095=0-10[V])");
    EXPECT_EQ(control<QLabel>(dlg, "lblULD")->text(), "ULD : (0-4095=0-10[V])");
    EXPECT_EQ(control<QLabel>(dlg, "lblZERO")->text(), "ZERO : (0-511)");
    EXPECT_EQ(control<QLineEdit>(dlg, "edtLLD")->text(), "66");
    EXPECT_EQ(control<QLineEdit>(dlg, "edtULD")->text(), "4000");
    EXPECT_EQ(control<QLineEdit>(dlg, "edtZERO")->text(), "267");
    EXPECT_TRUE(control<QPushButton>(dlg, "OKBtn")->isDefault());
    EXPECT_EQ(control<QPushButton>(dlg, "CancelBtn")->text(), QString::fromUtf8("ｷｬﾝｾﾙ"));
    for (const char* name : {"Label1", "Label3", "Label4", "Label5"})
        control<QLabel>(dlg, name);
    // Only lower bounds are held, so a style or font that needs more room does not fail the test.
    EXPECT_GE(dlg.width(), 284);
    EXPECT_GE(dlg.height(), 303);
}

TEST_F(McaSetupTest, PortLabelFromTheFirstPortCodeCharacter)
{
    // The character is read as an upper-case hexadecimal digit and one is added, so '9' gives 10
    // and 'A' gives 10 + 1 = 11. Lower-case letters, letters past 'F' and the zero character give
    // 0, which is no port number.
    const std::pair<char, int> cases[] = {{'0', 1}, {'9', 10}, {'A', 11}, {'F', 16}, {'a', 0}, {'G', 0}, {'\0', 0}};
    for (auto [c, port] : cases)
        EXPECT_EQ(TfrmMCASetup::PortNumber(c), port) << c;
}

TEST_F(McaSetupTest, ShowsSlotOneInMcsMode)
{
    // MeasMode is 2 for MCS and 1 for PHA. It must be set before the constructor, which picks the
    // lists and the enabled edits from it.
    slot1().MeasMode = 2;
    slot1().McsChannels = 8192;
    slot1().McsTimeUnit = 4;
    slot1().McsMode = 1;
    slot1().PresetSweeps = 250;
    slot1().SweepFactor = 12;
    TfrmMCASetup dlg;
    EXPECT_EQ(dlg.MCAModeGrp->itemIndex(), 1);
    // MCS offers one size more than PHA. The 8192 stored above can be selected only because this
    // longer list is filled in before the selection is made.
    EXPECT_EQ(itemsOf(dlg.MemSizCmb), QStringList({"512", "1024", "2048", "4096", "8192"}));
    EXPECT_EQ(dlg.MemSizCmb->currentText(), "8192");
    EXPECT_EQ(dlg.TUnitComb->count(), 8);
    EXPECT_EQ(dlg.TUnitComb->itemText(0), QString::fromUtf8("10μs"));
    EXPECT_EQ(dlg.TUnitComb->itemText(7), "EXT");
    // The selection comes from McsTimeUnit here and from PhaTimeUnit in PHA mode. The two modes
    // keep separate units because their lists differ.
    EXPECT_EQ(dlg.TUnitComb->currentIndex(), 4);
    EXPECT_EQ(dlg.SetupModeGrp->itemIndex(), 1);
    EXPECT_TRUE(dlg.StopModeGrp->isHidden());
    EXPECT_FALSE(dlg.SetupModeGrp->isHidden());
    EXPECT_FALSE(dlg.PresetMask->isEnabled());
    EXPECT_TRUE(dlg.PSweepMask->isEnabled());
    EXPECT_EQ(dlg.PSweepMask->text(), "250");
    EXPECT_EQ(dlg.edtSweepS->text(), "12");
    // The discriminator edit stays usable in MCS mode; only the preset, dwell and sweep controls
    // change with the mode.
    EXPECT_TRUE(dlg.edtLLD->isEnabled());
}

TEST_F(McaSetupTest, ValuesLimitedAtShowStayInSlotOneAfterCancel)
{
    // All four values lie above their ranges: 300 over 255, 70000 and 100000 over 65535, and 100
    // over 9.
    slot1().SweepFactor = 300;
    slot1().PresetTime = 70000;
    slot1().PresetSweeps = 100000;
    slot1().DwellTime = 100;
    TfrmMCASetup dlg;
    // The constructor alone has to apply the limits, as the dialog is never shown in this test.
    EXPECT_EQ(dlg.edtSweepS->text(), "255");
    EXPECT_EQ(dlg.PresetMask->text(), "65535");
    EXPECT_EQ(dlg.PSweepMask->text(), "65535");
    EXPECT_EQ(dlg.DowelMask->text(), "9");
    dlg.CancelBtn->click();
    EXPECT_EQ(dlg.OKFlag, 0);
    // The limits are written back to the slot while the controls are being filled, before the user
    // has decided anything. Cancel does not bring the old numbers back, so a caller must not
    // expect slot 1 to be unchanged after it.
    EXPECT_EQ(slot1().SweepFactor, 255);
    EXPECT_EQ(slot1().PresetTime, 65535);
    EXPECT_EQ(slot1().PresetSweeps, 65535);
    EXPECT_EQ(slot1().DwellTime, 9);
    EXPECT_EQ(data.Template.SweepFactor, 4); // the template only changes at OK
}

TEST_F(McaSetupTest, WithoutMcsModuleOnlyPhaCanBeChosen)
{
    // Module type 0 has no MCS, so a stored MCS mode cannot stand. The constructor puts MeasMode
    // back to 1 in the slot itself, not only on screen.
    slot1().ModuleType = 0;
    slot1().MeasMode = 2;
    TfrmMCASetup dlg;
    EXPECT_EQ(slot1().MeasMode, 1);
    EXPECT_EQ(dlg.MCAModeGrp->itemIndex(), 0);
    showActive(dlg);
    // The beep counter runs on through the program, so the test compares it with its value just
    // before the click.
    int beeps = mca::beepCount();
    clickItem(dlg.MCAModeGrp, 1);
    EXPECT_EQ(mca::beepCount(), beeps + 1);
    // The refused click must leave nothing half switched: the selection falls back to PHA, and the
    // size list and the preset edit stay as they were.
    EXPECT_EQ(dlg.MCAModeGrp->itemIndex(), 0);
    EXPECT_EQ(dlg.MemSizCmb->count(), 4);
    EXPECT_TRUE(dlg.PresetMask->isEnabled());
}

TEST_F(McaSetupTest, ModeClickWithMcsModuleSwitchesTheControls)
{
    TfrmMCASetup dlg;
    showActive(dlg);
    // Unlike in the test before, the module type is left at the fixture's default, with which the
    // click is accepted.
    clickItem(dlg.MCAModeGrp, 1);
    EXPECT_EQ(dlg.MCAModeGrp->itemIndex(), 1);
    // The click fills the list anew: four PHA sizes become the five of MCS.
    EXPECT_EQ(dlg.MemSizCmb->count(), 5);
    EXPECT_EQ(dlg.TUnitComb->currentIndex(), 6); // McsTimeUnit
    EXPECT_TRUE(dlg.StopModeGrp->isHidden());
    EXPECT_TRUE(dlg.DowelMask->isEnabled());
    EXPECT_FALSE(dlg.PresetMask->isEnabled());
    // Going back has to rebuild both lists too. Otherwise the fourth unit would still carry its
    // MCS text instead of 255sec.
    clickItem(dlg.MCAModeGrp, 0);
    EXPECT_EQ(dlg.MemSizCmb->count(), 4);
    EXPECT_EQ(dlg.TUnitComb->itemText(3), "255sec");
    EXPECT_FALSE(dlg.DowelMask->isEnabled());
}

TEST_F(McaSetupTest, TypingIsLimitedToEachEditsRange)
{
    TfrmMCASetup dlg;
    // The limit is checked as the text changes. 7, 70, 700 and 7000 pass, and the last digit makes
    // 70000, which is replaced by 65535.
    typeInto(dlg, dlg.PresetMask, "70000");
    EXPECT_EQ(dlg.PresetMask->text(), "65535");
    // The upper limit of the preset depends on the time unit. With this one it drops from 65535 to
    // 16711, so 20000 is cut when its last digit arrives.
    dlg.TUnitComb->setCurrentIndex(3); // 255sec
    typeInto(dlg, dlg.PresetMask, "20000");
    EXPECT_EQ(dlg.PresetMask->text(), "16711");
    // The lower limit works while typing as well: a single 0 turns into 1 at once.
    typeInto(dlg, dlg.PresetMask, "0");
    EXPECT_EQ(dlg.PresetMask->text(), "1");

    typeInto(dlg, dlg.edtLLD, "5000");
    EXPECT_EQ(dlg.edtLLD->text(), "4095");
    // ULD and ZERO are limited only when the dialog closes.
    typeInto(dlg, dlg.edtULD, "5000");
    EXPECT_EQ(dlg.edtULD->text(), "5000");
    typeInto(dlg, dlg.edtZERO, "600");
    EXPECT_EQ(dlg.edtZERO->text(), "600");

    // The next three edits are disabled in PHA mode and could not take the focus, so the mode has
    // to change first.
    clickItem(dlg.MCAModeGrp, 1);
    typeInto(dlg, dlg.DowelMask, "0");
    EXPECT_EQ(dlg.DowelMask->text(), "1");
    typeInto(dlg, dlg.PSweepMask, "99999");
    EXPECT_EQ(dlg.PSweepMask->text(), "65535");
    typeInto(dlg, dlg.edtSweepS, "300");
    EXPECT_EQ(dlg.edtSweepS->text(), "255");
    dlg.TUnitComb->setCurrentIndex(3); // the fourth unit lifts the sweep-factor limit while typing
    typeInto(dlg, dlg.edtSweepS, "300");
    // Only the typing limit is lifted here. OK still cuts the value to 255, as the row with unit 3
    // and text 999 in OkNeverStoresAValueOutsideItsRange shows.
    EXPECT_EQ(dlg.edtSweepS->text(), "300");
}

TEST_F(McaSetupTest, LettersBeepAndNavigationKeysDoNothing)
{
    TfrmMCASetup dlg;
    typeInto(dlg, dlg.PresetMask, "123");
    int beeps = mca::beepCount();
    // The letter is swallowed before it reaches the text and costs exactly one beep.
    QTest::keyClicks(dlg.PresetMask, "x");
    EXPECT_EQ(dlg.PresetMask->text(), "123");
    EXPECT_EQ(mca::beepCount(), beeps + 1);
    // Home is ignored, so the caret stays at the end and the 4 is appended. If Home worked, the
    // text would be 4123.
    QTest::keyClick(dlg.PresetMask, Qt::Key_Home);
    QTest::keyClicks(dlg.PresetMask, "4");
    EXPECT_EQ(dlg.PresetMask->text(), "1234");
    // Left and Delete do work. Two steps back from the end of 1234 put the caret after the 2,
    // Delete takes the 3, End is ignored, and the 9 goes in at the caret: 12, 9, 4.
    QTest::keyClick(dlg.PresetMask, Qt::Key_Left);
    QTest::keyClick(dlg.PresetMask, Qt::Key_Left);
    QTest::keyClick(dlg.PresetMask, Qt::Key_Delete);
    QTest::keyClick(dlg.PresetMask, Qt::Key_End);
    QTest::keyClicks(dlg.PresetMask, "9");
    EXPECT_EQ(dlg.PresetMask->text(), "1294");
}

// The dialog's own handlers are the ones the edits' events reach; each hands
// over to the shared numeric edit of the edit it is given.
TEST_F(McaSetupTest, NamedHandlersHandOverToTheNumericEdit)
{
    TfrmMCASetup dlg;
    // The events are made by hand and passed straight to the handlers. The typed character is in
    // the event's text, so the letter and the digit carry one and the navigation keys do not.
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QKeyEvent digit(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
    const int beeps = mca::beepCount();
    EXPECT_TRUE(dlg.PresetMaskKeyPress(dlg.PresetMask, &letter)); // swallowed with a beep
    EXPECT_EQ(mca::beepCount(), beeps + 1);
    // False lets the key go on to the edit and true swallows it. The handler only decides; it does
    // not insert the digit.
    EXPECT_FALSE(dlg.PresetMaskKeyPress(dlg.PresetMask, &digit));
    EXPECT_TRUE(dlg.PresetMaskKeyDown(dlg.PresetMask, &home));
    EXPECT_FALSE(dlg.DowelMaskKeyDown(dlg.DowelMask, &left));

    // A typed change reaches the edit's change handler through the edit.
    dlg.PresetMask->setText(QStringLiteral("1"));
    dlg.PresetMaskEnter(dlg.PresetMask);
    ASSERT_FALSE(dlg.PresetMaskKeyDown(dlg.PresetMask, &left)); // marks the edit as typed
    // The key-down just before makes this change count as typed, so the change handler cuts it.
    // Text that arrives without a key-down, such as a paste from the menu, is left alone until OK.
    dlg.PresetMask->setText(QStringLiteral("70000"));
    EXPECT_EQ(dlg.PresetMask->text(), "65535");
    // edtSweepS shares the preset edit's change handler, with its own range.
    ASSERT_FALSE(dlg.PSweepMaskKeyDown(dlg.edtSweepS, &left));
    // The handler takes the range from the edit it is given: 300 is cut to the 255 of edtSweepS,
    // though the preset edit would accept it.
    dlg.edtSweepS->setText(QStringLiteral("300"));
    EXPECT_EQ(dlg.edtSweepS->text(), "255");
    // edtADCChange is bound to edtLLD only.
    ASSERT_FALSE(dlg.edtADCKeyDown(dlg.edtULD, &left));
    // This edit is marked as typed too and still keeps 5000, so a ULD beyond its range can stand
    // in the dialog until OK.
    dlg.edtULD->setText(QStringLiteral("5000"));
    EXPECT_EQ(dlg.edtULD->text(), "5000");
    ASSERT_FALSE(dlg.edtADCKeyDown(dlg.edtLLD, &left));
    // The same key-down handler and the same text as for edtULD, but here the change handler is
    // bound and cuts to 4095.
    dlg.edtLLD->setText(QStringLiteral("5000"));
    EXPECT_EQ(dlg.edtLLD->text(), "4095");
    dlg.TUnitCombExit(); // no effect
    EXPECT_EQ(dlg.PresetMask->text(), "65535");
}

TEST_F(McaSetupTest, OkStoresPhaSettingsInSlotOneAndTemplate)
{
    TfrmMCASetup dlg;
    showActive(dlg); // showing reads slot 1 again, so choose after it
    dlg.StopModeGrp->setItemIndex(0);
    // Index 1 is the second size, 1024, and what OK stores is that number, not the index.
    dlg.MemSizCmb->setCurrentIndex(1);
    dlg.TUnitComb->setCurrentIndex(2);
    typeInto(dlg, dlg.PresetMask, "300");
    typeInto(dlg, dlg.edtLLD, "100");
    dlg.OKBtn->click();
    EXPECT_EQ(dlg.OKFlag, 1);
    // OK writes the same settings to the slot and to the template, so both are held to one list of
    // expectations.
    for (const mca::SpcStatus* s : {&slot1(), &data.Template}) {
        EXPECT_EQ(s->MeasMode, 1);
        EXPECT_EQ(s->StopMode, 0);
        EXPECT_EQ(s->PhaChannels, 1024);
        EXPECT_EQ(s->PhaTimeUnit, 2);
        EXPECT_EQ(s->PresetTime, 300);
        EXPECT_EQ(s->Lld, 100);
        EXPECT_EQ(s->Uld, 4000);
        EXPECT_EQ(s->Zero, 267);
        EXPECT_EQ(s->McsChannels, 4096); // MCS values untouched in PHA
    }
}

TEST_F(McaSetupTest, OkInMcsWith8192SetsBothChannelCounts)
{
    TfrmMCASetup dlg;
    showActive(dlg);
    // The mode is switched first because the click refills the size and unit lists. Selections
    // made before it would be lost.
    clickItem(dlg.MCAModeGrp, 1);
    // Looked up by text, since this entry exists only in the MCS list. If it were missing, the
    // index would be -1 and nothing would be selected.
    dlg.MemSizCmb->setCurrentIndex(dlg.MemSizCmb->findText("8192"));
    dlg.SetupModeGrp->setItemIndex(1);
    dlg.TUnitComb->setCurrentIndex(2);
    typeInto(dlg, dlg.DowelMask, "7");
    typeInto(dlg, dlg.PSweepMask, "500");
    typeInto(dlg, dlg.edtSweepS, "20");
    dlg.OKBtn->click();
    for (const mca::SpcStatus* s : {&slot1(), &data.Template}) {
        EXPECT_EQ(s->MeasMode, 2);
        EXPECT_EQ(s->McsChannels, 8192);
        // Choosing 8192 in MCS also sets the PHA count, to a size that the PHA list does not
        // offer. UnknownListSelectionsKeepTheStoredValues covers what the dialog does with that
        // later.
        EXPECT_EQ(s->PhaChannels, 8192);
        EXPECT_EQ(s->McsMode, 1);
        EXPECT_EQ(s->McsTimeUnit, 2);
        EXPECT_EQ(s->DwellTime, 7);
        EXPECT_EQ(s->PresetSweeps, 500);
        EXPECT_EQ(s->SweepFactor, 20);
        EXPECT_EQ(s->PresetTime, 1000); // the PHA preset is not taken in MCS
    }
}

TEST_F(McaSetupTest, DiscriminatorsAreLimitedAtOk)
{
    TfrmMCASetup dlg;
    // Both edits accept these numbers while typing, so the limits 511 and 4095 found below can
    // only come from OK.
    typeInto(dlg, dlg.edtZERO, "600");
    typeInto(dlg, dlg.edtULD, "5000");
    dlg.OKBtn->click();
    EXPECT_EQ(slot1().Zero, 511);
    EXPECT_EQ(data.Template.Zero, 511);
    EXPECT_EQ(slot1().Uld, 4095);
}

// Whatever an edit holds at OK - typed, pasted or put in by program code -
// the stored value stays in its range, and an edit without a number keeps the
// stored value.
TEST_F(McaSetupTest, OkNeverStoresAValueOutsideItsRange)
{
    // One row sets one edit, presses OK and names the field to look at. Exactly one of the two
    // member pointers is set, matching the width of the field; the other is null.
    struct Case {
        int mode;        // 0 PHA, 1 MCS
        int timeUnit;    // TUnitComb index, -1 leaves it
        const char* edit;
        const char* text;
        int32_t mca::SpcStatus::*field32;
        int16_t mca::SpcStatus::*field16;
        long expected;
    };
    using S = mca::SpcStatus;
    // Rows whose text is no number (empty, blank, "12a", "x") expect the default from
    // fillAcquisitionDefaults, such as 1000 or 66. The lower limit is 0 for ULD and ZERO but 1 for
    // the others. The 65536 row matters because the field has 16 bits: narrowed before the limit
    // it would become 0, yet 4095 is expected.
    const Case cases[] = {
        {0, 0, "PresetMask", "99999", &S::PresetTime, nullptr, 65535},
        {0, 3, "PresetMask", "20000", &S::PresetTime, nullptr, 16711},
        {0, 3, "PresetMask", "16711", &S::PresetTime, nullptr, 16711},
        {0, 0, "PresetMask", "0", &S::PresetTime, nullptr, 1},
        {0, 0, "PresetMask", "-40", &S::PresetTime, nullptr, 1},
        {0, 0, "PresetMask", "", &S::PresetTime, nullptr, 1000},
        {0, 0, "PresetMask", "12a", &S::PresetTime, nullptr, 1000},
        {1, -1, "DowelMask", "0", nullptr, &S::DwellTime, 1},
        {1, -1, "DowelMask", "", nullptr, &S::DwellTime, 5},
        {1, -1, "PSweepMask", "70000", &S::PresetSweeps, nullptr, 65535},
        {1, -1, "PSweepMask", "0", &S::PresetSweeps, nullptr, 1},
        {1, -1, "PSweepMask", "", &S::PresetSweeps, nullptr, 100},
        {1, 3, "edtSweepS", "999", &S::SweepFactor, nullptr, 255},
        {1, -1, "edtSweepS", "0", &S::SweepFactor, nullptr, 1},
        {1, -1, "edtSweepS", "x", &S::SweepFactor, nullptr, 4},
        {0, -1, "edtLLD", "9000", nullptr, &S::Lld, 4095},
        {0, -1, "edtLLD", "-5", nullptr, &S::Lld, 1},
        {0, -1, "edtLLD", "", nullptr, &S::Lld, 66},
        {0, -1, "edtULD", "-3", nullptr, &S::Uld, 0},
        {0, -1, "edtULD", "65536", nullptr, &S::Uld, 4095},
        {0, -1, "edtULD", " ", nullptr, &S::Uld, 4000},
        {0, -1, "edtZERO", "-1", nullptr, &S::Zero, 0},
        {1, -1, "edtZERO", "512", nullptr, &S::Zero, 511},
        {1, -1, "edtZERO", "", nullptr, &S::Zero, 267},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " \"" + c.text + "\"");
        // OK in the row before has written to both places. Without refilling them, a row that
        // expects the default would find the last row's value.
        dialogtest::fillAcquisitionDefaults(slot1());
        dialogtest::fillAcquisitionDefaults(data.Template);
        // The rows count modes from 0 as the radio group does, while the slot counts from 1.
        slot1().MeasMode = c.mode + 1;
        TfrmMCASetup dlg;
        if (c.timeUnit >= 0)
            dlg.TUnitComb->setCurrentIndex(c.timeUnit);
        // Setting the text from code goes past the key checks, so what is tested is the limit at
        // OK.
        control<QLineEdit>(dlg, c.edit)->setText(QString::fromLatin1(c.text));
        dlg.OKBtn->click();
        // The null pointer tells which width is in use. Both widths are widened to long, so one
        // comparison serves every row.
        long stored = c.field32 ? long(slot1().*c.field32) : long(slot1().*c.field16);
        long inTemplate = c.field32 ? long(data.Template.*c.field32) : long(data.Template.*c.field16);
        EXPECT_EQ(stored, c.expected);
        EXPECT_EQ(inTemplate, c.expected);
    }
}

// An emptied edit keeps the stored value only as far as it fits the range in
// force at OK: a preset that was right for the 1sec unit is cut down when the
// 255sec unit is chosen, and a stored value outside its range is brought in.
TEST_F(McaSetupTest, EmptiedEditKeepsTheStoredValueWithinTheRange)
{
    // 20000 fits the 65535 of the short unit but not the 16711 of the longest one.
    slot1().PresetTime = 20000;
    {
        TfrmMCASetup dlg;
        // Shown before the unit is chosen. Left to typeInto, the showing would come afterwards,
        // read slot 1 again and undo the choice.
        showActive(dlg);
        dlg.TUnitComb->setCurrentIndex(3); // 255sec
        // The text is selected at this point, so one backspace empties the edit.
        typeInto(dlg, dlg.PresetMask, "\b");
        // An empty edit is left empty while typing; the lower limit is not put in as it is for a
        // typed 0. The fallback to the stored value comes at OK.
        ASSERT_EQ(dlg.PresetMask->text(), QString());
        dlg.OKBtn->click();
        EXPECT_EQ(slot1().PhaTimeUnit, 3);
        EXPECT_EQ(slot1().PresetTime, 16711);
        EXPECT_EQ(data.Template.PresetTime, 16711);
    }
    // The first half has changed the slot's unit and preset, so the second half starts from the
    // defaults again.
    dialogtest::fillAcquisitionDefaults(slot1());
    slot1().MeasMode = 2;
    // Zero lies below the lower limit of 1. With the edits empty, OK falls back on these values
    // and must still raise them.
    slot1().DwellTime = 0;
    slot1().PresetSweeps = 0;
    {
        TfrmMCASetup dlg;
        dlg.DowelMask->clear();
        dlg.PSweepMask->clear();
        dlg.OKBtn->click();
        EXPECT_EQ(slot1().DwellTime, 1);
        EXPECT_EQ(slot1().PresetSweeps, 1);
    }
}

TEST_F(McaSetupTest, PastedTextIsLimitedAtOk)
{
    TfrmMCASetup dlg;
    showActive(dlg);
    dlg.PresetMask->setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("88888"));
    // The paste has to replace the old text. Added to "1000" it would be cut to one character by
    // the length limit, and the number would stay in range.
    dlg.PresetMask->selectAll();
    dlg.PresetMask->paste(); // the context menu's paste is not examined while typing
    EXPECT_EQ(dlg.PresetMask->text(), "88888");
    dlg.OKBtn->click();
    EXPECT_EQ(slot1().PresetTime, 65535);
}

TEST_F(McaSetupTest, UnknownListSelectionsKeepTheStoredValues)
{
    slot1().PhaChannels = 8192; // left by an MCS setup; not offered in PHA
    slot1().McsMode = 2;        // RMCS: not offered by the dialog
    TfrmMCASetup dlg;
    // The stored 8192 has no entry in the PHA list, so nothing is selected rather than a wrong
    // size.
    EXPECT_EQ(dlg.MemSizCmb->currentIndex(), -1);
    dlg.OKBtn->click();
    EXPECT_EQ(slot1().PhaChannels, 4096); // a PHA size that the list offers
    // OK was pressed in PHA mode, which leaves the MCS fields alone, so the mode unknown to the
    // radio group survives.
    EXPECT_EQ(slot1().McsMode, 2);
}

TEST_F(McaSetupTest, CancelEscapeAndWindowCloseStoreNothing)
{
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        dialogtest::fillAcquisitionDefaults(slot1());
        TfrmMCASetup dlg;
        // A valid, changed number is typed first, so that there is something which a wrong path
        // could store.
        typeInto(dlg, dlg.PresetMask, "500");
        if (way == 0)
            dlg.CancelBtn->click();
        else if (way == 1)
            QTest::keyClick(dlg.PresetMask, Qt::Key_Escape);
        else
            dlg.close();
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_EQ(dlg.OKFlag, 0);
        // Both places must still hold the default: the typed 500 may reach neither the slot nor
        // the template.
        EXPECT_EQ(slot1().PresetTime, 1000);
        EXPECT_EQ(data.Template.PresetTime, 1000);
    }
}

TEST_F(McaSetupTest, EnterInAnEditIsTheOkButton)
{
    TfrmMCASetup dlg;
    typeInto(dlg, dlg.PresetMask, "250");
    // The key goes to the edit, not to the dialog. It works only if the edit's key handling lets
    // Return pass on to the default button.
    QTest::keyClick(dlg.PresetMask, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(slot1().PresetTime, 250);
}

TEST_F(McaSetupTest, ScriptedExecFindsTheDialogFilledAndStoresOnOk)
{
    slot1().SweepFactor = 300;
    // The answers are used in the order they are queued, one for each execDialog below.
    testsupport::ScriptedPrompts prompts;
    QString shownPreset;
    prompts.answerDialog([&](QDialog& d) {
        EXPECT_EQ(control<QLabel>(d, "Label2")->text(), "2");
        auto* preset = control<QLineEdit>(d, "PresetMask");
        shownPreset = preset->text();
        preset->setText(QStringLiteral("4321"));
        // This answer presses OK itself, while the next one only returns Accepted. Both ways have
        // to store the preset.
        control<QPushButton>(d, "OKBtn")->click();
        return QDialog::Accepted;
    });
    prompts.answerDialog([](QDialog& d) {
        control<QLineEdit>(d, "PresetMask")->setText(QStringLiteral("77"));
        return QDialog::Accepted; // accepting counts as OK
    });
    prompts.answerDialog([](QDialog& d) {
        control<QLineEdit>(d, "PresetMask")->setText(QStringLiteral("99"));
        return QDialog::Rejected;
    });

    {
        // Each run has its own dialog in its own block, so the next one fills its controls from
        // what the last one stored.
        TfrmMCASetup dlg;
        dlg.setUnitNo(2);
        EXPECT_EQ(mca::execDialog(dlg), QDialog::Accepted);
        EXPECT_EQ(dlg.OKFlag, 1);
    }
    EXPECT_EQ(shownPreset, "1000");
    EXPECT_EQ(slot1().PresetTime, 4321);
    EXPECT_EQ(data.Template.PresetTime, 4321);
    EXPECT_EQ(slot1().SweepFactor, 255);       // limited at show
    EXPECT_EQ(data.Template.SweepFactor, 4);   // and not an MCS value taken in PHA
    {
        TfrmMCASetup dlg;
        mca::execDialog(dlg);
        EXPECT_EQ(dlg.OKFlag, 1);
    }
    EXPECT_EQ(slot1().PresetTime, 77);
    {
        TfrmMCASetup dlg;
        mca::execDialog(dlg);
        EXPECT_EQ(dlg.OKFlag, 0);
    }
    // The 99 of the refused dialog is dropped and the 77 of the run before stays.
    EXPECT_EQ(slot1().PresetTime, 77);
    EXPECT_TRUE(prompts.done());
}

TEST_F(McaSetupTest, ShowingTheDialogReadsSlotOneAgain)
{
    TfrmMCASetup dlg;
    // Changed after the constructor has filled the edit, so 222 can only appear if showing reads
    // the slot again. The flag set below stands for an earlier OK and has to be cleared by the
    // same step.
    slot1().PresetTime = 222;
    dlg.OKFlag = 1;
    showActive(dlg);
    EXPECT_EQ(dlg.PresetMask->text(), "222");
    EXPECT_EQ(dlg.OKFlag, 0);
}

} // namespace
