// The ADC panel and the threshold prompt of the main window.

#include "tests/mainwindow/mainform_fixture.h"

#include "platform/seams/beep.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

using namespace kespatest;

namespace {

// First argument of the latest call in the list, or -1 if there was none. The values these tests
// expect are not negative, so a call that is missing cannot pass for one that was made.
int64_t lastArg(const std::vector<vintrel::sim::CallRecord>& r) { return r.empty() ? -1 : r.back().args.at(0); }

} // namespace

TEST_F(MainFormTest, AdcPanelOpensWithTheSettingsAndSendsThem)
{
    startConnected();
    form->menADC->trigger();
    EXPECT_TRUE(form->adcPanelShown);
    // isVisibleTo asks whether the panel would show if the form did, so the check does not need
    // the form on the screen. The ADC and ROI groups take turns in the same window.
    EXPECT_TRUE(form->ADCSetupGrp->isVisibleTo(form));
    EXPECT_FALSE(form->grpROI->isVisibleTo(form));
    EXPECT_EQ(form->LLDScroll->value(), 66);
    EXPECT_EQ(form->ULDScroll->value(), 4000);
    EXPECT_EQ(form->ZEROScroll->value(), 267);
    EXPECT_EQ(form->ZEROScroll->maximum(), 511);
    // The page step differs with the range of the bar: 200 for the discriminator, 25 for the zero
    // bar, which ends at 511.
    EXPECT_EQ(form->LLDScroll->pageStep(), 200);
    EXPECT_EQ(form->ZEROScroll->pageStep(), 25);
    EXPECT_EQ(form->LLDScroll->singleStep(), 1);
    EXPECT_EQ(form->edtLLD->text(), QStringLiteral("66"));
    EXPECT_EQ(form->edtULD->text(), QStringLiteral("4000"));
    EXPECT_EQ(form->edtZERO->text(), QStringLiteral("267"));
    EXPECT_EQ(form->edtStep->text(), QStringLiteral("1"));
    // Positions that moved are sent like a user's move.
    EXPECT_EQ(lastArg(records("Vexo_Set_LLD")), 66);
    EXPECT_EQ(lastArg(records("Vexo_Set_ULD")), 4000);
    EXPECT_EQ(lastArg(records("Vexo_Set_ZERO")), 267);

    form->btnADCClose->click();
    EXPECT_FALSE(form->adcPanelShown);
    EXPECT_FALSE(form->ADCSetupGrp->isVisibleTo(form));
    EXPECT_TRUE(form->grpROI->isVisibleTo(form));
}

TEST_F(MainFormTest, AdcScrollBarStoresAndSendsItsValue)
{
    startConnected();
    form->menADC->trigger();
    // Opening the panel has already sent the settings. Without clearing the record, the check for
    // exactly one call would count that one too.
    sim().clearCalls();
    form->ULDScroll->setValue(3500);
    EXPECT_EQ(form->edtULD->text(), QStringLiteral("3500"));
    // A change goes to the template and to slot 1 alike; the two have to stay equal.
    EXPECT_EQ(cd->Template.Uld, 3500);
    EXPECT_EQ(cd->Status[1].Uld, 3500);
    // The bar also rewrites the text of the edit. A single call shows that this update does not
    // come back as a second change.
    EXPECT_EQ(records("Vexo_Set_ULD").size(), 1u);
    EXPECT_EQ(lastArg(records("Vexo_Set_ULD")), 3500);
    EXPECT_EQ(sim().uld(1), 3500);
}

TEST_F(MainFormTest, AdcEditsApplyTypedValues)
{
    startConnected();
    form->menADC->trigger();
    sim().clearCalls();
    form->edtLLD->setFocus();
    // With the old text selected, the first key replaces the 66 instead of adding to it.
    form->edtLLD->selectAll();
    QTest::keyClicks(form->edtLLD, QStringLiteral("123"));
    // Typing takes effect without Enter and without leaving the edit, so the checks look at the
    // last value sent and not at the number of calls.
    EXPECT_EQ(cd->Template.Lld, 123);
    EXPECT_EQ(cd->Status[1].Lld, 123);
    EXPECT_EQ(form->LLDScroll->value(), 123);
    EXPECT_EQ(lastArg(records("Vexo_Set_LLD")), 123);
    EXPECT_EQ(sim().lld(1), 123);

    // Letters are refused with a beep.
    const int beeps = mca::beepCount();
    QTest::keyClicks(form->edtLLD, QStringLiteral("x"));
    EXPECT_EQ(form->edtLLD->text(), QStringLiteral("123"));
    EXPECT_EQ(mca::beepCount(), beeps + 1);
}

TEST_F(MainFormTest, AdcValuesOutOfRangeResendTheStoredOne)
{
    startConnected();
    form->menADC->trigger();
    sim().clearCalls();
    // The tag picks the edit: 0 is LLD, 1 is ULD, 2 is ZERO. A refused text still causes one call,
    // but with the stored value. The highest ZERO accepted is 511, and that row comes last because
    // it replaces the 267 the two before it rely on.
    struct Case {
        int tag;
        const char* text;
        const char* call;
        int sent;
    };
    for (const Case& c : {Case{0, "5000", "Vexo_Set_LLD", 66}, Case{1, "4096", "Vexo_Set_ULD", 4000},
                          Case{2, "512", "Vexo_Set_ZERO", 267}, Case{2, "-3", "Vexo_Set_ZERO", 267},
                          Case{2, "511", "Vexo_Set_ZERO", 511}}) {
        SCOPED_TRACE(c.text);
        sim().clearCalls();
        form->ApplyAdcEdit(c.tag, QString::fromLatin1(c.text));
        ASSERT_EQ(records(c.call).size(), 1u);
        EXPECT_EQ(lastArg(records(c.call)), c.sent);
    }
    EXPECT_EQ(form->LLDScroll->value(), 66) << "the bar stays where it was";
    EXPECT_EQ(cd->Template.Lld, 66);
    EXPECT_EQ(form->ZEROScroll->value(), 511);

    // Leaving the edit shows the value in effect.
    form->edtLLD->setText(QStringLiteral("5000"));
    // The refused 5000 is left in the edit while it is being typed; the exit handler puts the
    // stored 66 back.
    form->edtADCExit(0);
    EXPECT_EQ(form->edtLLD->text(), QStringLiteral("66"));
}

TEST_F(MainFormTest, AdcStepSetsTheArrowStepOfEveryBar)
{
    start();
    form->menADC->trigger();
    form->edtStep->setFocus();
    form->edtStep->selectAll();
    QTest::keyClicks(form->edtStep, QStringLiteral("10"));
    EXPECT_EQ(cd->Template.AdcStep, 10);
    EXPECT_EQ(cd->Status[1].AdcStep, 10);
    for (QScrollBar* s : {form->LLDScroll, form->ULDScroll, form->ZEROScroll})
        EXPECT_EQ(s->singleStep(), 10);
    // One arrow click adds the new step, 66 + 10 = 76, and the result is stored like a value typed
    // in.
    form->LLDScroll->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(form->LLDScroll->value(), 76);
    EXPECT_EQ(cd->Template.Lld, 76);
    // A negative step keeps the stored one.
    form->ApplyAdcEdit(4, QStringLiteral("-4"));
    EXPECT_EQ(cd->Template.AdcStep, 10);
}

TEST_F(MainFormTest, ThresholdPromptChecksItsAnswer)
{
    start();
    // The rows build on each other, since a refused or cancelled answer leaves what the row before
    // stored. Text that is not a number, or is nine characters long, is refused with a beep, while
    // eight characters with leading zeros pass. A number above 4095 stores 1000 without a beep. An
    // empty answer stores 0, which sets it apart from Cancel.
    struct Case {
        std::optional<QString> answer;
        int stored;
        bool beep;
    };
    const int before = cd->Template.Thresh;
    ASSERT_EQ(before, 1000);
    for (const Case& c : {Case{QStringLiteral("250"), 250, false}, Case{QStringLiteral("12a"), 250, true},
                          Case{QStringLiteral("123456789"), 250, true}, Case{std::nullopt, 250, false},
                          Case{QStringLiteral("5000"), 1000, false}, Case{QStringLiteral("00004095"), 4095, false},
                          Case{QString(), 0, false}}) {
        SCOPED_TRACE(c.answer ? c.answer->toStdString() : std::string("(cancel)"));
        // The beep counter runs on through the whole test, so each row compares against its own
        // starting value.
        const int beeps = mca::beepCount();
        prompts.answerInput(c.answer);
        form->SetThreshold();
        EXPECT_EQ(cd->Template.Thresh, c.stored);
        EXPECT_EQ(cd->Status[1].Thresh, c.stored) << "slot 1 follows every change";
        EXPECT_EQ(mca::beepCount() - beeps, c.beep ? 1 : 0);
    }
    ASSERT_EQ(prompts.inputs().size(), 7u);
    EXPECT_EQ(prompts.inputs()[0].title, QStringLiteral("THRESH 設定"));
    EXPECT_EQ(prompts.inputs()[0].label, QStringLiteral("0-4095"));
    EXPECT_EQ(prompts.inputs()[0].initial, QStringLiteral("1000"));
    // Each prompt proposes the value in effect, here the 250 stored by the first answer.
    EXPECT_EQ(prompts.inputs()[1].initial, QStringLiteral("250"));

    // After an empty answer stored 0 the next prompt proposes 1000.
    prompts.answerInput(std::nullopt);
    form->SetThreshold();
    EXPECT_EQ(prompts.inputs().back().initial, QStringLiteral("1000"));
    EXPECT_EQ(sim().callCount("Vexo_Set_THRESH"), 0) << "the threshold goes with the next start";
}
