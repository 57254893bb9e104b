#pragma once
// The ROI trend window's two threads. Each loops until it is interrupted:
// an interruptible wait on a steady clock, then, unless interrupted, one call
// handed to the window's (UI) thread, which the thread waits for. The threads
// touch nothing but their interval and the measurement thread's step flag;
// every device call and every change of data happens in the handed call, on
// the UI thread.

#include <QObject>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace kespa {

// A wait a thread can be woken from. waitFor returns true when the time ran
// out, false when interrupt() ended it (then every later wait ends at once).
class ThreadWait {
public:
    virtual ~ThreadWait() = default;
    virtual bool waitFor(int ms) = 0;
    virtual void interrupt() = 0;
};

// The program's wait: a condition variable on std::chrono::steady_clock; it
// sleeps, it does not spin.
class SteadyWait : public ThreadWait {
public:
    bool waitFor(int ms) override;
    void interrupt() override;

protected:
    std::mutex mutex_;
    std::condition_variable woken_;
    bool interrupted_ = false;
};

// A wait that never runs out: it ends only when interrupted. Tests and the
// fuzz targets install it so that they make a run's steps themselves.
class HeldWait : public SteadyWait {
public:
    bool waitFor(int ms) override;
};

// Tests replace the wait of the threads made from then on (nullptr: SteadyWait).
using ThreadWaitFactory = std::function<std::unique_ptr<ThreadWait>()>;
void SetThreadWaitFactory(ThreadWaitFactory factory);

// What both threads share: the wait, the interval, the hand-over and the
// interruption.
class TTrendThread : public QThread {
    Q_OBJECT
public:
    // method: the invokable method of the thread object that is its call.
    // The thread object itself lives in the UI thread that made it, so the
    // call runs there.
    explicit TTrendThread(const char* method);
    ~TTrendThread() override;
    // Asks the loop to end and wakes its wait; does not wait for the end.
    void Interrupt();
    // The wait between two calls, in the thread's own unit.
    std::atomic<int32_t> Interval{0};

protected:
    bool Pause(int ms) { return wait_->waitFor(ms); }
    // Runs the call on the UI thread and returns when it has run.
    void Synchronize();

private:
    const char* method_;
    std::unique_ptr<ThreadWait> wait_;
};

// The measurement thread: waits Interval (0.1 ms units), then hands over
// MeasureStep, which does nothing while the step flag is 0.
class TMyThread : public TTrendThread {
    Q_OBJECT
public:
    explicit TMyThread(std::function<void()> step);
    std::atomic<uint8_t> StepFlag{0};
    // Runs the step on the calling (UI) thread unless the step flag is 0.
    Q_INVOKABLE void MeasureStep();

protected:
    void run() override;

private:
    std::function<void()> step_;
};

// The display thread: waits Interval (ms), then hands over DispUpdate, which
// does nothing.
class TDspThread : public TTrendThread {
    Q_OBJECT
public:
    TDspThread();
    Q_INVOKABLE void DispUpdate() {}

protected:
    void run() override;
};

// Waits for a thread to end while the calling (UI) thread keeps delivering
// its queued calls, so a thread blocked in Synchronize can finish.
void WaitDelivering(QThread* thread);

} // namespace kespa
