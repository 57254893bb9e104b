// Kespamon's round-robin polling and its fan-out against units whose every
// answer comes from the fuzzer (fuzz_device.h). Three PHA units are connected
// on the simulated units first; then the fuzzed driver answers Start, Stop,
// Clear, clear modes, levels, the running count, reconnections and polling
// ticks in the order of the input's script. A block read that delivers
// nothing leaves that block's counts as they were, and the cycle goes on: one
// unit and block hold the walk for at most the faulty reads the poll allows.
// Every call comes back (a hang fails the run by its time-out).
//
// Input: one byte n, then n script bytes, then the device's answers.
#include "fuzz/fuzz_device.h"
#include "fuzz/fuzz_kespamon.h"
#include "fuzz/fuzz_support.h"

#include "controller/comdata.h"
#include "controller/unit_control.h"
#include "platform/vintrel/driver.h"
#include "platform/vintrel/sim/sim_control.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <memory>

namespace {

void check(bool ok, const char* what) { fuzzsupport::check(ok, "Kespamon device", what); }

constexpr uint16_t kSizes[] = {256, 1024, 2048, 4096};

struct CycleViews : kespamon::ControlViews {
    int cycles = 0;
    void readCycleDone(int) override { ++cycles; }
};
constexpr int kUnitsOnline = 3;

} // namespace

void fuzzsupport::writeSeeds(const QString& dir)
{
    using fuzzdevice::scriptSeed;
    // Start all, poll, stop all; every answer success with zero counts.
    writeSeed(dir, QStringLiteral("start_poll_stop.bin"), scriptSeed({0x1b, 0, 7, 7, 7, 7, 7, 1, 5}, 5000, 0));
    // Clear modes and levels, then polls that get short reads and failures.
    writeSeed(dir, QStringLiteral("clear_short.bin"), scriptSeed({0x06, 3, 4, 2, 7, 7, 7, 7}, 3000, 5));
    writeSeed(dir, QStringLiteral("nothing_read.bin"), scriptSeed({0x00, 7, 7, 7, 7, 6, 7}, 3000, 7));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t scriptSize = std::min<size_t>(data[0], size - 1);
    const uint8_t* script = data + 1;
    const uint8_t setup = scriptSize > 0 ? script[0] : 0;

    auto d = fuzzsupport::kespamonDataModule(fuzzsupport::workDir().path());
    vintrel::installDriver(nullptr);
    vintrel::sim::simulator().reset();
    CycleViews views;
    kespamon::UnitControl control(d.get(), &views);
    for (int u = 1; u <= kUnitsOnline; ++u) {
        d->UnitRec[u].MeasMode = 1;
        d->UnitRec[u].PhaChannels = kSizes[(setup >> (2 * (u - 1))) & 3];
        control.ConnectUnit(u);
    }
    control.RestartPolling();

    auto owned = std::make_unique<fuzzdevice::FuzzDriver>(data + 1 + scriptSize, size - 1 - scriptSize);
    fuzzdevice::FuzzDriver& dev = *owned;
    vintrel::installDriver(std::move(owned));

    int heldUnit = -1, heldBlock = -1, heldTicks = 0;
    for (size_t i = 1; i < scriptSize; ++i) {
        const int k = script[i] / 8;
        switch (script[i] % 8) {
        case 0: control.StartAll(); break;
        case 1: control.StopAll(); break;
        case 2: control.ClearAll(); break;
        case 3: control.SetClearModeAll(k % 4); break;
        case 4: control.SetLevelsAll(); break;
        case 5: {
            const int32_t n = control.CountRunningUnits();
            check(n >= 0 && n <= 18, "running units");
            break;
        }
        case 6: control.ConnectUnit(1 + k % kUnitsOnline); break;
        default:
            for (int t = 0; t < 16; ++t) {
                int u = control.PollUnit;
                if (u < kespamon::UnitControl::kFirstUnit || u > kespamon::UnitControl::kLastUnit)
                    u = kespamon::UnitControl::kFirstUnit;
                const int32_t b = std::clamp(control.UnitBlockNo[u], 0, mca::kChannels / 256 - 1);
                const kespamon::SpcSlot before = d->AcqBank[u];
                const size_t from = dev.reads.size();
                const int cyclesBefore = views.cycles;
                fuzzsupport::clock().advance(10);
                control.PollStep();
                bool threw = false;
                for (size_t r = from; r < dev.reads.size(); ++r)
                    threw = threw || dev.reads[r].threw;
                if (threw || dev.reads.size() == from) {
                    heldUnit = -1;
                    continue;
                }
                const fuzzdevice::BlockRead& first = dev.reads[from];
                if (first.unit == u && first.block == b + 1 && first.result != 1024) {
                    // The block's counts (channels 0 and 1 of block 0 hold the
                    // times a status read brings) are as they were.
                    const int lo = b == 0 ? 2 : b * 256, hi = b * 256 + 256;
                    check(std::equal(before.begin() + lo, before.begin() + hi, d->AcqBank[u].begin() + lo),
                          "a read that brought no whole block changed that block's counts");
                }
                // The walk is held on one unit and block only by faulty reads,
                // and only so often.
                if (views.cycles == cyclesBefore && control.PollUnit == u && control.UnitBlockNo[u] == b) {
                    heldTicks = (heldUnit == u && heldBlock == b) ? heldTicks + 1 : 1;
                    heldUnit = u;
                    heldBlock = b;
                    check(heldTicks < kespamon::UnitControl::kFaultyReadLimit, "the cycle goes on");
                } else {
                    heldUnit = -1;
                }
            }
            break;
        }
    }
    vintrel::installDriver(nullptr);
    return 0;
}
