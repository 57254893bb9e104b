#pragma once
// The device interface behind vintrel.h: one Driver answers for every unit.
// The simulator (sim/) is one implementation; a driver for real units on a
// serial line would be another, installed the same way.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace vintrel {

// Thrown by a driver when a call fails in a way that is not a result code
// (the link broke, the unit vanished mid-call).
class DeviceException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Driver {
public:
    virtual ~Driver() = default;
    virtual int16_t initLink() = 0;
    virtual int16_t endLink() = 0;
    virtual int16_t open(int16_t unit, int16_t port, int16_t baud, int16_t dataBits, int16_t parity,
                         int16_t stopBits, int32_t linkWait) = 0;
    virtual int16_t close(int16_t unit) = 0;
    virtual std::string version() = 0;
    virtual int16_t setWait(int32_t wait) = 0;
    virtual int32_t dataBlock(int16_t unit, int16_t size) = 0;
    virtual int16_t measMode(int16_t unit, int16_t mode) = 0;
    virtual int16_t phaPreset(int16_t unit, uint16_t channels, int32_t preset, int16_t factor, int16_t stopMode,
                              int16_t flag, bool start) = 0;
    virtual int16_t mcsPreset(int16_t unit, uint16_t channels, int32_t sweepFactor, int32_t sweeps,
                              int16_t dwell, int16_t timeUnit, int16_t mcsMode, int16_t flag, bool start) = 0;
    virtual int16_t start(int16_t unit) = 0;
    virtual int16_t stop(int16_t unit) = 0;
    virtual int16_t mcaStatus(int16_t unit, int32_t* liveTime, int32_t* realTime, int16_t* deadPercent) = 0;
    virtual int16_t mcsStatus(int16_t unit, int32_t* sweeps) = 0;
    virtual int32_t readBlock(int16_t unit, int16_t block, int32_t* buf) = 0;
    virtual int16_t zeroGain(int16_t unit, int32_t* spectrum) = 0;
    virtual int16_t memClear(int16_t unit) = 0;
    virtual int16_t memClearMode(int16_t unit, int16_t mode) = 0;
    virtual int16_t timeClearMode(int16_t unit, int16_t mode) = 0;
    virtual int16_t setLld(int16_t unit, int16_t value) = 0;
    virtual int16_t setUld(int16_t unit, int16_t value) = 0;
    virtual int16_t setZero(int16_t unit, int16_t value) = 0;
    virtual int16_t setThresh(int16_t unit, int16_t value) = 0;
};

// The driver every vintrel.h call goes to. Until one is installed, the
// simulator is created and used.
Driver& driver();
// Replaces the driver (nullptr goes back to a fresh simulator).
void installDriver(std::unique_ptr<Driver> driver);

} // namespace vintrel
