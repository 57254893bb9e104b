// The peak search and the automatic energy calibration on spectra of the two
// kinds of detector our users have: a germanium-like one (8192 channels,
// FWHM about 2 keV at 1332 keV) and a scintillation-like one (2048 channels,
// FWHM about 7 % at 662 keV, counts from channel 20, a few hundred counts in
// the smallest peak, the Co-60 pair only partly resolved).

#include "platform/marnok/marnok.h"
#include "platform/marnok/peak_find_record.h"
#include "tests/platform/peak_find_fixture.h"
#include "tests/platform/synthetic_spectra.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using peaktest::Search;

const char* kStdMixPath = SOURCE_DIR "/lang/std_mix.eng";

struct Kind {
    const char* name;
    synth::Detector detector;
    std::vector<synth::Line> lines;
    Search search;
    float energyDifference; // keV, for the calibration's matching
};

Kind germaniumKind()
{
    Search q;
    q.channels = 8192;
    q.start = 20;
    q.stop = 8185;
    q.fwhm = 6;
    return {"germanium", synth::germanium(), synth::stdMix(), q, 2.0f};
}

Kind scintillationKind()
{
    Search q;
    q.channels = 2048;
    q.start = 25;
    q.stop = 2040;
    q.fwhm = 60;
    // Co-57 is left out: at this resolution 122, 136 and 166 keV run into one another.
    return {"scintillation", synth::scintillation(),
            {{165.86, 2500}, {661.66, 20000}, {898.04, 8000}, {1173.24, 6000}, {1332.5, 6000}, {1836.06, 800}},
            q, 12.0f};
}

// The calibration's parameter block for a kind, as the calculation module
// passes it (the sensitivity is 10.0 for a calibration).
marnok::PeakFindParamBytes calibrationBlock(const Kind& k, int type, float knownChannel = 0, float knownEnergy = 0)
{
    marnok::PeakFindRecord r = peaktest::recordFor(k.search);
    r.params.sensitivity = 10.0f;
    r.params.energyDifference = k.energyDifference;
    r.params.calibrationType = type;
    r.params.knownChannel = knownChannel;
    r.params.knownEnergy = knownEnergy;
    marnok::PeakFindParamBytes b{};
    marnok::encodePeakFindParams(r.params, b.data());
    return b;
}

// Largest difference between the fitted and the true energy, relative to the
// true energy, over channels from 200 keV up to the highest line.
double worstRelativeError(const Kind& k, const float c[3])
{
    const synth::Detector& d = k.detector;
    const double from = d.channelOf(200.0), to = d.channelOf(k.lines.back().energy);
    double worst = 0;
    for (double ch = from; ch <= to; ch += 1.0) {
        const double e = d.energyAt(ch);
        const double fit = (double(c[0]) * ch + c[1]) * ch + c[2];
        worst = std::max(worst, std::fabs(fit - e) / e);
    }
    return worst;
}

class DetectorSpectra : public ::testing::TestWithParam<Kind (*)()> {};

TEST_P(DetectorSpectra, EveryLineIsFound)
{
    const Kind k = GetParam()();
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(testing::Message() << k.name << " seed " << seed);
        const auto s = synth::spectrum(k.detector, k.lines, seed);
        const marnok::PeakFindRecord r = peaktest::find(s, k.search);
        const auto found = peaktest::positions(r);
        for (const synth::Line& l : k.lines) {
            const double truth = k.detector.channelOf(l.energy);
            const double fwhm = 2.3548200450309493 * k.detector.sigmaChannels(l.energy);
            double nearest = 1e9;
            for (double p : found)
                nearest = std::min(nearest, std::fabs(p - truth));
            EXPECT_LE(nearest, fwhm / 4) << l.energy << " keV at channel " << truth;
        }
    }
}

TEST_P(DetectorSpectra, AutomaticCalibrationWithinHalfAPercentAbove200keV)
{
    const Kind k = GetParam()();
    const double csChannel = k.detector.channelOf(661.66);
    // The shipped std_mix table; with a scintillator the table of the lines
    // it resolves (without Co-57's 122 and 136 keV, which run together).
    QTemporaryDir dir;
    QByteArray tablePath = kStdMixPath;
    if (std::string(k.name) == "scintillation") {
        std::array<float, 20> e{};
        for (std::size_t i = 0; i < k.lines.size(); ++i)
            e[i] = float(k.lines[i].energy);
        tablePath = QFile::encodeName(dir.filePath("nai.eng"));
        ASSERT_EQ(FileEngWrite(tablePath.constData(), e.data(), 20), 0);
    }
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        const auto s = synth::spectrum(k.detector, k.lines, seed);
        for (int type : {1, 2}) {
            SCOPED_TRACE(testing::Message() << k.name << " seed " << seed << " type " << type);
            // Type 2 knows Cs-137 roughly: the channel as a user reads it off the display.
            const auto block = calibrationBlock(k, type, float(std::round(csChannel)), 661.66f);
            float c[3] = {0, 0, 0};
            ASSERT_EQ(CalcEngCalib(s.data(), block.data(), tablePath.constData(), c), 0);
            EXPECT_LE(worstRelativeError(k, c), 0.005);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothKinds, DetectorSpectra, ::testing::Values(&germaniumKind, &scintillationKind),
                         [](const auto& info) { return std::string(info.param().name); });

TEST(DetectorSpectraTruth, ScintillationCobaltPairIsOnlyPartlyResolved)
{
    // The pair shows a valley well above the background and well below its peaks.
    const Kind k = scintillationKind();
    const auto m = synth::expected(k.detector, k.lines);
    const int p1 = int(std::lround(k.detector.channelOf(1173.24))), p2 = int(std::lround(k.detector.channelOf(1332.5)));
    double valley = 1e9;
    for (int ch = p1; ch <= p2; ++ch)
        valley = std::min(valley, m[std::size_t(ch)]);
    const double background = k.detector.background((p1 + p2) / 2);
    const double top = std::min(m[std::size_t(p1)], m[std::size_t(p2)]);
    EXPECT_GT((valley - background) / (top - background), 0.1);
    EXPECT_LT((valley - background) / (top - background), 0.7);
    // Nothing below channel 20, and the smallest peak holds a few hundred counts.
    for (int ch = 0; ch < 20; ++ch)
        EXPECT_EQ(m[std::size_t(ch)], 0.0);
    EXPECT_LT(k.lines.back().area, 1000);
    // 7 % at 662 keV.
    EXPECT_NEAR(k.detector.fwhmKeV(661.66) / 661.66, 0.07, 0.001);
    // Germanium: about 2 keV at 1332 keV.
    EXPECT_NEAR(synth::germanium().fwhmKeV(1332.5), 2.0, 0.05);

    // And the search finds the pair as two whose ROIs meet between them
    // without overlapping (both sharing an edge only when fitted together,
    // then flagged).
    const auto s = synth::spectrum(k.detector, k.lines, 1);
    const marnok::PeakFindRecord r = peaktest::find(s, k.search);
    int shared = 0;
    for (int i = 1; i < r.peaksFound; ++i) {
        const double a = r.peakChannel[std::size_t(i)], b = r.peakChannel[std::size_t(i + 1)];
        if (std::fabs(a - p1) < 15 && std::fabs(b - p2) < 15) {
            EXPECT_LE(r.rightChannel[std::size_t(i)], r.leftChannel[std::size_t(i + 1)]);
            EXPECT_GT(r.rightChannel[std::size_t(i)], a);
            EXPECT_LT(r.leftChannel[std::size_t(i + 1)], b);
            const bool together = r.rightChannel[std::size_t(i)] == r.leftChannel[std::size_t(i + 1)];
            EXPECT_EQ(r.flag[std::size_t(i)] >= 1, together);
            EXPECT_EQ(r.flag[std::size_t(i + 1)] >= 1, together);
            ++shared;
        }
    }
    EXPECT_EQ(shared, 1);
}

TEST(EnergyCalibration, StdMixGermaniumWithinAFifthOfAKeVByBothTypes)
{
    const Kind k = germaniumKind();
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        const auto s = synth::spectrum(k.detector, k.lines, 100 + seed);
        for (int type : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " type " << type);
            const auto block = calibrationBlock(k, type, float(std::round(k.detector.channelOf(1332.5))), 1332.5f);
            float c[3] = {0, 0, 0};
            ASSERT_EQ(CalcEngCalib(s.data(), block.data(), kStdMixPath, c), 0);
            for (const synth::Line& l : k.lines) {
                const double ch = k.detector.channelOf(l.energy);
                EXPECT_NEAR((double(c[0]) * ch + c[1]) * ch + c[2], l.energy, 0.2) << l.energy;
            }
        }
    }
}

} // namespace
