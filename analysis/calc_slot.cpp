/*
 * Writes a calculated spectrum into one slot of the shared TComData. StoreCalcSlot starts from a
 * copy of the source record, lets ApplyLargerCount adjust count and mode when a second record is
 * given, then derives the display window from the final count and sets DisplayChanged.
 */
#include "analysis/calc_slot.h"

#include "core/spc_file.h"

#include <algorithm>

namespace kespa {

int ChannelsByMode(const SpcStatus& s) { return mca::spcChannelsOf(s); }

int ApplyLargerCount(const SpcStatus& m, const SpcStatus& o, SpcStatus& calc, int n)
{
    const int pha = std::max<int>(m.PhaChannels, o.PhaChannels);
    const int mcs = std::max<int>(m.McsChannels, o.McsChannels);
    if (m.PhaChannels > o.PhaChannels || m.McsChannels > o.McsChannels)
        n = m.MeasMode == 1 ? pha : mcs;
    // Both tests can hold, one for each field; this one runs last and wins. With M at 1024 PHA
    // channels and O at 4096 in mode 1, n becomes 4096.
    if (o.PhaChannels > m.PhaChannels || o.McsChannels > m.McsChannels) {
        if (o.MeasMode == 1) {
            n = pha;
            calc.PhaChannels = uint16_t(std::min(n, mca::kChannels));
            calc.MeasMode = 1;
        } else {
            n = mcs;
            calc.McsChannels = uint16_t(std::min(n, mca::kChannels));
            calc.MeasMode = 2;
        }
    }
    return n;
}

int StoreCalcSlot(TComData& cd, const SpcStatus& source, const std::array<int32_t, mca::kChannels>& counts,
                  const SpcStatus* other)
{
    SpcStatus& calc = cd.Status[kCalcSlot];
    calc = source;
    int n = ChannelsByMode(source);
    if (other)
        n = ApplyLargerCount(source, *other, calc, n);
    n = std::min(n, mca::kChannels);
    calc.PhaChannels = uint16_t(n);
    DispParams& d = cd.Disp[kCalcSlot];
    d.StartCh = 0;
    d.ChCount = n;
    d.CursorCh = int32_t(n * 0.5);
    std::copy(counts.begin(), counts.end(), cd.Slots[kCalcSlot].begin());
    cd.DisplayChanged = true;
    return n;
}

} // namespace kespa
