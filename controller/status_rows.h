#pragma once
// The texts the status panel and the multi display show for one unit: the
// settings row (mode, channels, time unit, preset, LLD, ULD, ZERO or the MCS
// values), the run row (state, start date, live and real time, dead time) and
// the names by code. Every code that comes from a record is bounded before it
// indexes a table; an unknown code gives an empty text.

#include "controller/comdata.h"

#include <QString>
#include <array>

namespace kespamon {

// Time-unit name of a PHA unit (table entry PhaTimeUnit + 8) and of an MCS
// unit (entry McsTimeUnit).
QString PhaTimeUnitName(const TComData& d, int code);
QString McsTimeUnitName(const TComData& d, int code);
// "MCSS", "MCSR", "RMCS" for McsMode 0, 1, 2.
QString McsModeName(int mode);
// "Done" for 0, "Busy" for 1.
QString AcqStateText(int state);
// (real - live) x 100 / real in whole percent, 0 when real is 0, as the
// ASCII report writes it.
int32_t DeadTimePercent(const mca::SpcStatus& s);

// Columns 0..7 of the settings grid; "----" and empties for a unit that is
// not connected.
std::array<QString, 8> SettingsRowTexts(const TComData& d, int u);
// The start-date cell: "%02d/%02d/%02d %02d:%02d:%02d" while online.
QString StartDateText(const TComData& d, int u);
// Columns 0, 2, 3 and 4 of the run grid (column 1 is the start date).
std::array<QString, 5> RunRowTexts(const TComData& d, int u);

// The information strip of the multi display and the viewer's items 7 to 10.
struct UnitInfoTexts {
    QString mode;      // "PHA", "MCSS", "MCSR", "RMCS" (empty for other codes)
    QString memSize;   // PhaChannels or McsChannels
    QString preset;    // PresetTime (PHA) or PresetSweeps (MCS), no factor
    QString timeUnit;
};
UnitInfoTexts UnitInfo(const TComData& d, int u);
bool IsPhaUnit(const mca::SpcStatus& s);

} // namespace kespamon
