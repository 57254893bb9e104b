/*
 * Derives simulated seconds from the clock by scaling the time elapsed since an anchor. A new
 * anchor is set whenever that scaling would no longer hold: on a restart, a speed change, a
 * replaced clock or a falling reading.
 */
#include "platform/vintrel/sim/sim_time.h"

#include "platform/seams/clock.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace vintrel::sim {

SimTime::SimTime(double speed) : speed_(speed > 0.0 ? speed : 1.0) { restart(); }

void SimTime::anchor(const mca::Clock* clock, int64_t ms)
{
    clock_ = clock;
    anchorMs_ = ms;
    lastMs_ = ms;
    anchorSim_ = lastSim_;
}

double SimTime::now()
{
    const mca::Clock* clock = &mca::Clock::instance();
    const int64_t ms = clock->nowMs();
    if (clock != clock_ || ms < lastMs_)
        anchor(clock, ms);
    lastMs_ = ms;
    // Anchored at 10 s and 5000 ms with speed 3, a reading of 7000 ms gives 10 + 2000 * 3 / 1000 =
    // 16 s.
    const double sim = anchorSim_ + double(ms - anchorMs_) * speed_ / 1000.0;
    if (sim > lastSim_)
        lastSim_ = sim;
    return lastSim_;
}

void SimTime::setSpeed(double factor)
{
    // Time so far must be counted at the old speed before the anchor moves.
    now();
    anchor(clock_, lastMs_);
    speed_ = factor > 0.0 ? factor : 1.0;
}

void SimTime::restart()
{
    lastSim_ = 0.0;
    const mca::Clock* clock = &mca::Clock::instance();
    anchor(clock, clock->nowMs());
}

double SimTime::speedFromEnvironment()
{
    const char* text = std::getenv("VINTREL_SIM_SPEED");
    if (!text || !*text)
        return 1.0;
    // from_chars reads the C locale's notation whatever the user's locale says.
    const char* end = text + std::strlen(text);
    double v = 0.0;
    const auto [ptr, ec] = std::from_chars(text, end, v);
    if (ec == std::errc() && ptr == end && v > 0.0 && v < 1e9)
        return v;
    return 1.0;
}

} // namespace vintrel::sim
