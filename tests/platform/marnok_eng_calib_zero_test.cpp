// The automatic calibration and the detector's zero: a line whose zero
// energy falls inside the search window must find nothing recorded below
// it. On a realistic background spectrum whose low lines the search missed,
// a steeper line with its zero far out matches more table lines than the
// right one (on the 511 keV and 609 keV peaks); it is refused. Where such
// a line matches no more lines than the best of the others, it gives way.

#include "platform/marnok/eng_calib.h"
#include "platform/marnok/marnok.h"
#include "platform/marnok/peak_find_record.h"
#include "tests/platform/gamma_spectra.h"
#include "tests/platform/peak_find_fixture.h"
#include "tests/platform/synthetic_spectra.h"
#include "tests/platform/user_energy_table.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace gammasim;

using peaktest::calibrationParams;

// NaI, 1024 channels, the room's background (seed 22 of the realistic
// calibration runs), with the peaks a search finds that misses the
// 186-352 keV group near the window's start (channels 20-50: the search once
// did, when its window started on the 186 keV line). With the 511 keV
// annihilation peak among the found ones (found when the window starts
// above the 352 keV peak), a line 1.3 times too steep with its zero at
// channel 41 puts 238 keV on 511 keV, 352 keV on 609 keV and 2614 keV on a
// weak peak near 2340 keV, 1460 keV shared.
TEST(EngCalibZero, SteeperLineWithItsZeroInsideTheWindowIsRefused)
{
    Detector d;
    const Spectrum s = calibrationSpectrum(naturalBackground(), Kind::Scintillation, 1024, 22, d);
    const marnok::PeakFindParams p = calibrationParams(1024, 20);
    marnok::detail::SearchResult found = marnok::detail::searchPeaks(s.counts.data(), p, false);
    std::erase_if(found.peaks, [](const auto& pk) { return pk.position < 55; });
    ASSERT_EQ(found.peaks.size(), 7u);
    marnok::detail::SearchResult with511 = found;
    for (const auto& pk : marnok::detail::searchPeaks(s.counts.data(), calibrationParams(1024, 55), false).peaks)
        if (std::fabs(pk.position - d.channelOf(511.0)) < 2)
            with511.peaks.push_back(pk);
    ASSERT_EQ(with511.peaks.size(), found.peaks.size() + 1);
    std::sort(with511.peaks.begin(), with511.peaks.end(),
              [](const auto& a, const auto& b) { return a.position < b.position; });

    const float table[] = {238.63f, 351.93f, 1460.82f, 2614.51f};
    float k[3] = {0, 0, 0};
    ASSERT_EQ(marnok::detail::calibrateFromPeaks(s.counts.data(), p, table, 4, found, k), 0);
    for (float e : table) {
        const double ch = d.channelOf(e);
        EXPECT_NEAR((double(k[0]) * ch + k[1]) * ch + k[2], e, 0.005 * e);
    }
    // The steeper line is the best; its zero lies 21 channels inside the
    // window, where the spectrum is at its highest: refused.
    float kept[3] = {1, 2, 3};
    EXPECT_EQ(marnok::detail::calibrateFromPeaks(s.counts.data(), p, table, 4, with511, kept), -21);
    EXPECT_EQ(kept[1], 2.0f);
}

// 250/750/1250/1750 keV at 0.25 keV per channel with the zero at channel
// 200 (offset -50 keV), the window from channel 20: nothing recorded below
// the zero calibrates; with counts below the zero that line cannot be the
// detector's, and a line through two of the peaks (750 and 1750 keV, its
// zero out of the window) is no answer either: refused.
TEST(EngCalibZero, ChannelsBelowTheZeroMustBeEmpty)
{
    for (const bool filled : {false, true}) {
        SCOPED_TRACE(filled ? "counts below the zero" : "empty below the zero");
        std::vector<double> m(8192, 0.0);
        for (int ch = filled ? 0 : 200; ch < 8192; ++ch)
            m[std::size_t(ch)] = 50.0;
        for (double c : {1200.3, 3200.6, 5200.2, 7200.8})
            for (int ch = int(c) - 30; ch <= int(c) + 30; ++ch)
                m[std::size_t(ch)] += 20000 * (synth::normalCdf((ch + 0.5 - c) / 2.5) - synth::normalCdf((ch - 0.5 - c) / 2.5));
        const std::vector<int32_t> s = synth::counted(m, 5);
        const marnok::PeakFindParams p = calibrationParams(8192, 20);
        const float table[] = {250, 750, 1250, 1750};
        float k[3] = {1, 2, 3};
        const int32_t r = marnok::detail::calibrateFromPeaks(s.data(), p, table, 4,
                                                             marnok::detail::searchPeaks(s.data(), p, false), k);
        if (filled) {
            EXPECT_EQ(r, -21);
            EXPECT_EQ(k[1], 2.0f);
        } else {
            ASSERT_EQ(r, 0);
            EXPECT_NEAR(k[1], 0.25, 1e-3);
            EXPECT_NEAR(k[2], -50.0, 0.5);
        }
    }
}

// Germanium Ba-133 with 81 and 356.01 keV (seed 1 of the realistic runs,
// 0.125 keV per channel): a line 5.5 times too steep puts them on two low
// peaks and outscores the right one, but its zero lies at channel 185,
// where the spectrum is full. It matches two lines, as the right one does:
// the right one is taken (it was refused).
TEST(EngCalibZero, ALineTheZeroDeniesGivesWayToOneMatchingAsManyLines)
{
    Detector d;
    const Spectrum s = calibrationSpectrum(ba133(), Kind::Germanium, 8192, 1, d);
    QTemporaryDir dir;
    const std::string path = writeEnergyTable(dir, {81.0, 356.01});
    marnok::PeakFindParamBytes block{};
    marnok::encodePeakFindParams(calibrationParams(8192, 20), block.data());
    float k[3] = {0, 0, 0};
    ASSERT_EQ(CalcEngCalib(s.counts.data(), block.data(), path.c_str(), k), 0);
    for (double e : {81.0, 356.01}) {
        const double ch = d.channelOf(e);
        EXPECT_NEAR((double(k[0]) * ch + k[1]) * ch + k[2], e, 0.3) << e << " keV";
    }
}

} // namespace
