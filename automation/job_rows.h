#pragma once
// The job editor's row logic over a text grid of 100 rows × 2 cells (command
// name, parameter), shared by Kespa's and Kespamon's job windows. Rows are
// numbered 1 to 100 as in the window; grid row r shows table row r − 1. The
// windows supply the grid (their string grid, or a plain one in tests), the
// job table and the 22 command names, and answer the few questions the
// editor asks through hooks.

#include "core/job_entry.h"

#include <QString>
#include <functional>

namespace mca {

// The grid the row logic edits: row 1 to 100, column 0 command, 1 parameter.
class JobTextGrid {
public:
    virtual ~JobTextGrid() = default;
    virtual QString cell(int row, int col) const = 0;
    virtual void setCell(int row, int col, const QString& text) = 0;
};

// A grid held in memory (tests, and windows that keep their own copy).
class MemoryJobGrid : public JobTextGrid {
public:
    QString cell(int row, int col) const override;
    void setCell(int row, int col, const QString& text) override;

private:
    QString cells_[101][2];
};

class JobRows {
public:
    static constexpr int kRows = kJobRows;
    static constexpr int kCommandNames = 21; // the names a row may hold; END is the 22nd
    static constexpr int kParamBytes = 255;  // parameter bytes before the closing NUL
    enum EditKind { Change = 0, Insert = 1, Delete = 2 };

    struct Hooks {
        // Asked by GridToTable(ask) in state 1; false keeps the table.
        std::function<bool()> confirmReplace;
        // GridToTable met an ACQUIRE row (Kespa shows its preset).
        std::function<void(const QString& param)> acquireParam;
        // Insert found the grid full.
        std::function<void()> gridFull;
        // Kespamon: every Change, Insert or Delete, even a refused one, marks
        // the grid edited.
        bool everyEditMarks = false;
    };

    // `names` is the data module's table of 22 names of 12 bytes (END last).
    JobRows(JobTextGrid& grid, JobEntry* table, const char (*names)[12]);

    Hooks hooks;
    // 0 after All Clear; 1 edited, copied or loaded; 2 started.
    int16_t EditState = 0;

    JobTextGrid& grid() { return grid_; }
    JobEntry* table() { return table_; }

    // The name of code 1 to 21 (empty for other codes).
    QString NameOfCode(int code) const;
    // Position 0 to 20 of the first of the 21 command names equal to `name`
    // (exact, case-sensitive); -1 for END and every other text.
    int CodeOfName(const QString& name) const;

    // Empties every cell, clears every table row and puts END in row 1.
    void ClearGrid();
    // Copies the grid's rows up to the first empty command into the table;
    // false when the user declines the question (asked only with `ask` in state 1).
    bool GridToTable(bool ask);
    // Shows the table up to its first END (the end of every load).
    void TableToGrid();
    // Shows every command of the table in its own row and END after as many
    // rows as there are commands (after a load from the menu).
    void TableToGridRows();
    // Change, Insert or Delete on row r with the command name chosen in the
    // list. Returns the row whose parameter may now take a chosen path (the
    // changed or inserted row), 0 when no row did.
    int EditGridRow(EditKind kind, int r, const QString& name);
    // EditGridRow, then the changed or inserted row's parameter takes the
    // path `choosePath` gives (it returns false when none was chosen).
    void EditGridRowWithPath(EditKind kind, int r, const QString& name,
                             const std::function<bool(QString& path)>& choosePath);

    // Copies a parameter text into a table field: Shift-JIS, at most 255
    // bytes cut on a character boundary, NUL-terminated.
    static void SetParam(JobEntry& entry, const QString& text);
    static QString ParamText(const JobEntry& entry);

private:
    bool isEnd(int row) const;
    void moveRow(int to, int from);
    void clearRow(int row);

    JobTextGrid& grid_;
    JobEntry* table_;
    const char (*names_)[12];
};

} // namespace mca
