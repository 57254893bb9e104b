// Auto Calib on the simulated unit's own spectrum, as a user runs it: the
// shipped std_mix.eng, the station's default parameters, the dialog closed
// by OK; in each of 20 seeded 1000 s counts the calibration lands within
// 0.5 keV at 661.66, 1173.24 and 1332.50 keV. And Peak Find on the same
// spectrum puts no ROI on the discriminator's edge or a Compton edge, nor
// on a wobble of the flat part above the last line.

#include "analysis/tcalcmodule.h"
#include "core/spc_status_defaults.h"
#include "platform/seams/beep.h"
#include "platform/vintrel/sim/source_model.h"
#include "tests/support/scripted_prompts.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <random>

namespace {

using kespa::TCalcModule;
using testsupport::control;

constexpr int kChannels = 4096;
constexpr double kLiveSeconds = 1000.0;

// What the unit holds after a 1000 s count at the station's defaults:
// the source's rates inside the LLD..ULD window, as Poisson counts.
std::vector<int32_t> simulatedCount(uint32_t seed)
{
    vintrel::sim::SourceModel source;
    const std::vector<double>& rates = source.channelRates(kChannels);
    const int lo = int((int64_t(mca::defaults::Lld) * kChannels + 4095) / 4096);
    const int hi = int((int64_t(mca::defaults::Uld) + 1) * kChannels / 4096) - 1;
    std::mt19937 gen(seed);
    std::vector<int32_t> s(mca::kChannels, 0);
    for (int ch = lo; ch <= hi; ++ch)
        s[std::size_t(ch)] = std::poisson_distribution<int32_t>(rates[std::size_t(ch)] * kLiveSeconds)(gen);
    return s;
}

class SimulatedUnitCalibration : public ::testing::Test {
protected:
    void SetUp() override
    {
        mca::setBeepSound([] {});
        ASSERT_TRUE(QFile::copy(SOURCE_DIR "/lang/std_mix.eng", dir.filePath("std_mix.eng")));
        ASSERT_TRUE(QFile::copy(SOURCE_DIR "/lang/mca.iso", dir.filePath("mca.iso")));
    }
    void TearDown() override
    {
        EXPECT_TRUE(prompts.done());
        mca::setBeepSound({});
    }
    std::unique_ptr<TCalcModule> moduleWith(const std::vector<int32_t>& counts)
    {
        auto m = std::make_unique<TCalcModule>();
        m->DataDir = dir.path();
        mca::defaults::applyTemplateDefaults(m->Header);
        // The station's defaults for a PHA memory of 4096 channels.
        m->Header.PhaChannels = mca::defaults::PhaChannels;
        std::copy(std::begin(mca::defaults::PeakParams), std::end(mca::defaults::PeakParams), m->Header.PeakParams);
        m->Header.PeakSensitivity = mca::defaults::PeakSensitivity;
        std::copy(counts.begin(), counts.end(), m->SpcA.begin());
        return m;
    }
    void pressOk()
    {
        prompts.answerDialog([](QDialog& d) {
            control<QPushButton>(d, "OKBtn")->click();
            return int(QDialog::Accepted);
        });
    }
    QTemporaryDir dir;
    testsupport::ScriptedPrompts prompts;
};

TEST_F(SimulatedUnitCalibration, AutoCalibLandsOnTheSourcesLinesInEveryRun)
{
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        auto m = moduleWith(simulatedCount(seed));
        pressOk();
        ASSERT_EQ(m->AutoEngCalib(), 0);
        ASSERT_EQ(m->OKFlag, 1);
        const mca::SpcStatus& h = m->Header;
        for (double e : {661.66, 1173.24, 1332.50}) {
            // The simulated unit puts energy e at channel e / 2048 keV x 4096.
            const double ch = vintrel::sim::SourceModel::channelOf(e, kChannels);
            EXPECT_NEAR((double(h.EngCoefA) * ch + h.EngCoefB) * ch + h.EngCoefC, e, 0.5) << e << " keV";
        }
    }
}

// Every ROI of a peak search within a FWHM of a line of the source.
void expectEveryRoiOnALine(const marnok::PeakFindRecord& r)
{
    for (int i = 1; i <= r.peaksFound; ++i) {
        const double ch = r.peakChannel[std::size_t(i)];
        const double e = ch * vintrel::sim::SourceModel::kFullScaleKeV / kChannels;
        bool line = false;
        for (const vintrel::sim::GammaLine& l : vintrel::sim::SourceModel::lines())
            line = line || std::fabs(l.energyKeV - e) < vintrel::sim::SourceModel::fwhmKeV(l.energyKeV);
        EXPECT_TRUE(line) << "ROI " << i << " at channel " << ch << " (" << e << " keV) holds no line";
    }
}

TEST_F(SimulatedUnitCalibration, PeakFindPutsEveryRoiOnALineOfTheSource)
{
    for (uint32_t seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE(seed);
        auto m = moduleWith(simulatedCount(seed));
        pressOk();
        ASSERT_EQ(m->PeakFind(), 0);
        EXPECT_GE(m->PeakRecord.peaksFound, 5);
        expectEveryRoiOnALine(m->PeakRecord);
    }
}

// Channels 2940..3070 of a 1000 s count that Kespa read from the simulated
// unit (Edit > Copy Data File): about 10 counts per channel above the K-40
// line, where the source has nothing, with a dip at 2985..2996 beside a
// +1 sigma wobble at 2998..3011. Peak Find once put a seventh ROI there, at
// channel 3004.9 (1502 keV) with a net of 131 counts +- 21 %, where the
// counts hold none.
constexpr int kWobbleFirst = 2940;
constexpr int32_t kWobble[] = {
    17, 9,  17, 8,  6,  12, 10, 8,  13, 11, 10, 14, 12, 10, 15, 7,  12, 9,  6,  12, 11, 8,  8,  5,  12, 10, 10,
    14, 13, 6,  9,  12, 15, 8,  6,  8,  10, 19, 14, 6,  8,  8,  10, 13, 10, 6,  12, 6,  4,  6,  9,  6,  9,  6,
    9,  7,  11, 13, 10, 16, 16, 5,  9,  11, 13, 13, 7,  14, 15, 12, 8,  9,  6,  4,  18, 9,  9,  4,  12, 9,  8,
    11, 9,  12, 9,  11, 9,  15, 17, 7,  15, 7,  9,  8,  9,  11, 10, 6,  8,  12, 11, 8,  6,  7,  8,  14, 10, 13,
    11, 8,  8,  11, 12, 12, 14, 11, 10, 9,  11, 9,  8,  15, 10, 7,  2,  10, 10, 8,  6,  15, 15,
};
static_assert(std::size(kWobble) == 131);

TEST_F(SimulatedUnitCalibration, PeakFindPutsNoRoiOnAWobbleBesideADip)
{
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(seed);
        std::vector<int32_t> counts = simulatedCount(seed);
        std::copy(std::begin(kWobble), std::end(kWobble), counts.begin() + kWobbleFirst);
        auto m = moduleWith(counts);
        pressOk();
        ASSERT_EQ(m->PeakFind(), 0);
        // Am-241, the Pb K x-ray, Cs-137, both Co-60 lines and K-40.
        EXPECT_EQ(m->PeakRecord.peaksFound, 6);
        expectEveryRoiOnALine(m->PeakRecord);
    }
}

} // namespace
