#pragma once
// The texts the Edit menu puts on the clipboard: the tab-separated report of
// a channel range, and the spectrum-file reference (ClipRefText) by which a
// spectrum written to cliptemp.dat is handed to another running copy.
//
// Report (lines end with "\n", fields with "\t"):
//   [ SPECTRUM DATA ]\tReport\t<y/m/d>\t<h:m:s>\t<slot label>
//   Data File\t<file>
//   Comment\t<comment>
//   Date\t<start y/m/d>\t<start h:m:s>
//   Live Time\t<ch 0>\tReal Time\t<ch 1>\tPreset time\t<preset>\tDead Time\t<dead>\t(%)
//   Spectrum Data\tLch\t<first>\tHch\t<last>
//    Ch\t0\t1\t2\t3\t4\t5\t6\t7\t8\t9
// then rows from the first channel's decade: the row's first channel ("%d"),
// "\t<count>" for each channel in first..last and a bare "\t" before the
// first; "\n" after ten cells, and the unfinished row with a final "\n".
// Kespamon's viewer builds the same report with a title line of its own.

#include "core/spc_status.h"

#include <QString>
#include <cstdint>

namespace kespa {

struct TextReportSource {
    const mca::SpcStatus* status = nullptr; // comment, start date, preset time
    const int32_t* counts = nullptr;        // 8192 counts
    QString slotLabel;                      // "FDD", "Calc", "Mem", "MCA# 1"
    QString fileName;                       // the last file read
};

// Line 1 with the current date and time and the slot label, without its "\n".
QString TextReportTitle(const QString& slotLabel);
// The whole report; `title` is line 1 without its "\n" (TextReportTitle's
// when empty). first and last must lie in 0..8191.
QString TextReport(const TextReportSource& source, int first, int last, const QString& title = QString());
// The report's count rows as above, with `separator` between the cells
// (Kespa's report "\t", Kespamon's ","). first and last must lie in 0..8191.
void AppendCountRows(QString& out, const int32_t* counts, int first, int last, QChar separator);

// The clipboard's reference to a spectrum file.
QString ClipRefText(const QString& path);
// The type tag a reference starts with.
inline constexpr char kClipRefTag[] = "Vexo:RuzIruv McaFile";

struct ClipRef {
    QString tag;  // the text before the first "="
    QString path; // the text after it, up to the unit suffix "(MCA #nn)" or the next "("
};
// Splits a clipboard text, however long.
ClipRef ParseClipRef(const QString& text);

// cliptemp.dat (or another name) in a directory.
QString FileInDir(const QString& dir, const QString& name);

} // namespace kespa
