#pragma once
// The one clock of the station: monotonic time, wall-clock time, waits and
// single-shot callbacks. The program uses SystemClock; tests install a
// ManualClock and move time themselves, so nothing waits for real time.

#include <QDateTime>
#include <QPointer>
#include <QObject>
#include <cstdint>
#include <functional>
#include <vector>

namespace mca {

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic milliseconds since an arbitrary origin.
    virtual qint64 nowMs() const = 0;
    // Monotonic time in units of 0.1 ms (the performance counter).
    virtual double nowTicks() const = 0;
    // Local date and time of day.
    virtual QDateTime localNow() const = 0;
    // Blocks the caller for ms milliseconds (a manual clock just moves on).
    virtual void sleepMs(int ms) = 0;
    // Calls fn once after ms milliseconds, on the UI thread; dropped when ctx dies.
    virtual void singleShot(int ms, QObject* ctx, std::function<void()> fn) = 0;

    static Clock& instance();
    // Installs a clock (not owned); nullptr goes back to the system clock.
    static void install(Clock* clock);
};

class SystemClock : public Clock {
public:
    qint64 nowMs() const override;
    double nowTicks() const override;
    QDateTime localNow() const override;
    void sleepMs(int ms) override;
    void singleShot(int ms, QObject* ctx, std::function<void()> fn) override;
};

// A clock that only moves when told to. Sleeps advance it; advance() runs the
// single-shot callbacks that fall due, in order of their due time.
class ManualClock : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2005, 3, 7), QTime(9, 5, 4)));
    qint64 nowMs() const override { return ms_; }
    double nowTicks() const override { return double(ms_) * 10.0; }
    QDateTime localNow() const override { return start_.addMSecs(ms_); }
    void sleepMs(int ms) override;
    void singleShot(int ms, QObject* ctx, std::function<void()> fn) override;

    void advance(qint64 ms);
    void setLocalNow(const QDateTime& now);
    int pendingCallbacks() const { return int(pending_.size()); }
    // Every sleep asked for, in order (the 16 ms waits between device calls).
    const std::vector<int>& sleeps() const { return sleeps_; }
    void clearSleeps() { sleeps_.clear(); }

private:
    struct Pending {
        qint64 due;
        QPointer<QObject> ctx;
        bool hasCtx;
        std::function<void()> fn;
    };
    QDateTime start_;
    qint64 ms_ = 0;
    std::vector<Pending> pending_;
    std::vector<int> sleeps_;
};

// Installs a clock for the life of a scope (tests).
class ScopedClock {
public:
    explicit ScopedClock(Clock* c) { Clock::install(c); }
    ~ScopedClock() { Clock::install(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

} // namespace mca
