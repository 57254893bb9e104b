/*
 * Turns the status records into the texts of the window's rows and information strip. The
 * functions only read the shared data and keep nothing, so they can be called in any order and
 * show the records as they are at that moment. IsPhaUnit decides for them which half of a record
 * counts: the PHA fields or the MCS fields. Codes outside a name table give an empty text instead
 * of an index beyond its end.
 */
#include "controller/status_rows.h"

#include "core/ascii_report.h"

namespace kespamon {

namespace {

QString number(int64_t v) { return QString::number(v); }

// An entry of a name table, empty for a code outside it.
QString entry(const QString* table, int size, int code) { return code >= 0 && code < size ? table[code] : QString(); }

// Column 1 of the settings row: the mode's prefix and the PHA stop mode or
// the MCS mode. RMCS (McsMode 2) has no entry of its own in the MCS table and
// keeps the name the information strip gives it.
QString modeText(const TComData& d, const mca::SpcStatus& s)
{
    if (IsPhaUnit(s))
        return d.ModePrefixes[1] + d.StopModeNames[s.StopMode == 0 ? 0 : 1];
    const QString mcs = s.McsMode == 2 ? McsModeName(2) : entry(d.McsModeNames, 2, s.McsMode);
    return d.ModePrefixes[2] + mcs;
}

// The multiplier SettingsRowTexts applies to the preset time for display; an unknown code leaves
// the preset as it is.
int16_t phaFactor(int16_t timeUnit)
{
    switch (timeUnit) {
    case 1: return 10;
    case 2: return 100;
    case 3: return 255;
    default: return 1;
    }
}

} // namespace

// Only mode 1 counts as PHA. The callers here treat any other value as MCS.
bool IsPhaUnit(const mca::SpcStatus& s) { return s.MeasMode == 1; }

QString PhaTimeUnitName(const TComData& d, int code)
{
    // PHA names are the last four entries of the table.
    return code >= 0 && code <= 3 ? d.TimeUnitNames[code + 8] : QString();
}

QString McsTimeUnitName(const TComData& d, int code)
{
    return code >= 0 && code <= 7 ? d.TimeUnitNames[code] : QString();
}

QString McsModeName(int mode)
{
    switch (mode) {
    case 0: return QStringLiteral("MCSS");
    case 1: return QStringLiteral("MCSR");
    case 2: return QStringLiteral("RMCS");
    default: return {};
    }
}

QString AcqStateText(int state)
{
    switch (state) {
    case 0: return QStringLiteral("Done");
    case 1: return QStringLiteral("Busy");
    default: return {};
    }
}

int32_t DeadTimePercent(const mca::SpcStatus& s) { return mca::reportDeadPercent(s); }

std::array<QString, 8> SettingsRowTexts(const TComData& d, int u)
{
    std::array<QString, 8> c;
    if (!TComData::IsUnit(u) || d.UnitRec[u].ConnectFlag != '1') {
        // A unit that is not online shows only the dashes; the other seven texts stay empty, so a
        // row never keeps values of an earlier connection.
        c[0] = QStringLiteral("----");
        return c;
    }
    const mca::SpcStatus& s = d.UnitRec[u];
    c[0] = QString::asprintf("%4d", u);
    if (IsPhaUnit(s)) {
        c[1] = modeText(d, s);
        c[2] = number(s.PhaChannels);
        c[3] = PhaTimeUnitName(d, s.PhaTimeUnit);
        // A preset of 5 with unit code 2 is shown as 500. The product is formed in 64 bits, since
        // 10000000 x 255 = 2550000000 no longer fits an int32.
        c[4] = number(int64_t(s.PresetTime) * phaFactor(s.PhaTimeUnit));
        c[5] = number(s.Lld);
        c[6] = number(s.Uld);
        c[7] = number(s.Zero);
    } else {
        c[1] = modeText(d, s);
        c[2] = number(s.McsChannels);
        c[3] = McsTimeUnitName(d, s.McsTimeUnit);
        c[4] = number(s.PresetSweeps);
        // Texts 6 and 7 stay empty for an MCS unit, as they hold PHA settings only.
        c[5] = number(s.DwellTime);
    }
    return c;
}

QString StartDateText(const TComData& d, int u)
{
    if (!TComData::IsUnit(u) || d.UnitRec[u].ConnectFlag != '1')
        return {};
    const int16_t* t = d.UnitRec[u].StartDate;
    // Element 3 is left out: the date is in elements 0 to 2 and the time in 4 to 6. The width of 2
    // is a minimum, so a longer number is printed in full.
    return QString::asprintf("%02d/%02d/%02d %02d:%02d:%02d", t[0], t[1], t[2], t[4], t[5], t[6]);
}

std::array<QString, 5> RunRowTexts(const TComData& d, int u)
{
    std::array<QString, 5> c;
    // Unlike the settings row this does not ask whether the unit is online: for an offline unit
    // only the start date is empty, while state, times and dead time still come from its record.
    if (!TComData::IsUnit(u))
        return c;
    const mca::SpcStatus& s = d.UnitRec[u];
    c[0] = AcqStateText(s.AcqState);
    c[1] = StartDateText(d, u);
    c[2] = number(s.LiveTime);
    c[3] = number(s.RealTime);
    c[4] = number(DeadTimePercent(s));
    return c;
}

UnitInfoTexts UnitInfo(const TComData& d, int u)
{
    UnitInfoTexts t;
    if (!TComData::IsUnit(u))
        return t;
    const mca::SpcStatus& s = d.UnitRec[u];
    if (IsPhaUnit(s)) {
        t.mode = d.ModeNames[0];
        t.memSize = number(s.PhaChannels);
        // The stored preset without the factor: where the settings row shows 500 for a preset of 5
        // with unit code 2, this text is 5.
        t.preset = number(s.PresetTime);
        t.timeUnit = PhaTimeUnitName(d, s.PhaTimeUnit);
    } else {
        // The plain mode name is used here, without the prefix modeText puts before it in the
        // settings row.
        t.mode = McsModeName(s.McsMode);
        t.memSize = number(s.McsChannels);
        t.preset = number(s.PresetSweeps);
        t.timeUnit = McsTimeUnitName(d, s.McsTimeUnit);
    }
    return t;
}

} // namespace kespamon
