/*
 * Paces both threads the same way: sleep in a ThreadWait, then block in Synchronize until the UI
 * thread has run the named method. Interrupt sets Qt's interruption flag and the wait's own flag,
 * so a loop ends whether it is asleep or between steps. Ending a thread from the UI thread takes
 * Interrupt, then WaitDelivering, because a blocked hand-over finishes only while that thread
 * processes events.
 */
#include "automation/trend_threads.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QPointer>

#include <chrono>

namespace kespa {

namespace {

ThreadWaitFactory& waitFactory()
{
    static ThreadWaitFactory factory;
    return factory;
}

std::unique_ptr<ThreadWait> makeWait()
{
    if (waitFactory())
        return waitFactory()();
    return std::make_unique<SteadyWait>();
}

} // namespace

bool SteadyWait::waitFor(int ms)
{
    std::unique_lock lock(mutex_);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(ms, 0));
    // The predicate is tested before sleeping, so an earlier interrupt is not lost, and a spurious
    // wake-up sleeps on to the same deadline.
    return !woken_.wait_until(lock, until, [this] { return interrupted_; });
}

void SteadyWait::interrupt()
{
    {
        std::lock_guard lock(mutex_);
        interrupted_ = true;
    }
    woken_.notify_all();
}

bool HeldWait::waitFor(int)
{
    std::unique_lock lock(mutex_);
    woken_.wait(lock, [this] { return interrupted_; });
    return false;
}

void SetThreadWaitFactory(ThreadWaitFactory factory) { waitFactory() = std::move(factory); }

TTrendThread::TTrendThread(const char* method) : method_(method), wait_(makeWait()) {}

TTrendThread::~TTrendThread()
{
    Interrupt();
    wait();
}

void TTrendThread::Interrupt()
{
    requestInterruption();
    wait_->interrupt();
}

void TTrendThread::Synchronize()
{
    QMetaObject::invokeMethod(this, method_, Qt::BlockingQueuedConnection);
}

TMyThread::TMyThread(std::function<void()> step) : TTrendThread("MeasureStep"), step_(std::move(step))
{
}

void TMyThread::MeasureStep()
{
    // Read when the call is delivered, so clearing the flag on the UI thread also cancels a step
    // already queued.
    if (StepFlag.load() == 0)
        return;
    step_();
}

void TMyThread::run()
{
    while (!isInterruptionRequested()) {
        // Interval is in units of 0.1 ms.
        if (!Pause(Interval.load() / 10) || isInterruptionRequested())
            break;
        Synchronize();
    }
}

TDspThread::TDspThread() : TTrendThread("DispUpdate") {}

void TDspThread::run()
{
    while (!isInterruptionRequested()) {
        if (!Pause(Interval.load()) || isInterruptionRequested())
            break;
        Synchronize();
    }
}

void WaitDelivering(QThread* thread)
{
    // Becomes null if a delivered call deletes the thread, which ends the loop.
    QPointer<QThread> t(thread);
    while (t && !t->wait(QDeadlineTimer(5)))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace kespa
