#pragma once
// The controller's work on the units, without a window: connecting and
// disconnecting a unit, reconnecting all after a device error, the fan-out of
// Start, Stop, Clear, clear modes and levels to every online unit, and the
// round-robin polling step that the 10 ms timer runs. The controller window
// owns one and forwards its handlers here; what the window shows in reply
// goes through ControlViews.

#include "controller/comdata.h"

#include <QList>
#include <QString>
#include <cstdint>

namespace kespamon {

// What the windows do when the units change. Every default does nothing; the
// controller window, the multi display and the one-unit viewer fill them in.
class ControlViews {
public:
    virtual ~ControlViews() = default;
    virtual void setStatusText(const QString& /*text*/) {}
    virtual void setBusyCursor(bool /*busy*/) {}
    // The unit's display spectrum was cleared after a failed connection.
    virtual void unitDisplayCleared(int /*unit*/) {}
    // A unit was connected: the one-unit viewer binds it.
    virtual void bindViewerUnit(int /*unit*/) {}
    // Start stamped the unit's start date (the run grid shows it).
    virtual void startDateChanged(int /*unit*/) {}
    // A unit finished its read cycle (the multi display redraws its boxes).
    virtual void readCycleDone(int /*unit*/) {}
    // End of every polling tick while the one-unit viewer is open.
    virtual void repaintViewer() {}
    // Units went online or offline outside a manual toggle (lamps, status
    // rows, multi display labels).
    virtual void unitStatesChanged() {}
};

class UnitControl {
public:
    static constexpr int kFirstUnit = 1;
    static constexpr int kLastUnit = 18;
    // Faulty reads of one block (or failed status reads at one point) after
    // which the poll goes on with the next block.
    static constexpr int kFaultyReadLimit = 5;
    // Polling ticks in a row that ended in a device exception on one unit
    // after which that unit is taken offline.
    static constexpr int kExceptionLimit = 3;

    explicit UnitControl(TComData* data, ControlViews* views = nullptr);
    void setViews(ControlViews* views) { views_ = views ? views : &none_; }
    // The data module (the window gets it after the module is created).
    void setData(TComData* data) { data_ = data; }
    TComData& d() const { return *data_; }

    // State the window and the job sequencer share.
    int32_t PollUnit = 0;
    int32_t UnitBlockNo[kUnits] = {};
    int16_t ModuleFlag[kUnits] = {};
    // Failed status reads in a row of each unit while CountRunningUnits
    // counts; a unit at kStatusFailLimit counts as stopped.
    int32_t StatusFailures[kUnits] = {};
    static constexpr int kStatusFailLimit = 5;

    // Fan-out tests: ConnectFlag not '0'. Polling: OnlineMark '1' and PHA.
    bool isOnline(int u) const { return d().UnitRec[u].ConnectFlag != '0'; }
    bool isMarked(int u) const { return d().PathRec[u].OnlineMark == '1'; }
    bool anyOnline() const;
    bool anyMarked() const;

    // --- connection (unit_control_link.cpp) ---------------------------------
    // 0 connected; 1 an error was reported or an exception ended the attempt.
    int32_t ConnectUnit(int u);
    int32_t DisconnectUnit(int u);
    void ReconnectAll();
    // The port text "COM" + the first port-code value of the unit.
    QString PortText(int u) const;

    // --- fan-out (unit_control_fanout.cpp) -----------------------------------
    void StartAll();
    void StopAll();
    void ClearAll();
    void SetClearModeAll(int32_t type);
    void SetLevelsAll();
    int32_t CountRunningUnits();

    // --- reading a unit before its file is written (unit_control_read.cpp) --
    // Reads PHA unit u's whole spectrum and then its status now, as a polling
    // cycle does, into its acquisition and display spectra and its record.
    // false: it did not answer (a block or the status still faulty after
    // kFaultyReadLimit tries, or a device error, after which all units are
    // reconnected); its display spectrum keeps its last complete read. MCS
    // units are never read (true, nothing done), as in the polling.
    bool ReadUnitNow(int u);
    // Every online unit read now; the units that could not be read.
    QList<int> ReadOnlineUnits();

    // --- polling (unit_control_poll.cpp) -------------------------------------
    void PollStep();
    // Clears every unit's next block and starts the walk at unit 1.
    void RestartPolling();

    static bool IsStatusPoint(int32_t block);

private:
    // Runs fan-out calls; a device exception ends them. Inside a connection
    // attempt it ends that attempt instead (the caller's catch), so no
    // reconnection ever starts another.
    template <class Calls> bool fanOut(Calls&& calls);
    void connectSteps(int u, int32_t& result);

    TComData* data_;
    ControlViews none_;
    ControlViews* views_;
    int connecting_ = 0;
    bool reconnecting_ = false;
    int reconnects_ = 0; // ReconnectAll runs so far
    int faultyReads_[kUnits] = {};
    int pollExceptions_[kUnits] = {};
};

} // namespace kespamon

namespace kespamon {

template <class Calls> bool UnitControl::fanOut(Calls&& calls)
{
    try {
        calls();
        return true;
    } catch (...) {
        if (connecting_ > 0)
            throw;
        ReconnectAll();
        return false;
    }
}

} // namespace kespamon
