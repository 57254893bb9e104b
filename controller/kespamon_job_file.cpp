/*
 * Reads and writes job tables, choosing the layout by byte count alone. ReadKespamonJobFile checks
 * the size, loads the file and hands the bytes to the decoder, which fills the caller's table of
 * kJobRows entries in place.
 */
#include "controller/kespamon_job_file.h"

#include "automation/job_file.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>

namespace kespamon {

JobFileLayout JobLayoutOfSize(int64_t size)
{
    if (size == mca::jobfile::kFileSize)
        return JobFileLayout::Table;
    if (size == shortjob::kFileSize)
        return JobFileLayout::Short;
    return JobFileLayout::None;
}

int64_t JobFileSize(const QString& path)
{
    const QFileInfo info(path);
    // A directory also gives -1, which matches no layout.
    return info.exists() && info.isFile() ? info.size() : -1;
}

namespace {
int16_t codeAt(const char* p)
{
    // Read as unsigned, since a plain char may be signed and a low byte above 127 would spoil the
    // sum: 0x90 0x01 gives 144 + 256 = 400.
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return int16_t(uint16_t(u[0] | (u[1] << 8)));
}
} // namespace

JobFileLayout DecodeKespamonJobFile(const QByteArray& bytes, mca::JobEntry* table)
{
    const JobFileLayout layout = JobLayoutOfSize(bytes.size());
    const char* p = bytes.constData();
    switch (layout) {
    case JobFileLayout::Table:
        // The file covers the whole table.
        mca::decodeJobTable(bytes, table);
        break;
    case JobFileLayout::Short:
        for (int k = 0; k < mca::kJobRows; ++k) {
            // Rows are 34 bytes apart, so row 3 starts at byte 102, with its parameter at 104.
            const char* row = p + k * shortjob::kRowSize;
            table[k].Code = codeAt(row);
            std::memcpy(table[k].Param, row + 2, shortjob::kParamSize);
            // A parameter of 32 characters has no NUL of its own.
            table[k].Param[shortjob::kParamSize] = '\0';
        }
        break;
    case JobFileLayout::None:
        break;
    }
    return layout;
}

QByteArray EncodeShortJobFile(const mca::JobEntry* table)
{
    // Zero-filled, so whatever the copy below leaves out is already NUL.
    QByteArray out(shortjob::kFileSize, '\0');
    for (int k = 0; k < mca::kJobRows; ++k) {
        char* row = out.data() + k * shortjob::kRowSize;
        const uint16_t code = uint16_t(table[k].Code);
        row[0] = char(code & 0xFF);
        row[1] = char(code >> 8);
        // At most 31 bytes are taken, which keeps the row's last byte as terminator.
        const std::size_t n = strnlen(table[k].Param, shortjob::kParamSize - 1);
        std::memcpy(row + 2, table[k].Param, n);
    }
    return out;
}

JobReadResult ReadKespamonJobFile(const QString& path, mca::JobEntry* table)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return JobReadResult::CannotOpen;
    // Tested before readAll so that a file of the wrong size is never loaded.
    if (JobLayoutOfSize(f.size()) == JobFileLayout::None)
        return JobReadResult::NotRead;
    const QByteArray bytes = f.readAll();
    // The decoder judges the bytes actually read; a short read therefore gives NotRead and leaves
    // the table alone.
    return DecodeKespamonJobFile(bytes, table) == JobFileLayout::None ? JobReadResult::NotRead
                                                                      : JobReadResult::Read;
}

} // namespace kespamon
