#pragma once
// One simulated digital I/O board: 32 input bits that the outside world
// (a test) sets, 32 output bits, and a reset time per output bit. An output
// with a time resets its bits when the station clock reaches that time; the
// board applies due resets whenever it is asked, so no timer is needed and
// a manual clock gives exact timings.

#include <array>
#include <cstddef>
#include <cstdint>

namespace selvik::sim {

class SimBoard {
public:
    bool isOpen() const { return open_; }
    void open() { open_ = true; }

    int32_t input() const { return input_; }
    void setInput(int32_t bits) { input_ = bits; }

    // Outputs as they stand at nowMs.
    int32_t output(int64_t nowMs);
    // Sets bits; with timeMs > 0 they reset at nowMs + timeMs, with 0 they stay.
    void setOutput(int64_t nowMs, int32_t bits, int32_t timeMs);
    void resetOutput(int64_t nowMs, int32_t bits);

private:
    static constexpr int64_t kNever = -1;
    void applyDue(int64_t nowMs);

    bool open_ = false;
    int32_t input_ = 0;
    uint32_t output_ = 0;
    std::array<int64_t, 32> resetAt_ = filled();

    static std::array<int64_t, 32> filled()
    {
        std::array<int64_t, 32> a{};
        a.fill(kNever);
        return a;
    }
};

} // namespace selvik::sim
