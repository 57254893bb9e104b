#pragma once
// The simulated time of the units: the station clock (mca::Clock) times a
// speed factor. The time never goes back: when the station clock is replaced
// (a test installs a fresh manual clock) or its reading falls, the simulated
// time carries on from where it was.

#include <cstdint>

namespace mca {
class Clock;
}

namespace vintrel::sim {

class SimTime {
public:
    explicit SimTime(double speed = 1.0);

    // Simulated seconds now.
    double now();
    double speed() const { return speed_; }
    // Changes the speed from now on; the time so far stays.
    void setSpeed(double factor);
    // Back to zero simulated time, anchored at the clock's current reading.
    void restart();

    // The speed named by VINTREL_SIM_SPEED, or 1 when it is unset or not a
    // positive number.
    static double speedFromEnvironment();

private:
    void anchor(const mca::Clock* clock, int64_t ms);

    const mca::Clock* clock_ = nullptr;
    int64_t anchorMs_ = 0;   // clock reading at the anchor
    int64_t lastMs_ = 0;     // last clock reading seen
    double anchorSim_ = 0.0; // simulated seconds at the anchor
    double lastSim_ = 0.0;
    double speed_ = 1.0;
};

} // namespace vintrel::sim
