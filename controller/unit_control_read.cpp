// Reading a unit completely at once, before its spectrum goes into a file: a
// job WRITE after WAIT -1 or Save Files would otherwise take display spectra
// that one polling round (16 units, 2.6 s) has not renewed yet, or not at all.

#include "controller/unit_control.h"
#include "platform/vintrel/vintrel.h"

#include <algorithm>
#include <cstring>

namespace kespamon {

namespace {
constexpr int32_t kBlockCounts = 256;
constexpr int32_t kFullBlock = 1024; // bytes of a full block
} // namespace

bool UnitControl::ReadUnitNow(int u)
{
    if (u < kFirstUnit || u > kLastUnit || !isOnline(u))
        return false;
    SpcStatus& s = d().UnitRec[u];
    if (s.MeasMode != 1)
        return true;
    if (reconnecting_ || connecting_ > 0)
        return false;
    const int32_t channels = std::clamp<int32_t>(s.PhaChannels, 1, mca::kChannels);
    const int32_t blocks = (channels + kBlockCounts - 1) / kBlockCounts;
    int32_t* stage = d().StageBlock[u];
    SpcSlot& acq = d().AcqBank[u];
    try {
        for (int32_t b = 0; b < blocks; ++b) {
            int tries = 0;
            while (Vexo_PHA_Read(int16_t(u), int16_t(b + 1), stage) != kFullBlock)
                if (++tries >= kFaultyReadLimit)
                    return false;
            std::memcpy(acq.data() + std::size_t(b) * kBlockCounts, stage, kBlockCounts * sizeof(int32_t));
        }
        int32_t live = 0, real = 0;
        int16_t dead = 0, st = -1;
        for (int tries = 0; tries < kFaultyReadLimit && st < 0; ++tries)
            st = Vexo_Mca_Status(int16_t(u), &live, &real, &dead);
        if (st < 0)
            return false;
        s.AcqState = st;
        s.LiveTime = live;
        s.RealTime = real;
        acq[0] = live;
        acq[1] = real;
        SpcSlot& disp = d().DispBank[u];
        std::copy_n(acq.begin(), channels, disp.begin());
        Vexo_Zero_Gain(int16_t(u), disp.data());
        disp[0] = acq[0];
        disp[1] = acq[1];
        return true;
    } catch (...) {
        ReconnectAll();
        return false;
    }
}

QList<int> UnitControl::ReadOnlineUnits()
{
    // A device error reconnects every unit, and each connection clears the
    // spectra of all online units: the units read before it are read again.
    QList<int> unread;
    for (int pass = 0; pass < 2; ++pass) {
        const int reconnectsBefore = reconnects_;
        unread.clear();
        for (int u = kFirstUnit; u <= kLastUnit; ++u)
            if (isOnline(u) && !ReadUnitNow(u))
                unread << u;
        if (reconnects_ == reconnectsBefore)
            break;
    }
    return unread;
}

} // namespace kespamon
