#pragma once
// The board interface behind selvik.h: one Driver answers for every board.
// The simulator (sim/) is one implementation; a driver for a real board
// would be another, installed the same way.

#include <cstdint>
#include <memory>
#include <stdexcept>

namespace selvik {

// Thrown by a driver when a call fails in a way that is not a result code
// (the board vanished, its driver broke).
class BoardException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Driver {
public:
    virtual ~Driver() = default;
    virtual int32_t open(int32_t board) = 0;
    virtual int32_t input(int32_t board, int32_t* value) = 0;
    virtual int32_t output(int32_t board, int32_t bits, int32_t timeMs) = 0;
    virtual int32_t resetOutput(int32_t board, int32_t bits) = 0;
};

// The driver every selvik.h call goes to. Until one is installed, the
// simulator is created and used.
Driver& driver();
// Replaces the driver (nullptr goes back to a fresh simulator).
void installDriver(std::unique_ptr<Driver> driver);

} // namespace selvik
