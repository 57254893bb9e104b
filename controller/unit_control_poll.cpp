// The round-robin polling step: one 256-channel block of the current unit per
// tick, its status at fixed blocks of its cycle, and at the end of its cycle
// the copy into its display spectrum before the next marked unit is taken.

#include "controller/unit_control.h"
#include "platform/seams/beep.h"
#include "platform/vintrel/vintrel.h"

#include <algorithm>
#include <cstring>

namespace kespamon {

namespace {
constexpr int32_t kBlockCounts = 256;
constexpr int32_t kFullBlock = 1024; // bytes of a full block
constexpr int32_t kMaxBlocks = mca::kChannels / kBlockCounts;
} // namespace

bool UnitControl::IsStatusPoint(int32_t block)
{
    if (block == 0 || block == 8)
        return true;
    return block >= 23 && block <= 175 && (block - 23) % 8 == 0;
}

void UnitControl::RestartPolling()
{
    std::fill(std::begin(UnitBlockNo), std::end(UnitBlockNo), 0);
    std::fill(std::begin(faultyReads_), std::end(faultyReads_), 0);
    PollUnit = 1;
}

void UnitControl::PollStep()
{
    // A box raised while units are being (re)connected lets timers run; the
    // poll waits until the connection work is done.
    if (reconnecting_ || connecting_ > 0)
        return;
    int u = PollUnit;
    if (u < kFirstUnit || u > kLastUnit)
        u = PollUnit = kFirstUnit;
    SpcStatus& s = d().UnitRec[u];
    int32_t& block = UnitBlockNo[u];

    // A faulty read ends the tick and the block is read again at the next
    // one, but only so often: then the poll goes on as if nothing came, so one
    // unit cannot hold the others up.
    const auto faulty = [&]() -> bool {
        mca::messageBeep(0);
        if (++faultyReads_[u] < kFaultyReadLimit)
            return true; // end the tick
        faultyReads_[u] = 0;
        return false;
    };

    try {
        if (isMarked(u) && s.MeasMode == 1) {
            if (block < 0 || block >= kMaxBlocks)
                block = 0;
            const int32_t channels = std::clamp<int32_t>(s.PhaChannels, 1, mca::kChannels);
            int32_t* stage = d().StageBlock[u];
            bool statusDue = IsStatusPoint(block);

            const int32_t n = Vexo_PHA_Read(int16_t(u), int16_t(block + 1), stage);
            if (n > 0 && n != kFullBlock) {
                if (faulty())
                    return;
                statusDue = false;
            } else if (n == kFullBlock) {
                std::memcpy(d().AcqBank[u].data() + std::size_t(block) * kBlockCounts, stage,
                            kBlockCounts * sizeof(int32_t));
            }

            if (statusDue) {
                bool read = true;
                if (block == 0) {
                    mca::messageBeep(0); // the start of every unit's read cycle
                } else {
                    const int32_t m = Vexo_PHA_Read(int16_t(u), 1, stage);
                    if (m > 0 && m != kFullBlock) {
                        if (faulty())
                            return;
                        read = false;
                    }
                }
                if (read) {
                    int32_t live = 0, real = 0;
                    int16_t dead = 0;
                    const int16_t st = Vexo_Mca_Status(int16_t(u), &live, &real, &dead);
                    if (st < 0) {
                        if (faulty())
                            return;
                    } else {
                        s.AcqState = st;
                        d().AcqBank[u][0] = live;
                        d().AcqBank[u][1] = real;
                        s.LiveTime = live;
                        s.RealTime = real;
                    }
                }
            }
            faultyReads_[u] = 0;

            ++block;
            if (block * kBlockCounts >= channels) {
                block = 0;
                SpcSlot& disp = d().DispBank[u];
                const SpcSlot& acq = d().AcqBank[u];
                std::copy_n(acq.begin(), channels, disp.begin());
                Vexo_Zero_Gain(int16_t(u), disp.data());
                disp[0] = acq[0];
                disp[1] = acq[1];
            }
        } else {
            // A unit that is not read starts its next cycle afresh, so the walk
            // never stays on it.
            block = 0;
            faultyReads_[u] = 0;
        }
        pollExceptions_[u] = 0;
    } catch (...) {
        ReconnectAll();
        // The walk goes on past the unit that failed; a unit that fails tick
        // after tick is taken offline.
        block = 0;
        faultyReads_[u] = 0;
        if (++pollExceptions_[u] >= kExceptionLimit) {
            pollExceptions_[u] = 0;
            if (isOnline(u) || isMarked(u)) {
                DisconnectUnit(u);
                // As a disconnection by hand: the multi display's box empties.
                if (d().MultiDispShown) {
                    d().DispBank[u].fill(0);
                    views_->unitDisplayCleared(u);
                }
                views_->unitStatesChanged();
            }
        }
    }

    if (block == 0) {
        views_->readCycleDone(u);
        int next = u + 1;
        while (next <= kLastUnit && !isMarked(next))
            ++next;
        PollUnit = next;
    }
    if (PollUnit > kLastUnit)
        PollUnit = kFirstUnit;
    if (d().ViewerOpen)
        views_->repaintViewer();
}

} // namespace kespamon
