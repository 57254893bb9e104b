/*
 * Builds a repeating tick from single shots, each of which checks its generation before it arms
 * the next.
 */
#include "robotsteps/clock_timer.h"

#include "platform/seams/clock.h"

namespace robotsteps {

void ClockTimer::start()
{
    ++generation_;
    active_ = true;
    arm();
}

void ClockTimer::stop()
{
    ++generation_;
    active_ = false;
}

void ClockTimer::arm()
{
    const quint64 armed = generation_;
    mca::Clock::instance().singleShot(interval_, this, [this, armed] {
        if (!active_ || armed != generation_)
            return;
        // Arming first lets a timeout() slot call stop() and so cancel the new shot too.
        arm();
        emit timeout();
    });
}

} // namespace robotsteps
