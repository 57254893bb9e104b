// Spectrum reading and status polling. The main window's polling timer calls
// ReadBlock once per tick: it reads one 256-channel block of the unit into the
// device image (slot 9), copies the whole image into the display (slots 1 and
// 8) once per cycle and, in between, refreshes only every c-th channel of the
// shadow (slot 8) with a random step c, reads the status at fixed points of
// the cycle and, in PHA, puts live and real time into channels 0 and 1.
#include "core/comdata.h"
#include "core/device_call.h"
#include "core/sparse_random.h"
#include "platform/vintrel/vintrel.h"

#include <algorithm>
#include <exception>

namespace kespa {

using device::errorBeep;
using device::guarded;

namespace {

constexpr int32_t kBlock = 256;
constexpr int32_t kFullBlockBytes = kBlock * 4;

enum class Point { Nothing, Sparse, StatusOnly, ClearStatusSparse };

// What a step does after the block that brought BlockNo to `next`.
Point pointOf(int32_t next)
{
    switch (next) {
    case 8: return Point::ClearStatusSparse;
    case 2: case 4: case 6: case 9: case 11: case 13: return Point::Nothing;
    default: break;
    }
    if (next >= 23 && next <= 175 && (next - 23) % 8 == 0)
        return Point::StatusOnly;
    return Point::Sparse;
}

void copyChannels(const SpcSlot& from, SpcSlot& to, int32_t first, int32_t end)
{
    if (first < end)
        std::copy(from.begin() + first, from.begin() + end, to.begin() + first);
}

// Channels k·c, k = 1, 2, ... below n, from the image into the shadow.
void sparseCopy(TComData& d, int32_t n, int32_t c)
{
    for (int32_t ch = c; ch < n; ch += c)
        d.Slots[8][ch] = d.Slots[9][ch];
}

// ReadStatus with a report of whether the call threw (the recovery has then run).
int32_t readStatus(TComData& d, int32_t full, bool& faulted)
{
    faulted = false;
    if (!d.Connected)
        return 0;
    SpcStatus& s = d.Status[1];
    int32_t result = 0;
    faulted = !guarded(d, [&] {
        int16_t state;
        if (s.MeasMode == 1) {
            int32_t live = 0;
            int32_t real = 0;
            int16_t dead = 0;
            state = Vexo_Mca_Status(d.UnitNo, &live, &real, &dead);
            if (state >= 0) {
                d.DeadPercent = dead;
                s.LiveTime = live;
                s.RealTime = real;
                d.Template.LiveTime = live;
                d.Template.RealTime = real;
            }
        } else {
            int32_t sweeps = 0;
            state = Vexo_Mcs_Status(d.UnitNo, &sweeps);
            if (state >= 0) {
                s.LiveTime = sweeps;
                d.Template.LiveTime = sweeps;
            }
        }
        if (state >= 0 || full == 1)
            d.Template.AcqState = state;
        if (state < 0) {
            errorBeep(d);
            result = -2;
            return;
        }
        if (full == 1)
            s.AcqState = state;
    });
    return faulted ? 0 : result;
}

// A memory clear sent to the unit takes effect here: the live buffers are
// zeroed once, at the next clear point of the cycle.
void applyPendingClear(TComData& d, int32_t n)
{
    if (d.ClearPending) {
        device::zeroLiveBuffers(d, n);
        d.ClearPending = false;
    }
}

// In PHA the displayed spectrum carries live and real time in channels 0 and
// 1, written after the library's zero-gain pass. False when the call threw.
bool finishPha(TComData& d)
{
    if (!guarded(d, [&] { Vexo_Zero_Gain(d.UnitNo, d.Slots[1].data()); }))
        return false;
    d.Slots[1][0] = d.Status[1].LiveTime;
    d.Slots[1][1] = d.Status[1].RealTime;
    return true;
}

} // namespace

int32_t TComData::ReadBlock()
{
    if (!Connected)
        return 0;

    const bool pha = Status[1].MeasMode == 1;
    const int32_t n = std::min(CycleChannels(), mca::kChannels);
    const int32_t blocks = std::max(1, n / kBlock);
    // The position may come from before a mode or size change.
    if (BlockNo < 0 || BlockNo >= blocks)
        BlockNo = 0;

    int32_t got = 0;
    if (!guarded(*this, [&] { got = Vexo_PHA_Read(UnitNo, int16_t(BlockNo + 1), BlockBuf); }))
        return 0;
    if (got != kFullBlockBytes) {
        errorBeep(*this);
        return -1;
    }

    // Channels 0 and 1 of a PHA image carry times, not counts.
    const int32_t s = (pha && BlockNo == 0) ? 2 : 0;
    const int32_t base = BlockNo * kBlock;
    std::copy(BlockBuf + s, BlockBuf + kBlock, Slots[9].begin() + base + s);

    int32_t result = 0;
    bool faulted = false;
    if (BlockNo == 0) {
        copyChannels(Slots[9], Slots[1], s, n);
        copyChannels(Slots[9], Slots[8], s, n);
        applyPendingClear(*this, n);
        result = readStatus(*this, 1, faulted);
        if (faulted)
            return 0;
        if (pha) {
            Slots[1][0] = 0;
            Slots[1][1] = 0;
        }
        BlockNo = 1;
    } else {
        BlockNo += 1;
        if (BlockNo >= blocks)
            BlockNo = 0;
        const int32_t c = sparse::nextStep();
        switch (pointOf(BlockNo)) {
        case Point::ClearStatusSparse:
            applyPendingClear(*this, n);
            result = readStatus(*this, 1, faulted);
            if (faulted)
                return 0;
            sparseCopy(*this, n, c);
            break;
        case Point::StatusOnly:
            result = readStatus(*this, 1, faulted);
            if (faulted)
                return 0;
            break;
        case Point::Nothing:
            break;
        case Point::Sparse:
            sparseCopy(*this, n, c);
            break;
        }
        copyChannels(Slots[8], Slots[1], 0, n);
    }

    if (pha && !finishPha(*this))
        return 0;
    // The unit answered a whole step: a run of faults is over.
    faultRun_ = 0;
    return result;
}

void TComData::ReadAll()
{
    if (!Connected)
        return;
    const int32_t n = std::min(CycleChannels(), mca::kChannels);
    for (int32_t b = 1; b <= n / kBlock; ++b) {
        if (!guarded(*this, [&] { Vexo_PHA_Read(UnitNo, int16_t(b), BlockBuf); }))
            return;
        std::copy(BlockBuf, BlockBuf + kBlock, Slots[1].begin() + (b - 1) * kBlock);
    }
    bool faulted = false;
    readStatus(*this, 1, faulted);
    if (faulted)
        return;
    if (Status[1].MeasMode == 1)
        finishPha(*this);
}

int32_t TComData::ReadStatus(int32_t full)
{
    bool faulted = false;
    return readStatus(*this, full, faulted);
}

} // namespace kespa
