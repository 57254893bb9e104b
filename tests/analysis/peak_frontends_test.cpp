// The peak search, automatic calibration and user energy table as the Calc
// menu runs them on a started main window, with the real calculation library:
// what goes back into the slot's record and into the settings template.
#include "analysis/tuserengform.h"
#include "display/print_canvas.h"
#include "platform/marnok/energy_table_file.h"
#include "platform/marnok/marnok.h"
#include "tests/mainwindow/mainform_fixture.h"
#include "tests/platform/synthetic_spectra.h"
#include "tests/support/forwarding_canvas.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

using kespatest::MainFormTest;
using testsupport::control;
using mca::SpcStatus;

// Runs the menu actions of a started main window on a synthetic spectrum. Each test fills a slot,
// queues the answers to the dialogs, triggers the action and then compares cd->Status[slot] with
// cd->Template. The answers must be queued first, since the prompts come up inside trigger().
class PeakFrontEnds : public MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        start();
        // A failed ASSERT in SetUp makes googletest skip the test body, so no test runs without
        // its tables.
        ASSERT_TRUE(tables.isValid());
        // The temporary directory receives the two table files below and is deleted together with
        // the fixture.
        cd->DataDir = tables.path();
        // Eight lines fill the first places and the other twelve stay 0. The user table test
        // relies on this: index 8 is the first free place.
        std::array<float, 20> e{};
        const float lines[] = {122.06f, 136.47f, 165.86f, 661.66f, 898.04f, 1173.24f, 1332.5f, 1836.06f};
        std::copy(std::begin(lines), std::end(lines), e.begin());
        ASSERT_EQ(FileEngWrite(tables.filePath("std_mix.eng").toLocal8Bit().constData(), e.data(), 20), 0);
        QFile::copy(QStringLiteral(SOURCE_DIR "/lang/mca.iso"), tables.filePath("mca.iso"));
    }

    // A germanium std_mix spectrum in a PHA slot with its search parameters.
    void fillSlot(int slot)
    {
        const std::vector<int32_t> counts = synth::spectrum(det, synth::stdMix(), 11);
        std::copy(counts.begin(), counts.end(), cd->Slots[slot].begin());
        SpcStatus& s = cd->Status[slot];
        s.MeasMode = 1;
        s.PhaChannels = 8192;
        s.PeakParams[0] = 8;
        s.PeakParams[1] = 100;
        s.PeakParams[2] = 8000;
        s.PeakParams[3] = 3;
        s.PeakParams[4] = 50;
        // Differs from the 100 expected after a search, so the change can be seen.
        s.PeakParams[6] = 2;
        s.PeakSensitivity = 5.0f;
        // With A = 0, B = 1, C = 0 the energy equals the channel number, so a calibration that did
        // not run leaves energies that are just channels.
        s.EngCoefA = 0;
        s.EngCoefB = 1;
        s.EngCoefC = 0;
        // Starts off, so that a 1 afterwards shows the search went through.
        s.RoiDisplay = 0;
    }
    void answerPeakDialog(int calibSwitch = 0)
    {
        // The callback runs only after this function has returned, so calibSwitch is captured by
        // value. It clicks the real OK button, which lets the dialog's own handler run before
        // Accepted is handed back.
        prompts.answerDialog([calibSwitch](QDialog& d) {
            control<QComboBox>(d, "ComboBox1")->setCurrentIndex(calibSwitch);
            control<QPushButton>(d, "OKBtn")->click();
            return int(QDialog::Accepted);
        });
    }

    QTemporaryDir tables;
    const synth::Detector det = synth::germanium();
};

TEST_F(PeakFrontEnds, PeakFindInMca1FillsTheSlotAndTheTemplate)
{
    form->RadioButton2->setChecked(true); // MCA#1
    fillSlot(1);
    // 77 here and 4321 below are markers: if the search copied its maximum or its ROIs into the
    // template, they would be gone.
    cd->Template.PeakParams[4] = 77;
    cd->Template.RoiLow[3] = 4321;
    cd->DisplayChanged = false;
    answerPeakDialog(1); // calibrate first against std_mix
    form->PeakFind1->trigger();

    const SpcStatus& s = cd->Status[1];
    EXPECT_EQ(s.PeakParams[4], 100);
    EXPECT_EQ(s.RoiDisplay, 1);
    EXPECT_TRUE(form->ROIONOFF1->isChecked());
    EXPECT_TRUE(cd->DisplayChanged);
    for (const synth::Line& l : synth::stdMix()) {
        // The detector model gives the true channel of each line, independent of the search being
        // tested. One ROI from index 1 up has to contain it; entry 0 is not looked at.
        const double ch = det.channelOf(l.energy);
        bool covered = false;
        for (int i = 1; i < mca::kRoiCount; ++i)
            covered |= s.RoiLow[i] <= ch && ch <= s.RoiHigh[i];
        EXPECT_TRUE(covered) << l.energy;
        // The calibration found the true line energies.
        const float e = s.EngCoefA * float(ch * ch) + s.EngCoefB * float(ch) + s.EngCoefC;
        EXPECT_NEAR(e, l.energy, 0.3) << l.energy;
    }
    EXPECT_GT(s.FwhmCoefA, 0.0f);
    // The template takes the parameters and calibrations, not the ROIs or the maximum.
    const SpcStatus& t = cd->Template;
    EXPECT_EQ(t.PeakParams[4], 77);
    EXPECT_EQ(t.RoiLow[3], 4321);
    // The 100 comes from fillSlot() by way of the dialog, which opens with the slot's parameters
    // and is accepted without editing them.
    EXPECT_EQ(t.PeakParams[1], 100);
    EXPECT_FLOAT_EQ(t.PeakSensitivity, 5.0f);
    EXPECT_FLOAT_EQ(t.FwhmCoefA, s.FwhmCoefA);
    EXPECT_FLOAT_EQ(t.FwhmCoefB, s.FwhmCoefB);
    EXPECT_FLOAT_EQ(t.EngCoefB, s.EngCoefB);
}

TEST_F(PeakFrontEnds, AutoCalibInAnotherSlotSetsOnlyTheTemplatesCoefficients)
{
    form->RadioButton7->setChecked(true); // MEM
    const int slot = 6;
    fillSlot(slot);
    // The slot gets 0.25 and the template 0.5 below, so a copy in either direction, or a newly
    // computed width, would show.
    cd->Status[slot].FwhmCoefA = 0.25f;
    cd->Template.PeakParams[1] = 33;
    cd->Template.PeakSensitivity = 9.0f;
    cd->Template.FwhmCoefA = 0.5f;
    prompts.answerDialog([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Auto Energy Calib");
        control<QPushButton>(d, "OKBtn")->click();
        return int(QDialog::Accepted);
    });
    form->AutoCalib1->trigger();
    const SpcStatus& s = cd->Status[slot];
    // One line is enough here: the quadratic at the channel of 661.66 keV must give that energy
    // back within 0.3.
    const float ch = float(det.channelOf(661.66));
    EXPECT_NEAR(s.EngCoefA * ch * ch + s.EngCoefB * ch + s.EngCoefC, 661.66, 0.3);
    EXPECT_FLOAT_EQ(s.FwhmCoefA, 0.25f);
    EXPECT_EQ(s.RoiDisplay, 0);
    EXPECT_FLOAT_EQ(cd->Template.EngCoefA, s.EngCoefA);
    EXPECT_FLOAT_EQ(cd->Template.EngCoefB, s.EngCoefB);
    EXPECT_FLOAT_EQ(cd->Template.EngCoefC, s.EngCoefC);
    EXPECT_EQ(cd->Template.PeakParams[1], 33);
    EXPECT_FLOAT_EQ(cd->Template.PeakSensitivity, 9.0f);
    EXPECT_FLOAT_EQ(cd->Template.FwhmCoefA, 0.5f);

    // The calibration pop-up's twin does the same.
    prompts.answerDialog([](QDialog&) { return int(QDialog::Rejected); });
    form->AutoCalibA1->trigger();
    EXPECT_EQ(prompts.dialogs().back(), "frmPeakFind");
}

TEST_F(PeakFrontEnds, ReportChoiceOfTheDialogPrintsOrCopiesWithTheCalibrationSwitch)
{
    // The dialog's "Print Out SW": 1 prints on the station's printer, 2 puts
    // the text on the clipboard, 0 does neither; the energy-table lines are
    // in the report only when the search calibrated first.
    form->RadioButton2->setChecked(true);
    kespa::RecordingCanvas canvas;
    int documents = 0;
    // The form owns and destroys the canvas it is given, so each document gets a fresh forwarding
    // canvas while the texts collect in the one the test keeps.
    form->PrintCanvasFactory = [&](QPrinter&) {
        ++documents;
        return std::make_unique<testsupport::ForwardingCanvas>(canvas);
    };
    auto printed = [&] {
        QStringList all;
        for (const auto& t : canvas.texts())
            all << t.text;
        return all;
    };
    // The last row calibrates with report choice 0, so neither printer nor clipboard may receive
    // anything.
    const struct { int calib, choice; } cases[] = {{0, 1}, {1, 1}, {0, 2}, {1, 2}, {1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "calibration " << c.calib << ", report " << c.choice);
        // The previous pass left RoiDisplay at 1 and its own coefficients; refilling makes the
        // check after the trigger speak for this pass.
        fillSlot(1);
        // Assigning keeps the object in place, so the references held by the factory and by
        // printed stay valid.
        canvas = kespa::RecordingCanvas();
        documents = 0;
        // Otherwise a report copied in an earlier pass could be taken for this one's.
        QGuiApplication::clipboard()->clear();
        prompts.answerDialog([c](QDialog& d) {
            control<QComboBox>(d, "ComboBox1")->setCurrentIndex(c.calib);
            control<QComboBox>(d, "ComboBox3")->setCurrentIndex(c.choice);
            control<QPushButton>(d, "OKBtn")->click();
            return int(QDialog::Accepted);
        });
        form->PeakFind1->trigger();
        ASSERT_TRUE(prompts.done());
        EXPECT_EQ(cd->Status[1].RoiDisplay, 1) << "the search itself ran";
        const QString clip = QGuiApplication::clipboard()->text();
        EXPECT_EQ(documents, c.choice == 1 ? 1 : 0);
        // On a string list contains() matches a whole entry, so the title must be printed as a
        // text of its own. On the clipboard it is the first of several tab-separated cells.
        EXPECT_EQ(printed().contains(QStringLiteral("[ AUTOMATIC PEAK SEARCH (Find) ]")), c.choice == 1);
        EXPECT_EQ(clip.startsWith(QStringLiteral("[ AUTOMATIC PEAK SEARCH (Find) ]\tReport\t")), c.choice == 2);
        if (c.choice == 1)
            EXPECT_EQ(printed().contains(QStringLiteral("Energy Table File Name")), c.calib == 1);
        if (c.choice == 2)
            EXPECT_EQ(clip.contains(QStringLiteral("Energy Table File Name")), c.calib == 1);
        // Peaks found and listed (the 661.66 keV line is in the table of peaks).
        if (c.choice == 2)
            EXPECT_GE(clip.count(QLatin1Char('\n')), 20);
    }
    // The factory refers to locals of this test, while the form outlives them.
    form->PrintCanvasFactory = nullptr;
}

TEST_F(PeakFrontEnds, CancelledOrFailedSearchChangesNothing)
{
    form->RadioButton2->setChecked(true);
    fillSlot(1);
    // A copy by value, taken before both runs. The checks at the end therefore cover the cancelled
    // run and the refused one together.
    const SpcStatus before = cd->Status[1];
    prompts.answerDialog([](QDialog&) { return int(QDialog::Rejected); });
    form->PeakFind1->trigger();
    // Start past stop: the library refuses.
    prompts.answerDialog([](QDialog& d) {
        control<QLineEdit>(d, "Edit1")->setText("5000");
        control<QLineEdit>(d, "Edit2")->setText("100");
        control<QPushButton>(d, "OKBtn")->click();
        return int(QDialog::Accepted);
    });
    // Queued after the dialog's answer, because the error message appears once the dialog has been
    // accepted.
    prompts.answerMessage(mca::MsgAnswer::Yes);
    form->PeakFind1->trigger();
    EXPECT_TRUE(prompts.messages().back().text.contains("Peak Find Calculation DLL Error!"));
    EXPECT_EQ(std::memcmp(cd->Status[1].RoiLow, before.RoiLow, sizeof before.RoiLow), 0);
    EXPECT_EQ(cd->Status[1].RoiDisplay, 0);
}

TEST_F(PeakFrontEnds, UserTableOfMca1GivesTheTemplateItsCoefficientsAndDateFromTheMonth)
{
    form->RadioButton2->setChecked(true);
    SpcStatus& s = cd->Status[1];
    s.EngCoefB = 0.5f;
    // Seven values with the year first. The template keeps its own year, 1999, and takes the other
    // six, which is why the last loop starts at 1.
    const int16_t date[7] = {2025, 6, 7, 0, 8, 9, 10};
    std::copy(std::begin(date), std::end(date), s.StartDate);
    cd->Template.StartDate[0] = 1999;
    const QString path = tables.filePath("mine");
    prompts.answerMessage(mca::MsgAnswer::Yes); // New Create ?
    // The path is entered without an extension, yet the file is read back as mine.eng, so saving
    // has to add it.
    prompts.answerDialog([path](QDialog& d) {
        control<QLineEdit>(d, "PathEdit")->setText(path);
        control<QLineEdit>(d, "Edit9")->setText("1460.8");
        control<QPushButton>(d, "Button1")->click();
        return int(QDialog::Accepted);
    });
    form->UserEngTable1->trigger();
    std::array<float, 20> e{};
    ASSERT_EQ(FileEngRead((path + ".eng").toLocal8Bit().constData(), e.data(), 20), 0);
    EXPECT_FLOAT_EQ(e[0], 122.06f);
    // Edit9 is the ninth entry and lands at index 8, behind the eight std_mix energies that stay
    // in the table.
    EXPECT_FLOAT_EQ(e[8], 1460.8f);
    EXPECT_FLOAT_EQ(cd->Template.EngCoefB, 0.5f);
    EXPECT_EQ(cd->Template.StartDate[0], 1999);
    for (int i = 1; i < 7; ++i)
        EXPECT_EQ(cd->Template.StartDate[i], date[i]) << i;
}

} // namespace
