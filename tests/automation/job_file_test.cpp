// The job file byte by byte: a table built from its row layout shows in the
// grid as the two load paths say and goes back to disk unchanged.

#include "tests/automation/job_rows_fixture.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using mca::JobEntry;
using mca::JobRows;
using mca::MemoryJobGrid;

void putRow(QByteArray& file, int k, int16_t code, const QByteArray& param)
{
    char* row = file.data() + k * 258;
    row[0] = char(uint16_t(code) & 0xFF);
    row[1] = char(uint16_t(code) >> 8);
    std::memset(row + 2, 0, 256);
    std::memcpy(row + 2, param.constData(), std::size_t(std::min<qsizetype>(param.size(), 256)));
}

// LOOP 3 … NEXT, END, then a code outside the table and two commands that an
// earlier, longer job left behind the END; the last parameter fills its field.
QByteArray sampleFile()
{
    QByteArray f(25800, '\0');
    for (int k = 0; k < 100; ++k)
        putRow(f, k, -1, {});
    putRow(f, 0, 7, "3");
    putRow(f, 1, 8, {});
    putRow(f, 2, 1, "10");
    putRow(f, 3, 3, "-1");
    putRow(f, 4, 4, "RUN.DAT");
    putRow(f, 5, 6, "pullsample");
    putRow(f, 6, 9, {});
    putRow(f, 7, 0, {});
    putRow(f, 8, 30, "odd");
    putRow(f, 9, 2, {});
    putRow(f, 10, 5, QByteArray(256, 'Z'));
    // Bytes after a parameter's NUL carry no meaning but must survive.
    f[4 * 258 + 2 + 10] = 'q';
    f[99 * 258 + 2 + 200] = '\x7f';
    return f;
}

QStringList rowsOf(const MemoryJobGrid& g, int upTo)
{
    QStringList out;
    for (int r = 1; r <= upTo; ++r)
        out << g.cell(r, 0) + "|" + g.cell(r, 1);
    return out;
}

class JobFileTest : public JobRowsFixture {};

TEST_F(JobFileTest, RoundTripsByteForByte)
{
    const QByteArray f = sampleFile();
    mca::decodeJobTable(f, table);
    EXPECT_EQ(table[0].Code, 7);
    EXPECT_EQ(table[8].Code, 30);
    EXPECT_EQ(table[11].Code, -1);
    EXPECT_EQ(JobRows::ParamText(table[10]), QString(256, 'Z')) << "a parameter without NUL ends at its field";
    EXPECT_EQ(mca::encodeJobTable(table), f);

    QTemporaryDir dir;
    const QString path = dir.filePath("run.job");
    ASSERT_TRUE(testsupport::writeFileBytes(path, f));
    mca::clearJobTable(table);
    ASSERT_TRUE(mca::readJobFile(path, table));
    const QString out = dir.filePath("copy.job");
    ASSERT_TRUE(mca::writeJobFile(out, table));
    EXPECT_EQ(testsupport::readFileBytes(out), f);
}

TEST_F(JobFileTest, TableToGridStopsAtTheFirstEnd)
{
    mca::decodeJobTable(sampleFile(), table);
    grid.setCell(10, 0, "old");
    grid.setCell(9, 1, "kept");
    rows.TableToGrid();
    EXPECT_EQ(rows.EditState, 1);
    EXPECT_EQ(rowsOf(grid, 11),
              (QStringList{"LOOP|3", "CLEAR|", "ACQUIRE|10", "WAIT|-1", "WRITE|RUN.DAT", "PROGRAM|pullsample",
                           "NEXT|", "END|", "|kept", "old|", "|"}));
}

TEST_F(JobFileTest, TableToGridRowsShowsCommandsBehindEnd)
{
    mca::decodeJobTable(sampleFile(), table);
    rows.TableToGrid();
    rows.TableToGridRows();
    // Nine commands: END lands on row 10, over the STOP shown there; the
    // code-30 row keeps what the grid held.
    EXPECT_EQ(rowsOf(grid, 12),
              (QStringList{"LOOP|3", "CLEAR|", "ACQUIRE|10", "WAIT|-1", "WRITE|RUN.DAT", "PROGRAM|pullsample",
                           "NEXT|", "END|", "|", "END|", "READ|" + QString(256, 'Z'), "|"}));
}

TEST_F(JobFileTest, TableOfHundredCommandsHasNoEndRow)
{
    for (int k = 0; k < 100; ++k) {
        table[k].Code = 2;
        JobRows::SetParam(table[k], {});
    }
    rows.TableToGrid();
    rows.TableToGridRows();
    EXPECT_EQ(grid.cell(100, 0), "STOP");
    EXPECT_EQ(grid.cell(1, 0), "STOP");
}

TEST_F(JobFileTest, ShortLongAndMissingFiles)
{
    QTemporaryDir dir;
    const QByteArray full = sampleFile();

    // A short file fills what it holds; the rest stays cleared.
    const QString shortPath = dir.filePath("short.job");
    ASSERT_TRUE(testsupport::writeFileBytes(shortPath, full.left(258 * 2)));
    ASSERT_TRUE(mca::readJobFile(shortPath, table));
    EXPECT_EQ(table[0].Code, 7);
    EXPECT_EQ(table[1].Code, 8);
    EXPECT_EQ(table[2].Code, -1);
    EXPECT_EQ(JobRows::ParamText(table[2]), QString());

    // Bytes beyond the table are ignored.
    const QString longPath = dir.filePath("long.job");
    ASSERT_TRUE(testsupport::writeFileBytes(longPath, full + QByteArray(100, 'x')));
    ASSERT_TRUE(mca::readJobFile(longPath, table));
    EXPECT_EQ(mca::encodeJobTable(table), full);

    // A file that cannot be opened changes nothing.
    EXPECT_FALSE(mca::readJobFile(dir.filePath("none.job"), table));
    EXPECT_EQ(mca::encodeJobTable(table), full);
    QString error;
    EXPECT_FALSE(mca::writeJobFile(dir.filePath("no/such/dir/x.job"), table, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(JobFileTest, SaveAfterAllClear)
{
    rows.ClearGrid();
    EXPECT_EQ(rows.EditState, 0);
    ASSERT_TRUE(rows.GridToTable(false));
    const QByteArray f = mca::encodeJobTable(table);
    ASSERT_EQ(f.size(), 25800);
    EXPECT_EQ(f.mid(0, 2), QByteArray("\0\0", 2));
    for (int k = 1; k < 100; ++k)
        ASSERT_EQ(f.mid(k * 258, 2), QByteArray("\xff\xff", 2)) << k;
    EXPECT_EQ(f.count('\0'), 256 + 2 + 99 * 256);

    MemoryJobGrid other;
    JobRows back{other, table, n.names};
    back.TableToGrid();
    EXPECT_EQ(rowsOf(other, 2), (QStringList{"END|", "|"}));
}

} // namespace
