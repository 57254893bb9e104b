/*
 * Keeps the job editor's text grid and the binary job table in step, and edits the grid row by
 * row. Edits touch only the grid; GridToTable carries them into the table, and the two TableToGrid
 * functions bring a table back. Codes count from 1 and 0 stands for END, while a cleared row holds
 * -1, which the grid does not show. EditState records whether there is something to ask about
 * before the table is replaced.
 */
#include "automation/job_rows.h"

#include "automation/job_file.h"
#include "platform/seams/codepage.h"

#include <cstring>

namespace mca {

namespace {
const QString kEnd = QStringLiteral("END");
}

QString MemoryJobGrid::cell(int row, int col) const
{
    // Row 0 of the array stays unused, so window row numbers index it directly.
    if (row < 1 || row > JobRows::kRows || col < 0 || col > 1)
        return {};
    return cells_[row][col];
}

void MemoryJobGrid::setCell(int row, int col, const QString& text)
{
    if (row < 1 || row > JobRows::kRows || col < 0 || col > 1)
        return;
    cells_[row][col] = text;
}

JobRows::JobRows(JobTextGrid& grid, JobEntry* table, const char (*names)[12])
    : grid_(grid), table_(table), names_(names)
{
}

QString JobRows::NameOfCode(int code) const
{
    if (code < 1 || code > kCommandNames)
        return {};
    return QString::fromLatin1(fieldBytes(names_[code - 1], 12));
}

int JobRows::CodeOfName(const QString& name) const
{
    // The result counts from 0 while codes count from 1, so GridToTable adds 1; the -1 for END or
    // an unknown name then becomes code 0.
    for (int i = 0; i < kCommandNames; ++i)
        if (NameOfCode(i + 1) == name)
            return i;
    return -1;
}

void JobRows::SetParam(JobEntry& entry, const QString& text) { setFieldText(entry.Param, text); }

QString JobRows::ParamText(const JobEntry& entry) { return fieldText(entry.Param); }

bool JobRows::isEnd(int row) const { return grid_.cell(row, 0) == kEnd; }

void JobRows::moveRow(int to, int from)
{
    grid_.setCell(to, 0, grid_.cell(from, 0));
    grid_.setCell(to, 1, grid_.cell(from, 1));
}

void JobRows::clearRow(int row)
{
    grid_.setCell(row, 0, QString());
    grid_.setCell(row, 1, QString());
}

void JobRows::ClearGrid()
{
    EditState = 0;
    for (int r = 1; r <= kRows; ++r)
        clearRow(r);
    clearJobTable(table_);
    grid_.setCell(1, 0, kEnd);
}

bool JobRows::GridToTable(bool ask)
{
    // Without a confirmReplace hook the copy goes ahead as if the user had agreed.
    if (ask && EditState == 1 && hooks.confirmReplace && !hooks.confirmReplace())
        return false;
    EditState = 1;
    for (int r = 1; r <= kRows; ++r) {
        const QString command = grid_.cell(r, 0);
        // Table rows from the first empty command on keep what they held. An END row does not stop
        // the loop; it is stored as code 0.
        if (command.isEmpty())
            break;
        JobEntry& e = table_[r - 1];
        e.Code = int16_t(CodeOfName(command) + 1);
        const QString param = grid_.cell(r, 1);
        SetParam(e, param);
        if (e.Code == 1 && hooks.acquireParam)
            hooks.acquireParam(param);
    }
    return true;
}

void JobRows::TableToGrid()
{
    EditState = 1;
    for (int k = 0; k < kRows; ++k) {
        const int code = table_[k].Code;
        // Rows below END keep their old cells, as do rows whose code is neither 0 nor a command.
        if (code == 0) {
            grid_.setCell(k + 1, 0, kEnd);
            return;
        }
        if (code >= 1 && code <= kCommandNames) {
            grid_.setCell(k + 1, 0, NameOfCode(code));
            grid_.setCell(k + 1, 1, ParamText(table_[k]));
        }
    }
}

void JobRows::TableToGridRows()
{
    // Counts commands, not rows: three commands in rows 1 to 3 make n 4, where END goes.
    int n = 1;
    for (int k = 0; k < kRows; ++k) {
        const int code = table_[k].Code;
        if (code >= 1 && code <= kCommandNames) {
            grid_.setCell(k + 1, 0, NameOfCode(code));
            grid_.setCell(k + 1, 1, ParamText(table_[k]));
            ++n;
        }
    }
    // A table of 100 commands leaves no row for END.
    if (n <= kRows)
        grid_.setCell(n, 0, kEnd);
}

void JobRows::EditGridRowWithPath(EditKind kind, int r, const QString& name,
                                  const std::function<bool(QString& path)>& choosePath)
{
    // Row 0 means a deletion or a refused edit, and then choosePath is not called.
    const int row = EditGridRow(kind, r, name);
    if (row <= 0)
        return;
    QString path;
    if (choosePath(path))
        grid_.setCell(row, 1, path);
}

int JobRows::EditGridRow(EditKind kind, int r, const QString& name)
{
    if (r < 1 || r > kRows)
        return 0;
    // Set before the edit is tried, so a refusal further down still marks the grid; only a row
    // number out of range does not.
    if (hooks.everyEditMarks)
        EditState = 1;

    switch (kind) {
    case Change:
        if (isEnd(r))
            return 0;
        grid_.setCell(r, 0, name);
        grid_.setCell(r, 1, QString());
        return r;

    case Insert: {
        int used = 0;
        // m becomes the last used row, END included, and stays 1 for an empty grid.
        int m = 1;
        for (int row = 1; row <= kRows; ++row) {
            if (grid_.cell(row, 0).isEmpty())
                continue;
            ++used;
            if (row >= 2)
                m = row;
        }
        // Read before the rows move. Inserting on END pushes END down with the rest, so it needs
        // no new place afterwards.
        const bool wasEnd = isEnd(r);
        // A grid whose last row is used has no room to move rows into, even
        // with empty rows above it.
        if (used >= kRows || (m == kRows && r <= m)) {
            if (hooks.gridFull)
                hooks.gridFull();
            return 0;
        }
        // Runs from the bottom up so that each row is copied before it is overwritten. When r lies
        // below the used rows, nothing moves.
        for (int d = m + 1; d >= r + 1; --d)
            moveRow(d, d - 1);
        grid_.setCell(r, 0, name);
        grid_.setCell(r, 1, QString());
        if (!wasEnd) {
            // END follows the rows in use. Below the used rows it goes to the
            // row after them; otherwise behind the last used row, never over
            // the inserted row or a command moved down.
            if (r > m + 1) {
                grid_.setCell(m + 1, 0, kEnd);
            } else {
                // With commands in rows 1 to 3 and no END, an insert at row 2 makes row 4 the last
                // used one, and END goes to row 5. An END that moved down is found at last and
                // left alone.
                const int last = (r <= m) ? m + 1 : r;
                if (!isEnd(last) && last + 1 <= kRows)
                    grid_.setCell(last + 1, 0, kEnd);
            }
        }
        return r;
    }

    case Delete: {
        if (isEnd(r))
            return 0;
        int k = r;
        bool metEmpty = false;
        while (k < kRows) {
            moveRow(k, k + 1);
            // Closing the gap stops at the first empty row pulled up, so rows beyond it keep their
            // places.
            const bool empty = grid_.cell(k, 0).isEmpty();
            ++k;
            if (empty) {
                metEmpty = true;
                break;
            }
        }
        // With no empty row met, row 100 has been copied to row 99 and would appear twice.
        // Deleting row 100 itself skips the loop and also ends here.
        if (!metEmpty)
            clearRow(kRows);
        return 0;
    }
    }
    return 0;
}

} // namespace mca
