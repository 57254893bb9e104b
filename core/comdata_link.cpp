// Device link and run control: opening and closing the unit, presets, start,
// stop, clear, clear modes and discriminators. Every wrapper names UnitNo,
// reports device errors by a beep only (never a box), and turns an exception
// from the library into a close and one reconnection attempt.
#include "core/comdata.h"
#include "core/device_call.h"
#include "core/pha_time_factor.h"
#include "platform/seams/clock.h"
#include "platform/vintrel/vintrel.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <cstring>
#include <exception>

namespace kespa {

using device::errorBeep;
using device::guarded;

namespace {

constexpr int kSettleMs = 16; // the unit's settling time after a setting

void settle() { mca::Clock::instance().sleepMs(kSettleMs); }

// The hourglass for the length of a connection attempt (only where a GUI exists).
class BusyCursor {
public:
    BusyCursor() : shown_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (shown_)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~BusyCursor()
    {
        if (shown_)
            QGuiApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool shown_;
};

// Counts a scope as "inside a connection attempt" (see HandleDeviceError).
class DepthGuard {
public:
    explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
    ~DepthGuard() { --depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& depth_;
};

// Live channels a ZERO setting clears: the memory size of the mode.
int32_t measChannels(const SpcStatus& s)
{
    if (s.MeasMode == 1)
        return s.PhaChannels;
    if (s.MeasMode == 2)
        return s.McsChannels;
    return 4096;
}

// Closes the unit (ignoring what the library says or throws) and marks the
// link down everywhere the rest of the program looks.
void dropLink(TComData& d)
{
    try {
        Vexo_Pexolda_Close(d.UnitNo);
    } catch (const std::exception&) {
    }
    d.Connected = false;
    d.DeviceOpen = false;
    d.Template.ConnectFlag = '0';
    d.Status[1].ConnectFlag = '0';
    d.Template.StateChars[1] = '0';
}

// One discriminator value of slot 1 to the unit. False when the call threw
// (the recovery has then run).
bool sendAdc(TComData& d, int32_t which)
{
    if (!d.Connected)
        return true;
    const SpcStatus& s = d.Status[1];
    return guarded(d, [&] {
        int16_t r = 0;
        switch (which) {
        case 1: r = Vexo_Set_LLD(d.UnitNo, s.Lld); break;
        case 2: r = Vexo_Set_ULD(d.UnitNo, s.Uld); break;
        case 3: r = Vexo_Set_ZERO(d.UnitNo, s.Zero); break;
        case 4: r = Vexo_Set_THRESH(d.UnitNo, s.Thresh); break;
        default: return;
        }
        if (r < 0)
            errorBeep(d);
        // A new zero moves every channel: what was counted before is void.
        if (which == 3)
            device::zeroLiveBuffers(d, measChannels(s));
    });
}

// LLD, ULD, ZERO and THRESH in this order, each followed by the settling
// wait. False when a call threw.
bool sendAllAdc(TComData& d)
{
    for (int32_t which = 1; which <= 4; ++which) {
        if (!sendAdc(d, which))
            return false;
        settle();
    }
    return true;
}

} // namespace

void TComData::InitLink()
{
    try {
        VexoRS_Init();
    } catch (const std::exception&) {
    }
}

void TComData::EndLink()
{
    try {
        VexoRS_End();
    } catch (const std::exception&) {
    }
}

int32_t TComData::Connect()
{
    BusyCursor busy;
    // While a connection is being made, a fault in its own setup calls drops
    // the link instead of starting another connection from inside this one.
    DepthGuard inside(reconnectDepth_);

    // A connection asked for by the user starts a new count of faults; the
    // recovery's own reconnection keeps counting.
    if (!recovering_)
        faultRun_ = 0;

    const QString previousVersion = DeviceLibVerText;
    DeviceLibVerText = QStringLiteral("VINTREL:");

    const char* code = Template.PortCode;
    const auto digit = [&](int i) { return int16_t(HexDigitValue(code[i])); };
    const int16_t port = int16_t(digit(0) + 1);

    bool opened = false;
    try {
        const int16_t r = Vexo_Pexolda_Open(UnitNo, port, digit(1), digit(2), digit(3), digit(4), Template.LinkWait);
        Template.StateChars[1] = '0';
        if (r < 0)
            return -1;
        opened = true;

        QString version = previousVersion;
        if (r == 0) {
            if (!recovering_)
                ErrorCount = 0;
            char buf[256] = {};
            Vintrel_Dll_Ver(buf);
            buf[255] = '\0';
            version = QString::fromLatin1(buf);
            if (Vexo_Data_Block(UnitNo, 4) < 0)
                errorBeep(*this);
            DllWait(Template.LinkWait);
        }

        Connected = true;
        DeviceOpen = true;
        std::memcpy(Status[1].StateChars, Template.StateChars, sizeof Status[1].StateChars);

        // A fault here has already dropped the link (see HandleDeviceError).
        if (!sendAllAdc(*this))
            return -1;

        Template.StateChars[1] = '1';
        Template.ConnectFlag = '1';
        Status[1].ConnectFlag = '1';
        DeviceLibVerText = version;

        const SpcStatus& t = Template;
        if (t.MeasMode == 1)
            Vexo_Pha_Pset_Sub(UnitNo, t.PhaChannels, t.PresetTime, mca::PhaTimeFactor(t.PhaTimeUnit, 1), t.StopMode, 1);
        else
            Vexo_Mcs_Pset_Sub(UnitNo, t.McsChannels, t.SweepFactor, t.PresetSweeps, t.DwellTime,
                              int16_t(t.McsTimeUnit + 1), t.McsMode, 1);
        BlockNo = 0;
        return 0;
    } catch (const std::exception&) {
        // The unit did not come up with its settings: report the failure and
        // leave the link closed rather than half open.
        if (opened) {
            dropLink(*this);
            ++ErrorCount;
        }
        Template.StateChars[1] = '0';
        return -1;
    }
}

int32_t TComData::Disconnect()
{
    if (!DeviceOpen)
        return 0;
    try {
        Vexo_Pexolda_Close(UnitNo);
    } catch (const std::exception&) {
    }
    Connected = false;
    DeviceOpen = false;
    Template.ConnectFlag = '0';
    Status[1].ConnectFlag = '0';
    return 0;
}

void TComData::LinkWait()
{
    try {
        DllWait(Template.DataReadTime);
    } catch (const std::exception&) {
    }
}

void TComData::SetMeasMode()
{
    if (!DeviceOpen)
        return;
    guarded(*this, [&] { Vexo_Meas_Mode(UnitNo, Template.MeasMode == 1 ? 2 : 1); });
}

void TComData::SetAdc(int32_t which) { sendAdc(*this, which); }

void TComData::SetClearMode(int32_t mode)
{
    if (!Connected)
        return;
    int16_t memMode = 0;
    int16_t timeMode = 0;
    switch (mode) {
    case 1: memMode = 1; break;
    case 2: timeMode = 1; break;
    case 3: memMode = 1; timeMode = 1; break;
    default: break;
    }
    ClearPending = false;
    guarded(*this, [&] {
        const int16_t first = Vexo_Mem_Clr_Mode(UnitNo, memMode);
        if (first < 0) {
            errorBeep(*this);
        } else {
            if (Vexo_RtLt_Clr_Mode(UnitNo, timeMode) < 0)
                errorBeep(*this);
            if (mode < 1 || mode > 3)
                ClearPending = true;
        }
        if (first < 0)
            errorBeep(*this);
    });
}

void TComData::StartAcq(int32_t preset)
{
    if (!Connected)
        return;
    const SpcStatus& s = Status[1];
    int16_t result = 0;
    bool recovered = false; // a discriminator call threw and the recovery ran
    const bool sent = guarded(*this, [&] {
        if (s.MeasMode == 1) {
            if (Vexo_Pha_Pset(UnitNo, s.PhaChannels, preset, mca::PhaTimeFactor(s.PhaTimeUnit, s.PhaTimeUnit), s.StopMode, 1) < 0)
                errorBeep(*this);
            if (!sendAllAdc(*this)) {
                recovered = true;
                return;
            }
            settle();
            result = Vexo_Pha_Start(UnitNo);
            return;
        }
        // MCS: the unit must be idle before it takes an MCS preset.
        int16_t stopped = 0;
        for (int attempt = 0; attempt < 5; ++attempt) {
            stopped = Vexo_Pha_Stop(UnitNo);
            if (stopped == 0)
                break;
        }
        if (stopped < 0)
            errorBeep(*this);
        if (s.McsMode == 2) { // RMCS runs on from the stop; nothing more to send
            result = stopped;
            return;
        }
        if (Vexo_Mcs_Pset(UnitNo, s.McsChannels, s.SweepFactor, s.PresetSweeps, s.DwellTime,
                          int16_t(s.McsTimeUnit + 1), s.McsMode, 1) < 0)
            errorBeep(*this);
        settle();
        if (!sendAllAdc(*this)) {
            recovered = true;
            return;
        }
        result = Vexo_Pha_Start(UnitNo);
    });
    if (!sent || recovered)
        return;
    if (result >= 0) {
        StampStartTime(1);
        Status[1].AcqState = 1;
        Template.AcqState = 1;
        DeadPercent = 0;
        BlockNo = 0;
    } else {
        errorBeep(*this);
    }
}

void TComData::StopAcq()
{
    if (!Connected)
        return;
    if (!guarded(*this, [&] {
            if (Vexo_Pha_Stop(UnitNo) < 0)
                errorBeep(*this);
        }))
        return;
    BlockNo = 0;
}

void TComData::ClearBuffer(int32_t slot)
{
    if (slot < 0 || slot >= 10)
        return;
    if (slot != 1) {
        Slots[slot].fill(0);
        return;
    }
    if (Connected) {
        if (!guarded(*this, [&] { Vexo_Mem_Clr(UnitNo); }))
            return;
        ClearPending = true;
    }
    device::zeroLiveBuffers(*this, Status[1].PhaChannels);
    BlockNo = 0;
}

void TComData::HandleDeviceError()
{
    if (!Connected)
        return;
    dropLink(*this);
    ++ErrorCount;
    ++faultRun_;
    // One reconnection per fault: a fault inside a connection attempt (its
    // own setup calls) leaves the unit closed, and the windows show it. A unit
    // that faults again after every reconnection is left closed too, instead
    // of being reopened on every polling tick.
    if (reconnectDepth_ == 0 && faultRun_ < kFaultsInARow) {
        recovering_ = true;
        Connect();
        recovering_ = false;
    }
}

} // namespace kespa
