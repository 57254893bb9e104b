// The centroid of a ROI and the Peak Ch listing.
#include "analysis/peak_channel.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

using Spectrum = std::array<int32_t, 8192>;

TEST(PeakChannel, CentroidOfAStrongPeakHighInTheSpectrum)
{
    // 300000 counts at channel 8000 make 2.4e9, past a 32-bit product; the
    // neighbours pull the centre a known amount.
    Spectrum s{};
    s[7999] = 100000;
    s[8000] = 300000;
    s[8001] = 200000;
    const double want = (7999.0 * 100000 + 8000.0 * 300000 + 8001.0 * 200000) / 600000.0;
    EXPECT_NEAR(kespa::RoiCentroid(s, 7990, 8010), want, 1e-9);

    // A whole spectrum of large counts: the sums keep every digit.
    Spectrum full;
    full.fill(2000000000);
    EXPECT_NEAR(kespa::RoiCentroid(full, 0, 8191), 4095.5, 1e-9);
}

TEST(PeakChannel, EmptyRoiAndRangesOutsideTheSpectrum)
{
    Spectrum s{};
    EXPECT_EQ(kespa::RoiCentroid(s, 100, 200), 0.0);
    s[8191] = 10;
    EXPECT_EQ(kespa::RoiCentroid(s, 8180, 65535), 8191.0);
}

TEST(PeakChannel, ListingOfElevenChannelsShowsThemAll)
{
    Spectrum s{};
    for (int i = 100; i <= 110; ++i)
        s[std::size_t(i)] = (i - 99) * 10;
    const double c = kespa::RoiCentroid(s, 100, 110);
    QString want = QStringLiteral("Roi No. = 3\r\r");
    for (int i = 100; i <= 110; ++i)
        want += QString::asprintf("%4d [ch] = %8d [cts]\r", i, (i - 99) * 10);
    want += QStringLiteral("\rCalculated by G Method (100 - 110 [ch])\rPeak [ch] = ") +
            QString::asprintf("%7.2f [ch]", c);
    EXPECT_EQ(kespa::PeakChListing(s, 3, 100, 110, c), want);
}

TEST(PeakChannel, ListingOfTwelveChannelsShowsElevenAroundTheCentroid)
{
    Spectrum s{};
    for (int i = 100; i <= 111; ++i)
        s[std::size_t(i)] = 5;
    s[109] = 1000; // centroid near 108.6: window 103..113
    const double c = kespa::RoiCentroid(s, 100, 111);
    ASSERT_GT(c, 108.0);
    ASSERT_LT(c, 109.0);
    const QString t = kespa::PeakChListing(s, 1, 100, 111, c);
    const QStringList lines = t.split(QLatin1Char('\r'));
    EXPECT_EQ(lines[2], QStringLiteral("100 [ch] ･･･"));
    EXPECT_EQ(lines[3], QStringLiteral(" 103 [ch] =        5 [cts]"));
    EXPECT_EQ(lines[13], QStringLiteral(" 113 [ch] =        0 [cts]"));
    EXPECT_EQ(t.count(QStringLiteral("[cts]")), 11);
    // The window ends past high, so nothing is left out after it.
    EXPECT_FALSE(t.contains(QStringLiteral("･･･ 111")));

    // A centroid at the low edge leaves out channels after the window.
    Spectrum low{};
    low[100] = 1000;
    const QString t2 = kespa::PeakChListing(low, 1, 100, 130, kespa::RoiCentroid(low, 100, 130));
    EXPECT_FALSE(t2.contains(QStringLiteral("[ch] ･･･")));
    EXPECT_TRUE(t2.contains(QStringLiteral("\r･･･ 130 [ch]\r")));
    EXPECT_TRUE(t2.endsWith(QStringLiteral("Peak [ch] =  100.00 [ch]")));
}

TEST(PeakChannel, ListingNeverPassesTheLastChannel)
{
    Spectrum s{};
    s[8191] = 50;
    const double c = kespa::RoiCentroid(s, 8170, 8191);
    const kespa::ListingWindow w = kespa::PeakListingWindow(8170, 8191, c, 8192);
    EXPECT_EQ(w.start, 8186);
    EXPECT_EQ(w.end, 8191);
    EXPECT_EQ(kespa::PeakChListing(s, 1, 8170, 8191, c).count(QStringLiteral("[cts]")), 6);
}

} // namespace

namespace {

TEST(PeakChannel, SignedCountsPutTheWindowAtTheRoiEdgeTheCentroidLiesBeyond)
{
    // MEM arithmetic leaves counts of both signs: nearly cancelling sums put
    // the centre of gravity millions of channels away, past any int.
    struct Case {
        const char* what;
        int plusAt, minusAt;
        int32_t plus, minus;
        int start;
    } cases[] = {
        {"far below the spectrum", 100, 120, 2000000000, -1999999999, 100},
        {"far above the spectrum", 130, 100, 2000000000, -1999999999, 125},
        {"a little below the ROI", 100, 130, 10, -5, 100},
    };
    for (const Case& c : cases) {
        Spectrum s{};
        s[std::size_t(c.plusAt)] = c.plus;
        s[std::size_t(c.minusAt)] = c.minus;
        const int low = 100, high = 130;
        const double centroid = kespa::RoiCentroid(s, low, high);
        const kespa::ListingWindow w = kespa::PeakListingWindow(low, high, centroid, 8192);
        EXPECT_EQ(w.start, c.start) << c.what << " centroid " << centroid;
        EXPECT_EQ(w.end, c.start + 10) << c.what;
        EXPECT_EQ(kespa::PeakChListing(s, 1, low, high, centroid).count(QStringLiteral("[cts]")), 11) << c.what;
    }
    // No number at all (a caller's NaN) lists from the ROI's first channel.
    EXPECT_EQ(kespa::PeakListingWindow(100, 130, std::nan(""), 8192).start, 100);
}

} // namespace
