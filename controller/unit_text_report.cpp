/*
 * Builds a unit's report as one string, header lines from its record first, then count rows from
 * its display spectrum. UnitTextReport does not refuse a bad range; TextReportRangeError does,
 * with a text to show, so it belongs before the report.
 */
#include "controller/unit_text_report.h"

#include "display/clipboard_report.h"
#include "display/display_navigation.h"
#include "platform/seams/codepage.h"

#include <algorithm>

namespace kespamon {

QString UnitTextReport(const TComData& d, int u, int first, int last, const ReportTime& now)
{
    if (!TComData::IsUnit(u))
        return {};
    const mca::SpcStatus& s = d.UnitRec[u];
    QString t;
    t += QString::asprintf("[ SPECTRUM DATA ],Report,%02d/%02d/%02d,%02d:%02d:%02d,", now.year, now.month, now.day,
                           now.hour, now.minute, now.second);
    t += QString::asprintf("RV2800 No.%d\n", u);
    t += QStringLiteral("Comment,") + mca::fieldText(s.Comment) + QLatin1Char('\n');
    // Element 3 of StartDate is skipped: 0 to 2 make the date, 4 to 6 the time.
    t += QString::asprintf("Date,%02d/%02d/%02d,%02d:%02d:%02d\n", s.StartDate[0], s.StartDate[1], s.StartDate[2],
                           s.StartDate[4], s.StartDate[5], s.StartDate[6]);
    t += QString::asprintf("Live Time,%ld,Real Time,%ld,Preset time,%ld\n", long(s.LiveTime), long(s.RealTime),
                           long(s.PresetTime));
    t += QString::asprintf("Spectrum Data,Lch,%d,Hch,%d\n", first, last);
    t += QStringLiteral(" Ch,0,1,2,3,4,5,6,7,8,9\n");
    // The limits keep the rows inside the spectrum; the Lch and Hch line above still shows the
    // values as passed.
    kespa::AppendCountRows(t, d.DispBank[u].data(), std::clamp(first, 0, mca::kChannels - 1),
                           std::min(last, mca::kChannels - 1), QLatin1Char(','));
    return t;
}

std::optional<QString> TextReportRangeError(const TComData& d, int u, int first, int last)
{
    if (!TComData::IsUnit(u))
        return QStringLiteral("No unit is shown.");
    // With 4096 channels, 0 to 4095 passes and a last channel of 4096 is refused.
    const int n = kespa::SlotChannels(d.UnitRec[u]);
    if (first < 0 || last < first || last >= n)
        return QStringLiteral("Set the channels from 0 to %1, the start channel not above the end channel.")
            .arg(n - 1);
    return std::nullopt;
}

} // namespace kespamon
