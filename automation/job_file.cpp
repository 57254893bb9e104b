/*
 * Turns the job table into a fixed-size byte image and back, and moves that image to and from a
 * file. Both directions use the same row offsets, so they must change together.
 */
#include "automation/job_file.h"
#include "core/whole_file.h"

#include <QFile>
#include <algorithm>
#include <cstring>

namespace mca {

using namespace jobfile;

void clearJobTable(JobEntry* table)
{
    for (int k = 0; k < kJobRows; ++k) {
        table[k].Code = kClearedCode;
        std::memset(table[k].Param, 0, sizeof table[k].Param);
    }
}

QByteArray encodeJobTable(const JobEntry* table)
{
    // Zero-filled, so bytes no field covers are defined.
    QByteArray out(kFileSize, '\0');
    char* p = out.data();
    for (int k = 0; k < kJobRows; ++k) {
        char* row = p + k * kRowSize;
        const uint16_t code = uint16_t(table[k].Code);
        // Low byte first, whatever the machine's own order.
        row[kCodeOffset] = char(code & 0xFF);
        row[kCodeOffset + 1] = char(code >> 8);
        std::memcpy(row + kParamOffset, table[k].Param, kParamSize);
    }
    return out;
}

void decodeJobTable(const QByteArray& bytes, JobEntry* table)
{
    // Start from the cleared image so a short file leaves the rest cleared.
    QByteArray image = encodeJobTable([] {
        static JobEntry cleared[kJobRows];
        clearJobTable(cleared);
        return cleared;
    }());
    // Bytes beyond kFileSize are ignored.
    std::memcpy(image.data(), bytes.constData(), std::size_t(std::min<qsizetype>(bytes.size(), kFileSize)));
    const auto* p = reinterpret_cast<const unsigned char*>(image.constData());
    for (int k = 0; k < kJobRows; ++k) {
        const unsigned char* row = p + k * kRowSize;
        // Unsigned bytes keep the high bit from spreading: FF FF gives 0xFFFF, then -1.
        table[k].Code = int16_t(uint16_t(row[kCodeOffset] | (row[kCodeOffset + 1] << 8)));
        std::memcpy(table[k].Param, row + kParamOffset, kParamSize);
    }
}

bool readJobFile(const QString& path, JobEntry* table)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // An empty file yields a cleared table and true; a file that does not open leaves the table
    // untouched.
    const QByteArray bytes = f.read(kFileSize);
    decodeJobTable(bytes, table);
    return true;
}

bool writeJobFile(const QString& path, const JobEntry* table, QString* error)
{
    return writeWholeFile(path, encodeJobTable(table), error);
}

} // namespace mca
