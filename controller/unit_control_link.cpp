// Connecting one unit, disconnecting it, and closing and reopening every
// online unit after a device error.

#include "controller/unit_control.h"
#include "core/pha_time_factor.h"
#include "platform/seams/clock.h"
#include "platform/seams/codepage.h"
#include "platform/seams/prompts.h"
#include "platform/vintrel/vintrel.h"

#include <algorithm>
#include <cstring>

namespace kespamon {

// Without views the pointer goes to the member none_, so views_ is never null and needs no test
// before a call. A null data is allowed here, but d() must not be used until setData has supplied
// the module.
UnitControl::UnitControl(TComData* data, ControlViews* views) : data_(data), views_(views ? views : &none_) {}

bool UnitControl::anyOnline() const
{
    for (int u = kFirstUnit; u <= kLastUnit; ++u)
        if (isOnline(u))
            return true;
    return false;
}

bool UnitControl::anyMarked() const
{
    for (int u = kFirstUnit; u <= kLastUnit; ++u)
        if (isMarked(u))
            return true;
    return false;
}

QString UnitControl::PortText(int u) const
{
    return QStringLiteral("COM") + QString::number(TComData::HexDigitValue(d().UnitRec[u].PortCode[0]));
}

namespace {

// Fan-out tests ConnectFlag and polling tests OnlineMark, so they must change together: a unit
// with only the first set would get commands but never be read.
void setOnlineChars(TComData& d, int u, char c)
{
    d.PathRec[u].OnlineMark = c;
    d.UnitRec[u].ConnectFlag = c;
    d.UnitRec[u].StateChars[1] = c;
}

} // namespace

// The outcome goes into r: -1 when the port does not open, otherwise the result of the preset
// call. An exception leaves r unused, as ConnectUnit then returns 1 by itself.
void UnitControl::connectSteps(int u, int32_t& r)
{
    SpcStatus& s = d().UnitRec[u];
    int16_t p[5];
    for (int i = 0; i < 5; ++i)
        p[i] = int16_t(TComData::HexDigitValue(s.PortCode[i]));

    if (Vexo_Pexolda_Open(int16_t(u), int16_t(p[0] + 1), p[1], p[2], p[3], p[4], s.LinkWait) != 0) {
        r = -1;
        return;
    }
    char version[256] = {};
    Vintrel_Dll_Ver(version);
    // Forces an end inside the buffer, so fromLatin1 cannot run past it even when the text fills
    // all 256 bytes.
    version[sizeof version - 1] = 0;
    Vexo_Data_Block(int16_t(u), 4);
    DllWait(s.LinkWait);

    // Must come before SetLevelsAll, which skips units whose ConnectFlag is '0'; the new unit
    // would get no levels.
    setOnlineChars(d(), u, '1');
    d().DeviceLibVerText = QString::fromLatin1(version);

    // Needed by the preset call below and kept for StartAll, which passes it again.
    ModuleFlag[u] = (s.ModuleType == 2 || s.ModuleType == 3) ? 1 : 0;
    // Reaches every online unit, not just u: the others also get AcqState 0 and, with a module
    // type, empty spectra. ReadOnlineUnits makes its second pass because of this.
    SetLevelsAll();
    if (s.MeasMode == 1)
        r = Vexo_Pha_Pset_Sub(int16_t(u), s.PhaChannels, s.PresetTime, mca::PhaTimeFactor(s.PhaTimeUnit), s.StopMode,
                              ModuleFlag[u]);
    else
        r = Vexo_Mcs_Pset_Sub(int16_t(u), s.McsChannels, s.SweepFactor, s.PresetSweeps, s.DwellTime,
                              int16_t(s.McsTimeUnit + 1), s.McsMode, ModuleFlag[u]);
}

int32_t UnitControl::ConnectUnit(int u)
{
    if (u < kFirstUnit || u > kLastUnit)
        return 1;
    views_->setBusyCursor(true);
    d().DeviceLibVerText = QStringLiteral("Torvask");
    setOnlineChars(d(), u, '0');

    int32_t r = 0;
    // While this is above 0, PollStep does nothing and fanOut passes exceptions on to the catch
    // below instead of reconnecting. Every way out must lower it again.
    ++connecting_;
    try {
        connectSteps(u, r);
    } catch (...) {
        // The attempt ends here: the unit is left closed and offline, and the
        // cursor comes back.
        --connecting_;
        try {
            Vexo_Pexolda_Close(int16_t(u));
        } catch (...) {
        }
        setOnlineChars(d(), u, '0');
        views_->setBusyCursor(false);
        return 1;
    }
    --connecting_;
    views_->setBusyCursor(false);

    const QString port = PortText(u);
    // Only the low 16 bits count: 65535 becomes -1 and is an error, while a positive result such
    // as 2 is a connection.
    if (int16_t(r) < 0) {
        mca::MessageRequest box;
        box.title = QStringLiteral("Tarvex Connect error");
        box.text = port + QStringLiteral(" : 接続できません!!");
        box.icon = mca::MsgIcon::Warning;
        mca::Prompts::instance().message(box);
        d().DispBank[u].fill(0);
        views_->unitDisplayCleared(u);
        return 1;
    }
    d().AnyOnline = 1;
    views_->bindViewerUnit(u);
    views_->setStatusText(QStringLiteral(" Connect Tarvex : ") + port);
    return 0;
}

int32_t UnitControl::DisconnectUnit(int u)
{
    if (u < kFirstUnit || u > kLastUnit)
        return 0;
    // A failing close is ignored so that the flags below are cleared in any case.
    try {
        Vexo_Pexolda_Close(int16_t(u));
    } catch (...) {
    }
    // Has to run before the flag is cleared, or the text would never be shown.
    if (d().UnitRec[u].ConnectFlag == '1')
        views_->setStatusText(QStringLiteral(" Kill:") + mca::fieldText(d().UnitRec[u].PortCode));
    d().UnitRec[u].ConnectFlag = '0';
    d().PathRec[u].OnlineMark = '0';
    if (!anyOnline())
        d().AnyOnline = 0;
    d().ClearStopRead();
    return 0;
}

void UnitControl::ReconnectAll()
{
    // A fault while reconnecting ends that unit's attempt; it never starts
    // another reconnection.
    if (reconnecting_)
        return;
    reconnecting_ = true;
    // ReadOnlineUnits compares this count before and after a pass to learn whether a reconnection
    // came in between.
    ++reconnects_;
    d().AnyOnline = 0;
    bool any = false;
    for (int u = kFirstUnit; u <= kLastUnit; ++u) {
        if (!isOnline(u))
            continue;
        try {
            Vexo_Pexolda_Close(int16_t(u));
        } catch (...) {
        }
        d().UnitRec[u].ConnectFlag = '0';
        d().PathRec[u].OnlineMark = '0';
        mca::Clock::instance().sleepMs(64);
        if (ConnectUnit(u) == 0)
            any = true;
    }
    if (any)
        d().AnyOnline = 1;
    reconnecting_ = false;
    // Told once, after the walk, when every unit's flags are settled and polling may run again.
    views_->unitStatesChanged();
}

} // namespace kespamon
