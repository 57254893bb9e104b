#pragma once
// The job commands as Kespamon carries them out: every command that touches
// a unit acts on all online units through the controller's fan-out. WRITE
// writes one file per online unit, named by the '$' numbering inside a LOOP,
// beside the program unless the name is absolute; READ reads into a record
// and spectrum of its own, which no unit shares.

#include "automation/job_engine.h"
#include "controller/comdata.h"
#include "controller/unit_control.h"

#include <QHash>
#include <QString>
#include <functional>

namespace kespamon {

struct KespamonWriteName {
    QString name; // without the unit's ".#NN"
    bool ascii = false;
};

class KespamonJobActions : public mca::JobUnitActions {
public:
    KespamonJobActions(TComData& data, UnitControl& control);

    // The window's part: the status panel's settings row of a unit, the
    // status bar, and stopping the job with a message.
    std::function<void(int unit)> updateSettingsRow;
    std::function<void(const QString&)> statusText;
    std::function<void(const QString&)> stopJob;

    // First number of WRITE names inside a LOOP; reset at every start with
    // the names the run has written.
    int32_t WriteNumber = 0;
    void startRun();
    // Start: the first ACQUIRE row's preset (unless -1) to every online unit.
    void presetFirstAcquire(const mca::JobEntry* table);

    // The WRITE name of a parameter (without ".#NN"), relative names taken
    // in the program directory.
    static QString WriteBaseName(const QString& p, bool loopActive, int32_t writeNumber, int16_t loop2Remaining);
    QString writeFileName(const QString& p, const mca::JobLoopNumbers& loops, int u) const;

    // The READ target (no unit shares it).
    SpcStatus ReadRec{};
    Filler ReadFiller{};
    SpcSlot ReadCounts{};

    // --- JobUnitActions ---
    bool unitReady() override;
    bool acquire(int32_t n) override;
    void stop() override;
    void clear() override;
    void setClearMode(int32_t mode) override;
    bool acquisitionRunning() override;
    void makeFileDir(const QString& param) override;
    mca::JobRowResult write(const QString& param, const mca::JobLoopNumbers& loops) override;
    mca::JobRowResult read(const QString& param, const mca::JobLoopNumbers& loops) override;
    void runProgram(const QString& path) override;
    bool printServed() override { return false; }
    int32_t& jobWaitSeconds() override { return d_.WaitCount; }
    int32_t& printRequest() override { return d_.PrintRequest; }
    int32_t& printRoi() override { return d_.PrintRoi; }

private:
    void setPreset(int32_t n);
    QString absolute(const QString& name) const;

    TComData& d_;
    UnitControl& control_;
    // The LOOP numbers ("write/loop2") that gave each numbered name this run
    // wrote: a name that other numbers give again is not overwritten.
    QHash<QString, QString> numberedBy_;
};

} // namespace kespamon
