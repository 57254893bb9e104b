// CalcControlPeakFind on synthetic spectra of known truth: 5 sigma peaks
// found, a close doublet split at its valley, results equal to the area and
// FWHM calls over each ROI, few peaks in flat noise, the record's layout of
// results, and bad parameters refused.

#include "platform/marnok/isotope_table.h"
#include "platform/marnok/marnok.h"
#include "tests/platform/peak_find_fixture.h"
#include "tests/platform/synthetic_spectra.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

#include <cmath>
#include <cstring>

namespace {

using marnok::PeakFindBytes;
using marnok::PeakFindRecord;
using peaktest::Search;

// This is 2 sqrt(2 ln 2), the ratio of full width at half maximum to sigma for a Gaussian; sigma 3
// gives a FWHM of about 7.06.
constexpr double kFwhmPerSigma = 2.3548200450309493;

// Turns a model into counts without noise, so that a search on it depends on the shape alone and
// gives the same result each time.
std::vector<int32_t> rounded(const std::vector<double>& m)
{
    std::vector<int32_t> s(m.size());
    for (std::size_t i = 0; i < m.size(); ++i)
        s[i] = int32_t(std::lround(m[i]));
    return s;
}

// Peaks of one width spread over the spectrum on a falling straight background.
std::vector<double> peakRow(const std::vector<double>& centres, double sigma, double area)
{
    std::vector<double> m(8192);
    // The background falls from 100 at channel 0 to about 59 at channel 8191. Tests that add two
    // rows have to take one of these backgrounds off again.
    for (int ch = 0; ch < 8192; ++ch)
        m[std::size_t(ch)] = 100.0 - 0.005 * ch;
    // Each peak is added over 10 sigma either side, cut at the ends of the spectrum, so centres
    // near an end are allowed. All peaks of a row share the same area.
    for (double c : centres)
        for (int ch = std::max(0, int(c - 10 * sigma)); ch <= std::min(8191, int(c + 10 * sigma)); ++ch)
            m[std::size_t(ch)] += area * (synth::normalCdf((ch + 0.5 - c) / sigma) - synth::normalCdf((ch - 0.5 - c) / sigma));
    return m;
}

// The smallest area at which every peak of the row reaches `sensitivity`
// without noise: the library's own measure of a peak's significance.
double areaReaching(double sensitivity, const std::vector<double>& centres, double sigma, const Search& base)
{
    Search q = base;
    q.sensitivity = float(sensitivity);
    double lo = 1, hi = 1e6;
    for (int it = 0; it < 24; ++it) {
        const double mid = std::sqrt(lo * hi);
        const PeakFindRecord r = peaktest::find(rounded(peakRow(centres, sigma, mid)), q);
        (r.peaksFound >= int(centres.size()) ? hi : lo) = mid;
    }
    return hi;
}

// True when a peak was found within `tolerance` channels of each centre.
::testing::AssertionResult everyCentreFound(const PeakFindRecord& r, const std::vector<double>& centres, double tolerance)
{
    // Stops at the first centre without a peak nearby and names it. Extra peaks are not counted
    // against the search, so noise peaks elsewhere do not fail a test that uses this.
    const auto found = peaktest::positions(r);
    for (double c : centres) {
        bool hit = false;
        for (double p : found)
            hit = hit || std::fabs(p - c) <= tolerance;
        if (!hit)
            return ::testing::AssertionFailure() << "no peak near channel " << c << " (" << found.size() << " found)";
    }
    return ::testing::AssertionSuccess();
}

// A peak that reaches sensitivity 8 without noise is found at sensitivity 3
// in noisy spectra.
TEST(MarnokPeakFind, EveryPeakReachingEightIsFoundAtThree)
{
    struct Case {
        const char* what;
        double sigma;
        int fwhm;
        std::vector<double> centres;
    } cases[] = {
        {"germanium-like widths", 2.5, 6, {300.3, 900.5, 1500.0, 2100.7, 2700.2, 3300.9, 3900.4, 4500.5, 5100.1, 5700.6, 6300.3, 6900.8, 7500.5}},
        {"scintillation-like widths", 15.0, 35, {400.5, 1200.2, 2000.7, 2800.0, 3600.4, 4400.9, 5200.3, 6000.5, 6800.1, 7600.6}},
        // About a channel wide and centred on a channel (germanium X-rays at
        // a high gain): a filter as narrow as the peak puts a single channel
        // above the threshold, fewer than the two it must recognize.
        {"widths of a channel", 0.95, 2, {300.0, 1100.0, 1900.0, 2700.0, 3500.0, 4300.0, 5100.0, 5900.0, 6700.0, 7500.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Search q;
        q.fwhm = c.fwhm;
        const double area5 = areaReaching(8.0, c.centres, c.sigma, q);
        // Such a peak is still about what the eye calls obvious.
        EXPECT_LT(area5, 50 * std::sqrt(100.0 * c.sigma));
        for (uint32_t seed = 1; seed <= 5; ++seed) {
            SCOPED_TRACE(seed);
            const auto s = synth::counted(peakRow(c.centres, c.sigma, area5), seed);
            const PeakFindRecord r = peaktest::find(s, q); // sensitivity 3.0
            EXPECT_TRUE(everyCentreFound(r, c.centres, c.sigma));
        }
        // Higher sensitivity finds fewer: at 12 not every such peak stays.
        Search strict = q;
        strict.sensitivity = 12.0f;
        const PeakFindRecord r = peaktest::find(synth::counted(peakRow(c.centres, c.sigma, area5), 1), strict);
        EXPECT_LT(r.peaksFound, int(c.centres.size()));
    }
}

TEST(MarnokPeakFind, DoubletOneAndAHalfFwhmApartIsSplitAtItsValley)
{
    const double sigma = 3.0, fwhm = kFwhmPerSigma * sigma;
    const double c1 = 3000.3, c2 = c1 + 1.5 * fwhm;
    std::vector<double> m = peakRow({c1}, sigma, 20000);
    const std::vector<double> second = peakRow({c2}, sigma, 20000);
    for (std::size_t i = 0; i < m.size(); ++i)
        m[i] += second[i] - (100.0 - 0.005 * double(i));
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(seed);
        const auto s = synth::counted(m, seed);
        Search q;
        q.fwhm = 7;
        q.start = 2900;
        q.stop = 3100;
        const PeakFindRecord r = peaktest::find(s, q);
        ASSERT_EQ(r.peaksFound, 2);
        // Both positions from the fit of the pair.
        EXPECT_NEAR(r.peakChannel[1], c1, 1.0);
        EXPECT_NEAR(r.peakChannel[2], c2, 1.0);
        // Both ROIs end at the valley between the two, which they share.
        EXPECT_EQ(r.rightChannel[1], r.leftChannel[2]);
        EXPECT_GT(r.rightChannel[1], c1);
        EXPECT_LT(r.rightChannel[1], c2);
        EXPECT_EQ(r.flag[1], 1);
        EXPECT_EQ(r.flag[2], 1);
        // Each net area is its own, not shared with the other.
        for (int i = 1; i <= 2; ++i)
            EXPECT_NEAR(r.netArea[std::size_t(i)], 20000, 1000);
    }
}

TEST(MarnokPeakFind, ResultsAreTheAreaAndFwhmOfEachRoi)
{
    const synth::Detector ge = synth::germanium();
    for (uint32_t seed : {3u, 4u}) {
        SCOPED_TRACE(seed);
        const auto s = synth::spectrum(ge, synth::stdMix(0.5), seed);
        Search q;
        q.fwhm = 6;
        PeakFindRecord in = peaktest::recordFor(q);
        in.leftChannel.fill(77); // stale results of an earlier search
        in.peakChannel.fill(77);
        const PeakFindRecord r = peaktest::find(s, in);
        ASSERT_GE(r.peaksFound, 8);
        ASSERT_LE(r.peaksFound, 99);
        // Entry 0 is no ROI.
        EXPECT_EQ(r.leftChannel[0], 0);
        EXPECT_EQ(r.rightChannel[0], 0);
        EXPECT_EQ(r.peakChannel[0], 0.0f);
        EXPECT_EQ(r.attribute[0], 0);
        for (int i = 1; i < marnok::kPeakEntries; ++i) {
            SCOPED_TRACE(i);
            const auto e = std::size_t(i);
            EXPECT_EQ(r.attribute[e], (i - 1) % 7);
            if (i > r.peaksFound) {
                EXPECT_EQ(r.leftChannel[e], 0);
                EXPECT_EQ(r.rightChannel[e], 0);
                EXPECT_EQ(r.peakChannel[e], 0.0f);
                EXPECT_EQ(r.netArea[e], 0.0f);
                EXPECT_EQ(r.flag[e], 0);
                continue;
            }
            if (i > 1)
                EXPECT_GT(r.peakChannel[e], r.peakChannel[e - 1]);
            EXPECT_LE(r.leftChannel[e], r.rightChannel[e]);
            EXPECT_GE(r.leftChannel[e], q.start);
            EXPECT_LE(r.rightChannel[e], q.stop);
            EXPECT_GE(r.peakChannel[e], float(r.leftChannel[e]));
            EXPECT_LE(r.peakChannel[e], float(r.rightChannel[e]));
            // Net area, background, error and FWHM come from the fit: the
            // net area and background add up to the ROI's counts within the
            // counting spread, the FWHM is the detector's.
            float gross, net, sd;
            CalcAreaNet(s.data(), r.leftChannel[e], r.rightChannel[e], &gross, &net, &sd);
            EXPECT_GT(r.netArea[e], 0.0f);
            EXPECT_GE(r.background[e], 0.0f);
            EXPECT_NEAR(r.netArea[e] + r.background[e], gross, 5 * std::sqrt(gross) + 0.05 * gross);
            EXPECT_GT(r.error[e], 0.0f);
            EXPECT_LT(r.error[e], 1.0f / 3);
            const double e0 = ge.energyAt(r.peakChannel[e]);
            EXPECT_NEAR(r.fwhm[e], ge.fwhmKeV(e0) / ge.slopeAt(r.peakChannel[e]), 0.35 * ge.fwhmKeV(e0) / ge.slopeAt(r.peakChannel[e]));
            const double sigmaNet = double(r.error[e]) * r.netArea[e];
            if (r.flag[e] >= 1)
                EXPECT_TRUE(r.rightChannel[e] == r.leftChannel[e + 1] || r.leftChannel[e] == r.rightChannel[e - 1]);
            else
                EXPECT_EQ(r.flag[e], r.netArea[e] < 3 * sigmaNet ? -1 : 0);
            EXPECT_EQ(r.isotopeIndex[e], -1); // no calibration
        }
        // Without a calibration the FWHM curve is in channels against the
        // channel, and filled: FWHM = a sqrt(ch) + b near each peak's.
        const double mid = r.peakChannel[std::size_t(r.peaksFound / 2)];
        EXPECT_NEAR(r.fwhmA * std::sqrt(mid) + r.fwhmB, r.fwhm[std::size_t(r.peaksFound / 2)], 0.2 * r.fwhm[std::size_t(r.peaksFound / 2)]);
    }
}

TEST(MarnokPeakFind, IsotopesAreNamedAndFwhmCalibratedWhenTheSpectrumIsCalibrated)
{
    const synth::Detector ge = synth::germanium();
    const auto s = synth::spectrum(ge, synth::stdMix(), 8);
    Search q;
    q.fwhm = 6;
    PeakFindRecord in = peaktest::recordFor(q);
    in.coefA = float(ge.a);
    in.coefB = float(ge.b);
    in.coefC = float(ge.c);
    in.params.isotopeDifference = 0.5f;
    marnok::setFieldText(in.isotopePath, SOURCE_DIR "/lang/mca.iso");
    const PeakFindRecord r = peaktest::find(s, in);
    marnok::IsotopeTable table;
    ASSERT_EQ(marnok::readIsotopeTable(SOURCE_DIR "/lang/mca.iso", table), marnok::IsotopeReadStatus::Ok);
    // The names follow the rising energy of the lines, from Co-57 at 122 to Y-88 at 1836, which is
    // also the order of the peaks. Peaks without a name are skipped and do not advance the list,
    // so additional unnamed peaks are allowed.
    const char* expected[] = {"Co-57", "Co-57", "Ce-139", "Cs-137", "Y-88", "Co-60", "Co-60", "Y-88"};
    int named = 0;
    for (int i = 1; i <= r.peaksFound; ++i) {
        const int k = r.isotopeIndex[std::size_t(i)];
        if (k < 0)
            continue;
        ASSERT_LT(k, int(table.entries.size()));
        EXPECT_EQ(table.entries[std::size_t(k)].name, expected[named]) << "peak " << i;
        // The limit of 0.5 is the isotopeDifference set above, so a name may not come from an
        // entry further away than the search was told to accept.
        EXPECT_NEAR(table.entries[std::size_t(k)].energy, ge.energyAt(r.peakChannel[std::size_t(i)]), 0.5);
        ++named;
    }
    EXPECT_EQ(named, 8);
    // FWHM = a sqrt(E) + b follows the detector's widths within 10 %.
    for (double e : {200.0, 662.0, 1332.0}) {
        SCOPED_TRACE(e);
        EXPECT_NEAR(r.fwhmA * std::sqrt(e) + r.fwhmB, ge.fwhmKeV(e), 0.1 * ge.fwhmKeV(e));
    }

    // Without a readable table no peak is named; the search still succeeds.
    marnok::setFieldText(in.isotopePath, "*");
    // At least eight peaks were named above, so this 0 can match the count only if the call really
    // wrote its result.
    int32_t result = 0;
    const PeakFindRecord none = peaktest::find(s, in, &result);
    EXPECT_EQ(result, r.peaksFound);
    for (int i = 0; i < marnok::kPeakEntries; ++i)
        EXPECT_EQ(none.isotopeIndex[std::size_t(i)], -1);

    // One peak is not enough for the FWHM calibration.
    Search one = q;
    // With coefB at 0.25 the window covers about 625 to 700, which leaves only the Cs-137 line at
    // 661.66.
    one.start = 2500;
    one.stop = 2800;
    PeakFindRecord single = peaktest::recordFor(one);
    single.coefB = 0.25f;
    const PeakFindRecord r1 = peaktest::find(s, single);
    ASSERT_EQ(r1.peaksFound, 1);
    // One width at one energy cannot fix both unknowns of a sqrt(E) + b, so the two coefficients
    // stay zero.
    EXPECT_EQ(r1.fwhmA, 0.0f);
    EXPECT_EQ(r1.fwhmB, 0.0f);
}

TEST(MarnokPeakFind, FlatNoiseGivesNoneAtTenAndFewAtThree)
{
    for (int fwhm : {3, 5, 8, 40}) {
        SCOPED_TRACE(fwhm);
        long atThree = 0, channels = 0;
        for (uint32_t seed = 1; seed <= 8; ++seed) {
            const auto s = synth::counted(std::vector<double>(8192, 100.0), 1000 + seed);
            Search q;
            q.fwhm = fwhm;
            q.sensitivity = 10.0f;
            EXPECT_EQ(peaktest::find(s, q).peaksFound, 0);
            q.sensitivity = 3.0f;
            atThree += peaktest::find(s, q).peaksFound;
            // Both ends of the window are searched, hence the + 1. The limit below is less than
            // one false peak per 2000 channels: eight windows of 8192 channels, for instance,
            // would allow at most 32 in all.
            channels += q.stop - q.start + 1;
        }
        EXPECT_LT(double(atThree) / double(channels) * 2000.0, 1.0) << atThree << " peaks in " << channels << " channels";
    }
}

TEST(MarnokPeakFind, MostSignificantPeaksAreKeptWhenThereAreTooMany)
{
    const std::vector<double> centres = {500.5, 1500.5, 2500.5, 3500.5, 4500.5};
    std::vector<double> m = peakRow(centres, 2.5, 3000);
    // Adds 50000 to the second and the last peak, giving them 53000 against 3000 for the others.
    // The two strongest are thus not the first two in channel order.
    const std::vector<double> big = peakRow({1500.5, 4500.5}, 2.5, 50000);
    for (std::size_t i = 0; i < m.size(); ++i)
        m[i] += big[i] - (100.0 - 0.005 * double(i));
    Search q;
    q.fwhm = 6;
    PeakFindRecord in = peaktest::recordFor(q);
    in.params.maximumPeaks = 2;
    const PeakFindRecord r = peaktest::find(rounded(m), in);
    // The peaks are chosen by significance but stored by channel. Keeping simply the first two
    // would give 500.5 and 1500.5 instead.
    ASSERT_EQ(r.peaksFound, 2);
    EXPECT_NEAR(r.peakChannel[1], 1500.5, 0.5);
    EXPECT_NEAR(r.peakChannel[2], 4500.5, 0.5);
    // Never more than 99, entry 0 being no ROI.
    std::vector<double> many;
    // The last centre is 50.5 + 54 * 149 = 8096.5, still inside the spectrum. At sigma 2 the
    // spacing is 27 sigma, so the peaks do not overlap and all 150 stand apart.
    for (int k = 0; k < 150; ++k)
        many.push_back(50.5 + 54.0 * k);
    in.params.maximumPeaks = 100;
    const PeakFindRecord r99 = peaktest::find(rounded(peakRow(many, 2.0, 20000)), in);
    EXPECT_EQ(r99.peaksFound, 99);
}

TEST(MarnokPeakFind, OnlyTheWindowIsRead)
{
    // Channels 0 and 1 of a PHA spectrum hold the live and real time.
    std::vector<double> m = peakRow({600.4, 900.6}, 2.5, 10000);
    std::vector<int32_t> s = rounded(m);
    // The two spectra agree from channel 2 to 1000 and differ outside the window of 20 to 1000,
    // both below and above it. Any read outside the window that affects the result would make the
    // records differ.
    std::vector<int32_t> withTimes = s;
    withTimes[0] = 3600000;
    withTimes[1] = 3700000;
    for (int ch = 1001; ch < 8192; ++ch)
        withTimes[std::size_t(ch)] = (ch * 7919) % 50000; // beyond the window: anything
    Search q;
    q.start = 20;
    q.stop = 1000;
    q.fwhm = 6;
    // Comparing the encoded records covers all fields at once, including unused entries and
    // reserved bytes.
    const PeakFindBytes a = marnok::encodePeakFindRecord(peaktest::find(s, q));
    const PeakFindBytes b = marnok::encodePeakFindRecord(peaktest::find(withTimes, q));
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size()), 0);
    // Makes sure the equal records hold the two peaks and are not merely both empty.
    EXPECT_EQ(peaktest::find(s, q).peaksFound, 2);
}

TEST(MarnokPeakFind, BadParametersAreRefusedAndTheRecordIsLeftAlone)
{
    const auto s = rounded(peakRow({1000.5}, 2.5, 10000));
    // Each change is made to parameters that are otherwise valid, so the refusal can only come
    // from the named field. NaN has its own case because it compares false with everything, so a
    // test for values of zero or less would let it through; infinity passes such a test as well.
    struct Case {
        const char* what;
        void (*change)(marnok::PeakFindParams&);
    } cases[] = {
        {"no channels", [](marnok::PeakFindParams& p) { p.channelCount = 0; }},
        {"more than 8192 channels", [](marnok::PeakFindParams& p) { p.channelCount = 8193; }},
        {"negative start", [](marnok::PeakFindParams& p) { p.startChannel = -1; }},
        {"start at stop", [](marnok::PeakFindParams& p) { p.startChannel = p.stopChannel; }},
        {"start after stop", [](marnok::PeakFindParams& p) { p.startChannel = p.stopChannel + 5; }},
        {"stop at the channel count", [](marnok::PeakFindParams& p) { p.stopChannel = p.channelCount; }},
        {"stop beyond a smaller memory", [](marnok::PeakFindParams& p) { p.channelCount = 1024; }},
        {"FWHM 0", [](marnok::PeakFindParams& p) { p.estimatedFwhm = 0; }},
        {"negative FWHM", [](marnok::PeakFindParams& p) { p.estimatedFwhm = -5; }},
        {"sensitivity 0", [](marnok::PeakFindParams& p) { p.sensitivity = 0; }},
        {"negative sensitivity", [](marnok::PeakFindParams& p) { p.sensitivity = -3; }},
        {"sensitivity NaN", [](marnok::PeakFindParams& p) { p.sensitivity = NAN; }},
        {"sensitivity infinite", [](marnok::PeakFindParams& p) { p.sensitivity = INFINITY; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PeakFindRecord in = peaktest::recordFor(Search{});
        c.change(in.params);
        // The record is kept as bytes before the call, so a refused search that changes any part
        // of it is caught, not only one that alters the results.
        const PeakFindBytes before = marnok::encodePeakFindRecord(in);
        PeakFindBytes bytes = before;
        EXPECT_LT(CalcControlPeakFind(s.data(), bytes.data()), 0);
        EXPECT_EQ(std::memcmp(before.data(), bytes.data(), bytes.size()), 0);
    }
    PeakFindBytes bytes = marnok::encodePeakFindRecord(peaktest::recordFor(Search{}));
    EXPECT_LT(CalcControlPeakFind(nullptr, bytes.data()), 0);
    EXPECT_LT(CalcControlPeakFind(s.data(), nullptr), 0);
    // Odd but searchable values are taken in range: no passes, a huge width.
    PeakFindRecord odd = peaktest::recordFor(Search{});
    odd.params.filterWidth = -4;
    odd.params.recognizedChannels = 0;
    odd.params.maximumPeaks = 0;
    // Starts negative, so a call that never reports a result fails the check as well.
    int32_t result = -99;
    peaktest::find(s, odd, &result);
    EXPECT_GE(result, 0);
    // The earlier odd values stay in place, so this second search also runs with no recognized
    // channels and no peaks allowed. Both searches only have to succeed; how many peaks they find
    // is left open.
    odd.params.filterWidth = 99;
    odd.params.estimatedFwhm = 100000;
    peaktest::find(s, odd, &result);
    EXPECT_GE(result, 0);
}

} // namespace
