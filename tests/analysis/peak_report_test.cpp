// The peak-search reports: the clipboard text line by line, the printed
// report's lines, columns and page breaks, the nuclide match and the
// isotope-table boxes of both reports.
#include "analysis/peak_report.h"
#include "analysis/tcalcmodule.h"
#include "display/print_canvas.h"
#include "platform/seams/codepage.h"
#include "tests/support/scripted_prompts.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using marnok::PeakFindRecord;

void expectLines(const QString& text, const QStringList& want)
{
    // A text that ends with a line feed splits into one more, empty, string, so a full expected
    // list ends with "".
    const QStringList got = text.split('\n');
    for (qsizetype i = 0; i < std::max(got.size(), want.size()); ++i)
        EXPECT_EQ(i < got.size() ? got[i].toStdString() : "<none>", i < want.size() ? want[i].toStdString() : "<none>")
            << "line " << i + 1;
}

// An isotope table written byte by byte: n, the comment, then per entry the
// energy, four unused bytes and the 16-byte name.
QByteArray isoBytes(int16_t n, const std::vector<std::pair<float, const char*>>& entries, int cut = 0)
{
    // The count takes the first two bytes, low byte first. With the 64-byte comment and 24 bytes
    // per entry, three entries make 2 + 64 + 72 = 138 bytes.
    QByteArray b(2, '\0');
    qToLittleEndian<int16_t>(n, b.data());
    // Padding with zero bytes keeps the comment at its fixed 64 bytes, so the entries start at
    // offset 66.
    b += QByteArray("hand-made table").leftJustified(64, '\0');
    for (const auto& [e, name] : entries) {
        char f[4];
        qToLittleEndian<float>(e, f);
        b += QByteArray(f, 4);
        // The unused bytes are not zero, so a reader that took them for part of the energy or the
        // name would give a wrong value.
        b += QByteArray(4, '\x7f');
        b += QByteArray(name).leftJustified(16, '\0');
    }
    // A cut drops bytes from the end, which leaves the count promising more than the file holds.
    return cut ? b.left(b.size() - cut) : b;
}

// The fixture keeps one peak record with three peaks and an isotope table on disk whose path is in
// that record. Tests change the record or the table first and then call data(), which copies the
// record as it stands; later changes do not reach a copy already made. Loading the table is a
// separate step, and its result is passed to the report functions.
class PeakReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clipboard belongs to the whole process, so text left by an earlier test would
        // otherwise still be there.
        QGuiApplication::clipboard()->clear();
        rec.params.channelCount = 4096;
        rec.params.startChannel = 10;
        rec.params.stopChannel = 4000;
        rec.params.sensitivity = 3.0f;
        rec.params.estimatedFwhm = 6;
        rec.params.filterWidth = 2;
        rec.params.recognizedChannels = 3;
        rec.params.maximumPeaks = 100;
        rec.params.isotopeDifference = 0.5f;
        rec.params.energyDifference = 2.0f;
        rec.params.calibrationType = 1;
        // With A = C = 0 and B = 0.5 the energy is half the channel: 119.08 gives 59.54 keV, which
        // is the first table entry.
        rec.coefA = 0;
        rec.coefB = 0.5f;
        rec.coefC = 0;
        rec.fwhmA = 0.05f;
        rec.fwhmB = 0.8f;
        writeIso(isoBytes(3, {{59.54f, "Am-241"}, {661.66f, "Cs-137"}, {1460.82f, "K-40"}}));
        // Peaks are numbered from 1 but table entries from 0. The flag decides the remark in the
        // report: -1 gives "Weak", 0 nothing and 2 "*DB*".
        addPeak(1, 119.08f, 0, 1000.0f, -1);  // 59.54 keV: Am-241
        addPeak(2, 1323.32f, 1, 5000.5f, 0);  // 661.66: Cs-137
        addPeak(3, 2921.64f, 2, 300.0f, 2);   // 1460.82: K-40, a doublet
        rec.peaksFound = 3;
    }

    // Replaces the table file and points the record at it. Truncating matters because later tables
    // can be shorter than the one written by SetUp.
    void writeIso(const QByteArray& bytes)
    {
        const QString path = dir.filePath("t.iso");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        marnok::setFieldText(rec.isotopePath, path.toStdString());
    }
    void addPeak(int i, float ch, int iso, float net, int flag)
    {
        const std::size_t k = std::size_t(i);
        rec.peakChannel[k] = ch;
        rec.isotopeIndex[k] = iso;
        rec.netArea[k] = net;
        // 20.25 lies exactly between two one-decimal values and is expected as "20.2" in the
        // reports.
        rec.background[k] = 20.25f;
        rec.error[k] = 0.03f;
        rec.fwhm[k] = 4.5f;
        rec.flag[k] = flag;
    }
    // Pairs a copy of the record with fixed file data. calib stands for the calibration switch,
    // which adds the calibration lines to the report.
    kespa::PeakReportData data(int calib = 0) const
    {
        kespa::PeakReportData d;
        d.record = rec;
        d.fileName = "run1.dat";
        d.comment = "Soil sample";
        // Year, month, day, then a value that does not appear in the report, then hour, minute and
        // second: printed as 2026/03/04 05:06:07.
        const int32_t date[7] = {2026, 3, 4, 0, 5, 6, 7};
        std::copy(std::begin(date), std::end(date), d.date);
        d.liveTime = 995;
        d.realTime = 1000;
        d.calibSwitch = calib;
        // A fixed time keeps the title line the same on each run. It is printed without leading
        // zeros, unlike the measuring date.
        d.now = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
        return d;
    }

    QTemporaryDir dir;
    testsupport::ScriptedPrompts prompts;
    PeakFindRecord rec;
};

TEST_F(PeakReportTest, ClipboardTextLineByLine)
{
    const auto table = kespa::LoadReportIsotopes(rec, kespa::PeakReportKind::Copied);
    ASSERT_TRUE(table);
    const QString iso = dir.filePath("t.iso");
    // The switch is off, so the parameters end with the isotope lines and no energy table is
    // listed. Tabs and padding spaces count in the comparison.
    const QStringList want = {
        "[ AUTOMATIC PEAK SEARCH (Find) ]\tReport\t2026/1/2 3:4:5",
        "Data File:\trun1.dat",
        "Comment:\tSoil sample",
        "Measure:\tDate\t2026/03/04 05:06:07\t          Live\t995     \tReal\t1000    ",
        "",
        "",
        "Parameter:\t\tCh Size          =\t4096\t          Start Ch    =\t10  ",
        "\tStop Ch         =\t4000\t          Sensitive    =\t3.0 ",
        "\tEst. FWHM      =\t6   \t           Filter Width  =\t2   ",
        "\tRecognize Ch   =\t3   \t          Max Peak    =\t100 ",
        "\tIsotope Table File Name        =\t" + iso,
        "\tDiff Eng from Iso Table (Pkf)   =\t0.5",
        "",
        "Energy[keV]   =\t[0.000000e+00]\t*Ch^2 +\t[5.000000e-01]\t*Ch +\t[0.000000e+00]",
        "FWHM  [keV] =\t[5.000000e-02]\t*sqrt(Eng) +\t[8.000000e-01]",
        "",
        "",
        "  No.\tPk[ch]\tPk[KeV]\tNet[cts]\tBg.[cts]\tErr[s/net]\tFWHM[ch]",
        "   1\t  119.08\t   59.54\t   1000.0\t     20.2\t   0.03\t    4.50\tWeak\tAm-241",
        "   2\t 1323.32\t  661.66\t   5000.5\t     20.2\t   0.03\t    4.50\t\tCs-137",
        "   3\t 2921.64\t 1460.82\t    300.0\t     20.2\t   0.03\t    4.50\t*DB*\tK-40",
        "",
    };
    expectLines(kespa::CopiedPeakReport(data(), *table), want);
}

TEST_F(PeakReportTest, ClipboardCalibrationLinesByType)
{
    const auto table = kespa::LoadReportIsotopes(rec, kespa::PeakReportKind::Copied);
    ASSERT_TRUE(table);
    // The table is loaded once and used for both reports, because only parameters change between
    // them.
    const QStringList t1 = kespa::CopiedPeakReport(data(1), *table).split('\n');
    const QString eng = "              Energy Table File Name         =\t";
    // The calibration lines go in after the isotope difference, at index 11. The energy equation
    // moves from index 13, where it is without calibration, to 16.
    EXPECT_EQ(t1.mid(11, 6), QStringList({"\tDiff Eng from Iso Table (Pkf)   =\t0.5", eng,
                                           "              Diff Eng from Eng Table (Ecal) =\t2.0",
                                           "              Energy Calib Type               =\t1 ", "",
                                           "Energy[keV]   =\t[0.000000e+00]\t*Ch^2 +\t[5.000000e-01]\t*Ch +\t[0.000000e+00]"}));
    // Type 2 rests on one known point, so its channel and energy are listed as well, and the
    // equation moves on to index 20.
    rec.params.calibrationType = 2;
    rec.params.knownChannel = 1988.0f;
    rec.params.knownEnergy = 1460.8f;
    // data() is called again because the earlier copy still holds type 1.
    const QStringList t2 = kespa::CopiedPeakReport(data(1), *table).split('\n');
    EXPECT_EQ(t2.mid(16, 5), QStringList({"              Known Peak Ch                  =\t1988.00 ",
                                           "              Known Standard Energy         =\t1460.80 ", "", "",
                                           "Energy[keV]   =\t[0.000000e+00]\t*Ch^2 +\t[5.000000e-01]\t*Ch +\t[0.000000e+00]"}));
}

TEST_F(PeakReportTest, NoPeaksEndsWithTheColumnHeaderAndCountsAreBounded)
{
    const auto table = kespa::LoadReportIsotopes(rec, kespa::PeakReportKind::Copied);
    ASSERT_TRUE(table);
    // Without peaks the column header is the last line, and it still ends with a line feed.
    rec.peaksFound = 0;
    EXPECT_TRUE(kespa::CopiedPeakReport(data(), *table)
                    .endsWith("  No.\tPk[ch]\tPk[KeV]\tNet[cts]\tBg.[cts]\tErr[s/net]\tFWHM[ch]\n"));
    // A negative count gives no rows. 100 and 1000000 both give 99, the rows of entries 1 to 99,
    // so a bad count cannot lead past the record.
    for (int32_t found : {-5, 100, 1000000}) {
        rec.peaksFound = found;
        const QStringList lines = kespa::CopiedPeakReport(data(), *table).split('\n');
        // 19 is the 18 lines up to the column header plus the empty string after the last line
        // feed.
        EXPECT_EQ(lines.size(), found < 0 ? 19 : 19 + 99) << found;
        // The last element is that empty string, so the last row is the one before it.
        if (found > 0)
            EXPECT_TRUE(lines[lines.size() - 2].startsWith("  99\t")) << found;
    }
}

TEST_F(PeakReportTest, NuclideNamedOnTheTruncatedDifference)
{
    marnok::IsotopeTable table;
    table.entries.push_back({100.0f, {}, "X"});
    // The difference loses its fraction before it is compared. 100.99 - 100 becomes 0, which is
    // below 0.5 and named; 101 - 100 stays 1 and is not. With a limit of 2, 101.5 gives 1 and is
    // named, 102 gives 2 and is not. Indices 1 and -1 lie outside the one-entry table and give no
    // name.
    const struct {
        float energy, difference;
        int index;
        bool named;
    } cases[] = {
        {100.99f, 0.5f, 0, true}, {99.01f, 0.5f, 0, true},  {101.0f, 0.5f, 0, false}, {99.0f, 0.5f, 0, false},
        {101.5f, 2.0f, 0, true},  {102.0f, 2.0f, 0, false}, {100.0f, 0.5f, 1, false}, {100.0f, 0.5f, -1, false},
    };
    for (const auto& c : cases) {
        // The record holds channels, not energies; with B = 0.5 and no other terms, doubling the
        // energy gives the channel back.
        rec.peakChannel[1] = c.energy * 2; // B = 0.5
        rec.isotopeIndex[1] = c.index;
        rec.params.isotopeDifference = c.difference;
        EXPECT_EQ(kespa::NuclideName(rec, table, 1), c.named ? "X" : "") << c.energy << " " << c.index;
    }
}

TEST_F(PeakReportTest, HandMadeTablesAndEachFailingStep)
{
    // n 0 and n -1 are empty tables: rows without names.
    for (int16_t n : {0, -1}) {
        // A count of zero or less still makes a valid table: the comment is read and no entries
        // follow.
        writeIso(isoBytes(n, {}));
        const auto t = kespa::LoadReportIsotopes(rec, kespa::PeakReportKind::Printed);
        ASSERT_TRUE(t) << n;
        EXPECT_TRUE(t->entries.empty());
        EXPECT_EQ(t->comment, "hand-made table");
    }
    writeIso(isoBytes(3, {{59.54f, "Am-241"}, {661.66f, "Cs-137"}, {1460.82f, "K-40"}}));
    const auto t = kespa::LoadReportIsotopes(rec, kespa::PeakReportKind::Printed);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->entries.size(), 3u);
    EXPECT_FLOAT_EQ(t->entries[2].energy, 1460.82f);
    EXPECT_EQ(t->entries[1].name, "Cs-137");

    // The same broken file is read for both kinds of report, since their texts, icons and buttons
    // can differ.
    struct Case {
        QByteArray bytes;
        const char* printed;
        const char* copied;
        mca::MsgButtons copiedButtons;
    };
    // Each row fails one step later than the one before: no file, one byte where the count needs
    // two, 30 bytes that end inside the comment, and a second entry that lacks its last byte.
    const Case cases[] = {
        {QByteArray(), "  ** Read ISO File **\n\nCan't read ISO File.", "  ** Read ISO File **\n\nCan't read ISO FIle.",
         mca::MsgButtons::Yes},
        {QByteArray(1, '\x01'), "  ** Read ISO File **\n\nCan't read ISO File of number.",
         "  ** Read ISO File **\n\nCan't read ISO FIle of number.", mca::MsgButtons::YesNo},
        {isoBytes(3, {}).left(30), "  ** Read ISO File **\n\nCan't read ISO File comment.",
         "  ** Read ISO File **\n\nCan't read ISO FIle comment.", mca::MsgButtons::YesNo},
        {isoBytes(2, {{1, "a"}, {2, "b"}}, 1), "  ** Read ISO table **\n\nCan't read ISO table.",
         "  ** Read ISO table **\n\nCan't read ISO table.", mca::MsgButtons::Yes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed);
        // A null array stands for a file that does not exist, which is different from a file that
        // is merely short.
        if (c.bytes.isNull())
            marnok::setFieldText(rec.isotopePath, dir.filePath("missing.iso").toStdString());
        else
            writeIso(c.bytes);
        prompts.answerMessage(mca::MsgAnswer::Yes);
        prompts.answerMessage(mca::MsgAnswer::Yes);
        // The printed kind is read first, so its message is the last but one and the copied kind's
        // message is the last.
        EXPECT_FALSE(kespa::LoadReportIsotopes(rec, kespa::PeakReportKind::Printed));
        EXPECT_FALSE(kespa::LoadReportIsotopes(rec, kespa::PeakReportKind::Copied));
        const auto& m = prompts.messages();
        // The size is unsigned, so without two messages the index size - 2 below would wrap
        // around.
        ASSERT_GE(m.size(), 2u);
        EXPECT_EQ(m[m.size() - 2].text, c.printed);
        EXPECT_EQ(m[m.size() - 2].icon, mca::MsgIcon::Warning);
        EXPECT_EQ(m[m.size() - 2].buttons, mca::MsgButtons::Yes);
        EXPECT_EQ(m.back().text, c.copied);
        EXPECT_EQ(m.back().icon, mca::MsgIcon::Question);
        EXPECT_EQ(m.back().buttons, c.copiedButtons);
    }
}

TEST_F(PeakReportTest, CopyAsksBeforeClearingAndAMissingTableLeavesItEmpty)
{
    kespa::TCalcModule m;
    // The record is put in directly, so the report can be copied without running a search.
    m.PeakRecord = rec;
    m.FileName = "run1.dat";
    // The clipboard must hold something for the question to be asked.
    QGuiApplication::clipboard()->setText("keep me");
    prompts.answerMessage(mca::MsgAnswer::No);
    m.CopyPeakReport(0);
    EXPECT_EQ(prompts.messages().back().text,
              "Something is copied in Clip Board.\n\nIs the content of Clip Board deleted?");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "keep me");

    prompts.answerMessage(mca::MsgAnswer::Yes);
    // After Yes the old text goes and the report takes its place, so the next call finds a filled
    // clipboard and asks again.
    m.CopyPeakReport(0);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("[ AUTOMATIC PEAK SEARCH (Find) ]\tReport\t"));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("\tCs-137\n"));

    marnok::setFieldText(m.PeakRecord.isotopePath, dir.filePath("missing.iso").toStdString());
    // The first Yes clears the clipboard and the second closes the isotope-table box. The clearing
    // comes before the failed read, so the clipboard ends up empty.
    prompts.answerMessage(mca::MsgAnswer::Yes);
    prompts.answerMessage(mca::MsgAnswer::Yes);
    m.CopyPeakReport(0);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    EXPECT_TRUE(prompts.done());
}

TEST_F(PeakReportTest, PrintedReportLinesColumnsAndPageBreaks)
{
    kespa::TCalcModule m;
    // 60 peaks on pages of 40 lines: lines per page = 40 - 4 = 36.
    for (int i = 1; i <= 60; ++i)
        addPeak(i, 200.0f + float(i), -1, 10.0f, 0);
    rec.peaksFound = 60;
    m.PeakRecord = rec;
    m.FileName = "run1.dat";
    // The page height is 40 lines of 116 pixels and the resolution 600 dpi, which gives the round
    // line counts checked below.
    kespa::RecordingCanvas canvas(40 * 116, 600, 40, 8);
    // The line height, lines per page and margin are worked out here from the canvas, before
    // PrintPeakReport uses them.
    m.SetupPrintPage(canvas);
    EXPECT_EQ(canvas.fontPointSize(), 10);
    EXPECT_EQ(m.RepLineHeight, 116); // 10 pt at 600 dpi: 83 pixels, x 1.4
    EXPECT_EQ(m.RepLinesPerPage, 36);
    EXPECT_EQ(m.RepLeftMargin, 700);
    m.PrintPeakReport(canvas, 0);
    // Page 1 has room for 18 rows after the report head, page 2 for 35 rows below its column
    // header, and page 3 takes the last 7: 18 + 35 + 7 = 60.
    ASSERT_EQ(canvas.pages(), 3);
    const int left = 700;
    const std::vector<int> ys0 = canvas.lineYs(0);
    EXPECT_EQ(ys0.front(), 2 * 116); // the title on line 2
    const QStringList p0 = canvas.lines(0, left);
    EXPECT_TRUE(p0[0].startsWith("[ AUTOMATIC PEAK SEARCH (Find) ]"));
    // This report takes the real date, so only the year is compared. The column is a pixel offset
    // divided by 40 pixels per character: 1572 / 40 = 39.
    EXPECT_TRUE(p0[0].mid(1572 / 40).startsWith("Report   " + QString::number(QDate::currentDate().year()) + "/"));
    EXPECT_EQ(p0[1], "Data File:  run1.dat");
    EXPECT_EQ(p0[4], "Parameter:");
    EXPECT_EQ(p0[5].toStdString(), "     Ch Size        = 4096             Start Ch   = 10  ");
    EXPECT_EQ(p0[13].toStdString(),
              "No.       Pk[ch]  Pk[KeV]    Net[cts] Bg.[cts]  Err[s/net] FWHM[ch]");
    // Channel 201 at 0.5 keV per channel gives 100.50 keV.
    EXPECT_EQ(p0[14].toStdString(), "  1      201.00     100.50       10.0      20.2    0.03        4.50");
    // Rows: header at line 18, rows 19..36 on page 1 (the last row on line 36).
    EXPECT_EQ(ys0.back(), 36 * 116);
    const QStringList p1 = canvas.lines(1, left);
    const std::vector<int> ys1 = canvas.lineYs(1);
    EXPECT_EQ(ys1.front(), 116); // the column header on line 1, no title
    EXPECT_TRUE(p1[0].contains("No.") && p1[0].contains("Pk[ch]"));
    EXPECT_FALSE(p1.join("").contains("AUTOMATIC"));
    // Page 1 ended with peak 18, so the numbering goes on at 19 with no row lost or repeated.
    EXPECT_TRUE(p1[1].startsWith(" 19")) << p1[1].toStdString();
    EXPECT_EQ(ys1.back(), 36 * 116);
    EXPECT_TRUE(p1.last().startsWith(" 53")) << p1.last().toStdString();
    // The last page ends with the last row: no empty page after it.
    const QStringList p2 = canvas.lines(2, left);
    EXPECT_TRUE(p2[0].contains("No."));
    EXPECT_TRUE(p2.last().startsWith(" 60"));
}

} // namespace
