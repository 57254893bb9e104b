#pragma once
// The peak-search report's parts: the isotope table as the reports load it
// (with the boxes of each report), a peak's energy and nuclide, the date text
// and the clipboard text. The printed report's drawing is the calculation
// module's (tcalcmodule_peakreport.cpp).
//
// Rows are the record's entries 1..N (entry 0 is no ROI), numbered as their
// ROIs; N is the number of peaks found, at most 99.

#include "platform/marnok/isotope_table.h"
#include "platform/marnok/peak_find_record.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace kespa {

class PrintCanvas;

enum class PeakReportKind { Printed, Copied };

struct PeakReportData {
    marnok::PeakFindRecord record;
    QString fileName;
    QString comment;
    int32_t date[7] = {}; // year, month, day, (not set), hour, minute, second
    int32_t liveTime = 0;
    int32_t realTime = 0;
    int32_t calibSwitch = 0;
    QDateTime now;
};

// Reads the table at the record's isotope-table path. A step that fails shows
// its box (a warning for the printed report, a confirmation for the copied
// one) and gives nullopt.
std::optional<marnok::IsotopeTable> LoadReportIsotopes(const marnok::PeakFindRecord& record, PeakReportKind kind);

// "year/month/day hour:minute:second", no leading zeros.
QString ReportDateText(const QDateTime& now);
// The last entry that is a row.
int ReportLastEntry(const marnok::PeakFindRecord& record);
// E = A ch² + B ch + C of entry i, in 32-bit floats.
float PeakEnergy(const marnok::PeakFindRecord& record, int i);
// The nuclide of entry i, when its table energy is within the isotope
// difference (compared on the truncated keV difference); else empty.
QString NuclideName(const marnok::PeakFindRecord& record, const marnok::IsotopeTable& table, int i);
// The clipboard report.
QString CopiedPeakReport(const PeakReportData& data, const marnok::IsotopeTable& table);

// A print job on a 600-dpi printer of its own (when the caller gives none).
bool PrintOnDefaultPrinter(const std::function<void(PrintCanvas&)>& body);

} // namespace kespa
