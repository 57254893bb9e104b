#pragma once
// One simulated Tarvex unit: its link, settings, acquisition state machine and
// spectrum memory. Every operation takes the simulated time (seconds) at which
// it happens; the unit advances its clocks to that time first, so it stops at
// its preset exactly even when nobody asks in between.
//
// Counting is lazy and cheap: the memory is kept in blocks of 256 channels,
// each remembering up to which point of the unit's counting time it holds its
// counts. A block read draws the Poisson increments of that block only, for
// the interval since the block was last brought up to date. Anything that
// changes what is counted (discriminators, presets, clears, start) brings
// every block up to date first, so the result is the same as counting all the
// time.

#include "platform/vintrel/sim/sim_random.h"
#include "platform/vintrel/sim/source_model.h"

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace vintrel::sim {

struct PhaStatusValues {
    int16_t state;       // 0 stopped, 1 acquiring
    int32_t liveSeconds; // whole seconds
    int32_t realSeconds;
    int16_t deadPercent;
};

class SimUnit {
public:
    static constexpr int kMemoryChannels = 8192;
    static constexpr int kBlockChannels = 256;
    static constexpr int kBlocks = kMemoryChannels / kBlockChannels; // 32
    static constexpr int kMinChannels = 256;
    static constexpr int kDiscriminatorMax = 4095;

    enum class Mode { Pha, Mcs };

    SimUnit(int number, SourceModel& source, uint64_t seed);

    void reseed(uint64_t seed);

    // Link. A unit keeps acquiring while its link is closed.
    bool isOpen() const { return open_; }
    int port() const { return port_; }
    void open(int port) { open_ = true; port_ = port; }
    void close() { open_ = false; }

    // Settings; each returns 0 or -1 for values the unit refuses.
    int16_t setMeasMode(double now, int16_t mode);
    int16_t phaPreset(double now, int channels, int32_t preset, int16_t factor, int16_t stopMode);
    int16_t mcsPreset(double now, int channels, int32_t sweepFactor, int32_t sweeps, int16_t dwell,
                      int16_t timeUnit, int16_t mcsMode);
    int16_t setMemClearMode(int16_t mode);
    int16_t setTimeClearMode(int16_t mode);
    int16_t setLld(double now, int16_t value);
    int16_t setUld(double now, int16_t value);
    void setZero(int16_t value) { zero_ = value; }
    void setThresh(int16_t value) { thresh_ = value; }

    // Acquisition.
    int16_t start(double now);
    int16_t stop(double now);
    PhaStatusValues phaStatus(double now);
    // State (0 stopped, 1 acquiring) and the completed sweeps.
    int16_t mcsStatus(double now, int32_t* sweeps);
    void clearMemory(double now);
    // Block 0 to 31 (256 channels each) into out; zeros beyond the memory size.
    void readBlock(double now, int block, int32_t* out);
    // The whole memory (8192 channels) as counted up to now.
    std::vector<int32_t> memory(double now);

    bool acquiring(double now);
    Mode mode() const { return mode_; }
    int memorySize() const { return mode_ == Mode::Pha ? phaChannels_ : mcsChannels_; }
    int32_t lld() const { return lld_; }
    int32_t uld() const { return uld_; }
    int32_t zero() const { return zero_; }
    int32_t thresh() const { return thresh_; }
    // Fraction of real time that is live at the current settings.
    double liveFraction() const { return liveFraction_; }

private:
    static constexpr double kNoLimit = std::numeric_limits<double>::infinity();

    void advance(double now);
    // Advances to now and brings every block up to date.
    void settle(double now);
    void switchMode(Mode mode);
    // Ends the bookkeeping of the current MCS run, keeping its completed sweeps.
    void foldMcsRun();
    void updateBlock(int block);
    void updatePhaBlock(int block);
    void updateMcsBlock(int block);
    void resetMarks();
    void rebuildRates();
    void beginMcsRun(double now);
    int64_t completedSweeps() const;
    // Adds Poisson counts of the given means to count[0 .. n).
    void addCounts(int32_t* count, const double* mean, int n);

    int number_;
    SourceModel& source_;
    SimRandom random_;

    bool open_ = false;
    int port_ = 0;

    Mode mode_ = Mode::Pha;
    bool acquiring_ = false;
    double lastNow_ = 0.0;  // simulated time the unit has been advanced to

    // PHA settings.
    int phaChannels_ = 4096;
    double presetSeconds_ = 1000.0; // 0: no preset
    bool stopOnLive_ = true;
    // MCS settings.
    int mcsChannels_ = 4096;
    double dwellSeconds_ = 1.0;
    int64_t sweepPreset_ = 100;     // 0: no preset
    bool mcsReplace_ = false;       // MCSR: each sweep replaces the channel's count

    int16_t memClearMode_ = 0;      // 0 clear at start, 1 keep
    int16_t timeClearMode_ = 0;
    int32_t lld_ = 0;
    int32_t uld_ = kDiscriminatorMax;
    int32_t zero_ = 0;
    int32_t thresh_ = 0;

    // Times of the acquisition (seconds), cleared at start by the time clear mode.
    double realSeconds_ = 0.0;
    double liveSeconds_ = 0.0;
    // PHA counting clock: live seconds ever counted; never goes back.
    double countedLive_ = 0.0;
    // MCS run: dwell windows elapsed since the run began, where it stops,
    // when it began and the sweeps completed before it.
    double runWindows_ = 0.0;
    double runLimitWindows_ = kNoLimit;
    double runStart_ = 0.0;
    int64_t sweepsBefore_ = 0;

    // Expected counts per live second of each channel (PHA), with the
    // discriminators applied, and the live fraction they give.
    std::vector<double> rates_;
    double liveFraction_ = 1.0;

    std::array<int32_t, kMemoryChannels> memory_{};
    // Per block: the counting clock (PHA: countedLive_, MCS: runWindows_)
    // up to which the block holds its counts.
    std::array<double, kBlocks> mark_{};
};

} // namespace vintrel::sim
