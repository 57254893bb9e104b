// The peak search and automatic calibration of the calculation module: the
// dialog filled from the header, the defaults, the library calls (through a
// replaced library and the real one), every failure box and the range check
// of the results.
#include "analysis/tcalcmodule.h"
#include "platform/marnok/energy_table_file.h"
#include "platform/marnok/isotope_table.h"
#include "platform/marnok/marnok.h"
#include "platform/seams/beep.h"
#include "tests/platform/synthetic_spectra.h"
#include "tests/support/scripted_prompts.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

using kespa::TCalcModule;
using marnok::PeakFindRecord;
using testsupport::control;

// Each test gets a new module, a temporary station directory holding both tables, and a queue of
// scripted answers. Queue the answers before calling PeakFind or AutoEngCalib: the dialog, the
// file boxes and the message boxes open inside those calls and take their answers from the queue.
// The replaced library functions capture the fixture, so what they received can be read from its
// members once the call returns.
class PeakModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An empty lambda keeps the run silent; TearDown takes it out again so that it does not
        // outlast the fixture.
        mca::setBeepSound([] {});
        m = std::make_unique<TCalcModule>();
        m->DataDir = dir.path();
        mca::SpcStatus& h = m->Header;
        // Channels run from 0 to 8191, so the stop channel 8000 is inside and a result at 8192 is
        // the first one outside.
        h.PhaChannels = 8192;
        h.PeakParams[0] = 8;   // FWHM
        h.PeakParams[1] = 10;  // start
        h.PeakParams[2] = 8000;
        h.PeakParams[3] = 3;   // recognised
        h.PeakParams[4] = 40;  // max peaks: the search always asks for 100
        h.PeakParams[6] = 2;   // filter width
        h.PeakSensitivity = 3.5f;
        writeTables();
    }
    void TearDown() override
    {
        // An answer still in the queue means that an expected box was not shown, so each test must
        // queue exactly as many answers as its calls use up.
        EXPECT_TRUE(prompts.done());
        mca::setBeepSound({});
    }

    // Writes both default tables under the names the module looks for in DataDir. Each QFile
    // closes when it goes out of scope, which puts its bytes on disk before a test reads them.
    void writeTables()
    {
        // The braces set all 20 energies to zero; two are then filled in and the other 18 stay
        // zero.
        std::array<float, 20> e{};
        e[0] = 661.66f;
        e[1] = 1460.8f;
        QFile eng(dir.filePath("std_mix.eng"));
        ASSERT_TRUE(eng.open(QIODevice::WriteOnly));
        eng.write(QByteArray::fromStdString(marnok::formatEnergyTable(e)));
        marnok::IsotopeTable t;
        // The fields are the energy, a middle field left empty here, and the nuclide name.
        t.entries.push_back({661.66f, {}, "Cs-137"});
        const std::vector<uint8_t> b = marnok::encodeIsotopeTable(t);
        QFile iso(dir.filePath("mca.iso"));
        ASSERT_TRUE(iso.open(QIODevice::WriteOnly));
        iso.write(reinterpret_cast<const char*>(b.data()), qint64(b.size()));
    }

    // The parameter dialog: look at it, change it, press OK.
    void answerDialog(std::function<void(QDialog&)> edit = {})
    {
        // The lambda runs later, when the dialog opens, so it holds its own copy of the edit
        // function; a reference to the parameter would dangle by then.
        prompts.answerDialog([edit](QDialog& d) {
            // Calling an empty std::function throws, and tests that just press OK pass none.
            if (edit)
                edit(d);
            // The click comes after the edits, so the dialog's own OK handler sees the changed
            // fields. The value returned below is the dialog's result.
            control<QPushButton>(d, "OKBtn")->click();
            return int(QDialog::Accepted);
        });
    }
    // Index 1 is the "1:Yes" item of the calibration switch. Being static, the function can be
    // passed by address wherever an edit function is wanted.
    static void calibOn(QDialog& d) { control<QComboBox>(d, "ComboBox1")->setCurrentIndex(1); }

    // A library whose search leaves one peak at entry 1 (and whatever the
    // test adds); what it was given is kept.
    void fakeLibrary(int32_t calibResult = 0, int32_t findResult = 0)
    {
        // Stands in for the calibration. It records its parameters, path and call count, then
        // returns the result chosen by the test.
        m->Library.engCalib = [this, calibResult](const int32_t*, const uint8_t* params, const char* path,
                                                  float* coeffs) {
            calibParams = marnok::decodePeakFindParams(params);
            calibPath = path;
            ++calibCalls;
            // A negative result means failure and leaves the coefficients untouched. Otherwise
            // they become A = 0, B = 0.5 and C = 1.0, so channel 100 would lie at 0.5 * 100 + 1 =
            // 51 keV.
            if (calibResult >= 0) {
                coeffs[0] = 0;
                coeffs[1] = 0.5f;
                coeffs[2] = 1.0f;
            }
            return calibResult;
        };
        // The byte block is both input and output: it is decoded, changed as a record and encoded
        // back into the same place.
        m->Library.peakFind = [this, findResult](const int32_t*, uint8_t* bytes) {
            PeakFindRecord r = marnok::decodePeakFindRecord(bytes);
            // Kept before any result is filled in, so the tests see the record just as the module
            // passed it.
            seen = r;
            // A failing search returns before the encoding below and so leaves the caller's bytes
            // as they were.
            if (findResult < 0)
                return findResult;
            // Peaks are counted from 1: one peak found means that entry 1 is filled, here with
            // channels 100 to 120.
            r.peaksFound = 1;
            r.leftChannel[1] = 100;
            r.rightChannel[1] = 120;
            r.attribute[1] = 0;
            r.fwhmA = 0.03f;
            r.fwhmB = 0.7f;
            // Runs after the defaults, so a test can overwrite the good peak or put a bad value
            // into another entry.
            if (edit)
                edit(r);
            // Without this step the changes would stay in the local record and the module would
            // see no result.
            marnok::encodePeakFindRecord(r, bytes);
            return findResult;
        };
    }

    // Declared before the module and therefore destroyed after it, so the directory exists for as
    // long as the module does.
    QTemporaryDir dir;
    testsupport::ScriptedPrompts prompts;
    // Held by pointer so that a test can put a fresh module in its place between cases.
    std::unique_ptr<TCalcModule> m;
    marnok::PeakFindParams calibParams;
    std::string calibPath;
    int calibCalls = 0;
    PeakFindRecord seen;
    // Looked up when the search runs, not when fakeLibrary is called, so it may be set after the
    // library has been replaced.
    std::function<void(PeakFindRecord&)> edit;
};

TEST_F(PeakModuleTest, DialogIsFilledFromTheHeaderInItsFormats)
{
    QStringList texts;
    // The texts are collected while the dialog is open, and the dialog is then rejected, so no
    // search follows.
    prompts.answerDialog([&texts](QDialog& d) {
        for (const char* n : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8", "Edit9",
                              "Edit10", "editEngFName", "editIsoFName"})
            texts << control<QLineEdit>(d, n)->text();
        // The list positions go in as text too, so a single comparison covers the edits and both
        // lists.
        texts << QString::number(control<QComboBox>(d, "ComboBox1")->currentIndex())
              << QString::number(control<QComboBox>(d, "ComboBox3")->currentIndex());
        return int(QDialog::Rejected);
    });
    // Cancel also returns 0. It is OKFlag, 0 here, that tells a cancelled dialog from a finished
    // search.
    EXPECT_EQ(m->PeakFind(), 0);
    EXPECT_EQ(m->OKFlag, 0);
    // In field order: start, stop, sensitivity with two decimals, FWHM, filter width and
    // recognised channels, then the calibration and isotope values. The header's 40 maximum peaks
    // appear in no field.
    const QStringList want = {"10", "8000", "3.50", "8", "2", "3", "2.0", "1988.00", "1460.80", "0.50",
                              dir.filePath("std_mix.eng"), dir.filePath("mca.iso"), "0", "0"};
    EXPECT_EQ(texts, want);
}

TEST_F(PeakModuleTest, MissingTablesAreAskedForAndCancelEnds)
{
    // With the files gone the edits show "*", and after OK the module asks for each table it
    // needs.
    QFile::remove(dir.filePath("mca.iso"));
    QFile::remove(dir.filePath("std_mix.eng"));
    fakeLibrary();
    QString isoShown, engShown;
    answerDialog([&](QDialog& d) {
        // The energy table is needed just for the calibration, so the switch must be on for it to
        // be asked for.
        calibOn(d);
        engShown = control<QLineEdit>(d, "editEngFName")->text();
        isoShown = control<QLineEdit>(d, "editIsoFName")->text();
    });
    prompts.answerFile(QString()); // the energy table: Cancel
    EXPECT_EQ(m->PeakFind(), -1);
    EXPECT_EQ(engShown, "*");
    EXPECT_EQ(isoShown, "*");
    // Cancelling the energy table ends the run at once: no second file box opens for the isotope
    // table, and the library is not called.
    ASSERT_EQ(prompts.files().size(), 1u);
    EXPECT_EQ(prompts.files()[0].title, "Read Energy Table File");
    EXPECT_EQ(calibCalls, 0);

    answerDialog(); // no calibration: only the isotope table is asked for
    prompts.answerFile(QString());
    EXPECT_EQ(m->PeakFind(), -1);
    // The file requests of both runs are kept in one list, so the second run's request is the last
    // one.
    EXPECT_EQ(prompts.files().back().title, "Read Isotope Table File");
}

TEST_F(PeakModuleTest, CalibrationSearchesAtTenAndTheSearchKeepsTheDialogsSensitivity)
{
    // 3 is not negative, so it counts as success, and it must reach the search unchanged as
    // calibrationResult.
    fakeLibrary(3);
    answerDialog([](QDialog& d) {
        calibOn(d);
        // Differs both from the header's 3.5 and from the calibration's fixed 10, so the checks
        // below can tell which value went where.
        control<QLineEdit>(d, "Edit3")->setText("4.25");
        control<QComboBox>(d, "ComboBox2")->setCurrentIndex(1);
    });
    ASSERT_EQ(m->PeakFind(), 0);
    EXPECT_EQ(calibCalls, 1);
    EXPECT_FLOAT_EQ(calibParams.sensitivity, 10.0f);
    EXPECT_EQ(calibParams.maximumPeaks, 100);
    // The list index counts from 0 and the type from 1: index 1 gives type 2.
    EXPECT_EQ(calibParams.calibrationType, 2);
    EXPECT_EQ(calibPath, dir.filePath("std_mix.eng").toStdString());
    // The search got the dialog's value back, the calibration's result and coefficients.
    EXPECT_FLOAT_EQ(seen.params.sensitivity, 4.25f);
    EXPECT_EQ(seen.params.maximumPeaks, 100);
    EXPECT_EQ(seen.calibrationResult, 3);
    EXPECT_FLOAT_EQ(seen.coefB, 0.5f);
    EXPECT_FLOAT_EQ(seen.params.isotopeDifference, 0.5f);
    EXPECT_EQ(marnok::fieldText(seen.isotopePath), dir.filePath("mca.iso").toStdString());
    // Results in the header.
    EXPECT_EQ(m->Header.PeakParams[4], 100);
    EXPECT_FLOAT_EQ(m->Header.PeakSensitivity, 4.25f);
    EXPECT_EQ(m->Header.RoiLow[1], 100);
    EXPECT_EQ(m->Header.RoiHigh[1], 120);
    EXPECT_FLOAT_EQ(m->Header.FwhmCoefA, 0.03f);
    EXPECT_FLOAT_EQ(m->Header.EngCoefB, 0.5f);
    EXPECT_EQ(m->Header.RoiDisplay, 1);
}

TEST_F(PeakModuleTest, EveryFailureShowsItsBoxWithOneYesButton)
{
    // The box texts are compared letter for letter, line breaks included.
    const QString calib = "  ** Peak Find **\n\nAuto Energy Calib Calculation Error!\nFit Position is not Found.\n"
                          "Or Patameter is Wrong. Or Others.";
    const QString find = "  ** Peak Find **\n\nPeak Find Calculation DLL Error!\nPatameter is Wrong. Or Others.";
    const QString range = QString::fromUtf8("Calcエラー\n\nCalcデータが範囲外です!");
    // autoCalib chooses AutoEngCalib instead of PeakFind, calibSwitch turns on the calibration
    // inside the search, and edit spoils the record of a search that otherwise succeeds.
    struct Case {
        const char* what;
        bool autoCalib, calibSwitch;
        int32_t calibResult, findResult;
        std::function<void(PeakFindRecord&)> edit;
        QString box;
    };
    // The range rows leave peaksFound at 1 yet spoil entries 2, 3, 99 and 5, so the check must
    // look past the peaks found. With 8192 channels the last is 8191, hence 8192 is refused; 50 to
    // 40 runs backwards; colour 8 and channel -1 are out of range.
    const Case cases[] = {
        {"auto calibration fails", true, false, -21, 0, {}, calib},
        {"calibration before the search fails", false, true, -22, 0, {}, calib},
        {"search fails", false, false, 0, -3, {}, find},
        {"right channel past the last", false, false, 0, 0, [](PeakFindRecord& r) { r.rightChannel[2] = 8192; }, range},
        {"left past right", false, false, 0, 0, [](PeakFindRecord& r) { r.leftChannel[3] = 50; r.rightChannel[3] = 40; }, range},
        {"colour 8", false, false, 0, 0, [](PeakFindRecord& r) { r.attribute[99] = 8; }, range},
        {"negative left", false, false, 0, 0, [](PeakFindRecord& r) { r.leftChannel[5] = -1; }, range},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new module for each case, so nothing carries over. DataDir and the header values set
        // in SetUp went with the old module and are given again as far as needed.
        m = std::make_unique<TCalcModule>();
        m->DataDir = dir.path();
        m->Header.PhaChannels = 8192;
        // Marks that differ from what a run would bring, such as B = 0.5 from the replaced
        // calibration. If they survive, the failed run copied nothing into the header.
        m->Header.EngCoefB = 7.0f;
        m->Header.RoiLow[2] = 33;
        fakeLibrary(c.calibResult, c.findResult);
        edit = c.edit;
        answerDialog(c.calibSwitch ? &PeakModuleTest::calibOn : std::function<void(QDialog&)>{});
        prompts.answerMessage(mca::MsgAnswer::Yes);
        // The messages of all cases gather in one list, so the count before the call shows that
        // this case added exactly one.
        const std::size_t before = prompts.messages().size();
        EXPECT_EQ(c.autoCalib ? m->AutoEngCalib() : m->PeakFind(), -1);
        ASSERT_EQ(prompts.messages().size(), before + 1);
        const mca::MessageRequest& box = prompts.messages().back();
        EXPECT_EQ(box.text, c.box);
        EXPECT_EQ(box.icon, mca::MsgIcon::Warning);
        EXPECT_EQ(box.buttons, mca::MsgButtons::Yes);
        // Nothing of the results reached the header.
        EXPECT_FLOAT_EQ(m->Header.EngCoefB, 7.0f);
        EXPECT_EQ(m->Header.RoiLow[2], 33);
    }
}

TEST_F(PeakModuleTest, AutoCalibrationPutsTheFitIntoTheHeader)
{
    fakeLibrary(0);
    // Edit7 is the allowed energy difference; 3.5 is not its default of 2.0, so the check below
    // proves that the dialog's value was used.
    answerDialog([](QDialog& d) { control<QLineEdit>(d, "Edit7")->setText("3.5"); });
    ASSERT_EQ(m->AutoEngCalib(), 0);
    EXPECT_EQ(m->OKFlag, 1);
    EXPECT_FLOAT_EQ(calibParams.sensitivity, 3.5f); // its own search: the dialog's value
    EXPECT_FLOAT_EQ(calibParams.energyDifference, 3.5f);
    EXPECT_EQ(calibParams.maximumPeaks, 100);
    // No edit touched the known energy, so it is the 1460.80 the dialog starts with.
    EXPECT_FLOAT_EQ(calibParams.knownEnergy, 1460.8f);
    EXPECT_FLOAT_EQ(m->Header.EngCoefB, 0.5f);
    EXPECT_FLOAT_EQ(m->Header.EngCoefC, 1.0f);
    // The automatic calibration, like the search, replaces the header's 40 maximum peaks with 100.
    EXPECT_EQ(m->Header.PeakParams[4], 100);
}

TEST_F(PeakModuleTest, TablePathsLongerThanTheirFieldsStopWithAMessage)
{
    fakeLibrary();
    // The name alone has 70 + 4 = 74 characters, so it exceeds the 63 that fit whatever the
    // temporary directory is called.
    const QString longName = dir.filePath(QString(70, QLatin1Char('i')) + ".iso");
    // With "*" in the edit the path comes from the file box after OK. It does not pass through the
    // edit, so the module itself has to check its length.
    answerDialog([&](QDialog& d) { control<QLineEdit>(d, "editIsoFName")->setText("*"); });
    prompts.answerFile(longName);
    prompts.answerMessage(mca::MsgAnswer::Yes);
    EXPECT_EQ(m->PeakFind(), -1);
    EXPECT_TRUE(prompts.messages().back().text.contains(longName));
    EXPECT_TRUE(prompts.messages().back().text.contains("63"));
}

// A station in a deep directory: the default tables' paths do not fit the
// dialog's edits. Each is refused with a message naming it, and the edit
// shows "*" so the table is asked for; no cut path reaches the library.
TEST_F(PeakModuleTest, DefaultTablesOfADeepStationAreRefusedNeverCut)
{
    // 60 characters plus "/mca.iso" make 68, and plus "/std_mix.eng" 72, so both paths exceed 63
    // even before the temporary directory is counted.
    const QString deep = dir.filePath(QString(60, QLatin1Char('d')));
    ASSERT_TRUE(QDir().mkpath(deep));
    // The tables really exist in the deep directory, so it is the length of the path and not a
    // missing file that leads to "*".
    for (const char* name : {"std_mix.eng", "mca.iso"})
        ASSERT_TRUE(QFile::copy(dir.filePath(QLatin1String(name)), deep + QLatin1Char('/') + QLatin1String(name)));
    m->DataDir = deep;
    fakeLibrary();
    const QString eng = deep + QStringLiteral("/std_mix.eng"), iso = deep + QStringLiteral("/mca.iso");

    // The peak search: both paths refused, the search cancelled.
    prompts.answerMessage(mca::MsgAnswer::Yes);
    prompts.answerMessage(mca::MsgAnswer::Yes);
    QString engShown, isoShown;
    prompts.answerDialog([&](QDialog& d) {
        engShown = control<QLineEdit>(d, "editEngFName")->text();
        isoShown = control<QLineEdit>(d, "editIsoFName")->text();
        control<QPushButton>(d, "CancelBtn")->click();
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(m->PeakFind(), 0);
    EXPECT_EQ(engShown, "*");
    EXPECT_EQ(isoShown, "*");
    ASSERT_EQ(prompts.messages().size(), 2u);
    // The isotope path is refused first and the energy path second; the indices depend on that
    // order.
    EXPECT_TRUE(prompts.messages()[0].text.contains(iso));
    EXPECT_TRUE(prompts.messages()[1].text.contains(eng));

    // The automatic calibration: only the energy table is shown and refused;
    // the table chosen for "*" is the one the library opens, whole.
    const QString chosen = dir.filePath("std_mix.eng");
    prompts.answerMessage(mca::MsgAnswer::Yes);
    answerDialog([&](QDialog& d) { engShown = control<QLineEdit>(d, "editEngFName")->text(); });
    prompts.answerFile(chosen);
    EXPECT_EQ(m->AutoEngCalib(), 0);
    EXPECT_EQ(engShown, "*");
    // Two messages from the search and one from the calibration, which has no isotope table to
    // refuse.
    ASSERT_EQ(prompts.messages().size(), 3u);
    EXPECT_TRUE(prompts.messages()[2].text.contains(eng));
    // The library takes the path as bytes, so the expected text is put into the file system's
    // encoding as well.
    EXPECT_EQ(calibPath, QFile::encodeName(chosen).toStdString());
}

TEST_F(PeakModuleTest, RealLibraryFindsTheLinesOfAGermaniumSpectrum)
{
    const synth::Detector det = synth::germanium();
    const std::vector<int32_t> counts = synth::spectrum(det, synth::stdMix(), 7);
    // fakeLibrary is not called in this test, so the module keeps the library it was built with
    // and searches these synthetic counts.
    std::copy(counts.begin(), counts.end(), m->SpcA.begin());
    m->Header.PeakParams[0] = 8;
    m->Header.PeakParams[1] = 100;
    m->Header.PeakParams[2] = 8000;
    m->Header.PeakParams[3] = 3;
    m->Header.PeakParams[6] = 2;
    m->Header.PeakSensitivity = 5.0f;
    answerDialog();
    ASSERT_EQ(m->PeakFind(), 0);
    const int n = m->PeakRecord.peaksFound;
    EXPECT_GE(n, 8);
    for (const synth::Line& l : synth::stdMix()) {
        // Each line's energy is turned into the channel where the detector model puts it; some
        // region found must include that channel.
        const double ch = det.channelOf(l.energy);
        bool covered = false;
        // Peaks fill entries 1 to n, and a region includes both its end channels.
        for (int i = 1; i <= n; ++i)
            covered |= m->Header.RoiLow[i] <= ch && ch <= m->Header.RoiHigh[i];
        EXPECT_TRUE(covered) << l.energy;
    }
    EXPECT_EQ(m->Header.RoiLow[0], 0);
    EXPECT_EQ(m->Header.RoiHigh[n + 1], 0); // past the peaks: what the library left, zero
}

} // namespace
