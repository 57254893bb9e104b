// The peak-search parameter file: the 15 lines byte for byte, and how lines
// written by hand or by other programs are taken.

#include "analysis/peak_find_par_file.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <clocale>

namespace {

using kespa::PeakFindParFields;

// A complete set of fields whose text differs from its file form in two places: sensitivity "3.5"
// is written as "3.50", and calibType 1 is written as 2.
PeakFindParFields sample()
{
    PeakFindParFields f;
    f.lowCh = "20";
    f.highCh = "4090";
    f.sensitivity = "3.5";
    f.estFwhm = "5";
    f.filterWidth = "3";
    f.recognizedCh = "2";
    f.engCalibSwitch = 1;
    f.engFileName = "/data/std_mix.eng";
    f.engDifference = "2.0";
    f.calibType = 1;
    f.knownCh = "1988.00";
    f.knownEnergy = "1460.80";
    f.reportChoice = 2;
    f.isoFileName = "/data/mca.iso";
    f.isoDifference = "0.50";
    return f;
}

const QByteArray kSampleFile = "20\n4090\n3.50\n5\n3\n2\n1\n/data/std_mix.eng\n2.0\n2\n1988.00\n1460.80\n2\n/data/mca.iso\n0.50\n";

TEST(PeakFindParFile, FifteenLinesByteForByte)
{
    EXPECT_EQ(kespa::formatPeakFindParFile(sample()), kSampleFile);
    // The sensitivity: "%-4.2f" of the number the text starts with, in the C
    // locale; "0.00" when the text holds none.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The text setlocale returns may be overwritten by the next call, so it is copied before the
    // locale changes.
    const std::string saved = previous ? previous : "C";
    // German writes a decimal comma: formatting that followed LC_NUMERIC would give "3,00" here.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // 10.125 is exact in binary, so it is a true tie and has to go up to 10.13; rounding half to
    // even would give 10.12.
    struct Case {
        const char* text;
        const char* line;
    } cases[] = {{"3", "3.00\n"}, {"10.125", "10.13\n"}, {"", "0.00\n"}, {".", "0.00\n"}, {"7.5abc", "7.50\n"},
                 {"0", "0.00\n"}, {"123456.789", "123456.79\n"}};
    for (const Case& c : cases) {
        PeakFindParFields f = sample();
        f.sensitivity = QString::fromLatin1(c.text);
        EXPECT_EQ(kespa::formatPeakFindParFile(f).split('\n').at(2) + '\n', QByteArray(c.line)) << c.text;
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
    // Japanese texts are Shift-JIS.
    PeakFindParFields j = sample();
    // Each of the three katakana becomes two bytes, while the ASCII around them stays as it is.
    j.engFileName = QString::fromUtf8("/データ/std.eng");
    EXPECT_TRUE(kespa::formatPeakFindParFile(j).contains("/\x83\x66\x81\x5B\x83\x5E/std.eng\n"));
}

TEST(PeakFindParFile, WrittenFileReadsBackEveryField)
{
    PeakFindParFields back; // all different from the sample
    kespa::applyPeakFindParLines(kespa::peakFindParLines(kespa::formatPeakFindParFile(sample())), back);
    PeakFindParFields expected = sample();
    expected.sensitivity = "3.50";
    // Comparing the formatted bytes covers all 15 fields at once. The expected side needs "3.50"
    // because the second decimal was added by the first write.
    EXPECT_EQ(kespa::formatPeakFindParFile(back), kespa::formatPeakFindParFile(expected));
    EXPECT_EQ(back.sensitivity, "3.50");
    // The file holds 2 for this field, so reading must take the one off again.
    EXPECT_EQ(back.calibType, 1);
    EXPECT_EQ(back.reportChoice, 2);
    EXPECT_EQ(back.isoFileName, "/data/mca.iso");
}

TEST(PeakFindParFile, LinesAreTakenWithoutLineEndsQuotesOrLimits)
{
    // 18 + 140 + 4 = 162 characters, well past 126.
    const QByteArray longName = "/a/very/long/path/" + QByteArray(140, 'x') + ".eng";
    // The quote rows fix one rule: quotes at the start are skipped and the text ends at the next
    // quote. So ""/data/x.eng" comment gives /data/x.eng, and a line of quotes only gives an empty
    // text but still counts as a line.
    struct Case {
        const char* what;
        QByteArray file;
        QStringList lines;
    } cases[] = {
        {"CR LF line ends", "20\r\n4090\r\n", {"20", "4090"}},
        {"no final line end: the last character stays", "20\n4090", {"20", "4090"}},
        {"a line of quotes only", "\"\"\"\n4090\n", {"", "4090"}},
        {"quoted texts", "\"20\"\n\"\"/data/x.eng\" comment\n", {"20", "/data/x.eng"}},
        {"a lone CR inside a line stays", "2\r0\n", {"2\r0"}},
        {"a CR LF cut short at the end", "20\r\n4090\r", {"20", "4090"}},
        {"a line longer than 126 characters is read whole", "20\n" + longName + "\n5\n",
         {"20", QString::fromLatin1(longName), "5"}},
        {"an empty line", "\n4090\n", {"", "4090"}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(kespa::peakFindParLines(c.file), c.lines);
    }
    // Lines after the 15th are ignored.
    EXPECT_EQ(kespa::peakFindParLines(kSampleFile + "extra\nmore\n").size(), 15);
}

TEST(PeakFindParFile, ReadingTakesABoundedHeadOfWholeLines)
{
    const qint64 limit = kespa::kPfdReadLimit;
    // As long as the limit itself, so any file with pad after other bytes must be cut inside the
    // pad.
    const QByteArray pad(limit, 'x');
    struct Case {
        const char* what;
        QByteArray file;
        QByteArray head;
    } cases[] = {
        {"a file of the dialog: whole", kSampleFile, kSampleFile},
        {"a small file without its last line end: whole", "20\n4090", "20\n4090"},
        {"followed by megabytes: the 15 lines", kSampleFile + QByteArray(8 << 20, '9'), kSampleFile},
        {"a line the limit cuts is dropped, with what follows",
         "20\n4090\n" + pad + "\n5\n", "20\n4090\n"},
        {"a first line past the limit: nothing", pad + pad, ""},
        {"exactly the limit: whole", "1\n" + QByteArray(limit - 2, 'y'), "1\n" + QByteArray(limit - 2, 'y')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // QBuffer works on a non-const array that must outlive it, hence a copy of the const row.
        QByteArray bytes = c.file;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        EXPECT_EQ(kespa::readPeakFindParHead(buffer), c.head);
        EXPECT_LE(buffer.pos(), limit + 1); // never more than the limit and one byte
    }
    // A path cut short by the limit is never taken as a shorter path.
    PeakFindParFields f;
    f.isoFileName = "kept.iso";
    QByteArray cut = QByteArray(13, '\n') + "/data/" + QByteArray(limit, 'p') + ".iso\n";
    QBuffer buffer(&cut);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    kespa::applyPeakFindParLines(kespa::peakFindParLines(kespa::readPeakFindParHead(buffer)), f);
    EXPECT_EQ(f.isoFileName, "kept.iso");
}

TEST(PeakFindParFile, ListLinesOutsideTheirListKeepTheField)
{
    // Accepted are 0 to 1 for the switch, 1 to 2 for the type and 0 to 2 for the report. The type
    // is stored one lower: "2nd" reads as 2 and gives index 1.
    struct Case {
        const char* what;
        const char* sw;
        const char* type;
        const char* report;
        int swWant, typeWant, reportWant;
    } cases[] = {
        {"valid", "1", "2", "2", 1, 1, 2},
        {"outside", "2", "3", "3", 0, 0, 1},
        {"below", "-1", "0", "-1", 0, 0, 1},
        {"not a number", "yes", "x", "", 0, 0, 1},
        {"numbers with a tail", "1 (yes)", "2nd", "0", 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PeakFindParFields f;
        // The starting values differ from what the valid rows expect, so a kept field and a taken
        // one cannot be confused.
        f.engCalibSwitch = 0;
        f.calibType = 0;
        f.reportChoice = 1;
        const QByteArray file = QByteArray("1\n2\n3\n4\n5\n6\n") + c.sw + "\n8\n9\n" + c.type + "\n11\n12\n" + c.report + "\n";
        kespa::applyPeakFindParLines(kespa::peakFindParLines(file), f);
        EXPECT_EQ(f.engCalibSwitch, c.swWant);
        EXPECT_EQ(f.calibType, c.typeWant);
        EXPECT_EQ(f.reportChoice, c.reportWant);
        EXPECT_EQ(f.knownCh, "11");
        EXPECT_EQ(f.isoFileName, ""); // not in the file: unchanged
    }
}

} // namespace
