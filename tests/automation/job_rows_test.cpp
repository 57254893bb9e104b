// The editor's row logic: Change, Insert and Delete on a plain grid, the copy
// into the table with its question, and the command codes.

#include "tests/automation/job_rows_fixture.h"
#include "platform/seams/codepage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using mca::JobEntry;
using mca::JobRows;
using mca::MemoryJobGrid;

// A grid row as "COMMAND:param"; "" for an empty row.
void fill(MemoryJobGrid& g, const std::vector<std::pair<int, QString>>& rows)
{
    for (const auto& [r, text] : rows) {
        // The text splits at its first colon, so a parameter may hold further colons. "WAIT:5"
        // gives WAIT and 5, while "END" has no colon and sets an empty parameter, which also wipes
        // what the cell held before.
        const int colon = text.indexOf(':');
        g.setCell(r, 0, colon < 0 ? text : text.left(colon));
        g.setCell(r, 1, colon < 0 ? QString() : text.mid(colon + 1));
    }
}

// The used rows as "r=COMMAND:param", empty rows left out.
QStringList dump(const MemoryJobGrid& g)
{
    QStringList out;
    // Both cell texts go into one arg call, which fills %2 and %3 in a single pass, so a percent
    // sequence inside a command or parameter is not expanded again.
    for (int r = 1; r <= 100; ++r)
        if (!g.cell(r, 0).isEmpty() || !g.cell(r, 1).isEmpty())
            out << QString("%1=%2:%3").arg(r).arg(g.cell(r, 0), g.cell(r, 1));
    return out;
}

// Each STOP row carries its own row number as parameter, so a shifted row still shows where it
// came from. With END the rows used are commands + 1: 98 leaves row 100 free, 99 fills the grid.
std::vector<std::pair<int, QString>> fullGrid(int commands, bool withEnd)
{
    std::vector<std::pair<int, QString>> rows;
    for (int r = 1; r <= commands; ++r)
        rows.push_back({r, "STOP:" + QString::number(r)});
    if (withEnd)
        rows.push_back({commands + 1, "END"});
    return rows;
}

struct EditCase {
    // The title also picks the special checks in the loop below, where two titles are compared
    // word for word. Renaming one of them sends its case to the dump comparison, which would then
    // expect an unchanged grid.
    const char* what;
    JobRows::EditKind kind;
    std::vector<std::pair<int, QString>> before;
    int row;
    // The row that was changed or inserted; 0 for a Delete, for a Change on END and for an Insert
    // refused because the grid is full.
    int returned;
    bool full;
    QStringList after; // empty: compare with `before` (unchanged)
};

class JobRowsTest : public JobRowsFixture {};

TEST_F(JobRowsTest, EditGridRowCases)
{
    using K = JobRows::EditKind;
    // An Insert moves the rows from its target down by one, so a used row 100 refuses it even when
    // rows above are empty. Below END it also adds another END: with END on row 2, an Insert on
    // row 5 puts one on row 3 and leaves row 4 empty, while an Insert on row 3 takes that place
    // itself and the added END goes to row 4.
    const std::vector<EditCase> cases = {
        {"change a command", K::Change, {{1, "WAIT:5"}, {2, "END"}}, 1, 1, false, {"1=CLEAR:", "2=END:"}},
        {"change END", K::Change, {{1, "WAIT:5"}, {2, "END"}}, 2, 0, false, {}},
        {"change below END", K::Change, {{1, "END"}}, 3, 3, false, {"1=END:", "3=CLEAR:"}},
        {"insert on END", K::Insert, {{1, "WAIT:5"}, {2, "END"}}, 2, 2, false, {"1=WAIT:5", "2=CLEAR:", "3=END:"}},
        {"insert in the middle", K::Insert, {{1, "WAIT:5"}, {2, "STOP:x"}, {3, "END"}}, 2, 2, false,
         {"1=WAIT:5", "2=CLEAR:", "3=STOP:x", "4=END:"}},
        {"insert into an empty grid", K::Insert, {{1, "END"}}, 1, 1, false, {"1=CLEAR:", "2=END:"}},
        {"insert right below END keeps the new row", K::Insert, {{1, "WAIT:5"}, {2, "END"}}, 3, 3, false,
         {"1=WAIT:5", "2=END:", "3=CLEAR:", "4=END:"}},
        {"insert further below END", K::Insert, {{1, "WAIT:5"}, {2, "END"}}, 5, 5, false,
         {"1=WAIT:5", "2=END:", "3=END:", "5=CLEAR:"}},
        {"insert above a command left below END", K::Insert, {{1, "WAIT:5"}, {2, "END"}, {5, "STOP:x"}}, 1, 1,
         false, {"1=CLEAR:", "2=WAIT:5", "3=END:", "6=STOP:x", "7=END:"}},
        {"insert with row 100 used", K::Insert, {{1, "WAIT:5"}, {2, "END"}, {100, "STOP:x"}}, 1, 0, true, {}},
        {"insert on row 100 when it is the last free row", K::Insert, fullGrid(98, true), 100, 100, false,
         {}},
        {"insert into a full grid", K::Insert, fullGrid(99, true), 1, 0, true, {}},
        {"delete a command", K::Delete, {{1, "WAIT:5"}, {2, "STOP:x"}, {3, "END"}}, 1, 0, false,
         {"1=STOP:x", "2=END:"}},
        {"delete END", K::Delete, {{1, "WAIT:5"}, {2, "END"}}, 2, 0, false, {}},
        {"delete stops at the first empty row", K::Delete, {{1, "WAIT:5"}, {2, "END"}, {4, "STOP:x"}}, 1, 0,
         false, {"1=END:", "4=STOP:x"}},
        {"delete in a full grid empties row 100", K::Delete, fullGrid(100, false), 1, 0, false, {}},
    };

    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new grid and a new JobRows for each case keep rows, hooks and EditState from carrying
        // over into the next one.
        MemoryJobGrid g;
        JobRows r{g, table, n.names};
        int fullCalls = 0;
        r.hooks.gridFull = [&] { ++fullCalls; };
        fill(g, c.before);
        const QStringList before = dump(g);
        EXPECT_EQ(r.EditGridRow(c.kind, c.row, "CLEAR"), c.returned);
        EXPECT_EQ(fullCalls, c.full ? 1 : 0);
        if (std::string(c.what) == "delete in a full grid empties row 100") {
            // Deleting row 1 moves every row up by one: row 1 now holds the 2 of the old row 2,
            // row 99 the 100 of the old last row, and row 100 has nothing to take over.
            EXPECT_EQ(g.cell(1, 1), "2");
            EXPECT_EQ(g.cell(99, 1), "100");
            EXPECT_EQ(g.cell(100, 0), "");
        } else if (std::string(c.what) == "insert on row 100 when it is the last free row") {
            // The new row takes the last place of the grid, so END stays above it on row 99 and no
            // further END follows.
            EXPECT_EQ(g.cell(99, 0), "END");
            EXPECT_EQ(g.cell(100, 0), "CLEAR");
        } else {
            EXPECT_EQ(dump(g), c.after.isEmpty() ? before : c.after);
        }
        EXPECT_EQ(r.EditState, 0) << "Kespa marks edits by key only";
    }
}

TEST_F(JobRowsTest, KespamonMarksEveryEdit)
{
    rows.hooks.everyEditMarks = true;
    fill(grid, {{1, "END"}});
    // The case table expects a Delete on END to leave the grid alone; with everyEditMarks set,
    // such a call still marks the job as edited.
    rows.EditGridRow(JobRows::Delete, 1, "STOP");
    EXPECT_EQ(rows.EditState, 1);
}

TEST_F(JobRowsTest, EditWithPathFillsTheEditedRowOnlyWhenAPathIsChosen)
{
    fill(grid, {{1, "END"}});
    int asked = 0;
    rows.EditGridRowWithPath(JobRows::Insert, 1, "WRITE", [&](QString& path) {
        ++asked;
        path = "/data/RUN.DAT";
        return true;
    });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(grid.cell(1, 0), "WRITE");
    EXPECT_EQ(grid.cell(1, 1), "/data/RUN.DAT");

    // The callback fills in a path and then returns false, so the result decides and not the text.
    // The Change has already emptied the parameter that the Insert stored.
    rows.EditGridRowWithPath(JobRows::Change, 1, "READ", [&](QString& path) {
        ++asked;
        path = "ignored";
        return false;
    });
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(grid.cell(1, 0), "READ");
    EXPECT_EQ(grid.cell(1, 1), "") << "no path chosen: the changed row's parameter stays empty";

    rows.EditGridRowWithPath(JobRows::Delete, 1, "STOP", [&](QString&) {
        ++asked;
        return true;
    });
    EXPECT_EQ(asked, 2) << "a deleted row takes no path";
}

TEST_F(JobRowsTest, CodeOfNameIsExact)
{
    // CodeOfName counts from 0 and NameOfCode from 1: "MEM,RLT no" is 20 here and 21 there. The
    // table stores the result plus one, so ACQUIRE becomes 1, and the -1 of END or an unknown name
    // becomes 0.
    EXPECT_EQ(rows.CodeOfName("ACQUIRE"), 0);
    EXPECT_EQ(rows.CodeOfName("RESETBIT"), 16);
    EXPECT_EQ(rows.CodeOfName("MEM,RLT no"), 20);
    EXPECT_EQ(rows.CodeOfName("END"), -1);
    EXPECT_EQ(rows.CodeOfName("acquire"), -1);
    EXPECT_EQ(rows.CodeOfName("ACQUIRE "), -1);
    EXPECT_EQ(rows.CodeOfName(""), -1);
    EXPECT_EQ(rows.NameOfCode(21), "MEM,RLT no");
    EXPECT_EQ(rows.NameOfCode(0), "");
}

TEST_F(JobRowsTest, GridToTableCopiesUpToTheFirstEmptyCommand)
{
    // Cleared rows hold code -1. The 9 marks table row 5, which belongs to the empty grid row 6,
    // to show that the copy stops there without writing.
    mca::clearJobTable(table);
    table[5].Code = 9;
    const QString longParam = "a" + QString(150, QChar(0x3042)); // 301 bytes in Shift-JIS
    // The percent signs in the PROGRAM parameter must reach the table as plain text, not as a
    // format.
    fill(grid, {{1, "ACQUIRE:10"}, {2, "WRITE:" + longParam}, {3, "PROGRAM:%s%d 100%"}, {4, "bogus:x"},
                {5, "END"}, {7, "STOP:behind a gap"}});
    QStringList presets;
    rows.hooks.acquireParam = [&](const QString& p) { presets << p; };
    ASSERT_TRUE(rows.GridToTable(false));
    EXPECT_EQ(rows.EditState, 1);
    EXPECT_EQ(presets, QStringList{"10"});
    EXPECT_EQ(table[0].Code, 1);
    EXPECT_EQ(table[1].Code, 4);
    EXPECT_EQ(table[2].Code, 6);
    EXPECT_EQ(table[3].Code, 0) << "an unknown name is END";
    EXPECT_EQ(table[4].Code, 0);
    EXPECT_EQ(table[5].Code, 9) << "rows from the first empty command on keep their contents";
    EXPECT_EQ(table[6].Code, -1);
    EXPECT_EQ(JobRows::ParamText(table[2]), "%s%d 100%");

    // 255 bytes cut on a character boundary, then the NUL.
    const QByteArray stored = mca::fieldBytes(table[1].Param, 256);
    EXPECT_EQ(stored.size(), 255);
    // One byte for the "a" and 127 characters of two bytes make exactly 255. Filling all 256 bytes
    // would split the 128th character and leave no room for the NUL.
    EXPECT_EQ(stored, mca::toSjis("a" + QString(127, QChar(0x3042))));
    EXPECT_EQ(table[1].Param[255], '\0');
}

TEST_F(JobRowsTest, GridToTableAsksOnlyInTheEditedState)
{
    int asked = 0;
    bool answer = false;
    rows.hooks.confirmReplace = [&] {
        ++asked;
        return answer;
    };
    mca::clearJobTable(table);
    fill(grid, {{1, "STOP"}, {2, "END"}});

    rows.EditState = 0;
    EXPECT_TRUE(rows.GridToTable(true));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(table[0].Code, 2);

    mca::clearJobTable(table);
    rows.EditState = 1;
    EXPECT_FALSE(rows.GridToTable(true));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(table[0].Code, -1) << "declined: nothing copied";

    answer = true;
    EXPECT_TRUE(rows.GridToTable(true));
    EXPECT_EQ(table[0].Code, 2);
    // The copy just made leaves EditState at 1, the state that asks, so it is the false argument
    // that suppresses the question here.
    EXPECT_TRUE(rows.GridToTable(false));
    EXPECT_EQ(asked, 2) << "without the question nothing is asked";

    rows.EditState = 2;
    EXPECT_TRUE(rows.GridToTable(true));
    EXPECT_EQ(asked, 2);
}

TEST_F(JobRowsTest, ClearGridClearsGridAndTable)
{
    fill(grid, {{1, "STOP:a"}, {2, "WAIT:3"}, {100, "x:y"}});
    table[0].Code = 2;
    rows.EditState = 2;
    rows.ClearGrid();
    EXPECT_EQ(rows.EditState, 0);
    EXPECT_EQ(dump(grid), QStringList{"1=END:"});
    // The grid shows END on row 1, but the table's first code is -1 and not 0; it becomes 0 with
    // the next GridToTable.
    for (const JobEntry& e : table) {
        ASSERT_EQ(e.Code, -1);
        ASSERT_EQ(e.Param[0], '\0');
    }
}

} // namespace
