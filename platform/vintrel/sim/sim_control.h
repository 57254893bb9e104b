#pragma once
// Control of the simulated Tarvex units, for tests and demonstrations:
// which units and ports answer, faults to inject per unit and function, the
// log of calls, and the source model's seed. The simulated time follows the
// station clock (mca::Clock) times the speed factor (VINTREL_SIM_SPEED).

#include "platform/vintrel/driver.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vintrel::sim {

enum class FaultKind {
    NegativeResult, // the call returns -1 (block read: -1 bytes)
    ShortRead,      // block read returns 512 bytes (other calls: as NegativeResult)
    Exception,      // the call throws DeviceException
};

struct CallRecord {
    std::string function;      // the vintrel.h name, e.g. "Vexo_Pha_Pset"
    int16_t unit;              // 0 for calls without a unit
    std::vector<int64_t> args; // the arguments after the unit, in order; for the
                               // status calls the values they reported
    int64_t result;            // what the call returned (0 when it threw)
    int64_t timeMs;            // station clock (mca::Clock::nowMs) at the call
    bool threw;
};

// The simulator behind vintrel.h. simulator() installs it as the driver when
// another driver is in place, so tests always get the simulated units.
class Simulator;
Simulator& simulator();

class Simulator : public Driver {
public:
    // Back to the state at program start: all units present and idle, no
    // faults, empty log, default seed, speed from VINTREL_SIM_SPEED (or 1).
    virtual void reset() = 0;

    // Presence: every unit 1-18 and port 1-16 answers by default.
    virtual void setUnitPresent(int16_t unit, bool present) = 0;
    virtual void setPortPresent(int16_t port, bool present) = 0;

    // Faults for one unit (0: every unit) and one function by its vintrel.h
    // name ("*": every function). once: only the next matching call.
    virtual void injectFault(int16_t unit, const std::string& function, FaultKind kind, bool once) = 0;
    virtual void clearFaults() = 0;

    // The log of every call, oldest first.
    virtual const std::vector<CallRecord>& calls() const = 0;
    virtual void clearCalls() = 0;
    // Names of the logged calls, optionally of one unit only.
    virtual std::vector<std::string> callNames(int16_t unit = -1) const = 0;
    virtual int callCount(const std::string& function) const = 0;

    // Simulated seconds per second of station-clock time.
    virtual void setSpeed(double factor) = 0;
    virtual double speed() const = 0;
    virtual void setSeed(uint64_t seed) = 0;

    // State a test may look at.
    virtual bool isOpen(int16_t unit) const = 0;
    virtual bool isAcquiring(int16_t unit) const = 0;
    virtual int32_t lld(int16_t unit) const = 0;
    virtual int32_t uld(int16_t unit) const = 0;
    virtual int32_t zero(int16_t unit) const = 0;
    virtual int32_t thresh(int16_t unit) const = 0;
    // The unit's memory as counted so far (8192 channels, zeros beyond its
    // memory size).
    virtual std::vector<int32_t> memory(int16_t unit) = 0;
    // Channels of the current mode's memory (the last preset's channel count).
    virtual int32_t memorySize(int16_t unit) const = 0;
};

} // namespace vintrel::sim
