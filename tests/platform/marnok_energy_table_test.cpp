// Energy-table files: the text layout byte for byte, hand-made tables, the
// error results, and a writer that replaces the file whole.

#include "platform/marnok/energy_table_file.h"
#include "platform/marnok/marnok.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <clocale>

namespace {

using testsupport::readFileBytes;
using testsupport::writeFileBytes;

// A table has exactly 20 places: eight energies here, and zeros in the unused ones.
const std::array<float, 20> kStdMix = {122.06f, 136.47f, 165.86f, 661.66f, 898.04f, 1173.24f, 1332.5f,
                                       1836.06f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// The expected file: a header line, then one value per line with three decimals, the unused places
// written as "0.000". Eight lines and twelve make the 20.
QByteArray stdMixText()
{
    QByteArray t = "KESPA ENERGY TABLE\n"
                   "122.060\n136.470\n165.860\n661.660\n898.040\n1173.240\n1332.500\n1836.060\n";
    for (int i = 0; i < 12; ++i)
        t += "0.000\n";
    return t;
}

class EnergyTableFile : public ::testing::Test {
protected:
    // Returns the bytes the char-pointer functions take. The QByteArray must live as long as its
    // constData() is in use, so tests that need the path again keep it in a variable.
    QByteArray path(const char* name) const { return QFile::encodeName(dir.filePath(QString::fromLatin1(name))); }
    QTemporaryDir dir;
};

TEST_F(EnergyTableFile, WritesTheLayoutByteForByteAndReadsItBack)
{
    const QByteArray p = path("std.eng");
    ASSERT_EQ(FileEngWrite(p.constData(), kStdMix.data(), 20), 0);
    EXPECT_EQ(readFileBytes(QString::fromLocal8Bit(p)), stdMixText());

    std::array<float, 20> back{};
    ASSERT_EQ(FileEngRead(p.constData(), back.data(), 20), 0);
    // Exact equality holds because the energies have at most two decimals: "122.060" parses to the
    // same float as 122.06f.
    EXPECT_EQ(back, kStdMix);
    // Written again, the same bytes.
    const QByteArray p2 = path("again.eng");
    ASSERT_EQ(FileEngWrite(p2.constData(), back.data(), 20), 0);
    EXPECT_EQ(readFileBytes(QString::fromLocal8Bit(p2)), stdMixText());
}

TEST_F(EnergyTableFile, NumbersAreInTheCLocaleWhateverTheUsersLocale)
{
    // A locale with a decimal comma, when this system has one.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string the pointer refers
    // to.
    const std::string saved = previous ? previous : "C";
    // A null result means the locale is not installed and the current one stays in force; the test
    // then still runs.
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    const QByteArray p = path("locale.eng");
    const int32_t w = FileEngWrite(p.constData(), kStdMix.data(), 20);
    std::array<float, 20> back{};
    const int32_t r = FileEngRead(p.constData(), back.data(), 20);
    // Restored before the assertions: a failing ASSERT leaves the function, and the comma locale
    // would otherwise stay set for the tests that follow.
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_EQ(w, 0);
    ASSERT_EQ(r, 0);
    EXPECT_EQ(readFileBytes(QString::fromLocal8Bit(p)), stdMixText());
    EXPECT_EQ(back, kStdMix);
    if (!comma)
        GTEST_LOG_(INFO) << "no de_DE locale here; the C locale was checked";
}

TEST_F(EnergyTableFile, HandMadeTablesAreRead)
{
    // "\r\n" line ends, blanks, a leading '+', exponents and trailing blank lines.
    QByteArray t = "KESPA ENERGY TABLE\r\n  59.54\r\n+661.66 \r\n1.3325e3\r\n";
    // Three energies above and 17 zeros make the required 20. The blank lines after them do not
    // count as values.
    for (int i = 0; i < 17; ++i)
        t += "0\r\n";
    t += "\r\n\r\n";
    const QByteArray p = path("hand.eng");
    ASSERT_TRUE(writeFileBytes(QString::fromLocal8Bit(p), t));
    std::array<float, 20> e{};
    // Filled with -1 so that the zeros checked below must have come from the file.
    e.fill(-1);
    ASSERT_EQ(FileEngRead(p.constData(), e.data(), 20), 0);
    EXPECT_FLOAT_EQ(e[0], 59.54f);
    EXPECT_FLOAT_EQ(e[1], 661.66f);
    EXPECT_FLOAT_EQ(e[2], 1332.5f);
    for (int i = 3; i < 20; ++i)
        EXPECT_EQ(e[std::size_t(i)], 0.0f);
    // Without a line end after the last value.
    QByteArray last = stdMixText();
    // Removes the final "\n", leaving the last value ended by the end of the file.
    last.chop(1);
    ASSERT_TRUE(writeFileBytes(QString::fromLocal8Bit(p), last));
    ASSERT_EQ(FileEngRead(p.constData(), e.data(), 20), 0);
    EXPECT_EQ(e, kStdMix);
}

TEST_F(EnergyTableFile, ErrorsLeaveTheCallersEnergiesAlone)
{
    auto withLines = [](int n) {
        QByteArray t = "KESPA ENERGY TABLE\n";
        for (int i = 0; i < n; ++i)
            t += "1.000\n";
        return t;
    };
    // The header with its line end is 19 bytes, so mid(19) keeps the values only. This table has
    // 20 good values, yet the blank line between them makes it fail.
    QByteArray gap = withLines(10) + "\n" + withLines(10).mid(19);
    // -12 means the content is not a table, -13 that the number or arrangement of the values is
    // wrong. The cases with a bad value have 5 + 1 + 14 = 20 lines, so the count cannot be what
    // fails.
    struct Case {
        const char* what;
        QByteArray content;
        int32_t result;
    } cases[] = {
        {"empty file", "", -12},
        {"another header", "KESPA ENERGY TABLES\n" + withLines(20).mid(19), -12},
        {"a spectrum file", QByteArray(1024, '\0'), -12},
        {"a value that is no number", withLines(5) + "12,5\n" + withLines(14).mid(19), -12},
        {"an infinite value", withLines(5) + "inf\n" + withLines(14).mid(19), -12},
        {"19 values", withLines(19), -13},
        {"21 values", withLines(21), -13},
        {"a blank line between values", gap, -13},
        {"too long to be a table", withLines(20) + QByteArray(70000, ' '), -12},
    };
    const QByteArray p = path("bad.eng");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeFileBytes(QString::fromLocal8Bit(p), c.content));
        std::array<float, 20> e{};
        // No case contains a 7, so even a partly filled result would show.
        e.fill(7);
        EXPECT_EQ(FileEngRead(p.constData(), e.data(), 20), c.result);
        for (float v : e)
            EXPECT_EQ(v, 7.0f);
    }
    std::array<float, 20> e{};
    // -11 is for a file that cannot be opened.
    EXPECT_EQ(FileEngRead(path("missing.eng").constData(), e.data(), 20), -11);
    EXPECT_EQ(FileEngRead(QFile::encodeName(dir.path()).constData(), e.data(), 20), -12); // a directory reads as nothing
    EXPECT_EQ(FileEngRead(nullptr, e.data(), 20), -11);
    EXPECT_EQ(FileEngRead("", e.data(), 20), -11);
    ASSERT_TRUE(writeFileBytes(QString::fromLocal8Bit(p), stdMixText()));
    // The file is good here; the caller's count is wrong. Only 20 is accepted, on reading and on
    // writing.
    EXPECT_EQ(FileEngRead(p.constData(), e.data(), 19), -13);
    EXPECT_EQ(FileEngRead(p.constData(), e.data(), 21), -13);
}

TEST_F(EnergyTableFile, WriterReplacesTheFileWholeOrLeavesItAsItWas)
{
    const QByteArray p = path("old.eng");
    // 5000 bytes longer than the new text, so overwriting in place without truncating would leave
    // some of the 'x' behind.
    const QByteArray longOld = stdMixText() + QByteArray(5000, 'x');
    ASSERT_TRUE(writeFileBytes(QString::fromLocal8Bit(p), longOld));
    ASSERT_EQ(FileEngWrite(p.constData(), kStdMix.data(), 20), 0);
    EXPECT_EQ(readFileBytes(QString::fromLocal8Bit(p)), stdMixText()); // no stale tail

    std::array<float, 20> bad = kStdMix;
    // The NaN follows three good values, so a writer that began the file before checking them all
    // would have destroyed the old one.
    bad[3] = NAN;
    ASSERT_TRUE(writeFileBytes(QString::fromLocal8Bit(p), longOld));
    EXPECT_EQ(FileEngWrite(p.constData(), bad.data(), 20), -12);
    EXPECT_EQ(FileEngWrite(p.constData(), kStdMix.data(), 19), -13);
    // One read covers both refusals above: neither the bad value nor the wrong count touched the
    // file.
    EXPECT_EQ(readFileBytes(QString::fromLocal8Bit(p)), longOld);

    // Missing directories are not created; the write fails with -11.
    const QByteArray nowhere = path("no/such/dir/x.eng");
    EXPECT_EQ(FileEngWrite(nowhere.constData(), kStdMix.data(), 20), -11);
    EXPECT_EQ(FileEngWrite(nullptr, kStdMix.data(), 20), -11);
    // Nothing but the written file is left in the directory.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"old.eng"}));
}

TEST(EnergyTableShipped, StdMixHoldsTheMixedSourceLines)
{
    const QByteArray p = QFile::encodeName(QStringLiteral(SOURCE_DIR "/lang/std_mix.eng"));
    std::array<float, 20> e{};
    ASSERT_EQ(FileEngRead(p.constData(), e.data(), 20), 0);
    EXPECT_EQ(e, kStdMix);
    EXPECT_EQ(readFileBytes(QString::fromLocal8Bit(p)), stdMixText());
    // The second copy must match byte for byte, so a change to the table has to be made in both
    // files and in kStdMix and stdMixText.
    EXPECT_EQ(readFileBytes(QStringLiteral(STATION_DIR "/std_mix.eng")), stdMixText());
}

} // namespace
