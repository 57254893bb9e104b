// The ROI trend measurement's reads against a unit whose every answer comes
// from the fuzzer (fuzz_device.h): a run in Continue or Clear mode, its steps
// driven one by one. In Clear mode a block read that does not bring 1024
// bytes is followed by a read of the same block (up to the attempts a step
// allows, after which the run stops); a slice is stored only when every one
// of its blocks came whole. Every step comes back with a bounded number of
// reads (a hang fails the run by its time-out), and the run always ends
// stopped.
//
// Input: four set-up bytes (clear mode, slice count, preset, memory size and
// stop mode), then the device's answers.
#include "fuzz/fuzz_device.h"
#include "fuzz/fuzz_main_window.h"

#include "automation/tfrmtrend.h"
#include "automation/trend_threads.h"
#include "platform/vintrel/driver.h"

#include <memory>

namespace {

void check(bool ok, const char* what) { fuzzsupport::check(ok, "trend device", what); }

kespa::TfrmTrend& window()
{
    static kespa::TfrmTrend* w = [] {
        fuzzsupport::shownMainWindow();
        kespa::SetThreadWaitFactory([] { return std::make_unique<kespa::HeldWait>(); });
        kespa::frmTrend = new kespa::TfrmTrend;
        return kespa::frmTrend;
    }();
    return *w;
}

constexpr uint16_t kSizes[] = {256, 512, 1024, 4096};
constexpr int kReadAttempts = 5;
constexpr int kMaxSteps = 400;

// The reads of one step in Clear mode: a failed read is followed by the same
// block, unless it was the last attempt at that block.
void checkRereads(const std::vector<fuzzdevice::BlockRead>& reads, size_t from)
{
    int failedInARow = 0;
    for (size_t i = from; i < reads.size(); ++i) {
        const fuzzdevice::BlockRead& r = reads[i];
        if (r.threw)
            return; // the step ends on the exception
        const bool whole = r.result == 1024;
        failedInARow = whole ? 0 : failedInARow + 1;
        check(failedInARow <= kReadAttempts, "more attempts at one block than a step allows");
        if (!whole && failedInARow < kReadAttempts && i + 1 < reads.size())
            check(reads[i + 1].block == r.block, "a failed block is read again");
    }
}

// A slice stored in Clear mode: each of its blocks came whole in the step.
void checkSliceWhole(const std::vector<fuzzdevice::BlockRead>& reads, size_t from, int blocks)
{
    for (int k = 1; k <= blocks; ++k) {
        bool whole = false;
        for (size_t i = from; i < reads.size() && !whole; ++i)
            whole = reads[i].block == k && reads[i].result == 1024 && !reads[i].threw;
        check(whole, "a slice was stored without all of its blocks");
    }
}

} // namespace

void fuzzsupport::writeSeeds(const QString& dir)
{
    // Clear mode, two slices of 1 s, 1024 channels; the unit answers with
    // success, zero counts and "stopped".
    QByteArray clear("\x01\x01\x00\x02", 4);
    writeSeed(dir, QStringLiteral("clear_ok.bin"), clear + QByteArray(6000, '\0'));
    // The same with every fifth answer a short read.
    QByteArray shortReads = clear;
    for (int i = 0; i < 1200; ++i)
        shortReads += i % 5 == 4 ? QByteArray("\x05\x10", 2) + QByteArray(8, '\x01') : QByteArray(9, '\0');
    writeSeed(dir, QStringLiteral("clear_short.bin"), shortReads);
    // Continue mode, three slices, 4096 channels, live stop.
    writeSeed(dir, QStringLiteral("continue_ok.bin"), QByteArray("\x00\x02\x01\x13", 4) + QByteArray(4000, '\x08'));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    kespa::TfrmTrend& w = window();
    kespa::TComData& cd = *kespa::ComData;
    mca::TrendStatus& h = w.Sets[0].Header;
    h.ClearMode = (data[0] & 1) ? '1' : '0';
    h.SliceCount = uint16_t(1 + data[1] % 4);
    h.Preset = uint16_t(1 + data[2] % 3);
    h.StopMode = int16_t((data[3] >> 4) & 1);
    h.TimeUnit = 0;
    h.SliceSave = 0;
    h.RoiMode = 0;
    for (int r = 1; r <= 16; ++r)
        h.RoiLow[r] = h.RoiHigh[r] = 0;
    h.RoiLow[1] = 100;
    h.RoiHigh[1] = 180;
    h.RoiLow[3] = 200;
    h.RoiHigh[3] = 250;
    cd.Status[1].PhaChannels = kSizes[data[3] & 3];
    cd.Status[1].MeasMode = 1;
    const int blocks = cd.Status[1].PhaChannels / 256;

    auto owned = std::make_unique<fuzzdevice::FuzzDriver>(data + 4, size - 4);
    fuzzdevice::FuzzDriver& dev = *owned;
    vintrel::installDriver(std::move(owned));
    cd.Connected = true;

    w.tbtnRUNClick();
    for (int step = 0; step < kMaxSteps && (w.StepArmed() || w.Running); ++step) {
        const size_t from = dev.reads.size();
        const int before = w.SliceIndex;
        fuzzsupport::clock().advance(30);
        w.MeasureStep();
        const size_t made = dev.reads.size() - from;
        check(made <= size_t(kReadAttempts * (blocks + 1)), "reads of one step");
        if (h.ClearMode != '0') {
            checkRereads(dev.reads, from);
            if (before >= 0 && w.SliceIndex > before)
                checkSliceWhole(dev.reads, from, blocks);
        }
        check(w.SliceIndex <= int(h.SliceCount), "slices measured");
    }
    if (w.StepArmed() || w.Running)
        w.StopMeasure();
    check(!w.StepArmed() && !w.Running, "the run ended stopped");
    cd.Connected = false;
    vintrel::installDriver(nullptr);
    return 0;
}
