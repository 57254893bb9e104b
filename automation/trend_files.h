#pragma once
// The ROI trend window's files, as plain functions: the result text of
// roimcs.tmp and the .RMC files (writer and reader), the names of the result
// and slice files, the native slice spectrum, and the limits a header read
// from outside is held to. The window (TfrmTrend) adds the paths, the boxes
// and the device data.

#include "automation/trend_set.h"
#include "core/spc_status.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace kespa {

// Lines 1 to 6 of a result text ("ROIMCS DATA" .. "No.,1,2,5"), each ended by "\n".
QByteArray TrendResultHead(const TrendStatus& h);
// Line 7 for one slice, without its line break: "0000,1520,-3,88".
QByteArray TrendSliceLine(const TrendSet& set, int slice);
// The whole text of a set: the head, then a line for every slice 0 .. SliceCount - 1.
QByteArray TrendResultText(const TrendSet& set);

// Reads a result text into `mem`. Everything is parsed into a copy first and
// stays inside 16 curves, 16384 slices and each line; the set changes only
// when the text is a result text (its first line "ROIMCS DATA"); its ROI
// entries are then those of the text's ROI lines only (1, 2, ... in their
// order), every other entry empty; colours and display fields stay. Returns the
// number of ROI lines read, or -1 for a text that is not a result text.
int ParseTrendResult(const QByteArray& text, TrendSet& mem);

// Result-file names: path, a separator, then the file name unchanged (n < 0)
// or its base, n as "%04d" and its extension (run.asc, 1 -> run0001.asc).
QString MakeSliceFileName(const QString& path, const QString& fileName, int n);
// The .RMC copy of a run: inside the save path, the result name with ".RMC"
// for its extension ("roimcs.RMC" when the header has no result name).
QString RmcCopyName(const TrendStatus& h);
// A slice file whose name ends in ".asc" (any case) is an ASCII report.
bool IsAsciiSliceName(const QString& name);

// A native slice spectrum: the slice header (trend header and the live
// slot's record, range by range) and `channels` counts of the buffer.
QByteArray SliceSpectrumBytes(const TrendStatus& trend, const mca::SpcStatus& mca, const int32_t* buffer,
                              int channels);

// The highest channel a ROI may end at: the peak search ends a ROI one past
// the last channel (8192), and the areas stop at the spectrum's end.
constexpr int kTrendRoiHighest = mca::kChannels;

// Holds a header read from a file to what the window can use: slice count
// at most 8192 (the slice axis then follows it), a ROI's low channel inside
// the spectrum and its high channel at most kTrendRoiHighest, selected ROI 1..16, colour indices 0..16, log decades 1..11,
// display interval 1..60000 ms. Valid values stay as they are.
void BoundTrendHeader(TrendStatus& h);

} // namespace kespa
