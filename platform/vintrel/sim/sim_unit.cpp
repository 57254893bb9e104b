#include "platform/vintrel/sim/sim_unit.h"

#include <algorithm>
#include <cmath>

namespace vintrel::sim {

namespace {
// A block whose expected increment is below this many counts is filled event
// by event (the total drawn once, each count placed by its channel's share);
// above it every channel gets its own draw.
constexpr double kSparseTotal = 32.0;

// Seconds per dwell unit by the time-unit argument (the station's time-unit
// index + 1): 0 1 us, 1 10 us, ..., 7 10 s; 8 is the external clock, taken
// here as one pulse a second.
constexpr double kDwellUnitSeconds[9] = {1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1.0, 10.0, 1.0};

int32_t addSaturated(int32_t count, int64_t add)
{
    const int64_t sum = int64_t(count) + add;
    return sum > INT32_MAX ? INT32_MAX : int32_t(sum);
}

int32_t wholeSeconds(double s)
{
    if (!(s > 0.0))
        return 0;
    return s >= double(INT32_MAX) ? INT32_MAX : int32_t(std::floor(s));
}

struct Coverage {
    double windows; // dwell windows of this channel counted so far (fractional)
    double started; // dwell windows of this channel begun so far
};

// How much of channel ch's dwell windows a run has covered after w windows,
// with C channels per sweep and at most `sweeps` sweeps.
Coverage coverage(int ch, double w, int C, double sweeps)
{
    const double p = w - ch;
    if (p <= 0.0)
        return {0.0, 0.0};
    const double s = std::floor(p / C);
    if (s >= sweeps)
        return {sweeps, sweeps};
    return {s + std::min(1.0, p - s * C), s + 1.0};
}
} // namespace

SimUnit::SimUnit(int number, SourceModel& source, uint64_t seed) : number_(number), source_(source)
{
    reseed(seed);
    rebuildRates();
    resetMarks();
}

void SimUnit::reseed(uint64_t seed) { random_.reseed(seed ^ (uint64_t(number_) * 0xD1B54A32D192ED03ull)); }

// --- time -------------------------------------------------------------------

void SimUnit::advance(double now)
{
    if (!(now > lastNow_))
        return;
    double dt = now - lastNow_;
    lastNow_ = now;
    if (!acquiring_)
        return;

    if (mode_ == Mode::Pha) {
        const double f = liveFraction_;
        bool reached = false;
        if (presetSeconds_ > 0.0) {
            const double left = stopOnLive_ ? (presetSeconds_ - liveSeconds_) / f : presetSeconds_ - realSeconds_;
            if (left <= dt) {
                dt = std::max(0.0, left);
                reached = true;
            }
        }
        realSeconds_ += dt;
        liveSeconds_ += dt * f;
        countedLive_ += dt * f;
        if (reached) {
            if (stopOnLive_) {
                liveSeconds_ = presetSeconds_;
                realSeconds_ = std::max(realSeconds_, liveSeconds_);
            } else {
                realSeconds_ = presetSeconds_;
                liveSeconds_ = std::min(liveSeconds_, realSeconds_);
            }
            acquiring_ = false;
        }
        return;
    }

    double windows = dt / dwellSeconds_;
    bool reached = false;
    if (runWindows_ + windows >= runLimitWindows_) {
        windows = std::max(0.0, runLimitWindows_ - runWindows_);
        dt = windows * dwellSeconds_;
        reached = true;
    }
    runWindows_ = reached ? runLimitWindows_ : runWindows_ + windows;
    realSeconds_ += dt;
    liveSeconds_ += dt;
    if (reached)
        acquiring_ = false;
}

// --- settings -----------------------------------------------------------------

void SimUnit::rebuildRates()
{
    const int C = phaChannels_;
    const std::vector<double>& base = source_.channelRates(C);
    // A channel counts when it lies wholly inside the window LLD..ULD of the
    // 0-4095 scale.
    const int lo = int((int64_t(lld_) * C + 4095) / 4096);
    const int hi = int((int64_t(uld_) + 1) * C / 4096) - 1;
    rates_.assign(size_t(C), 0.0);
    double window = 0.0;
    for (int i = std::max(0, lo); i <= std::min(hi, C - 1); ++i) {
        rates_[size_t(i)] = base[size_t(i)];
        window += base[size_t(i)];
    }
    liveFraction_ = 1.0 / (1.0 + window * SourceModel::kConversionDeadSec
                           + source_.totalRate() * SourceModel::kPulseDeadSec);
}

void SimUnit::resetMarks() { mark_.fill(mode_ == Mode::Pha ? countedLive_ : runWindows_); }

int64_t SimUnit::completedSweeps() const
{
    double run = std::floor(runWindows_ / mcsChannels_);
    if (runLimitWindows_ != kNoLimit)
        run = std::min(run, std::round(runLimitWindows_ / mcsChannels_));
    return sweepsBefore_ + int64_t(run);
}

void SimUnit::beginMcsRun(double now)
{
    runStart_ = now;
    runWindows_ = 0.0;
    runLimitWindows_ = sweepPreset_ > 0
                         ? double(std::max<int64_t>(0, sweepPreset_ - sweepsBefore_)) * mcsChannels_
                         : kNoLimit;
    resetMarks();
}

void SimUnit::foldMcsRun()
{
    sweepsBefore_ = completedSweeps();
    runWindows_ = 0.0;
    runLimitWindows_ = kNoLimit;
}

void SimUnit::settle(double now)
{
    advance(now);
    for (int b = 0; b < kBlocks; ++b)
        updateBlock(b);
}

void SimUnit::switchMode(Mode mode)
{
    if (mode == mode_)
        return;
    // A unit counts in one mode at a time: changing it ends the acquisition.
    acquiring_ = false;
    if (mode_ == Mode::Mcs)
        foldMcsRun();
    mode_ = mode;
    resetMarks();
}

int16_t SimUnit::setMeasMode(double now, int16_t mode)
{
    if (mode != 1 && mode != 2)
        return -1;
    settle(now);
    switchMode(mode == 2 ? Mode::Pha : Mode::Mcs);
    return 0;
}

int16_t SimUnit::phaPreset(double now, int channels, int32_t preset, int16_t factor, int16_t stopMode)
{
    if (channels < kMinChannels || channels > kMemoryChannels || preset < 0 || factor < 1
        || (stopMode != 0 && stopMode != 1))
        return -1;
    const double presetSeconds = double(preset) * factor;
    if (mode_ == Mode::Pha && channels == phaChannels_ && presetSeconds == presetSeconds_
        && stopOnLive_ == (stopMode == 1))
        return 0; // the settings it already has (a station sends them again at every connection)
    settle(now);
    switchMode(Mode::Pha);
    phaChannels_ = channels;
    presetSeconds_ = presetSeconds;
    stopOnLive_ = stopMode == 1;
    rebuildRates();
    return 0;
}

int16_t SimUnit::mcsPreset(double now, int channels, int32_t sweepFactor, int32_t sweeps, int16_t dwell,
                           int16_t timeUnit, int16_t mcsMode)
{
    if (channels < kMinChannels || channels > kMemoryChannels || sweeps < 0 || dwell < 1 || timeUnit < 0
        || timeUnit > 8 || mcsMode < 0 || mcsMode > 2)
        return -1;
    const double dwellSeconds = dwell * kDwellUnitSeconds[timeUnit];
    const int64_t sweepPreset = int64_t(sweeps) * std::max<int32_t>(1, sweepFactor);
    if (mode_ == Mode::Mcs && channels == mcsChannels_ && dwellSeconds == dwellSeconds_
        && sweepPreset == sweepPreset_ && mcsReplace_ == (mcsMode == 1))
        return 0; // the settings it already has: a running sweep goes on
    settle(now);
    switchMode(Mode::Mcs);
    // The new settings begin a new sweep; the sweeps completed so far stay.
    foldMcsRun();
    mcsChannels_ = channels;
    dwellSeconds_ = dwellSeconds;
    sweepPreset_ = sweepPreset;
    mcsReplace_ = mcsMode == 1;
    if (acquiring_) {
        beginMcsRun(now);
        if (runLimitWindows_ <= 0.0)
            acquiring_ = false;
    } else {
        resetMarks();
    }
    return 0;
}

int16_t SimUnit::setMemClearMode(int16_t mode)
{
    if (mode != 0 && mode != 1)
        return -1;
    memClearMode_ = mode;
    return 0;
}

int16_t SimUnit::setTimeClearMode(int16_t mode)
{
    if (mode != 0 && mode != 1)
        return -1;
    timeClearMode_ = mode;
    return 0;
}

int16_t SimUnit::setLld(double now, int16_t value)
{
    if (value < 0 || value > kDiscriminatorMax)
        return -1;
    if (value != lld_) {
        settle(now);
        lld_ = value;
        rebuildRates();
    }
    return 0;
}

int16_t SimUnit::setUld(double now, int16_t value)
{
    if (value < 0 || value > kDiscriminatorMax)
        return -1;
    if (value != uld_) {
        settle(now);
        uld_ = value;
        rebuildRates();
    }
    return 0;
}

// --- acquisition ----------------------------------------------------------------

int16_t SimUnit::start(double now)
{
    settle(now);
    if (acquiring_)
        return 0;
    if (memClearMode_ == 0)
        memory_.fill(0);
    if (timeClearMode_ == 0) {
        realSeconds_ = 0.0;
        liveSeconds_ = 0.0;
    }
    acquiring_ = true;
    if (mode_ == Mode::Pha) {
        resetMarks();
        // With kept times the preset may already be reached.
        if (presetSeconds_ > 0.0 && (stopOnLive_ ? liveSeconds_ : realSeconds_) >= presetSeconds_)
            acquiring_ = false;
    } else {
        sweepsBefore_ = timeClearMode_ == 0 ? 0 : completedSweeps();
        beginMcsRun(now);
        if (runLimitWindows_ <= 0.0)
            acquiring_ = false;
    }
    return 0;
}

int16_t SimUnit::stop(double now)
{
    advance(now);
    acquiring_ = false;
    return 0;
}

bool SimUnit::acquiring(double now)
{
    advance(now);
    return acquiring_;
}

PhaStatusValues SimUnit::phaStatus(double now)
{
    advance(now);
    PhaStatusValues v{};
    v.state = acquiring_ ? 1 : 0;
    v.realSeconds = wholeSeconds(realSeconds_);
    v.liveSeconds = std::min(wholeSeconds(liveSeconds_), v.realSeconds);
    if (mode_ == Mode::Pha) {
        double dead = 0.0;
        if (realSeconds_ > 0.0)
            dead = 1.0 - liveSeconds_ / realSeconds_;
        else if (acquiring_)
            dead = 1.0 - liveFraction_;
        v.deadPercent = int16_t(std::clamp(std::lround(100.0 * dead), 0L, 100L));
    }
    return v;
}

int16_t SimUnit::mcsStatus(double now, int32_t* sweeps)
{
    advance(now);
    const int64_t n = completedSweeps();
    *sweeps = n > INT32_MAX ? INT32_MAX : int32_t(n);
    return acquiring_ ? 1 : 0;
}

void SimUnit::clearMemory(double now)
{
    advance(now);
    memory_.fill(0);
    // Counts not yet placed in a block belong to the time before the clear.
    resetMarks();
}

void SimUnit::readBlock(double now, int block, int32_t* out)
{
    advance(now);
    updateBlock(block);
    const int first = block * kBlockChannels;
    const int valid = std::clamp(memorySize() - first, 0, kBlockChannels);
    std::copy_n(memory_.begin() + first, valid, out);
    std::fill(out + valid, out + kBlockChannels, 0);
}

std::vector<int32_t> SimUnit::memory(double now)
{
    settle(now);
    std::vector<int32_t> m(memory_.begin(), memory_.end());
    std::fill(m.begin() + memorySize(), m.end(), 0);
    return m;
}

// --- counting ---------------------------------------------------------------------

void SimUnit::updateBlock(int block)
{
    if (mode_ == Mode::Pha)
        updatePhaBlock(block);
    else
        updateMcsBlock(block);
}

void SimUnit::updatePhaBlock(int block)
{
    const double live = countedLive_ - mark_[size_t(block)];
    mark_[size_t(block)] = countedLive_;
    const int first = block * kBlockChannels;
    const int n = std::min(kBlockChannels, phaChannels_ - first);
    if (!(live > 0.0) || n <= 0)
        return;
    double mean[kBlockChannels];
    for (int i = 0; i < n; ++i)
        mean[i] = rates_[size_t(first + i)] * live;
    addCounts(memory_.data() + first, mean, n);
}

void SimUnit::updateMcsBlock(int block)
{
    const double w0 = mark_[size_t(block)];
    const double w1 = runWindows_;
    mark_[size_t(block)] = w1;
    const int C = mcsChannels_;
    const int first = block * kBlockChannels;
    const int n = std::min(kBlockChannels, C - first);
    if (!(w1 > w0) || n <= 0)
        return;
    const double sweeps = runLimitWindows_ == kNoLimit ? kNoLimit : std::round(runLimitWindows_ / C);
    // The rate drifts slowly: take it at the middle of the interval.
    const double perWindow = SourceModel::mcsRate(runStart_ + 0.5 * (w0 + w1) * dwellSeconds_) * dwellSeconds_;
    double mean[kBlockChannels];
    for (int i = 0; i < n; ++i) {
        const int ch = first + i;
        const Coverage c0 = coverage(ch, w0, C, sweeps);
        const Coverage c1 = coverage(ch, w1, C, sweeps);
        if (mcsReplace_ && c1.started > c0.started) {
            // A new sweep reached the channel: it holds that sweep's count only.
            memory_[size_t(ch)] = 0;
            mean[i] = (c1.windows - (c1.started - 1.0)) * perWindow;
        } else {
            mean[i] = (c1.windows - c0.windows) * perWindow;
        }
    }
    addCounts(memory_.data() + first, mean, n);
}

void SimUnit::addCounts(int32_t* count, const double* mean, int n)
{
    double cumulative[kBlockChannels];
    double total = 0.0;
    for (int i = 0; i < n; ++i) {
        total += mean[i];
        cumulative[i] = total;
    }
    if (!(total > 0.0))
        return;
    if (total >= kSparseTotal) {
        for (int i = 0; i < n; ++i)
            if (mean[i] > 0.0)
                count[i] = addSaturated(count[i], random_.poisson(mean[i]));
        return;
    }
    // Independent Poisson counts per channel are the same as a Poisson total
    // spread over the channels by their shares.
    for (int64_t events = random_.poisson(total); events > 0; --events) {
        int idx;
        do {
            const double u = random_.uniform() * total;
            idx = int(std::upper_bound(cumulative, cumulative + n, u) - cumulative);
        } while (idx >= n);
        count[idx] = addSaturated(count[idx], 1);
    }
}

} // namespace vintrel::sim
