// Kespa's polling and run control against a unit whose every answer comes
// from the fuzzer (fuzz_device.h): connect, start, stop, clear, clear modes,
// status and whole reads in the order the input's script names, with block
// reads in between. A block read that does not bring a whole block (short,
// failed, or any byte count but 1024) returns -1 and changes nothing: not the
// live spectrum, its shadow, the device image, the block position or the
// status. Every call comes back (a hang fails the run by its time-out).
//
// Input: one byte n, then n script bytes (one operation each), then the
// device's answers.
#include "fuzz/fuzz_device.h"
#include "fuzz/fuzz_support.h"

#include "core/comdata.h"
#include "platform/vintrel/driver.h"

#include <QByteArray>
#include <algorithm>
#include <memory>

namespace {

void check(bool ok, const char* what) { fuzzsupport::check(ok, "Kespa device", what); }

// The next block of the cycle: a position left from a smaller memory (one
// past its only block) is the first block, as the next read takes it.
int32_t nextBlock(const kespa::TComData& d)
{
    const int32_t blocks = std::max(1, std::min(d.CycleChannels(), mca::kChannels) / 256);
    return d.BlockNo < 0 || d.BlockNo >= blocks ? 0 : d.BlockNo;
}

struct Snapshot {
    explicit Snapshot(const kespa::TComData& d)
        : live(d.Slots[1]), shadow(d.Slots[8]), image(d.Slots[9]), block(nextBlock(d)),
          liveTime(d.Status[1].LiveTime), realTime(d.Status[1].RealTime), acq(d.Status[1].AcqState)
    {
    }
    bool operator==(const Snapshot&) const = default;
    kespa::SpcSlot live, shadow, image;
    int32_t block;
    int32_t liveTime, realTime;
    int16_t acq;
};

constexpr uint16_t kSizes[] = {64, 128, 256, 512, 1024, 2048, 4096, 8192};

} // namespace

void fuzzsupport::writeSeeds(const QString& dir)
{
    using fuzzdevice::scriptSeed;
    // Size 4096 PHA, connect, start, a cycle of block reads, stop; the unit
    // answers every call with success and zero counts.
    writeSeed(dir, QStringLiteral("pha_run.bin"), scriptSeed({0x16, 0, 1, 7, 7, 7, 7, 7, 7, 2, 6}, 4000, 0));
    // MCS 1024: clear modes, clear, status reads between the blocks.
    writeSeed(dir, QStringLiteral("mcs_clear.bin"), scriptSeed({0x94, 0, 4, 3, 5, 7, 7, 5, 7, 2}, 3000, 0));
    // Every answer a short read or a failure.
    writeSeed(dir, QStringLiteral("short_reads.bin"), scriptSeed({0x16, 0, 1, 7, 7, 7, 7, 7, 7, 7, 7}, 2000, 5));
    writeSeed(dir, QStringLiteral("no_answers.bin"), scriptSeed({0x16, 0, 1, 7, 7, 7, 6, 2}, 0, 0));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t scriptSize = std::min<size_t>(data[0], size - 1);
    const uint8_t* script = data + 1;
    auto owned = std::make_unique<fuzzdevice::FuzzDriver>(data + 1 + scriptSize, size - 1 - scriptSize);
    fuzzdevice::FuzzDriver& dev = *owned;
    vintrel::installDriver(std::move(owned));

    auto d = std::make_unique<kespa::TComData>();
    d->SetDefaults();
    d->DataDir = fuzzsupport::workDir().path();
    d->UnitNo = 1;
    d->ErrorBeep = true;
    kespa::ComData = d.get();
    // The first script byte chooses the mode and the memory size.
    const uint8_t setup = scriptSize > 0 ? script[0] : 0;
    d->Template.MeasMode = int16_t((setup & 0x80) ? 2 : 1);
    d->Template.PhaChannels = kSizes[setup & 7];
    d->Template.McsChannels = kSizes[(setup >> 3) & 7];
    d->Status[1] = d->Template;

    for (size_t i = 1; i < scriptSize; ++i) {
        switch (script[i] % 8) {
        case 0: d->Connect(); break;
        case 1: d->StartAcq(1 + script[i] / 8); break;
        case 2: d->StopAcq(); break;
        case 3: d->ClearBuffer(1); break;
        case 4: d->SetClearMode(script[i] / 8 % 4); break;
        case 5: d->ReadStatus(1); break;
        case 6: d->ReadAll(); break;
        default:
            // A polling tick's worth of block reads.
            for (int k = 0; k < 8; ++k) {
                const Snapshot before(*d);
                const size_t reads = dev.reads.size();
                const bool connected = d->Connected;
                const int32_t r = d->ReadBlock();
                if (!connected) {
                    check(r == 0 && dev.reads.size() == reads, "a read without a connection");
                    continue;
                }
                const bool asked = dev.reads.size() > reads;
                const fuzzdevice::BlockRead* first = asked ? &dev.reads[reads] : nullptr;
                if (first && !first->threw && first->result != 1024)
                    check(r == -1, "a read that did not bring a whole block is reported as -1");
                if (r == -1)
                    check(Snapshot(*d) == before, "a short or failed read changed the spectrum or the status");
                check(d->BlockNo >= 0 && d->BlockNo < mca::kChannels / 256, "block position");
            }
            break;
        }
    }
    kespa::ComData = nullptr;
    vintrel::installDriver(nullptr);
    return 0;
}
