/*
 * Supplies real time from the steady clock and Qt timers, or simulated time from a millisecond
 * counter. Callers get whichever clock is installed, or a system clock built on first use. On the
 * manual clock a sleep only moves the counter; queued callbacks run from advance() alone.
 */
#include "platform/seams/clock.h"

#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>

namespace mca {

namespace {
SystemClock& systemClock()
{
    static SystemClock clock;
    return clock;
}
Clock* installed = nullptr;
} // namespace

Clock& Clock::instance() { return installed ? *installed : systemClock(); }
void Clock::install(Clock* clock) { installed = clock; }

qint64 SystemClock::nowMs() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

double SystemClock::nowTicks() const
{
    using namespace std::chrono;
    // The double keeps fractions of a tick, so 1.5 ms reads as 15.0.
    return duration<double, std::ratio<1, 10000>>(steady_clock::now().time_since_epoch()).count();
}

QDateTime SystemClock::localNow() const { return QDateTime::currentDateTime(); }

void SystemClock::sleepMs(int ms)
{
    if (ms > 0)
        QThread::msleep(ulong(ms));
}

void SystemClock::singleShot(int ms, QObject* ctx, std::function<void()> fn)
{
    if (ctx)
        QTimer::singleShot(ms, ctx, std::move(fn));
    else
        QTimer::singleShot(ms, std::move(fn));
}

ManualClock::ManualClock(QDateTime start) : start_(std::move(start)) {}

void ManualClock::sleepMs(int ms)
{
    sleeps_.push_back(ms);
    if (ms > 0)
        ms_ += ms;
}

void ManualClock::singleShot(int ms, QObject* ctx, std::function<void()> fn)
{
    // hasCtx is kept because a QPointer reads null both when no context was given and when its
    // object has died.
    pending_.push_back({ms_ + std::max(0, ms), QPointer<QObject>(ctx), ctx != nullptr, std::move(fn)});
}

void ManualClock::advance(qint64 ms)
{
    const qint64 target = ms_ + std::max<qint64>(0, ms);
    for (;;) {
        auto next = std::min_element(pending_.begin(), pending_.end(),
                                     [](const Pending& a, const Pending& b) { return a.due < b.due; });
        if (next == pending_.end() || next->due > target)
            break;
        // Taken off the list before it runs, since fn may call singleShot() and invalidate the
        // iterator. A callback it adds that is due by target still runs in this loop.
        Pending p = std::move(*next);
        pending_.erase(next);
        // A sleep may already have passed the due time, and time must not run backwards.
        ms_ = std::max(ms_, p.due);
        if (!p.hasCtx || p.ctx)
            p.fn();
    }
    ms_ = std::max(ms_, target);
}

void ManualClock::setLocalNow(const QDateTime& now) { start_ = now.addMSecs(-ms_); }

} // namespace mca
