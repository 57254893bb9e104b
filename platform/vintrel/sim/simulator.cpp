// The simulated Tarvex units behind the device library: eighteen independent
// units on sixteen serial ports, answering every call as a real unit would,
// with faults on demand and a log of every call.
#include "platform/vintrel/sim/call_log.h"
#include "platform/vintrel/sim/environment_fault.h"
#include "platform/vintrel/sim/fault_table.h"
#include "platform/vintrel/sim/make_simulator.h"
#include "platform/vintrel/sim/sim_time.h"
#include "platform/vintrel/sim/sim_unit.h"
#include "platform/vintrel/sim/source_model.h"

#include "platform/seams/clock.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

namespace vintrel::sim {

namespace {

// Answers the device library's calls from simulated units. A driver call goes through dispatch,
// which applies a fault or runs the call's body, then logs it; the body finds its unit with
// linked() and hands it the simulated time, and the unit catches up to that time before it acts.
// Control calls skip dispatch, so they are neither logged nor hit by faults, and they reach a unit
// even while its link is closed. All units share one source model and one simulated clock, and
// reset() rebuilds the whole state. Device calls other than open need an open link first.
constexpr int kUnits = 18;
constexpr int kPorts = 16;
constexpr uint64_t kDefaultSeed = 0x5EED2005ull;
constexpr int16_t kDefaultDataBlock = 4;
// With this data block a read of block 1 returns the whole memory; any other accepted size leaves
// reads at 256 channels.
constexpr int16_t kWholeMemoryDataBlock = 16;
const char* const kVersionText = "VINTREL Ver 2.10 (simulated)";

// Serial settings the units' line driver accepts, as indices of the port code.
constexpr int kMaxBaudIndex = 12;
// These limits are inclusive, so data bits codes 0 to 3 pass and 4 is refused.
constexpr int kMaxDataBitsIndex = 3;
constexpr int kMaxParityIndex = 4;
constexpr int kMaxStopBitsIndex = 2;

class SimulatorImpl final : public Simulator {
public:
    // The unit pointers are null until reset() fills them, so nothing may touch a unit before this
    // call.
    SimulatorImpl() { reset(); }

    // --- Driver -------------------------------------------------------------

    int16_t initLink() override
    {
        // Changes no state: open works whether or not this was called first.
        return dispatch("VexoRS_Init", 0, {}, [&](bool, Args&) -> int16_t { return 0; });
    }

    int16_t endLink() override
    {
        // Closes the links but does not stop counting, so a unit that is acquiring goes on and can
        // be opened again later.
        return dispatch("VexoRS_End", 0, {}, [&](bool, Args&) -> int16_t {
            for (int u = 1; u <= kUnits; ++u)
                units_[size_t(u)]->close();
            return 0;
        });
    }

    int16_t open(int16_t unit, int16_t port, int16_t baud, int16_t dataBits, int16_t parity, int16_t stopBits,
                 int32_t linkWait) override
    {
        // The link wait is only logged. Nothing here reserves a port, so two units may be open on
        // the same one.
        return dispatch("Vexo_Pexolda_Open", unit, {port, baud, dataBits, parity, stopBits, linkWait},
                        [&](bool, Args&) -> int16_t {
                            SimUnit* u = unitAt(unit);
                            if (!u)
                                return -1;
                            const bool lineOk = port >= 1 && port <= kPorts && baud >= 0 && baud <= kMaxBaudIndex
                                             && dataBits >= 0 && dataBits <= kMaxDataBitsIndex && parity >= 0
                                             && parity <= kMaxParityIndex && stopBits >= 0
                                             && stopBits <= kMaxStopBitsIndex;
                            // The range check must come first, because port indexes portPresent_:
                            // port 17 would read past its 17 entries (0 to 16).
                            if (!lineOk || !portPresent_[size_t(port)] || !unitPresent_[size_t(unit)]) {
                                // A refused open also drops a link that was open before, so the
                                // unit answers -1 until an open succeeds.
                                u->close();
                                return -1;
                            }
                            u->open(port);
                            return 0;
                        });
    }

    int16_t close(int16_t unit) override
    {
        return dispatch("Vexo_Pexolda_Close", unit, {}, [&](bool, Args&) -> int16_t {
            SimUnit* u = unitAt(unit);
            if (!u)
                return -1;
            u->close();
            return 0;
        });
    }

    std::string version() override
    {
        // Builds its own record instead of using dispatch, whose fault result of -1 has no meaning
        // for a string. A fault that does not throw gives an empty string and is logged as -1.
        CallRecord rec{"Vintrel_Dll_Ver", 0, {}, 0, clockMs(), false};
        const std::optional<FaultKind> fault = faults_.take(0, "Vintrel_Dll_Ver");
        if (fault == FaultKind::Exception)
            throwFault(std::move(rec));
        rec.result = fault ? -1 : 0;
        log_.add(std::move(rec));
        return fault ? std::string() : std::string(kVersionText);
    }

    int16_t setWait(int32_t wait) override
    {
        return dispatch("DllWait", 0, {wait}, [&](bool, Args&) -> int16_t { return 0; });
    }

    int32_t dataBlock(int16_t unit, int16_t size) override
    {
        return dispatch("Vexo_Data_Block", unit, {size}, [&](bool, Args&) -> int32_t {
            if (!linked(unit) || size <= 0)
                return -1;
            // The size belongs to the unit number, not to the link: it survives close and open,
            // and only reset() restores 4.
            dataBlock_[size_t(unit)] = size;
            return 0;
        });
    }

    int16_t measMode(int16_t unit, int16_t mode) override
    {
        return dispatch("Vexo_Meas_Mode", unit, {mode}, [&](bool, Args&) -> int16_t {
            SimUnit* u = linked(unit);
            return u ? u->setMeasMode(now(), mode) : -1;
        });
    }

    int16_t phaPreset(int16_t unit, uint16_t channels, int32_t preset, int16_t factor, int16_t stopMode,
                      int16_t flag, bool start) override
    {
        // Neither form starts counting: the preset arms the unit, the start call begins.
        return dispatch(start ? "Vexo_Pha_Pset" : "Vexo_Pha_Pset_Sub", unit,
                        {channels, preset, factor, stopMode, flag}, [&](bool, Args&) -> int16_t {
                            SimUnit* u = linked(unit);
                            return u ? u->phaPreset(now(), channels, preset, factor, stopMode) : -1;
                        });
    }

    int16_t mcsPreset(int16_t unit, uint16_t channels, int32_t sweepFactor, int32_t sweeps, int16_t dwell,
                      int16_t timeUnit, int16_t mcsMode, int16_t flag, bool start) override
    {
        return dispatch(start ? "Vexo_Mcs_Pset" : "Vexo_Mcs_Pset_Sub", unit,
                        {channels, sweepFactor, sweeps, dwell, timeUnit, mcsMode, flag},
                        [&](bool, Args&) -> int16_t {
                            SimUnit* u = linked(unit);
                            return u ? u->mcsPreset(now(), channels, sweepFactor, sweeps, dwell, timeUnit, mcsMode)
                                     : -1;
                        });
    }

    int16_t start(int16_t unit) override
    {
        // Logged under the PHA name whatever mode the unit is in; this interface has no separate
        // start for MCS.
        return dispatch("Vexo_Pha_Start", unit, {}, [&](bool, Args&) -> int16_t {
            SimUnit* u = linked(unit);
            return u ? u->start(now()) : -1;
        });
    }

    int16_t stop(int16_t unit) override
    {
        return dispatch("Vexo_Pha_Stop", unit, {}, [&](bool, Args&) -> int16_t {
            SimUnit* u = linked(unit);
            return u ? u->stop(now()) : -1;
        });
    }

    int16_t mcaStatus(int16_t unit, int32_t* liveTime, int32_t* realTime, int16_t* deadPercent) override
    {
        return dispatch("Vexo_Mca_Status", unit, {}, [&](bool, Args& args) -> int16_t {
            SimUnit* u = linked(unit);
            // The pointers are checked before the unit is asked, so a refused call writes none of
            // the outputs. The state is 0 or 1, which keeps -1 free for failure.
            if (!u || !liveTime || !realTime || !deadPercent)
                return -1;
            const PhaStatusValues v = u->phaStatus(now());
            *liveTime = v.liveSeconds;
            *realTime = v.realSeconds;
            *deadPercent = v.deadPercent;
            // Replaces the logged arguments, empty until now, with the values handed back, so the
            // log shows what the caller saw. After a failure they stay empty.
            args = {v.liveSeconds, v.realSeconds, v.deadPercent};
            return v.state;
        });
    }

    int16_t mcsStatus(int16_t unit, int32_t* sweeps) override
    {
        return dispatch("Vexo_Mcs_Status", unit, {}, [&](bool, Args& args) -> int16_t {
            SimUnit* u = linked(unit);
            if (!u || !sweeps)
                return -1;
            const int16_t state = u->mcsStatus(now(), sweeps);
            args = {*sweeps};
            return state;
        });
    }

    int32_t readBlock(int16_t unit, int16_t block, int32_t* buf) override
    {
        return dispatch(
            "Vexo_PHA_Read", unit, {block},
            [&](bool shortRead, Args&) -> int32_t {
                SimUnit* u = linked(unit);
                // Blocks count from 1 here and from 0 in SimUnit, hence the block - 1 below: block
                // 32 reads channels 7936 to 8191.
                if (!u || !buf || block < 1 || block > SimUnit::kBlocks)
                    return -1;
                // Only block 1 is special; with data block 16, blocks 2 to 32 still return 256
                // channels each. The caller's buffer must hold the whole memory here, up to 8192
                // counts.
                if (dataBlock_[size_t(unit)] == kWholeMemoryDataBlock && block == 1)
                    return readWholeMemory(*u, buf, shortRead);
                if (!shortRead) {
                    u->readBlock(now(), block - 1, buf);
                    // The result is a byte count, not a channel count: 256 channels of 4 bytes
                    // give 1024, and a short read gives 512.
                    return SimUnit::kBlockChannels * 4;
                }
                // The line dropped half way through the block.
                int32_t whole[SimUnit::kBlockChannels];
                // Reads into a local array because the unit always delivers 256 channels; only the
                // first 128 reach buf, and the rest of buf keeps its old contents.
                u->readBlock(now(), block - 1, whole);
                std::copy_n(whole, SimUnit::kBlockChannels / 2, buf);
                return SimUnit::kBlockChannels * 2;
            },
            true);
    }

    int16_t zeroGain(int16_t unit, int32_t* spectrum) override
    {
        // The unit has no gain stabiliser to correct: the spectrum stays as read.
        return dispatch("Vexo_Zero_Gain", unit, {}, [&](bool, Args&) -> int16_t {
            return linked(unit) && spectrum ? 0 : -1;
        });
    }

    int16_t memClear(int16_t unit) override
    {
        return dispatch("Vexo_Mem_Clr", unit, {}, [&](bool, Args&) -> int16_t {
            SimUnit* u = linked(unit);
            if (!u)
                return -1;
            // Clearing needs the current time because counts are drawn lazily: the unit must first
            // account for the time up to the clear, or older counts could turn up after it.
            u->clearMemory(now());
            return 0;
        });
    }

    int16_t memClearMode(int16_t unit, int16_t mode) override
    {
        return dispatch("Vexo_Mem_Clr_Mode", unit, {mode}, [&](bool, Args&) -> int16_t {
            SimUnit* u = linked(unit);
            // Takes no time, unlike the discriminators: the mode matters at the next start and
            // does not change what is being counted now.
            return u ? u->setMemClearMode(mode) : -1;
        });
    }

    int16_t timeClearMode(int16_t unit, int16_t mode) override
    {
        return dispatch("Vexo_RtLt_Clr_Mode", unit, {mode}, [&](bool, Args&) -> int16_t {
            SimUnit* u = linked(unit);
            return u ? u->setTimeClearMode(mode) : -1;
        });
    }

    int16_t setLld(int16_t unit, int16_t value) override
    {
        return dispatch("Vexo_Set_LLD", unit, {value}, [&](bool, Args&) -> int16_t {
            SimUnit* u = linked(unit);
            return u ? u->setLld(now(), value) : -1;
        });
    }

    int16_t setUld(int16_t unit, int16_t value) override
    {
        return dispatch("Vexo_Set_ULD", unit, {value}, [&](bool, Args&) -> int16_t {
            SimUnit* u = linked(unit);
            return u ? u->setUld(now(), value) : -1;
        });
    }

    int16_t setZero(int16_t unit, int16_t value) override
    {
        return dispatch("Vexo_Set_ZERO", unit, {value}, [&](bool, Args&) -> int16_t {
            SimUnit* u = linked(unit);
            if (!u)
                return -1;
            // Stored without a range check, so unlike LLD and ULD this call fails only when the
            // unit is not linked.
            u->setZero(value);
            return 0;
        });
    }

    int16_t setThresh(int16_t unit, int16_t value) override
    {
        return dispatch("Vexo_Set_THRESH", unit, {value}, [&](bool, Args&) -> int16_t {
            SimUnit* u = linked(unit);
            if (!u)
                return -1;
            u->setThresh(value);
            return 0;
        });
    }

    // --- control --------------------------------------------------------------

    void reset() override
    {
        // Goes back to the default seed, so a seed given to setSeed does not outlive a reset.
        seed_ = kDefaultSeed;
        // Slot 0 gets a unit too, although no call reaches it, because setSeed dereferences every
        // entry. Replacing the units invalidates any SimUnit pointer taken earlier.
        for (int u = 0; u <= kUnits; ++u)
            units_[size_t(u)] = std::make_unique<SimUnit>(u, source_, seed_);
        unitPresent_.fill(true);
        portPresent_.fill(true);
        faults_.clear();
        // Asks for the environment's fault again, so a reset can bring back one that clearFaults
        // had dropped.
        envFault_ = environmentFault(clockMs());
        log_.clear();
        dataBlock_.fill(kDefaultDataBlock);
        // Clock and units are replaced together, since a new unit starts with 0 as the time it has
        // been advanced to.
        time_ = SimTime(SimTime::speedFromEnvironment());
    }

    void setUnitPresent(int16_t unit, bool present) override
    {
        // An absent unit keeps its link and goes on counting; its calls return -1 until it is
        // present again, with no new open needed. Numbers out of range are ignored.
        if (unit >= 1 && unit <= kUnits)
            unitPresent_[size_t(unit)] = present;
    }

    void setPortPresent(int16_t port, bool present) override
    {
        if (port >= 1 && port <= kPorts)
            portPresent_[size_t(port)] = present;
    }

    void injectFault(int16_t unit, const std::string& function, FaultKind kind, bool once) override
    {
        faults_.add(unit, function, kind, once);
    }

    void clearFaults() override
    {
        faults_.clear();
        // Drops the environment's fault as well, which otherwise applies to every matching call
        // from its start time on.
        envFault_.reset();
    }

    const std::vector<CallRecord>& calls() const override { return log_.records(); }
    void clearCalls() override { log_.clear(); }
    std::vector<std::string> callNames(int16_t unit) const override { return log_.names(unit); }
    int callCount(const std::string& function) const override { return log_.count(function); }

    void setSpeed(double factor) override { time_.setSpeed(factor); }
    double speed() const override { return time_.speed(); }

    void setSeed(uint64_t seed) override
    {
        seed_ = seed;
        for (auto& u : units_)
            u->reseed(seed);
    }

    bool isOpen(int16_t unit) const override
    {
        const SimUnit* u = unitAt(unit);
        return u && u->isOpen();
    }

    bool isAcquiring(int16_t unit) const override
    {
        SimUnit* u = unitAt(unit);
        // The query advances the unit to the current time, so a preset reached since the last call
        // ends the acquisition here. It can do so from a const method because unitAt returns a
        // non-const pointer.
        return u && u->acquiring(now());
    }

    // These getters return 0 for an unknown unit, which a caller cannot tell from a real setting
    // of 0.
    int32_t lld(int16_t unit) const override { return unitAt(unit) ? unitAt(unit)->lld() : 0; }
    int32_t uld(int16_t unit) const override { return unitAt(unit) ? unitAt(unit)->uld() : 0; }
    int32_t zero(int16_t unit) const override { return unitAt(unit) ? unitAt(unit)->zero() : 0; }
    int32_t thresh(int16_t unit) const override { return unitAt(unit) ? unitAt(unit)->thresh() : 0; }

    std::vector<int32_t> memory(int16_t unit) override
    {
        SimUnit* u = unitAt(unit);
        // Always 8192 channels for a valid unit, whatever its memory size, and empty for an
        // unknown one.
        return u ? u->memory(now()) : std::vector<int32_t>();
    }

    int32_t memorySize(int16_t unit) const override { return unitAt(unit) ? unitAt(unit)->memorySize() : 0; }

private:
    using Args = std::vector<int64_t>;

    // Milliseconds for log stamps and the environment fault's start, a separate scale from now(),
    // which gives the units simulated seconds.
    static int64_t clockMs() { return mca::Clock::instance().nowMs(); }
    double now() const { return time_.now(); }

    [[noreturn]] void throwFault(CallRecord rec)
    {
        // The text is built before rec is moved into the log, as the moved-from record no longer
        // holds a usable function name.
        const std::string what = rec.function + ": no answer from unit " + std::to_string(rec.unit);
        rec.threw = true;
        rec.result = 0;
        log_.add(std::move(rec));
        throw DeviceException(what);
    }

    // Runs one library call: applies an injected fault or the body, and logs
    // the call with its result. A short-read fault reaches only the block
    // read's body; every other call answers it like a negative result.
    template <class Body>
    auto dispatch(const char* name, int16_t unit, Args args, Body body, bool readsBlock = false)
        -> decltype(body(false, args))
    {
        using Result = decltype(body(false, args));
        // The time is taken before the body runs, so the record carries the moment of the call.
        // args moves into the record, and from here on only rec.args is valid.
        CallRecord rec{name, unit, std::move(args), 0, clockMs(), false};
        std::optional<FaultKind> fault = faults_.take(unit, name);
        // An injected fault wins over the environment's one. Unit 0 there matches every unit and
        // "*" every function; calls without a unit pass 0, so a fault set for unit 3 never hits
        // them.
        if (!fault && envFault_ && rec.timeMs >= envFault_->fromMs &&
            (envFault_->unit == 0 || envFault_->unit == unit) &&
            (envFault_->function == "*" || envFault_->function == name))
            fault = envFault_->kind;
        if (fault == FaultKind::Exception)
            throwFault(std::move(rec));
        Result result;
        // The body is skipped entirely here, so a failed call leaves the unit and the caller's
        // outputs untouched.
        if (fault == FaultKind::NegativeResult || (fault == FaultKind::ShortRead && !readsBlock))
            result = Result(-1);
        else
            result = body(fault.has_value(), rec.args);
        // Logged after the body, which received rec.args by reference and may have put its outputs
        // there.
        rec.result = result;
        log_.add(std::move(rec));
        return result;
    }

    // Block 1 read with data block 16: the whole memory of the unit, block
    // after block; a short read delivers half of it.
    int32_t readWholeMemory(SimUnit& u, int32_t* buf, bool shortRead)
    {
        // The default 4096 channels give 16 blocks and 16384 bytes, or 8192 bytes reported for a
        // short read. The buffer needs room for all blocks even then, since the loop fills them
        // before the result is halved.
        const int blocks = std::clamp(u.memorySize() / SimUnit::kBlockChannels, 1, SimUnit::kBlocks);
        for (int k = 0; k < blocks; ++k)
            u.readBlock(now(), k, buf + k * SimUnit::kBlockChannels);
        const int32_t bytes = blocks * SimUnit::kBlockChannels * 4;
        return shortRead ? bytes / 2 : bytes;
    }

    SimUnit* unitAt(int16_t unit) const
    {
        // The range check precedes the cast: a negative number turned into size_t would index far
        // outside the array.
        return unit >= 1 && unit <= kUnits ? units_[size_t(unit)].get() : nullptr;
    }

    // The unit when its link is open and it answers on its port.
    SimUnit* linked(int16_t unit) const
    {
        SimUnit* u = unitAt(unit);
        // isOpen must be tested before the port is used as an index: a unit never opened has port
        // 0, while an open one has a port that open() checked to be 1 to 16.
        if (!u || !u->isOpen() || !unitPresent_[size_t(unit)] || !portPresent_[size_t(u->port())])
            return nullptr;
        return u;
    }

    // Declared before units_, so it is destroyed after them; each unit keeps a reference to it.
    SourceModel source_;
    std::array<std::unique_ptr<SimUnit>, kUnits + 1> units_; // index 0 unused
    std::array<bool, kUnits + 1> unitPresent_{};
    std::array<bool, kPorts + 1> portPresent_{};
    FaultTable faults_;
    std::optional<EnvironmentFault> envFault_;
    CallLog log_;
    // Vexo_Data_Block per unit: 4 reads 256-count blocks, 16 the whole memory at block 1.
    std::array<int16_t, kUnits + 1> dataBlock_{};
    // Mutable so that the const now(), and through it queries such as isAcquiring, can call the
    // clock.
    mutable SimTime time_;
    uint64_t seed_ = kDefaultSeed;
};

} // namespace

// Each call gives an independent simulator with its own units, faults and log, already reset and
// ready for use.
std::unique_ptr<Simulator> makeSimulator() { return std::make_unique<SimulatorImpl>(); }

} // namespace vintrel::sim
