#pragma once
// How the peak-search dialog is filled from the search parameters and read
// back: integers as they stand, the sensitivity "%-5.2f", the energy-table
// difference "%-4.1f", the known channel and energy and the isotope
// difference "%-8.2f", all trimmed; read back with "%d" and "%f" (a text that
// gives no number leaves the value as it was).

#include "platform/marnok/peak_find_record.h"

#include <QString>

namespace kespa {

class TfrmPeakFind;

// "%d" (mca::scanIntInRange) and "%f" (scanReal) into a field: false, and the
// value left as it was, when the text gives no number for the field's type.
bool ScanInt(const QString& text, int32_t& value);
bool ScanFloat(const QString& text, float& value);

// The search rows and the energy-table rows; the peak-search rows of the
// isotope table are the caller's.
void FillPeakDialog(TfrmPeakFind& dlg, const marnok::PeakFindParams& p, const QString& engPath);
// Start, stop, estimated FWHM, filter width, recognized channels, sensitivity;
// maximum peaks always 100.
void ReadSearchRows(const TfrmPeakFind& dlg, marnok::PeakFindParams& p);
// Energy-table difference, calibration type (list index + 1), known channel
// and energy.
void ReadCalibRows(const TfrmPeakFind& dlg, marnok::PeakFindParams& p);

} // namespace kespa
