// ROI trend runs against the simulated unit, the steps driven on the manual
// clock: Continue and Clear mode end to end with their files, the first
// start, STOP, refusals and read failures.

#include "tests/automation/trend_fixture.h"

#include "automation/trend_files.h"
#include "core/spc_file.h"
#include "platform/marnok/marnok.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>

#include <array>
#include <cmath>

using namespace kespatest;
using vintrel::sim::FaultKind;

namespace {

// Counts of a slice file (after its 1024-byte header), 8192 channels.
std::array<int32_t, 8192> sliceCounts(const QByteArray& file)
{
    // Value-initialised, so channels the file does not hold stay 0: a 4096-channel slice leaves
    // 4096 to 8191 at zero.
    std::array<int32_t, 8192> c{};
    // A 17408-byte file gives (17408 - 1024) / 4 = 4096 channels. An empty or missing file gives a
    // count below zero, so the loop is skipped and all counts stay 0.
    const int n = std::min<int>((int(file.size()) - 1024) / 4, 8192);
    for (int i = 0; i < n; ++i) {
        const auto* p = reinterpret_cast<const uint8_t*>(file.constData()) + 1024 + 4 * i;
        // Low byte first, put together byte by byte so the result does not depend on the host's
        // byte order or alignment; the unsigned casts keep the shift by 24 out of the sign bit.
        c[size_t(i)] = int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
    }
    return c;
}

// Net area of channels lo to hi, computed with the program's own CalcAreaNet and cut toward zero.
// Tests compare it exactly with stored integers, so rounding it differently here would make them
// fail by one.
int64_t netArea(const std::array<int32_t, 8192>& c, int lo, int hi)
{
    float g = 0, n = 0, s = 0;
    CalcAreaNet(c.data(), lo, hi, &g, &n, &s);
    return int64_t(std::trunc(double(n)));
}

// The values of a slice line after its slice number.
std::vector<int64_t> lineValues(const QString& line)
{
    std::vector<int64_t> v;
    const QStringList f = line.split(QLatin1Char(','));
    // Starts at 1 to skip the slice number: "0001,11,21" gives {11, 21}. A field that is not a
    // number becomes 0 instead of failing here.
    for (int i = 1; i < f.size(); ++i)
        v.push_back(f[i].toLongLong());
    return v;
}

} // namespace

// Checks one run in three places that must agree: the counts in each slice file, the values on the
// lines of roimcs.tmp, and the values held in Sets[0].
TEST_F(TrendTest, ContinueRunOfFiveSlicesWritesItsFilesAndEachSliceIsTheGrowthOfItsArea)
{
    openTrend('0');
    EXPECT_EQ(trend->Sets[0].Header.Preset, 10);
    trend->tbtnRUN->click();
    // The main window's DataTimer rests while the run uses the unit, and must be active again once
    // the run has ended.
    EXPECT_FALSE(form->DataTimer->isActive());
    EXPECT_TRUE(trend->tbtnSTOP->isEnabled());
    EXPECT_FALSE(trend->tbtnRUN->isEnabled());
    runToEnd();
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, QStringLiteral("End of ROIMCS Measure"));
    EXPECT_EQ(prompts.messages()[0].title, QStringLiteral("ROIMCS Measure"));
    EXPECT_EQ(trend->SliceIndex, 5);
    EXPECT_FALSE(trend->Running);
    EXPECT_FALSE(sim().isAcquiring(1));
    EXPECT_TRUE(form->DataTimer->isActive());

    // The slices: one whole-memory read each, with data block 16 during the run.
    EXPECT_EQ(records("Vexo_Data_Block").front().args.at(0), 16);
    // The end of the run puts the data block back to 4, so later reads do not inherit the run's
    // 16.
    EXPECT_EQ(records("Vexo_Data_Block").back().args.at(0), 4);
    for (const auto& r : records("Vexo_PHA_Read"))
        EXPECT_EQ(r.result, 4096 * 4);

    const QStringList lines = tempLines();
    // Eight head lines (0 to 7) and one line for each of the five slices.
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines[0], QStringLiteral("ROIMCS DATA"));
    EXPECT_EQ(lines[2], QStringLiteral("Preset:10 , Measure of number:5 , Data mode:NET"));
    EXPECT_EQ(lines[4], QStringLiteral("01,1250 - 1400"));
    EXPECT_EQ(lines[6], QStringLiteral("05,2300 - 2400"));
    EXPECT_EQ(lines[7], QStringLiteral("No.,1,2,5"));
    EXPECT_TRUE(lines[8].startsWith(QStringLiteral("0000,")));
    EXPECT_TRUE(lines[10].startsWith(QStringLiteral("0002,")));
    EXPECT_EQ(testsupport::readFileBytes(outFile("run.RMC")), testsupport::readFileBytes(fileInDir("roimcs.tmp")));

    // Starts at zero, so the first slice is expected to hold its whole area.
    std::array<int64_t, 3> previous{};
    for (int k = 1; k <= 5; ++k) {
        const QString name = outFile(QString::asprintf("run%04d.dat", k).toLatin1().constData());
        const QByteArray file = testsupport::readFileBytes(name);
        // The header plus 4096 channels of 4 bytes each.
        ASSERT_EQ(file.size(), 1024 + 16384) << name.toStdString();
        // The main window's reader takes it as a trend slice.
        kespa::SpcStatus rec = cd->Status[0];
        std::array<int32_t, 8192> counts{};
        const mca::SpcReadResult rr = mca::readSpcFile(name, cd->Template.Identifier, rec, counts);
        EXPECT_TRUE(rr.ok());
        EXPECT_EQ(rr.layout, mca::SpcLayout::TrendSlice);
        EXPECT_EQ(rr.channels, 4096);

        const std::array<int32_t, 8192> c = sliceCounts(file);
        const std::vector<int64_t> values = lineValues(lines[7 + k]);
        ASSERT_EQ(values.size(), 3u);
        for (int r = 0; r < 3; ++r) {
            const int64_t a = netArea(c, kRois[r][1], kRois[r][2]);
            // The unit is not cleared between slices, so file areas of 100 and then 250 must give
            // values of 100 and 150. Each area is truncated before the subtraction, so the values
            // of a ROI add up exactly to its last area.
            EXPECT_EQ(values[size_t(r)], a - previous[size_t(r)]) << "slice " << k << " ROI " << kRois[r][0];
            // At() takes ROI and slice from 0, while kRois and k count from 1: ROI 5 of slice 1 is
            // At(4, 0).
            EXPECT_EQ(trend->Sets[0].At(kRois[r][0] - 1, k - 1), a - previous[size_t(r)]);
            previous[size_t(r)] = a;
        }
    }
    // The Cs-137 peak grows by roughly the same amount each slice.
    EXPECT_GT(trend->Sets[0].At(0, 4), 0);
}

TEST_F(TrendTest, ClearModeReadsEveryBlockAndStoresEachSlicesOwnArea)
{
    openTrend('1');
    trend->tbtnRUN->click();
    runToEnd();
    EXPECT_EQ(prompts.messages().back().text, QStringLiteral("End of ROIMCS Measure"));
    // Clear mode keeps block 4, where Continue mode switches to 16.
    EXPECT_EQ(records("Vexo_Data_Block").front().args.at(0), 4);
    // Each read returns 1024, against 16384 in Continue mode, so sixteen reads make up the data of
    // one slice file.
    for (const auto& r : records("Vexo_PHA_Read"))
        EXPECT_EQ(r.result, 1024);

    const QStringList lines = tempLines();
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(testsupport::readFileBytes(outFile("run.RMC")), testsupport::readFileBytes(fileInDir("roimcs.tmp")));
    for (int k = 1; k <= 5; ++k) {
        const QByteArray file = testsupport::readFileBytes(outFile(QString::asprintf("run%04d.dat", k).toLatin1().constData()));
        ASSERT_EQ(file.size(), 1024 + 16384);
        // Header byte 864 carries the mode character, at the same offset as in ROIMCS.INF.
        EXPECT_EQ(file[864], '1');
        const std::array<int32_t, 8192> c = sliceCounts(file);
        const std::vector<int64_t> values = lineValues(lines[7 + k]);
        ASSERT_EQ(values.size(), 3u);
        // No earlier area is subtracted, unlike in Continue mode: each file holds only its own
        // slice.
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(values[size_t(r)], netArea(c, kRois[r][1], kRois[r][2])) << "slice " << k;
        // Every slice is a fresh 10 s spectrum: its Cs-137 area is of one size.
        EXPECT_GT(values[0], 0);
    }
}

TEST_F(TrendTest, AsciiSliceFilesAreReportsOfTheSlice)
{
    // The .asc extension of the save name is what selects text reports instead of binary slices.
    openTrend('1', "run.asc");
    trend->tbtnRUN->click();
    runToEnd();
    const QStringList report = QString::fromLatin1(testsupport::readFileBytes(outFile("run0002.asc"))).split(QLatin1Char('\n'));
    // Nine head lines and one per channel. The check is a minimum because a final newline makes
    // split() return one more, empty, entry.
    ASSERT_GE(report.size(), 9 + 4096);
    EXPECT_EQ(report[3], QStringLiteral("MCA Data File,run0002.asc"));
    // The time itself depends on the run, so only the two ends of the line are checked.
    EXPECT_TRUE(report[6].startsWith(QStringLiteral("Live Time,"))) << report[6].toStdString();
    EXPECT_TRUE(report[6].endsWith(QStringLiteral("Mode,PHA")));
    EXPECT_EQ(report[7], QStringLiteral("Spectrum Data,Start ch,0,End ch,4095"));
    EXPECT_EQ(report[8], QStringLiteral("  chn  ,  data"));
}

TEST_F(TrendTest, FirstStartWritesTheDefaultsAndRefusesToRunWithoutSlices)
{
    // Uses startConnected instead of openTrend, so that the settings found below are the program's
    // defaults and not ones prepared by the test.
    startConnected();
    trend->show();
    const QByteArray inf = testsupport::readFileBytes(fileInDir("ROIMCS.INF"));
    ASSERT_EQ(inf.size(), 1024);
    EXPECT_EQ(inf[864], '0');
    // Offsets such as 967 are not multiples of 4, so the value is built from bytes, low byte
    // first: 300 is stored as 44, 1 and two zeros, and 44 + 1 x 256 = 300.
    auto i32 = [&](int at) { return int32_t(uint8_t(inf[at]) | (uint8_t(inf[at + 1]) << 8) | (uint8_t(inf[at + 2]) << 16) | (uint8_t(inf[at + 3]) << 24)); };
    EXPECT_EQ(i32(967), 300);
    EXPECT_EQ(i32(971), 1000);
    EXPECT_EQ(inf[56] | inf[57] | inf[58] | inf[59], 0); // Preset and SliceCount 0
    EXPECT_EQ(QByteArray(inf.constData(), 10), QByteArray("Vexane Co."));

    // Forgets the calls made while connecting, so the empty list below proves that the refused RUN
    // never reached the unit.
    sim().clearCalls();
    prompts.answerMessage(mca::MsgAnswer::Ok);
    trend->tbtnRUN->click();
    EXPECT_EQ(prompts.messages().back().title, QStringLiteral("Measure Start error"));
    EXPECT_FALSE(trend->StepArmed());
    EXPECT_TRUE(calls().empty());
    EXPECT_FALSE(QFile::exists(fileInDir("roimcs.tmp")));
}

TEST_F(TrendTest, StopAsksToSaveAndNoDeviceCallFollowsTheStop)
{
    openTrend('0');
    trend->tbtnRUN->click();
    // Far enough for the run to be measuring, but short of the end of its five slices; the
    // assertion after the loop confirms it.
    for (int i = 0; i < 30; ++i) {
        clock.advance(500);
        trend->MeasureStep();
    }
    ASSERT_TRUE(trend->Running);
    EXPECT_TRUE(form->TrendMeasuring());

    // Closing either window and unconnecting are refused while it measures.
    prompts.answerMessage(mca::MsgAnswer::Ok);
    EXPECT_FALSE(trend->close());
    EXPECT_EQ(prompts.messages().back().text, QStringLiteral("Now ROIMCS Measuring"));
    prompts.answerMessage(mca::MsgAnswer::Ok);
    // RUN is disabled during a run and click() on a disabled button does nothing, so the button is
    // enabled and the handler called directly to reach its own refusal.
    trend->tbtnRUN->setEnabled(true);
    trend->tbtnRUNClick();
    EXPECT_EQ(prompts.messages().back().text, QStringLiteral("Other tasks are measuring."));

    sim().clearCalls();
    prompts.answerMessage(mca::MsgAnswer::Cancel); // "No" to saving
    trend->tbtnSTOP->click();
    EXPECT_EQ(prompts.messages().back().text, QStringLiteral("現在までの測定データを保存しますか ?"));
    EXPECT_EQ(prompts.messages().back().title, QStringLiteral("データ保存"));
    EXPECT_EQ(calls().back(), "Vexo_Pha_Stop");
    // Taken after the stop call, so any later call to the unit shows up as a larger count.
    const size_t after = calls().size();
    // A step handed over before the stop does nothing.
    for (int i = 0; i < 5; ++i) {
        clock.advance(500);
        trend->MeasureStep();
    }
    EXPECT_EQ(calls().size(), after);
    EXPECT_FALSE(trend->Running);
    EXPECT_FALSE(QFile::exists(outFile("run.RMC")));
    EXPECT_TRUE(trend->tbtnRUN->isEnabled());
    EXPECT_TRUE(trend->close());
}

TEST_F(TrendTest, SliceThatCannotBeReadStopsTheRunAndStoresNothingOfIt)
{
    struct Case {
        char clearMode;
        FaultKind fault;
    };
    // One case per mode, each with a different kind of failed read: a short one in Continue mode,
    // a negative result in Clear mode.
    for (const Case c : {Case{'0', FaultKind::ShortRead}, Case{'1', FaultKind::NegativeResult}}) {
        SCOPED_TRACE(c.clearMode);
        if (!cd->Connected)
            openTrend(c.clearMode);
        else {
            // The second case reuses the connected window, so the new mode has to be written to
            // the settings file and read in again.
            writeInf(c.clearMode);
            trend->ReadInfFile();
            form->DispROIMCS1Click();
        }
        trend->tbtnRUN->click();
        clock.advance(500);
        trend->MeasureStep(); // first step
        // Set only after the first step, so that the run has started properly and the failure hits
        // the reading of a slice.
        sim().injectFault(1, "Vexo_PHA_Read", c.fault, false);
        prompts.answerMessage(mca::MsgAnswer::Ok);
        // Bounded at 40 steps, so a run that fails to stop ends in a failed check below, not in an
        // endless loop.
        for (int i = 0; i < 40 && trend->StepArmed(); ++i) {
            clock.advance(500);
            trend->MeasureStep();
        }
        sim().clearFaults();
        EXPECT_FALSE(trend->StepArmed());
        EXPECT_TRUE(prompts.messages().back().text.contains(QStringLiteral("could not be read")));
        // The second case also finds just eight lines, so each RUN begins the file anew.
        EXPECT_EQ(tempLines().size(), 8); // the head only
        EXPECT_FALSE(QFile::exists(outFile("run0001.dat")));
        EXPECT_FALSE(sim().isAcquiring(1));
    }
}

TEST_F(TrendTest, RefusedPresetStopsWhatRunStarted)
{
    openTrend('0');
    // Must be in place before the click, since RUN sends the preset inside its own handler.
    sim().injectFault(1, "Vexo_Pha_Pset", FaultKind::NegativeResult, true);
    prompts.answerMessage(mca::MsgAnswer::Ok);
    trend->tbtnRUN->click();
    EXPECT_EQ(prompts.messages().back().title, QStringLiteral("Measure Start error"));
    EXPECT_FALSE(trend->StepArmed());
    EXPECT_TRUE(form->DataTimer->isActive());
    EXPECT_TRUE(trend->tbtnRUN->isEnabled());
}

TEST_F(TrendTest, FileReadFillsTheMemSetAndShowsIt)
{
    openTrend('0');
    const QString name = outFile("hand.RMC");
    ASSERT_TRUE(testsupport::writeFileBytes(name, "ROIMCS DATA\nStart:2006/01/02 03:04:05\n"
                                                  "Preset:60 , Measure of number:2 , Data mode:NET\n<ROI>\n"
                                                  "02,0200 - 0260\n05,1300 - 1350\nNo.,2,5\n0000,10,20\n0001,11,21\n"));
    QFile::setPermissions(name, QFileDevice::ReadOwner); // a read-only file reads too
    prompts.answerFile(name);
    trend->FileRead1->trigger();
    EXPECT_EQ(trend->DispSet, 1);
    EXPECT_TRUE(trend->DispMEM->isChecked());
    EXPECT_FALSE(trend->DispROIMCS->isChecked());
    EXPECT_EQ(trend->grpRoi->title(), QStringLiteral("MEM Information"));
    // ROIs are packed in the order read, whatever their number in the file: 05 is the second, so
    // it lands in RoiLow[2], which counts from 1. At() counts from 0, so At(1, 1) is that ROI's
    // value in the second slice, 21.
    EXPECT_EQ(trend->Sets[1].Header.RoiLow[2], 1300);
    EXPECT_EQ(trend->Sets[1].At(1, 1), 21);
    EXPECT_EQ(trend->CheckListBox1->item(1)->checkState(), Qt::Checked);
    // The list counts from 0: two ROIs fill items 0 and 1, and item 2 stays unchecked.
    EXPECT_EQ(trend->CheckListBox1->item(2)->checkState(), Qt::Unchecked);

    // Written back from the displayed set, a name without extension gets ".RMC".
    prompts.answerFile(outFile("copy"));
    trend->FileWrite1->trigger();
    // The packed order shows in the copy: ROIs 02 and 05 come back as 01 and 02, in the ROI lines
    // and in the "No." line, while ranges and values are unchanged.
    EXPECT_EQ(testsupport::readFileBytes(outFile("copy.RMC")),
              QByteArray("ROIMCS DATA\nStart:2006/01/02 03:04:05\nPreset:60 , Measure of number:2 , Data mode:NET\n"
                         "<ROI>\n01,0200 - 0260\n02,1300 - 1350\nNo.,1,2\n0000,10,20\n0001,11,21\n"));

    // A foreign file changes nothing.
    ASSERT_TRUE(testsupport::writeFileBytes(outFile("foreign.RMC"), "not a result\n"));
    prompts.answerFile(outFile("foreign.RMC"));
    prompts.answerMessage(mca::MsgAnswer::Ok);
    trend->FileRead1->trigger();
    EXPECT_EQ(trend->Sets[1].At(1, 1), 21);
}

namespace {

// Real threads, no waiting: the UI thread delivers their steps while it
// moves the clock on.
class ImmediateWait : public kespa::ThreadWait {
public:
    // Returns at once, true until interrupt() has been called and false from then on; nothing
    // resets the flag.
    bool waitFor(int) override { return !interrupted_.load(); }
    void interrupt() override { interrupted_ = true; }

private:
    // Atomic because interrupt() can come from a different thread than the one calling waitFor().
    std::atomic<bool> interrupted_{false};
};

} // namespace

TEST_F(TrendTest, ClosingWhileThreadsHandOverStepsDoesNotHang)
{
    // Installed before the window is opened and RUN clicked, so the run's threads get this wait.
    // Each call makes a new object, so interrupting one wait leaves the others alone.
    kespa::SetThreadWaitFactory([] { return std::make_unique<ImmediateWait>(); });
    openTrend('0');
    // Armed: the threads hand over steps as fast as they can, and the
    // window closes before the first of them has been delivered.
    trend->tbtnRUN->click();
    ASSERT_TRUE(trend->StepArmed());
    // No events are processed between RUN and here, so the run is armed but not yet Running and
    // the close is accepted. Once it is Running, close() is refused, as the STOP test shows.
    EXPECT_TRUE(trend->close());
    EXPECT_FALSE(trend->StepArmed());
    EXPECT_FALSE(sim().isAcquiring(1));
    // Armed again, then the window goes away with the program.
    trend->show();
    trend->tbtnRUN->click();
    // Lets some steps through, then the test ends without STOP, leaving the teardown to deal with
    // an armed run.
    QCoreApplication::processEvents();
}

TEST_F(TrendTest, ThreadedRunWithImmediateWaitEndsAndCloses)
{
    kespa::SetThreadWaitFactory([] { return std::make_unique<ImmediateWait>(); });
    openTrend('0');
    // Queued ahead of the run, because the end message appears from within processEvents().
    prompts.answerMessage(mca::MsgAnswer::Ok);
    trend->tbtnRUN->click();
    // The threads run on real time: on a loaded machine they hand their
    // steps over late, so the run's end is awaited for up to half a minute
    // of real time, not for a number of rounds.
    QElapsedTimer real;
    real.start();
    // Waits for both flags, since a run can be armed before it is Running.
    while ((trend->StepArmed() || trend->Running) && !real.hasExpired(30000)) {
        // The slices are timed by this manual clock; the real timer only limits how long the test
        // waits.
        clock.advance(50);
        QCoreApplication::processEvents();
    }
    // Has to stop the test here: back() on an empty list is undefined.
    ASSERT_FALSE(prompts.messages().empty()) << "the run did not end";
    EXPECT_EQ(prompts.messages().back().text, QStringLiteral("End of ROIMCS Measure"));
    EXPECT_EQ(tempLines().size(), 13);
    EXPECT_TRUE(trend->close());
}
