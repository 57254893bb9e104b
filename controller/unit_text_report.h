#pragma once
// The clipboard's text report of one unit's display spectrum: a header of
// its own ("RV2800 No.<unit>", the record's comment, start date and times),
// then rows of ten comma-separated counts from the first channel's decade to
// the last channel; cells before the first channel are bare commas (the rows
// of Kespa's report, kespa::AppendCountRows, with "," between the cells).

#include "controller/comdata.h"

#include <QString>
#include <optional>

namespace kespamon {

struct ReportTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

QString UnitTextReport(const TComData& d, int u, int first, int last, const ReportTime& now);

// Why a channel range cannot be reported (nothing when it can): channels
// 0 <= first <= last < the unit's channel count (at most 8192).
std::optional<QString> TextReportRangeError(const TComData& d, int u, int first, int last);

} // namespace kespamon
