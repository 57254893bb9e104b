// The isotope-table reader: a hand-made table, counts of zero and below,
// names filling their 16 bytes, short files refused step by step, and the
// table shipped with the station.

#include "platform/marnok/isotope_table.h"
#include "tests/support/test_files.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace marnok;

// Builds the file layout by hand, so the reader is checked against bytes its own encoder did not
// write. The count 3 comes first in two bytes, low byte first, then a comment of 64 bytes, then
// entries of 24 bytes: energy 4, unused 4, name 16. The total is 66 + 3 * 24 = 138 bytes.
QByteArray handMadeTable()
{
    QByteArray b;
    b.append(char(3)).append(char(0));
    QByteArray comment("hand made");
    comment.resize(64, '\0');
    b += comment;
    auto entry = [&b](float e, const QByteArray& name) {
        char f[4];
        std::memcpy(f, &e, 4);
        b.append(f, 4);
        b.append("\x01\x02\x03\x04", 4);
        // A longer name is cut to 16 bytes and a shorter one padded with zeros, so every entry
        // keeps its 24 bytes and the next one starts in the right place.
        QByteArray n = name.left(16);
        n.resize(16, '\0');
        b += n;
    };
    entry(661.66f, "Cs-137");
    entry(1460.82f, "K-40");
    entry(59.54f, "ABCDEFGHIJKLMNOP"); // 16 bytes, no NUL
    return b;
}

// The size goes along with the pointer, because the table is full of zero bytes and cannot be
// measured as a string.
IsotopeReadStatus parse(const QByteArray& b, IsotopeTable& t)
{
    return parseIsotopeTable(reinterpret_cast<const uint8_t*>(b.constData()), std::size_t(b.size()), t);
}

TEST(IsotopeTable, HandMadeTableIsRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("hand.iso");
    // The count of 3 alone decides where reading ends, so bytes after the third entry must neither
    // fail the read nor become entries.
    ASSERT_TRUE(testsupport::writeFileBytes(path, handMadeTable() + "trailing bytes are not read"));
    IsotopeTable t;
    ASSERT_EQ(readIsotopeTable(QFile::encodeName(path).constData(), t), IsotopeReadStatus::Ok);
    EXPECT_EQ(t.comment, "hand made");
    ASSERT_EQ(t.entries.size(), 3u);
    EXPECT_EQ(t.entries[0].energy, 661.66f);
    EXPECT_EQ(t.entries[0].name, "Cs-137");
    EXPECT_EQ(t.entries[1].name, "K-40");
    EXPECT_EQ(t.entries[2].energy, 59.54f);
    EXPECT_EQ(t.entries[2].name, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(t.entries[0].unused, (std::array<uint8_t, 4>{1, 2, 3, 4}));

    // 661.0 is 0.66 away from 661.66 and so outside the tolerance of 0.5; 661.3 is 0.36 away and
    // matches.
    EXPECT_EQ(nearestIsotope(t, 661.0, 0.5), -1);
    EXPECT_EQ(nearestIsotope(t, 661.3, 0.5), 0);
    EXPECT_EQ(nearestIsotope(t, 1460.0, 1.0), 1);
    // K-40 is 260.82 away and Cs-137 538.34. From 1000.0 in the next check Cs-137 is nearer,
    // 338.34 against 460.82, so the answer does not depend on table order.
    EXPECT_EQ(nearestIsotope(t, 1200.0, 1000.0), 1); // the nearest wins
    EXPECT_EQ(nearestIsotope(t, 1000.0, 1000.0), 0);
}

TEST(IsotopeTable, CountsOfZeroAndBelowAreEmptyTables)
{
    for (int16_t n : {int16_t(0), int16_t(-1), int16_t(-32768)}) {
        SCOPED_TRACE(n);
        // Only the count and comment are kept, 66 bytes, so reading even one entry would run
        // short. The count is then stored as FF FF for -1 and 00 80 for -32768.
        QByteArray b = handMadeTable().left(66);
        b[0] = char(uint16_t(n) & 0xFF);
        b[1] = char(uint16_t(n) >> 8);
        IsotopeTable t;
        // Entries left from an earlier read must be cleared even when the new table has none.
        t.entries.resize(5);
        ASSERT_EQ(parse(b, t), IsotopeReadStatus::Ok);
        EXPECT_TRUE(t.entries.empty());
        EXPECT_EQ(t.comment, "hand made");
    }
}

TEST(IsotopeTable, ShortFilesAreRefusedAtTheStepThatFails)
{
    const QByteArray full = handMadeTable();
    // The sizes sit on both sides of each boundary: the count is complete at 2 bytes, the comment
    // at 66 and the three entries at 138.
    struct Case {
        int size;
        IsotopeReadStatus status;
    } cases[] = {
        {0, IsotopeReadStatus::NoCount},      {1, IsotopeReadStatus::NoCount},
        {2, IsotopeReadStatus::NoComment},    {65, IsotopeReadStatus::NoComment},
        {66, IsotopeReadStatus::ShortTable},  {66 + 24 * 3 - 1, IsotopeReadStatus::ShortTable},
        {66 + 24 * 3, IsotopeReadStatus::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        IsotopeTable t;
        t.comment = "kept";
        EXPECT_EQ(parse(full.left(c.size), t), c.status);
        if (c.status != IsotopeReadStatus::Ok)
            EXPECT_EQ(t.comment, "kept");
    }
    // A count promising more than the file holds.
    QByteArray big = full;
    // FF 7F is 32767, the largest positive count. It would need 786474 bytes, while the buffer
    // holds 138.
    big[0] = char(0xFF);
    big[1] = char(0x7F);
    IsotopeTable t;
    EXPECT_EQ(parse(big, t), IsotopeReadStatus::ShortTable);
    EXPECT_EQ(readIsotopeTable("/no/such/file.iso", t), IsotopeReadStatus::CannotOpen);
    EXPECT_EQ(readIsotopeTable(nullptr, t), IsotopeReadStatus::CannotOpen);
    EXPECT_EQ(readIsotopeTable("*", t), IsotopeReadStatus::CannotOpen);
}

TEST(IsotopeTable, WriterAndReaderAgree)
{
    IsotopeTable in;
    in.comment = "written";
    in.entries = {{122.06f, {0, 0, 0, 0}, "Co-57"}, {1332.5f, {9, 8, 7, 6}, "Co-60"}};
    const std::vector<uint8_t> b = encodeIsotopeTable(in);
    ASSERT_EQ(b.size(), 66u + 48u);
    IsotopeTable out;
    ASSERT_EQ(parseIsotopeTable(b.data(), b.size(), out), IsotopeReadStatus::Ok);
    EXPECT_EQ(out.comment, "written");
    ASSERT_EQ(out.entries.size(), 2u);
    EXPECT_EQ(out.entries[1].energy, 1332.5f);
    EXPECT_EQ(out.entries[1].name, "Co-60");
    EXPECT_EQ(out.entries[1].unused, (std::array<uint8_t, 4>{9, 8, 7, 6}));
}

TEST(IsotopeTable, ShippedTableNamesTheCalibrationAndSimulatedSourceLines)
{
    for (const char* path : {SOURCE_DIR "/lang/mca.iso", STATION_DIR "/mca.iso"}) {
        SCOPED_TRACE(path);
        IsotopeTable t;
        ASSERT_EQ(readIsotopeTable(path, t), IsotopeReadStatus::Ok);
        struct Line {
            double energy;
            const char* name;
        } lines[] = {{59.54, "Am-241"},  {122.06, "Co-57"},  {136.47, "Co-57"}, {165.86, "Ce-139"},
                     {661.66, "Cs-137"}, {898.04, "Y-88"},   {1173.24, "Co-60"}, {1332.5, "Co-60"},
                     {1836.06, "Y-88"},  {1460.82, "K-40"},  {511.0, "Na-22"}};
        for (const Line& l : lines) {
            // Asking for a match within 0.05 ties each line to its own entry, even where one
            // nuclide has several. The index must be checked before it is used, since -1 means no
            // match.
            const int k = nearestIsotope(t, l.energy, 0.05);
            ASSERT_GE(k, 0) << l.energy;
            EXPECT_EQ(t.entries[std::size_t(k)].name, l.name) << l.energy;
        }
    }
}

} // namespace
