// Auto Calib on the simulated unit's own spectrum, as a user runs it: the
// shipped std_mix.eng, the station's default parameters, the dialog closed
// by OK; in each of 20 seeded 1000 s counts the calibration lands within
// 0.5 keV at 661.66, 1173.24 and 1332.50 keV. And Peak Find on the same
// spectrum puts no ROI on the discriminator's edge or a Compton edge.

#include "analysis/tcalcmodule.h"
#include "core/spc_status_defaults.h"
#include "platform/seams/beep.h"
#include "platform/vintrel/sim/source_model.h"
#include "tests/support/scripted_prompts.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

TEST_F(SimulatedUnitCalibration, PeakFindPutsEveryRoiOnALineOfTheSource)
{
    for (uint32_t seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE(seed);
        auto m = moduleWith(simulatedCount(seed));
        pressOk();
        ASSERT_EQ(m->PeakFind(), 0);
        const int n = m->PeakRecord.peaksFound;
        EXPECT_GE(n, 5);
        for (int i = 1; i <= n; ++i) {
            const double ch = m->PeakRecord.peakChannel[std::size_t(i)];
            const double e = ch * vintrel::sim::SourceModel::kFullScaleKeV / kChannels;
            bool line = false;
            for (const vintrel::sim::GammaLine& l : vintrel::sim::SourceModel::lines())
                line = line || std::fabs(l.energyKeV - e) < vintrel::sim::SourceModel::fwhmKeV(l.energyKeV);
            EXPECT_TRUE(line) << "ROI " << i << " at channel " << ch << " (" << e << " keV) holds no line";
        }
    }
}

} // namespace
