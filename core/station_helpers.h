#pragma once
// Time, file and process helpers shared by both data modules (Kespa's and
// Kespamon's TComData call them): the date text and start stamp, the 0.1 ms
// tick counter and its wait, file handles opened by a mode letter and read
// up to a size, and starting documents and programs.

#include "core/spc_status.h"

#include <QString>
#include <cstddef>
#include <cstdint>

namespace mca {

// The current local date and time, and its text "y/m/d h:m:s".
void nowText(QString& text, uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& hour, uint16_t& minute,
             uint16_t& second, uint16_t& msec);
// Stores the current date and time as the record's start date (entry 3 untouched).
void stampStartTime(SpcStatus& record);

// Monotonic time in 0.1 ms units, and a wait of `span` such units.
double nowTicks();
void waitTicks(float span);

// A file handle by mode letter: 'R' read, 'W' write (truncating), 'C' create
// or truncate, 'A' append. -1 on failure (also for a directory).
int32_t openFile(const QString& name, char mode);
int32_t openRead(const QString& name);
// create != 0 or a missing file: mode 'C'; otherwise 'W'.
int32_t openWrite(const QString& name, int32_t create);
// Reads up to n bytes from the handle into buf, fewer when the file ends
// first (the rest of buf keeps what it held); false on a read error.
bool readUpTo(int fd, uint8_t* buf, std::size_t n);

// Opens a document or starts a program the way the shell would; shows
// failureMessage in the simple box and returns -1 when it cannot.
int32_t shellOpen(const QString& directory, const QString& file, const QString& parameters,
                  const QString& failureMessage);
// Starts a program (wait == 1: blocks until it ends, the windows minimised
// meanwhile). Returns 1 when started, 0 with "Can't make process!" otherwise.
int32_t runProgram(const QString& file, int16_t wait, int16_t run);

} // namespace mca
