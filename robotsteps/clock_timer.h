#pragma once
// A repeating timer that runs on the station clock: each tick is a single
// shot through mca::Clock, re-armed before timeout() is emitted. With the
// system clock it behaves like a QTimer; with a ManualClock it ticks only
// when the test advances time.

#include <QObject>

namespace robotsteps {

class ClockTimer : public QObject {
    Q_OBJECT
public:
    explicit ClockTimer(QObject* parent = nullptr) : QObject(parent) {}

    void setInterval(int ms) { interval_ = ms; }
    int interval() const { return interval_; }
    bool isActive() const { return active_; }

    void start();
    void stop();

signals:
    void timeout();

private:
    void arm();

    int interval_ = 1000;
    bool active_ = false;
    // Bumped by every start and stop, so a shot armed before them is ignored.
    quint64 generation_ = 0;
};

} // namespace robotsteps
