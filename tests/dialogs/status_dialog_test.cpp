// The status-edit dialog on a record of its own: every field shown, edited
// and stored, the mode lists, the live slot's template copy and the refusals.
#include "core/spc_status.h"
#include "dialogs/tchngstatdlg.h"
#include "platform/seams/codepage.h"
#include "tests/support/scripted_prompts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstring>
#include <gtest/gtest.h>

using kespa::TChngStatDlg;
using mca::SpcStatus;

namespace {

// Texts come back in index order, so comparing the result with a QStringList checks the wording,
// the order and the absence of extra entries at once.
QStringList itemsOf(const QComboBox* c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

// Each test gets a fresh record and an all-zero template. The dialog reads rec when it is built
// and writes to it on OK, so a test changes rec first, calls open(), drives the widgets and then
// looks at rec and tmpl directly.
class StatusDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The position is the unit's number. The MCS list takes entries 0 to 7, the PHA list
        // entries 5, 6, 8 and 9, so the order matters. The escapes are the UTF-8 bytes of the
        // micro sign.
        const char* names[10] = {"10\xCE\xBCs", "100\xCE\xBCs", "1ms", "10ms",   "100ms",
                                 "1sec",        "10sec",        "EXT", "100sec", "255sec"};
        for (int i = 0; i < 10; ++i)
            unitNames[i] = QString::fromUtf8(names[i]);
        // Fields not set below start from zero bytes, which also suits the whole-record memcmp in
        // the cancel test.
        std::memset(&rec, 0, sizeof rec);
        rec.McaNo = 1;
        rec.PhaChannels = 4096;
        rec.McsChannels = 1024;
        rec.MeasMode = 1;
        // This is an index into the four-entry PHA list, not into unitNames: 2 selects 100sec,
        // which is unitNames[8].
        rec.PhaTimeUnit = 2;
        rec.StopMode = 1;
        // It differs from PresetSweeps because MaskEdit2 shows one or the other depending on the
        // mode, and the number tells which was read.
        rec.PresetTime = 1000;
        rec.LiveTime = 950;
        rec.RealTime = 1000;
        rec.DwellTime = 5;
        rec.McsTimeUnit = 6;
        rec.McsMode = 0;
        rec.PresetSweeps = 100;
        rec.EngCoefA = 0;
        rec.EngCoefB = 0.5f;
        rec.EngCoefC = -1.25f;
        rec.FwhmCoefA = 0.1f;
        rec.FwhmCoefB = 1.5f;
        // The order is year, month, day, an element absent from the displayed text, then hour,
        // minute and second. The single digits make the dialog's zero padding visible.
        const int16_t date[7] = {2006, 1, 2, 0, 9, 5, 7};
        std::copy(std::begin(date), std::end(date), rec.StartDate);
        mca::setFieldText(rec.EngUnit, QStringLiteral("keV"));
        mca::setFieldText(rec.Comment, QStringLiteral("Cs-137 check"));
        // With a zero template, a non-zero field after OK must have been copied there.
        std::memset(&tmpl, 0, sizeof tmpl);
    }

    // The template's address goes in for every slot; the slot number decides whether OK writes to
    // it. The tests use 1 as the live slot, and 0 and 6 as others.
    std::unique_ptr<TChngStatDlg> open(int16_t slot = 0)
    {
        return std::make_unique<TChngStatDlg>(rec, &tmpl, slot, TChngStatDlg::Options::fromTimeUnitNames(unitNames));
    }

    QString unitNames[10];
    SpcStatus rec{};
    SpcStatus tmpl{};
};

TEST_F(StatusDialogTest, ShowFillsEveryFieldOfAPhaRecord)
{
    auto d = open();
    EXPECT_EQ(d->OkFlag, 0);
    EXPECT_EQ(d->MaskEdit1->text(), "1");
    EXPECT_EQ(d->ComboBox1->currentText(), "PHA");
    EXPECT_EQ(d->ComboBox3->currentText(), "4096");
    // The PHA list skips EXT and the units below one second, so its indices differ from the MCS
    // list's.
    EXPECT_EQ(itemsOf(d->ComboBox2), (QStringList{"1sec", "10sec", "100sec", "255sec"}));
    EXPECT_EQ(d->ComboBox2->currentIndex(), 2);
    EXPECT_EQ(itemsOf(d->ComboBox4), (QStringList{"RTime", "LTime"}));
    EXPECT_EQ(d->ComboBox4->currentIndex(), 1);
    EXPECT_EQ(d->Label6->text(), "Preset Time");
    EXPECT_EQ(d->MaskEdit2->text(), "1000");
    // isVisibleTo asks whether the widget would appear if the dialog were shown. The dialog is
    // never shown here, so isVisible would be false for every child.
    EXPECT_FALSE(d->MaskEdit7->isVisibleTo(d.get()));
    EXPECT_FALSE(d->Label14->isVisibleTo(d.get()));
    EXPECT_EQ(d->MaskEdit3->text(), "950");
    EXPECT_EQ(d->MaskEdit4->text(), "1000");
    EXPECT_EQ(d->MaskEdit5->text(), "2006/01/02");
    EXPECT_EQ(d->MaskEdit6->text(), "09:05:07");
    EXPECT_EQ(d->Edit7->text(), "0.000000E+00");
    EXPECT_EQ(d->Edit8->text(), "5.000000E-01");
    EXPECT_EQ(d->Edit9->text(), "-1.250000E+00");
    EXPECT_EQ(d->Edit10->text(), "1.000000E-01");
    EXPECT_EQ(d->Edit11->text(), "1.500000E+00");
    // A negative coefficient with a negative exponent fits whole.
    rec.EngCoefA = -1.25e-5f;
    // A second dialog is needed because d was filled before the coefficient changed.
    EXPECT_EQ(open()->Edit7->text(), "-1.250000E-05");
    EXPECT_EQ(d->Edit1->text(), "keV");
    EXPECT_EQ(d->Edit2->text(), "Cs-137 check");
}

TEST_F(StatusDialogTest, DatesOfShortYearsAndMemorySizesThatAreNoListEntry)
{
    // Years are padded to two digits but neither cut nor expanded: 6 gives 06, while 100 and 1000
    // stay whole.
    struct Case {
        int16_t year;
        const char* shown;
    } years[] = {{6, "06/01/02"}, {99, "99/01/02"}, {100, "100/01/02"}, {999, "999/01/02"}, {1000, "1000/01/02"}};
    for (const Case& c : years) {
        rec.StartDate[0] = c.year;
        EXPECT_EQ(open()->MaskEdit5->text(), c.shown);
    }
    // A size that is no list entry falls back to 256. That includes 16384, a power of two just
    // past the largest entry, 8192.
    struct Size {
        uint16_t channels;
        const char* shown;
    } sizes[] = {{64, "64"}, {128, "128"}, {8192, "8192"}, {1000, "256"}, {0, "256"}, {16384, "256"}};
    for (const Size& s : sizes) {
        rec.PhaChannels = s.channels;
        EXPECT_EQ(open()->ComboBox3->currentText(), s.shown) << s.channels;
    }
}

TEST_F(StatusDialogTest, McsRecordShowsItsOwnLists)
{
    // Mode 2 makes the dialog read the Mcs fields, so the size shown below is 1024 and not the
    // 4096 of PhaChannels.
    rec.MeasMode = 2;
    rec.McsMode = 2; // RMCS
    auto d = open();
    EXPECT_EQ(d->ComboBox1->currentText(), "MCS");
    EXPECT_EQ(d->ComboBox3->currentText(), "1024");
    // The MCS units of the MCA setup, 10μs to EXT; "100sec" is a PHA unit.
    EXPECT_EQ(itemsOf(d->ComboBox2), (QStringList{unitNames[0], unitNames[1], "1ms", "10ms", "100ms", "1sec",
                                                   "10sec", "EXT"}));
    EXPECT_EQ(d->ComboBox2->currentText(), "10sec");
    EXPECT_EQ(itemsOf(d->ComboBox4), (QStringList{"MCSS", "MCSR"}));
    EXPECT_EQ(d->ComboBox4->currentText(), "MCSR");
    EXPECT_EQ(d->MaskEdit2->text(), "100");
    EXPECT_TRUE(d->MaskEdit7->isVisibleTo(d.get()));
    EXPECT_EQ(d->MaskEdit7->text(), "5");
    EXPECT_EQ(d->Label5->text(), "MCS mode");
    EXPECT_EQ(d->Label6->text(), "Preset sweeps");
    // OK without any edit still writes the mode list's index: McsMode 2 was shown as MCSR, entry
    // 1, and comes back as 1.
    d->OKBtn->click();
    EXPECT_EQ(rec.McsMode, 1);
    // MCS neither touches the PHA time unit nor the PHA preset mode.
    EXPECT_EQ(rec.PhaTimeUnit, 2);
    EXPECT_EQ(rec.StopMode, 1);
    EXPECT_EQ(rec.PresetTime, 1000);

    // A record that holds unit 8 from elsewhere shows no unit, and OK keeps it.
    rec.McsTimeUnit = 8;
    d = open();
    EXPECT_EQ(d->ComboBox2->currentIndex(), -1);
    d->OKBtn->click();
    EXPECT_EQ(rec.McsTimeUnit, 8);
}

TEST_F(StatusDialogTest, OkStoresEveryEditedFieldOfAPhaRecord)
{
    auto d = open();
    d->MaskEdit1->setText("3");
    // The sizes double from 64 at index 0, so index 4 is 64 * 16 = 1024.
    d->ComboBox3->setCurrentIndex(4); // 1024
    d->ComboBox2->setCurrentIndex(3); // 255sec
    d->ComboBox4->setCurrentIndex(0); // RTime
    // Ten nines do not fit in 32 bits. The stored value is held at 2000000000 instead of wrapping,
    // and RealTime below has the same limit.
    d->MaskEdit2->setText("9999999999");
    d->MaskEdit3->setText("123");
    d->MaskEdit4->setText("9999999999");
    // Date and time are split at mixed separators, so a point or comma works in place of the slash
    // or colon.
    d->MaskEdit5->setText("2024/12.31");
    d->MaskEdit6->setText("23:59,58");
    d->Edit7->setText("1.5E-06");
    // A leading blank does not make the number unreadable.
    d->Edit8->setText(" 0.25");
    d->Edit9->setText("-3");
    d->Edit10->setText("0.05");
    d->Edit11->setText("2");
    d->Edit1->setText("MeV");
    d->Edit2->setText("edited");
    d->OKBtn->click();
    EXPECT_EQ(d->OkFlag, 1);
    EXPECT_EQ(rec.McaNo, 3);
    EXPECT_EQ(rec.MeasMode, 1);
    EXPECT_EQ(rec.PhaChannels, 1024);
    EXPECT_EQ(rec.McsChannels, 1024); // untouched
    EXPECT_EQ(rec.PhaTimeUnit, 3);
    EXPECT_EQ(rec.StopMode, 0);
    EXPECT_EQ(rec.PresetTime, 2000000000);
    EXPECT_EQ(rec.LiveTime, 123);
    EXPECT_EQ(rec.RealTime, 2000000000);
    const int16_t date[7] = {2024, 12, 31, 0, 23, 59, 58};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(rec.StartDate[i], date[i]) << i;
    EXPECT_FLOAT_EQ(rec.EngCoefA, 1.5e-6f);
    EXPECT_FLOAT_EQ(rec.EngCoefB, 0.25f);
    EXPECT_FLOAT_EQ(rec.EngCoefC, -3.f);
    EXPECT_FLOAT_EQ(rec.FwhmCoefA, 0.05f);
    EXPECT_FLOAT_EQ(rec.FwhmCoefB, 2.f);
    EXPECT_EQ(mca::fieldText(rec.EngUnit), "MeV");
    EXPECT_EQ(mca::fieldText(rec.Comment), "edited");
    // Not the live slot: the template is left alone.
    EXPECT_EQ(tmpl.PhaChannels, 0);
}

TEST_F(StatusDialogTest, BlankOrUnreadableFieldsKeepTheRecordsValues)
{
    // This copy is the reference after OK, since the dialog writes to rec itself.
    const SpcStatus before = rec;
    auto d = open();
    for (QLineEdit* e : {d->MaskEdit1, d->MaskEdit2, d->MaskEdit3, d->MaskEdit4, d->Edit7, d->Edit8, d->Edit9,
                         d->Edit10, d->Edit11})
        e->setText("");
    // Each date part is judged by itself: x is no number, 99999 does not fit an int16_t and the
    // day is empty, so all three keep their old values.
    d->MaskEdit5->setText("x/99999/");
    d->MaskEdit6->setText("");
    d->OKBtn->click();
    EXPECT_EQ(rec.McaNo, before.McaNo);
    EXPECT_EQ(rec.PresetTime, before.PresetTime);
    EXPECT_EQ(rec.LiveTime, before.LiveTime);
    EXPECT_EQ(rec.RealTime, before.RealTime);
    EXPECT_EQ(rec.EngCoefB, before.EngCoefB);
    EXPECT_EQ(rec.FwhmCoefB, before.FwhmCoefB);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(rec.StartDate[i], before.StartDate[i]) << i;
}

TEST_F(StatusDialogTest, ModeChangeRefillsTheListsFromTheWorkingCopy)
{
    auto d = open();
    // The test sets the index and then calls the handler itself, so the refill does not depend on
    // a signal arriving.
    d->ComboBox1->setCurrentIndex(1);
    d->ComboBox1Change();
    EXPECT_EQ(d->ComboBox2->count(), 8) << "the MCS units only";
    // Index 6 comes from rec.McsTimeUnit. Going back to PHA below restores index 2 from
    // PhaTimeUnit, so the two modes do not overwrite each other's unit.
    EXPECT_EQ(d->ComboBox2->currentIndex(), 6);
    EXPECT_EQ(d->MaskEdit2->text(), "100");
    EXPECT_TRUE(d->MaskEdit7->isVisibleTo(d.get()));
    EXPECT_EQ(d->ComboBox4->currentText(), "MCSS");
    d->ComboBox1->setCurrentIndex(0);
    d->ComboBox1Change();
    EXPECT_EQ(d->ComboBox2->count(), 4);
    EXPECT_EQ(d->ComboBox2->currentIndex(), 2);
    EXPECT_EQ(d->Label6->text(), "Preset time"); // the PHA text, not the show's literal
    EXPECT_EQ(d->MaskEdit2->text(), "1000");
    EXPECT_EQ(d->ComboBox4->currentText(), "LTime");

    // To MCS and OK: the MCS fields take the choices.
    d->ComboBox1->setCurrentIndex(1);
    d->ComboBox1Change();
    // Index 7 is the last size, 64 * 128 = 8192. It must reach McsChannels only, so PhaChannels is
    // checked to stay at 4096.
    d->ComboBox3->setCurrentIndex(7);
    d->ComboBox2->setCurrentIndex(2);
    d->MaskEdit2->setText("250");
    d->MaskEdit7->setText("12");
    d->ComboBox4->setCurrentIndex(1);
    d->OKBtn->click();
    EXPECT_EQ(rec.MeasMode, 2);
    EXPECT_EQ(rec.McsChannels, 8192);
    EXPECT_EQ(rec.PhaChannels, 4096);
    EXPECT_EQ(rec.McsTimeUnit, 2);
    EXPECT_EQ(rec.PresetSweeps, 250);
    EXPECT_EQ(rec.DwellTime, 12);
    EXPECT_EQ(rec.McsMode, 1);
}

TEST_F(StatusDialogTest, TheLiveSlotAlsoGoesIntoTheTemplateExceptTheMcsTimeUnit)
{
    // This value differs from both the record's 6 and the chosen 1, so any copy into the template
    // would be noticed.
    tmpl.McsTimeUnit = 3;
    auto d = open(1);
    d->ComboBox1->setCurrentIndex(1);
    d->ComboBox1Change();
    d->ComboBox3->setCurrentIndex(5); // 2048
    d->ComboBox2->setCurrentIndex(1);
    d->Edit2->setText("live");
    d->OKBtn->click();
    EXPECT_EQ(rec.McsTimeUnit, 1);
    EXPECT_EQ(tmpl.McsTimeUnit, 3);
    EXPECT_EQ(tmpl.McsChannels, 2048);
    EXPECT_EQ(tmpl.MeasMode, 2);
    // Fields the user did not edit are copied too: the template held 0 here before OK.
    EXPECT_EQ(tmpl.PhaChannels, 4096);
    EXPECT_EQ(tmpl.PresetTime, 1000);
    EXPECT_EQ(tmpl.StartDate[0], 2006);
    EXPECT_FLOAT_EQ(tmpl.EngCoefB, 0.5f);
    EXPECT_EQ(mca::fieldText(tmpl.Comment), "live");
    EXPECT_EQ(mca::fieldText(tmpl.EngUnit), "keV");
}

TEST_F(StatusDialogTest, TheLiveSlotRefusesAnMcsMemoryBelow512)
{
    testsupport::ScriptedPrompts prompts;
    // The answer is queued before the click, because the refusal message appears while OK is being
    // handled.
    prompts.answerMessage(mca::MsgAnswer::Ok);
    auto d = open(1);
    d->ComboBox1->setCurrentIndex(1);
    d->ComboBox1Change();
    d->ComboBox3->setCurrentIndex(2); // 256
    d->OKBtn->click();
    // This must be an ASSERT, since the next line reads element 0.
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, "The input value is out of range !");
    EXPECT_EQ(d->OkFlag, 0);
    // A refusal stores nothing at all: even the mode, already switched to MCS in the dialog, stays
    // PHA in the record.
    EXPECT_EQ(rec.MeasMode, 1);
    EXPECT_EQ(rec.McsChannels, 1024);
    // Another slot may hold a small MCS spectrum (a file's, say).
    auto other = open(6);
    other->ComboBox1->setCurrentIndex(1);
    other->ComboBox1Change();
    // Index 0 is 64, smaller still than the size refused above, so only the slot number explains
    // the acceptance.
    other->ComboBox3->setCurrentIndex(0);
    other->OKBtn->click();
    EXPECT_EQ(rec.McsChannels, 64);
    EXPECT_TRUE(prompts.done());
}

TEST_F(StatusDialogTest, CancelLeavesTheRecord)
{
    const SpcStatus before = rec;
    // Slot 1 is used so that an unwanted copy into the template would show as well.
    auto d = open(1);
    d->MaskEdit2->setText("5");
    d->Edit2->setText("changed");
    d->CancelBtn->click();
    EXPECT_EQ(std::memcmp(&rec, &before, sizeof rec), 0);
    EXPECT_EQ(tmpl.PresetTime, 0);
}

} // namespace
