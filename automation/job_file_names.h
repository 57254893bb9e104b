#pragma once
// The file names of the job's WRITE and READ rows. The parameter is cut at
// the first "." of its file name (a "." in a directory name belongs to the
// directory) into a base and a rest; inside loops the pass numbers go
// between them.

#include "automation/job_engine.h"

#include <QString>

namespace mca {

struct JobBaseAndRest {
    QString base; // up to the file name's first "."
    QString rest; // from that "." on; empty when the file name has none
};
JobBaseAndRest splitJobFileName(const QString& p);

struct JobWriteNames {
    QString name;  // the spectrum file
    QString image; // the bitmap written beside it when images are on
};

// WRITE: inside a loop base + LoopNumber (+ Loop2Number when it is not 0),
// each zero-filled to `width` digits, + rest, and the image base + the same
// digits + ".bmp"; outside loops the parameter itself and base + ".img".
// Relative names are taken in dataDir.
JobWriteNames jobWriteNames(const QString& p, const JobLoopNumbers& loops, const QString& dataDir);

// READ: inside a LOOP base + (ReadNumber + 1) in four digits + rest, else the
// parameter itself; relative names stay relative (the current directory).
QString jobReadName(const QString& p, const JobLoopNumbers& loops);

} // namespace mca
