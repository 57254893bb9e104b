// The manual energy table text file byte by byte, its name rule, and the
// count of filled grid rows.
#include "analysis/calib_points.h"
#include "analysis/energy_text_table.h"

#include <gtest/gtest.h>

namespace {

using kespa::EnergyTextRow;
using Rows = std::vector<EnergyTextRow>;

// Checks the pure functions behind the energy grid, which work on rows of two texts and need no
// window. Encoding joins energy and channel with a comma and rows with a line feed, keeping
// padding blanks; decoding gives the same rows back. Texts become numbers in a separate step, so a
// row of two empty cells still encodes to a lone comma.
TEST(EnergyTextTable, WrittenAndReadByteByByte)
{
    const Rows rows = {{"  122.06", " 244"}, {"661.66", "1323"}, {"1332.5", "2665"}};
    const QByteArray bytes("  122.06, 244\n661.66,1323\n1332.5,2665");
    EXPECT_EQ(kespa::EncodeEnergyTextTable(rows), bytes);
    EXPECT_EQ(kespa::DecodeEnergyTextTable(bytes), rows);
    EXPECT_EQ(kespa::EncodeEnergyTextTable({{"", ""}}), QByteArray(","));
}

// A line is split at its first comma, so "1,2,3" gives "1" and "2,3". Without a comma the whole
// line is the energy. A final line end adds no row, but an empty first line does.
TEST(EnergyTextTable, ReaderTakesOtherLineEndsAndStopsAtTwentyRows)
{
    struct Case {
        QByteArray bytes;
        Rows rows;
    };
    const std::vector<Case> cases = {
        {"1,2\r\n3,4\r\n", {{"1", "2"}, {"3", "4"}}},
        {"1,2,3\nno comma", {{"1", "2,3"}, {"no comma", ""}}},
        {"", {}},
        {"\n5,6", {{"", ""}, {"5", "6"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kespa::DecodeEnergyTextTable(c.bytes), c.rows) << c.bytes.toStdString();

    QByteArray many;
    for (int i = 0; i < 25; ++i)
        many += QByteArray::number(i) + "," + QByteArray::number(i * 2) + "\n";
    const Rows r = kespa::DecodeEnergyTextTable(many);
    ASSERT_EQ(r.size(), 20u);
    EXPECT_EQ(r[19], (EnergyTextRow{"19", "38"}));
}

// Only a dot in the last path part counts: the one in the directory a.b does not stop the suffix,
// while a trailing dot does.
TEST(EnergyTextTable, NameWithoutADotGetsTxt)
{
    EXPECT_EQ(kespa::EnergyTextTablePath("/tmp/a.b/table"), QStringLiteral("/tmp/a.b/table.txt"));
    EXPECT_EQ(kespa::EnergyTextTablePath("/tmp/table.dat"), QStringLiteral("/tmp/table.dat"));
    EXPECT_EQ(kespa::EnergyTextTablePath("/tmp/table."), QStringLiteral("/tmp/table."));
}

// A row counts only with both cells filled, and counting ends at the first that is not: rows 4 and
// 5 of the first case are ignored.
TEST(CalibPoints, FilledRowsCountedUpToTheFirstGap)
{
    auto grid = [](std::initializer_list<EnergyTextRow> filled) {
        Rows rows(filled);
        rows.resize(20);
        return rows;
    };
    struct Case {
        Rows rows;
        int n;
    };
    const std::vector<Case> cases = {
        {grid({{"1", "1"}, {"2", "2"}, {"3", ""}, {"4", "4"}, {"5", "5"}}), 2},
        {grid({{"1", "1"}, {"2", "2"}, {"3", "3"}}), 3},
        {grid({{"1", "1"}, {"", "2"}, {"3", "3"}}), 1},
        {grid({}), 0},
        {grid({{"1", ""}}), 0},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(kespa::CountFilledRows(cases[i].rows), cases[i].n) << "case " << i;
    Rows full(20, EnergyTextRow{"1", "1"});
    EXPECT_EQ(kespa::CountFilledRows(full), 20);
}

// Blanks around the number are allowed, a tail such as "abc" is not. Infinity is refused although
// C's own number parsing accepts it.
TEST(CalibPoints, CellsAreReadWholeInTheCLocale)
{
    EXPECT_EQ(kespa::CellNumber(" 661.66 "), 661.66);
    EXPECT_EQ(kespa::CellNumber("1e3"), 1000.0);
    EXPECT_EQ(kespa::CellNumber("661,66"), std::nullopt);
    EXPECT_EQ(kespa::CellNumber("12abc"), std::nullopt);
    EXPECT_EQ(kespa::CellNumber(""), std::nullopt);
    EXPECT_EQ(kespa::CellNumber("inf"), std::nullopt);
}

} // namespace
