#pragma once
// Shared set-up of the device-library tests: a manual clock the test moves,
// a freshly reset simulator, and helpers for the usual call sequences.

#include "platform/seams/clock.h"
#include "platform/vintrel/sim/sim_control.h"
#include "platform/vintrel/vintrel.h"

#include <gtest/gtest.h>
#include <array>
#include <cstdint>
#include <numeric>
#include <vector>

namespace vintreltest {

struct Status {
    int16_t state;
    int32_t live;
    int32_t real;
    int16_t dead;
};

class VintrelTest : public ::testing::Test {
protected:
    VintrelTest() : scoped_(&clock_) { vintrel::sim::simulator().reset(); }
    ~VintrelTest() override { vintrel::sim::simulator().reset(); }

    vintrel::sim::Simulator& sim() { return vintrel::sim::simulator(); }

    // Opens a unit with the station's default port code (COM1, 230400 baud, 8N1).
    static int16_t openUnit(int16_t unit, int16_t port = 1) { return Vexo_Pexolda_Open(unit, port, 10, 3, 0, 0, 16); }

    // Opens, sets the station's default discriminators and presets a PHA run.
    static void presetPha(int16_t unit, uint16_t channels, int32_t preset, int16_t factor, int16_t stopMode)
    {
        ASSERT_EQ(openUnit(unit), 0);
        ASSERT_EQ(Vexo_Pha_Pset(unit, channels, preset, factor, stopMode, 1), 0);
    }

    static Status status(int16_t unit)
    {
        Status s{};
        s.state = Vexo_Mca_Status(unit, &s.live, &s.real, &s.dead);
        return s;
    }

    static int32_t sweeps(int16_t unit, int16_t* state = nullptr)
    {
        int32_t n = -1;
        const int16_t st = Vexo_Mcs_Status(unit, &n);
        if (state)
            *state = st;
        return n;
    }

    // Reads blocks 1..blocks into a spectrum, as the station's full read does.
    static std::vector<int32_t> readAll(int16_t unit, int blocks)
    {
        std::vector<int32_t> spectrum(size_t(blocks) * 256, -7);
        for (int b = 1; b <= blocks; ++b)
            EXPECT_EQ(Vexo_PHA_Read(unit, int16_t(b), spectrum.data() + (b - 1) * 256), 1024) << "block " << b;
        return spectrum;
    }

    static int64_t sum(const std::vector<int32_t>& v, size_t from = 0, size_t to = SIZE_MAX)
    {
        to = std::min(to, v.size());
        return from >= to ? 0 : std::accumulate(v.begin() + std::ptrdiff_t(from), v.begin() + std::ptrdiff_t(to), int64_t(0));
    }

    // Moves the station clock in polling-sized steps.
    void advanceSeconds(double seconds, int stepMs = 1000)
    {
        qint64 left = qint64(seconds * 1000.0 + 0.5);
        while (left > 0) {
            const qint64 step = std::min<qint64>(stepMs, left);
            clock_.advance(step);
            left -= step;
        }
    }

    mca::ManualClock clock_;
    mca::ScopedClock scoped_;
};

} // namespace vintreltest
