// The job file as the job window loads it: read from disk into the job
// table, shown in the grid (up to the first END, then every command), copied
// back into the table and written again. Whatever the file holds, nothing is
// read or written outside a row, every shown command is one of the 21 names,
// and the table goes back to disk exactly as it was read.
#include "fuzz/fuzz_support.h"

#include "automation/job_file.h"
#include "automation/job_rows.h"
#include "core/comdata.h"
#include "platform/seams/codepage.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <cstring>

namespace {

struct Names {
    Names()
    {
        kespa::TComData cd;
        cd.SetDefaults();
        std::memcpy(names, cd.JobCommandNames, sizeof names);
    }
    char names[22][12];
};

const Names& names()
{
    static Names n;
    return n;
}

} // namespace

void fuzzsupport::writeSeeds(const QString& dir)
{
    auto table = [](std::initializer_list<std::pair<int16_t, QByteArray>> rows) {
        mca::JobEntry t[mca::kJobRows];
        mca::clearJobTable(t);
        int i = 0;
        for (const auto& [code, param] : rows) {
            t[i].Code = code;
            std::memcpy(t[i].Param, param.constData(), std::size_t(std::min<qsizetype>(param.size(), 256)));
            ++i;
        }
        return mca::encodeJobTable(t);
    };
    writeSeed(dir, QStringLiteral("user_run.job"),
              table({{7, "3"}, {8, ""}, {1, "10"}, {3, "-1"}, {4, "RUN.DAT"}, {6, "pullsample"}, {9, ""}, {0, ""},
                     {30, "odd"}, {2, ""}, {5, QByteArray(256, 'Z')}}));
    writeSeed(dir, QStringLiteral("all_clear.job"), table({{0, ""}}));
    writeSeed(dir, QStringLiteral("sjis.job"),
              table({{4, mca::toSjis(QString(127, QChar(0x3042)))}, {21, "%s%d"}, {-1, ""}, {0, ""}}));
    writeSeed(dir, QStringLiteral("short.job"), table({{4, "RUN.DAT"}, {0, ""}}).left(300));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzsupport::bytesOf(data, size);
    const QString path = fuzzsupport::workDir().filePath(QStringLiteral("input.job"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            std::abort();
    }

    mca::JobEntry table[mca::kJobRows];
    mca::clearJobTable(table);
    if (!mca::readJobFile(path, table))
        std::abort();
    const QByteArray read = mca::encodeJobTable(table);
    if (read.size() != mca::jobfile::kFileSize || read.left(bytes.size()) != bytes.left(read.size()))
        std::abort();

    mca::MemoryJobGrid grid;
    mca::JobRows rows(grid, table, names().names);
    grid.setCell(1, 0, QStringLiteral("END"));
    rows.TableToGrid();
    rows.TableToGridRows();
    for (int r = 1; r <= mca::kJobRows; ++r) {
        const QString c = grid.cell(r, 0);
        if (!c.isEmpty() && c != QLatin1String("END") && rows.CodeOfName(c) < 0)
            std::abort();
    }

    // Writing the table back gives the bytes that were read.
    const QString out = fuzzsupport::workDir().filePath(QStringLiteral("output.job"));
    if (!mca::writeJobFile(out, table))
        std::abort();
    QFile back(out);
    if (!back.open(QIODevice::ReadOnly) || back.readAll() != read)
        std::abort();

    // The grid copied into the table keeps every parameter inside its field.
    if (!rows.GridToTable(false))
        std::abort();
    for (int r = 1; r <= mca::kJobRows && !grid.cell(r, 0).isEmpty(); ++r)
        if (std::memchr(table[r - 1].Param, '\0', sizeof table[r - 1].Param) == nullptr)
            std::abort();
    return 0;
}
