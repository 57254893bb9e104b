// CalcEngCalib's refusals: the table's errors, too few matches, two
// calibrations the peaks support alike, one that wins only by putting more
// lines on weaker peaks (but not a rival two lines short, nor a line that
// reads a germanium crystal's peaks wider than such a crystal is), bad
// parameters; the outputs stay as they were.

#include "platform/marnok/marnok.h"
#include "platform/marnok/peak_find_record.h"
#include "tests/platform/peak_find_fixture.h"
#include "tests/platform/synthetic_spectra.h"
#include "tests/support/test_files.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>

namespace {

struct Peak {
    double channel, area;
};

// Peaks at the given channels on a flat background.
std::vector<int32_t> peaksOf(const std::vector<Peak>& peaks)
{
    std::vector<double> m(8192, 50.0);
    for (const Peak& p : peaks)
        for (int ch = int(p.channel) - 30; ch <= int(p.channel) + 30; ++ch)
            m[std::size_t(ch)] += p.area * (synth::normalCdf((ch + 0.5 - p.channel) / 2.5) -
                                            synth::normalCdf((ch - 0.5 - p.channel) / 2.5));
    return synth::counted(m, 77);
}

// Strong peaks at the given channels on a flat background.
std::vector<int32_t> peaksAt(const std::vector<double>& channels)
{
    std::vector<Peak> peaks;
    for (double c : channels)
        peaks.push_back({c, 20000});
    return peaksOf(peaks);
}

marnok::PeakFindParamBytes block(float difference, int type = 1)
{
    peaktest::Search q;
    q.fwhm = 6;
    marnok::PeakFindRecord r = peaktest::recordFor(q);
    r.params.sensitivity = 10.0f;
    r.params.energyDifference = difference;
    r.params.calibrationType = type;
    marnok::PeakFindParamBytes b{};
    marnok::encodePeakFindParams(r.params, b.data());
    return b;
}

class EngCalibRefusals : public ::testing::Test {
protected:
    // A shorter list of energies leaves the rest of the 20 array entries at zero, and the whole
    // array is written. The "one energy only" case relies on those zeros not counting as energies.
    QByteArray table(const char* name, std::array<float, 20> energies)
    {
        const QByteArray p = QFile::encodeName(dir.filePath(QString::fromLatin1(name)));
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(FileEngWrite(p.constData(), energies.data(), 20), 0);
        return p;
    }
    QTemporaryDir dir;
};

TEST_F(EngCalibRefusals, TableErrorsTooFewMatchesAndFallingFits)
{
    const auto s = peaksAt({1000.3, 3000.6, 5000.2, 7000.8});
    const QByteArray good = table("good.eng", {250, 750, 1250, 1750});
    float c[3] = {9, 9, 9};
    ASSERT_EQ(CalcEngCalib(s.data(), block(2.0f).data(), good.constData(), c), 0);
    EXPECT_NEAR(c[1], 0.25, 1e-3);

    const QByteArray one = table("one.eng", {750});
    const auto single = peaksAt({3000.6});
    // Two calibrations that equally strong peaks support alike: the pairs
    // 1000/3000 and 1100/3300 both fit 250/750 keV through zero.
    const QByteArray pair = table("pair.eng", {250, 750});
    const auto twoPairs = peaksAt({1000.3, 1100.4, 3000.6, 3300.2});
    QByteArray notTable = QFile::encodeName(dir.filePath("not.eng"));
    ASSERT_TRUE(testsupport::writeFileBytes(QString::fromLocal8Bit(notTable), "no table\n"));
    const QByteArray missing = QFile::encodeName(dir.filePath("missing.eng"));
    const auto flat = synth::counted(std::vector<double>(8192, 50.0), 3);
    // 250, 750 and 2000 keV at 0.25 keV per channel, the 2000 keV peak
    // missing: a line 0.6 keV per channel + 150 keV puts all three lines on
    // peaks (the strongest at 750 keV, two weak ones at 250 and 2000 keV),
    // weaker together than the two the right line matches. It is no tie:
    // the peaks are 1.5 keV wide at 750 keV under the right line (a
    // germanium crystal's, whatever the scale), and that line reads them
    // 3.5 keV wide at 250 keV, wider than such a crystal is.
    const QByteArray three = table("three.eng", {250, 750, 2000});
    const std::vector<Peak> missed = {{1000.3, 70000}, {3000.6, 16000}, {166.7, 1600}, {3083.3, 1600}};
    const auto lineMissed = peaksOf(missed);
    // The same table, where the other line is 0.3 keV per channel + 30 keV,
    // which reads the peaks as wide as a germanium crystal may have them:
    // it puts the three lines on three weak peaks of its own (4500 counts),
    // which outscore the right line's two (20000 counts) only by the
    // coverage of the one more line.
    const auto weakerThree =
        peaksOf({{1000.3, 20000}, {3000.6, 20000}, {733.3, 4500}, {2400.0, 4500}, {6566.7, 4500}});
    struct Case {
        const char* what;
        const std::vector<int32_t>* spectrum;
        QByteArray path;
        float difference;
        int32_t result;
    } cases[] = {
        {"a missing table", &s, missing, 2.0f, -11},
        {"not a table", &s, notTable, 2.0f, -12},
        {"one energy only", &s, one, 2.0f, -21},
        {"one peak only", &single, good, 2.0f, -21},
        {"no peaks", &flat, good, 2.0f, -21},
        {"two calibrations alike", &twoPairs, pair, 2.0f, -21},
        {"more lines only on weaker peaks", &weakerThree, three, 2.0f, -21},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        float out[3] = {1, 2, 3};
        EXPECT_EQ(CalcEngCalib(k.spectrum->data(), block(k.difference).data(), k.path.constData(), out), k.result);
        EXPECT_EQ(out[0], 1.0f);
        EXPECT_EQ(out[1], 2.0f);
        EXPECT_EQ(out[2], 3.0f);
    }
    // The line that puts more lines on weaker peaks has widths no germanium
    // crystal has: the right one is taken.
    ASSERT_EQ(CalcEngCalib(lineMissed.data(), block(2.0f).data(), three.constData(), c), 0);
    EXPECT_NEAR(c[1], 0.25, 1e-3);
    EXPECT_NEAR(c[2], 0.0, 0.5);
    // With its 2000 keV peak the right calibration stands out.
    std::vector<Peak> found = missed;
    found.push_back({8000.2, 4000});
    ASSERT_EQ(CalcEngCalib(peaksOf(found).data(), block(2.0f).data(), three.constData(), c), 0);
    EXPECT_NEAR(c[1], 0.25, 1e-3);
    EXPECT_NEAR(c[2], 0.0, 0.5);

    // Five lines at 0.25 keV per channel, the 250 keV peak missing, and a
    // far stronger X-ray at channel 842: a line of 0.2375 keV per channel +
    // 50 keV puts 250 keV on the X-ray and 1000 keV on its peak, and nothing
    // where its other three lines fall. Its peaks are stronger than the
    // best's that it does not share, but it leaves two more lines unmatched
    // than the right calibration: not a rival the spectrum leaves open.
    const QByteArray five = table("five.eng", {250, 500, 1000, 1500, 1900});
    const auto xray = peaksOf({{842.0, 500000}, {2000.4, 5000}, {4000.2, 5000}, {6000.7, 5000}, {7600.3, 5000}});
    ASSERT_EQ(CalcEngCalib(xray.data(), block(2.0f).data(), five.constData(), c), 0);
    EXPECT_NEAR(c[1], 0.25, 1e-3);
    EXPECT_NEAR(c[2], 0.0, 0.5);
}

TEST_F(EngCalibRefusals, BadParametersAreRefused)
{
    const auto s = peaksAt({1000.3, 3000.6});
    const QByteArray good = table("good.eng", {250, 750});
    // Decodes a valid block, changes one field and encodes it again, so every bad block differs
    // from a working one in that field alone. The lambdas passed in capture nothing and so convert
    // to the plain function pointer.
    auto with = [](void (*change)(marnok::PeakFindParams&)) {
        marnok::PeakFindParamBytes b = block(2.0f);
        marnok::PeakFindParams p = marnok::decodePeakFindParams(b.data());
        change(p);
        marnok::encodePeakFindParams(p, b.data());
        return b;
    };
    const marnok::PeakFindParamBytes bad[] = {
        with([](marnok::PeakFindParams& p) { p.channelCount = 9000; }),
        with([](marnok::PeakFindParams& p) { p.stopChannel = p.startChannel; }),
        with([](marnok::PeakFindParams& p) { p.estimatedFwhm = 0; }),
        with([](marnok::PeakFindParams& p) { p.sensitivity = 0; }),
    };
    for (const auto& b : bad) {
        float out[3] = {1, 2, 3};
        EXPECT_LT(CalcEngCalib(s.data(), b.data(), good.constData(), out), 0);
        EXPECT_EQ(out[1], 2.0f);
    }
    float out[3];
    EXPECT_LT(CalcEngCalib(nullptr, block(2.0f).data(), good.constData(), out), 0);
    EXPECT_LT(CalcEngCalib(s.data(), nullptr, good.constData(), out), 0);
    EXPECT_LT(CalcEngCalib(s.data(), block(2.0f).data(), good.constData(), nullptr), 0);
    // A null path has to give the same code as a table that is missing, while the other null
    // arguments need only give some negative result.
    EXPECT_EQ(CalcEngCalib(s.data(), block(2.0f).data(), nullptr, out), -11);
    // Type 2 with one peak known and one more matched is enough.
    marnok::PeakFindParamBytes b = block(2.0f, 2);
    // The known point (1000, 250) and the peak at 3000.6 matched to 750 give a slope of 500 /
    // 2000.6 = 0.2499, inside the tolerance below.
    marnok::PeakFindParams p = marnok::decodePeakFindParams(b.data());
    p.knownChannel = 1000.0f;
    p.knownEnergy = 250.0f;
    marnok::encodePeakFindParams(p, b.data());
    ASSERT_EQ(CalcEngCalib(s.data(), b.data(), good.constData(), out), 0);
    EXPECT_NEAR(out[1], 0.25, 1e-3);
}

} // namespace
