#pragma once
// The job file: the raw job table, 100 rows of 258 bytes (a little-endian
// 16-bit command code, then the 256-byte parameter text), 25800 bytes with no
// header. The automatic save file of the job window has the same layout.

#include "core/job_entry.h"

#include <QByteArray>
#include <QString>
#include <cstddef>

namespace mca {

namespace jobfile {
constexpr int kCodeOffset = 0;    // int16, little-endian
constexpr int kParamOffset = 2;   // 256 bytes of Shift-JIS text, NUL-terminated
constexpr int kParamSize = 256;
constexpr int kRowSize = 258;
constexpr int kFileSize = kRowSize * kJobRows; // 25800
constexpr int16_t kClearedCode = -1;
} // namespace jobfile

static_assert(sizeof(JobEntry::Param) == jobfile::kParamSize);
static_assert(jobfile::kFileSize == 25800);

// Every row cleared: code -1, empty parameter.
void clearJobTable(JobEntry* table);

// The table as the file holds it, byte for byte.
QByteArray encodeJobTable(const JobEntry* table);
// Fills the table from the file's bytes. The table is cleared first; a short
// file fills only the bytes it holds, and bytes beyond 25800 are ignored.
void decodeJobTable(const QByteArray& bytes, JobEntry* table);

// Reads a job file into the table; false (the table unchanged) when the file
// cannot be opened.
bool readJobFile(const QString& path, JobEntry* table);
// Replaces the file with the table; false (the old file intact) when it
// cannot be written. `error` receives the reason.
bool writeJobFile(const QString& path, const JobEntry* table, QString* error = nullptr);

} // namespace mca
