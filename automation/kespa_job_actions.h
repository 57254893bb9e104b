#pragma once
// Kespa's side of the job commands: each acts on the station's one unit
// through the data module (start, stop, clear, clear modes, status, full
// read, ASCII report, program start) and writes and reads the native
// spectrum file. What belongs to the windows (the preset and real-time
// labels, the start-time item, the plot and its bitmap, the free-space
// check of the directory dialog) comes in as hooks, so the actions run
// without windows in tests.

#include "automation/job_engine.h"
#include "core/comdata.h"

#include <QString>
#include <functional>

namespace kespa {

class KespaJobActions : public mca::JobUnitActions {
public:
    struct Hooks {
        std::function<void(bool mcs, int32_t preset)> presetLabel; // Label5 (PHA) or Label6 (MCS)
        std::function<void(int32_t seconds)> realTimeLabel;        // NowRtLbl
        std::function<void(int item)> dispInfoItem;                // the main window's information item
        std::function<void()> drawSpectrum;
        std::function<bool(const QString& path)> saveImageFile;
        // The station's note on slot 0's file after a READ (empty: none).
        std::function<void(int slot, const QString& note)> readNote;
        // Whether the disk that will hold `path` has `bytes` free (the
        // directory dialog's question; without one, the disk is asked here).
        std::function<bool(const QString& path, qint64 bytes)> hasFreeSpace;
    };

    explicit KespaJobActions(TComData& data, Hooks hooks = {});

    bool unitReady() override { return data_.DeviceOpen; }
    bool acquire(int32_t n) override;
    void stop() override;
    void clear() override { data_.ClearBuffer(1); }
    void setClearMode(int32_t mode) override { data_.SetClearMode(mode); }
    bool acquisitionRunning() override;
    void makeFileDir(const QString& param) override;
    mca::JobRowResult write(const QString& param, const mca::JobLoopNumbers& loops) override;
    mca::JobRowResult read(const QString& param, const mca::JobLoopNumbers& loops) override;
    void runProgram(const QString& path) override { data_.RunProgram(path, 1, 1); }
    bool printServed() override { return data_.Connected; }
    int32_t& jobWaitSeconds() override { return data_.JobWaitSeconds; }
    int32_t& printRequest() override { return data_.PrintRequest; }
    int32_t& printRoi() override { return data_.PrintRoi; }

    Hooks& hooks() { return hooks_; }

    // Whether the disk that holds `path` (or its nearest existing directory)
    // has `bytes` free; true when the disk cannot be told, so the write is
    // tried and reports its own failure.
    static bool diskHasFreeSpace(const QString& path, qint64 bytes);

private:
    TComData& data_;
    Hooks hooks_;
};

} // namespace kespa
