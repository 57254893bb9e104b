#pragma once
// Small pieces shared by the device wrappers of TComData (comdata_link.cpp,
// comdata_polling.cpp): the error beep, the guard that turns an exception from
// the device library into the recovery path, and the bounded channel counts
// that index the live buffers.

#include "core/comdata.h"
#include "platform/seams/beep.h"

#include <algorithm>
#include <exception>

namespace kespa::device {

// A negative result is only ever reported by a beep, and only in error-beep mode.
inline void errorBeep(const TComData& d)
{
    if (d.ErrorBeep)
        mca::messageBeep();
}

// Runs library calls; an exception (vintrel::DeviceException or any other
// std::exception from the driver) ends them and runs the recovery. Returns
// false when that happened, so the caller skips its remaining steps.
template <class Calls>
bool guarded(TComData& d, Calls&& calls)
{
    try {
        calls();
        return true;
    } catch (const std::exception&) {
        d.HandleDeviceError();
        return false;
    }
}

// A channel count from a status record, kept inside one slot.
inline int32_t boundedChannels(int32_t n) { return std::clamp<int32_t>(n, 0, mca::kChannels); }

// Zeroes channels 0 to n - 1 of the live buffers (slot 1, its display shadow
// slot 8 and the device image slot 9).
inline void zeroLiveBuffers(TComData& d, int32_t n)
{
    n = boundedChannels(n);
    for (int slot : {1, 8, 9})
        std::fill_n(d.Slots[slot].begin(), n, 0);
}

} // namespace kespa::device
