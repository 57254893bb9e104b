#pragma once
// Control of the simulated digital I/O boards, for tests and demonstrations:
// which boards answer, the input bits each board sees, faults to inject per
// board and function, and the log of calls. Timed outputs reset themselves
// on the station clock (mca::Clock).
//
// Boards 1 to 16 are present by default; each is independent. A board must
// be opened before its inputs and outputs answer (otherwise -1).
// SELVIK_SIM_INPUT presets the input bits at start for demonstrations:
// "0F" gives every board the input 0x0F, "1:0F,3:80" sets boards one by one
// (hexadecimal values; entries apart by commas).

#include "platform/selvik/driver.h"

#include <cstdint>
#include <string>
#include <vector>

namespace selvik::sim {

constexpr int32_t kBoards = 16;
// Board number that stands for every board in injectFault.
constexpr int32_t kEveryBoard = 0;

enum class FaultKind {
    NegativeResult, // the call returns -1 and changes nothing
    Exception,      // the call throws BoardException and changes nothing
};

struct CallRecord {
    std::string function;      // the selvik.h name, e.g. "Vexo_DIO_Output"
    int32_t board;
    std::vector<int64_t> args; // the arguments after the board, in order; for
                               // Vexo_DIO_Input the value it reported
    int64_t result;            // what the call returned (0 when it threw)
    int64_t timeMs;            // station clock (mca::Clock::nowMs) at the call
    bool threw;
};

// The simulator behind selvik.h. simulator() installs it as the driver when
// another driver is in place, so tests always get the simulated boards.
class Simulator;
Simulator& simulator();

class Simulator : public Driver {
public:
    // Back to the state at program start: boards 1-16 present and closed,
    // outputs 0, inputs from SELVIK_SIM_INPUT (or 0), no faults, empty log.
    virtual void reset() = 0;

    virtual void setBoardPresent(int32_t board, bool present) = 0;
    // The bits the board's inputs see from now on.
    virtual void setInputBits(int32_t board, int32_t bits) = 0;

    // Faults for one board (kEveryBoard: every board) and one function by
    // its selvik.h name ("*": every function). once: only the next matching
    // call; otherwise until clearFaults.
    virtual void injectFault(int32_t board, const std::string& function, FaultKind kind, bool once) = 0;
    virtual void clearFaults() = 0;

    // The log of every call, oldest first (the most recent 100000 at least).
    virtual const std::vector<CallRecord>& calls() const = 0;
    virtual void clearCalls() = 0;
    // Names of the logged calls, optionally of one board only.
    virtual std::vector<std::string> callNames(int32_t board = -1) const = 0;
    virtual int callCount(const std::string& function) const = 0;

    // State a test may look at; outputs as they stand at the clock's now.
    virtual bool isOpen(int32_t board) const = 0;
    virtual int32_t inputBits(int32_t board) const = 0;
    virtual int32_t outputBits(int32_t board) = 0;

    // The input presets SELVIK_SIM_INPUT names, as (board, bits) pairs with
    // board kEveryBoard for a value that applies to every board; entries
    // that are not hexadecimal or name no board are left out.
    static std::vector<std::pair<int32_t, int32_t>> inputPresets(const char* text);
};

} // namespace selvik::sim
