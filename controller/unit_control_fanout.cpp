// Start, Stop, Clear, clear modes and levels fanned out to every online unit.
// A device exception ends the operation and reconnects all units.

#include "controller/unit_control.h"
#include "core/pha_time_factor.h"
#include "platform/vintrel/vintrel.h"

#include <algorithm>

namespace kespamon {

// Three passes over the online units: presets, a stop for the MCS units (MeasMode 2), then the
// starts. An exception in one pass skips all that is left, including the reset of PollUnit, and
// fanOut takes over.
void UnitControl::StartAll()
{
    fanOut([&] {
        // Every preset goes out before the first start, so the units start
        // within a few calls of each other.
        for (int u = kFirstUnit; u <= kLastUnit; ++u) {
            if (!isOnline(u))
                continue;
            // A unit whose MeasMode is neither 1 nor 2 gets no preset but is still started below.
            // McsTimeUnit is stored one lower than the call takes it, so 0 goes out as 1.
            const SpcStatus& s = d().UnitRec[u];
            if (s.MeasMode == 1)
                Vexo_Pha_Pset(int16_t(u), s.PhaChannels, s.PresetTime, mca::PhaTimeFactor(s.PhaTimeUnit), s.StopMode,
                              ModuleFlag[u]);
            else if (s.MeasMode == 2)
                Vexo_Mcs_Pset(int16_t(u), s.McsChannels, s.SweepFactor, s.PresetSweeps, s.DwellTime,
                              int16_t(s.McsTimeUnit + 1), s.McsMode, ModuleFlag[u]);
        }
        for (int u = kFirstUnit; u <= kLastUnit; ++u)
            if (isOnline(u) && d().UnitRec[u].MeasMode == 2)
                Vexo_Pha_Stop(int16_t(u));
        for (int u = kFirstUnit; u <= kLastUnit; ++u) {
            if (!isOnline(u))
                continue;
            // The unit's next read begins a new cycle. Left at block 12, the cycle would end with
            // blocks 0 to 11 from before the start in the display spectrum.
            UnitBlockNo[u] = 0;
            d().StampStartTime(u);
            views_->startDateChanged(u);
            Vexo_Pha_Start(int16_t(u));
        }
        PollUnit = 1;
    });
}

void UnitControl::StopAll()
{
    fanOut([&] {
        for (int u = kFirstUnit; u <= kLastUnit; ++u) {
            // Set for offline units too, without asking the device; a later status read overwrites
            // it with what the unit reports.
            d().UnitRec[u].AcqState = 0;
            if (isOnline(u))
                Vexo_Pha_Stop(int16_t(u));
        }
        PollUnit = 1;
    });
}

// Works on the devices alone: AcqBank, DispBank and UnitBlockNo stay as they are, so the display
// changes only when a later read cycle is copied into it.
void UnitControl::ClearAll()
{
    fanOut([&] {
        for (int u = kFirstUnit; u <= kLastUnit; ++u)
            if (isOnline(u))
                Vexo_Mem_Clr(int16_t(u));
        PollUnit = 1;
    });
}

void UnitControl::SetClearModeAll(int32_t type)
{
    // Type acts as two bits, 1 for m and 2 for r, so 3 sets both. Any other value, such as 0,
    // still sends both calls, with 0.
    int16_t m = 0, r = 0;
    switch (type) {
    case 1: m = 1; r = 0; break;
    case 2: m = 0; r = 1; break;
    case 3: m = 1; r = 1; break;
    default: break;
    }
    fanOut([&] {
        for (int u = kFirstUnit; u <= kLastUnit; ++u) {
            if (!isOnline(u))
                continue;
            Vexo_Mem_Clr_Mode(int16_t(u), m);
            Vexo_RtLt_Clr_Mode(int16_t(u), r);
        }
    });
}

void UnitControl::SetLevelsAll()
{
    fanOut([&] {
        for (int u = kFirstUnit; u <= kLastUnit; ++u) {
            SpcStatus& s = d().UnitRec[u];
            s.AcqState = 0;
            // AcqState is already 0 for every unit passed here, but a unit without a module type
            // keeps its levels and both spectra.
            if (!isOnline(u) || s.ModuleType < 1)
                continue;
            Vexo_Set_LLD(int16_t(u), s.Lld);
            Vexo_Set_ULD(int16_t(u), s.Uld);
            Vexo_Set_ZERO(int16_t(u), s.Zero);
            d().DispBank[u].fill(0);
            d().AcqBank[u].fill(0);
        }
    });
}

int32_t UnitControl::CountRunningUnits()
{
    fanOut([&] {
        for (int u = kFirstUnit; u <= kLastUnit; ++u) {
            if (d().UnitRec[u].ConnectFlag != '1')
                continue;
            // UnitBlockNo counts from 0 and the device call from 1. The block goes to the stage
            // buffer only and UnitBlockNo does not move, so polling still reads it.
            const int32_t block = std::clamp<int32_t>(UnitBlockNo[u], 0, mca::kChannels / 256 - 1);
            Vexo_PHA_Read(int16_t(u), int16_t(block + 1), d().StageBlock[u]);
            int32_t live = 0, real = 0;
            int16_t dead = 0;
            const int16_t s = Vexo_Mca_Status(int16_t(u), &live, &real, &dead);
            // A failed status read keeps the unit's last state; one that
            // keeps failing counts as stopped, so a wait for all units ends.
            if (s >= 0) {
                d().UnitRec[u].AcqState = s;
                StatusFailures[u] = 0;
            } else if (StatusFailures[u] < kStatusFailLimit) {
                // Each call adds at most one failure, so a silent unit drops out at the fifth
                // call, and one good status sets it back to 0.
                ++StatusFailures[u];
            }
        }
    });
    // Counted after the fan-out, so an exception there still gives a result, from the states that
    // the reconnection left.
    int32_t running = 0;
    for (int u = kFirstUnit; u <= kLastUnit; ++u)
        if (d().UnitRec[u].ConnectFlag == '1' && d().UnitRec[u].AcqState > 0 &&
            StatusFailures[u] < kStatusFailLimit)
            ++running;
    return running;
}

} // namespace kespamon
