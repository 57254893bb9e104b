#pragma once
// Kespamon's job files. Besides the job table layout of Kespa (25800 bytes:
// 100 rows of an int16 code and a 256-byte parameter) it reads the older
// short layout of 3400 bytes: 100 rows of an int16 code and a 32-byte
// parameter, 34 bytes each, little-endian, no padding. The layout is told by
// the file's size; a file of any other size is not read. Neither layout
// clears the table first: bytes a file does not cover keep their content.

#include "core/job_entry.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace kespamon {

namespace shortjob {
constexpr int kParamSize = 32;
constexpr int kRowSize = 2 + kParamSize; // 34
constexpr int kFileSize = kRowSize * mca::kJobRows; // 3400
} // namespace shortjob

enum class JobFileLayout { None, Table, Short };

// The layout a file of this size holds.
JobFileLayout JobLayoutOfSize(int64_t size);
// The file's size, -1 when it does not exist.
int64_t JobFileSize(const QString& path);
// Reads the bytes into the table by their layout (the size of `bytes`);
// None leaves the table as it was. A short row's parameter is its 32 bytes
// and ends there, whatever the table's field held behind them.
JobFileLayout DecodeKespamonJobFile(const QByteArray& bytes, mca::JobEntry* table);
// The short layout of a table (the first 31 bytes of each parameter and a
// NUL when it is longer); the project's own writer of such files, for tests
// and fuzz seeds.
QByteArray EncodeShortJobFile(const mca::JobEntry* table);

enum class JobReadResult { Read, NotRead, CannotOpen };
// Opens and reads a job file as above. NotRead: the file's size fits no layout.
JobReadResult ReadKespamonJobFile(const QString& path, mca::JobEntry* table);

} // namespace kespamon
