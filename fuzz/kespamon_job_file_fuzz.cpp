// Kespamon's job file as its job window loads it: the layout told by the
// file's size (25800 or 3400 bytes, any other size read not at all), read
// over a table that holds an earlier job, shown in the grid and copied back.
// Whatever the file holds, nothing is read or written outside a row, every
// parameter ends inside its field, a short-layout parameter ends within its
// 32 bytes, and the table layout goes back to disk exactly as it was read.
#include "fuzz/fuzz_support.h"

#include "automation/job_file.h"
#include "automation/job_rows.h"
#include "controller/comdata.h"
#include "controller/kespamon_job_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>

namespace {

struct Names {
    Names()
    {
        kespamon::TComData cd;
        cd.SetDefaults(0);
        std::memcpy(names, cd.JobCommandNames, sizeof names);
    }
    char names[22][12];
};

const Names& names()
{
    static Names n;
    return n;
}

QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

mca::JobEntry* earlierJob()
{
    static mca::JobEntry t[mca::kJobRows];
    for (int k = 0; k < mca::kJobRows; ++k) {
        t[k].Code = int16_t(k % 23);
        std::memset(t[k].Param, 'e', sizeof t[k].Param - 1);
        t[k].Param[255] = '\0';
    }
    return t;
}

} // namespace

void fuzzsupport::writeSeeds(const QString& dir)
{
    mca::JobEntry t[mca::kJobRows];
    mca::clearJobTable(t);
    const std::pair<int16_t, const char*> rows[] = {{7, "2"}, {8, ""}, {1, "10"}, {3, "-1"}, {4, "RUN$$.dat"},
                                                    {6, "loadsample"}, {9, ""}, {15, "1,0F"}, {0, ""}};
    int i = 0;
    for (const auto& [code, param] : rows) {
        t[i].Code = code;
        std::strcpy(t[i].Param, param);
        ++i;
    }
    writeSeed(dir, QStringLiteral("run.job"), mca::encodeJobTable(t));
    writeSeed(dir, QStringLiteral("short.job"), kespamon::EncodeShortJobFile(t));
    std::memset(t[1].Param, 'p', 40);
    QByteArray full = kespamon::EncodeShortJobFile(t);
    full.replace(34 + 2, 32, QByteArray(32, 'q')); // a 32-byte parameter without NUL
    writeSeed(dir, QStringLiteral("short_full.job"), full);
    writeSeed(dir, QStringLiteral("odd.job"), full.left(3399));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzsupport::bytesOf(data, size);
    const QString path = QDir(workDir().path()).filePath(QStringLiteral("input.job"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            std::abort();
        f.write(bytes);
    }
    mca::JobEntry table[mca::kJobRows];
    std::memcpy(table, earlierJob(), sizeof table);
    const kespamon::JobReadResult r = kespamon::ReadKespamonJobFile(path, table);
    const kespamon::JobFileLayout layout = kespamon::JobLayoutOfSize(bytes.size());
    if ((r == kespamon::JobReadResult::Read) != (layout != kespamon::JobFileLayout::None))
        std::abort();
    if (layout == kespamon::JobFileLayout::None && std::memcmp(table, earlierJob(), sizeof table) != 0)
        std::abort(); // a file of another size changes nothing
    if (layout == kespamon::JobFileLayout::Table && mca::encodeJobTable(table) != bytes)
        std::abort();
    for (int k = 0; k < mca::kJobRows; ++k) {
        const std::size_t end = layout == kespamon::JobFileLayout::Short ? kespamon::shortjob::kParamSize : 255;
        if (layout != kespamon::JobFileLayout::Table && strnlen(table[k].Param, end + 1) > end)
            std::abort();
    }

    mca::MemoryJobGrid grid;
    mca::JobRows rows(grid, table, names().names);
    rows.TableToGrid();
    rows.TableToGridRows();
    for (int row = 1; row <= mca::JobRows::kRows; ++row) {
        const QString command = grid.cell(row, 0);
        if (!command.isEmpty() && command != QLatin1String("END") && rows.CodeOfName(command) < 0)
            std::abort();
    }
    rows.GridToTable(false);
    return 0;
}
