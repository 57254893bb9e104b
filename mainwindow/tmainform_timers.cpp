/*
 * Pauses both timers and later restarts only those that were running, as the returned HeldTimers
 * records.
 */
#include "mainwindow/tmainform.h"

#include <QTimer>

namespace kespa {

HeldTimers TMainForm::HoldTimers()
{
    // Taken before the stops, after which both would read false.
    const HeldTimers held{DataTimer->isActive(), DispTimer->isActive()};
    DispTimer->stop();
    DataTimer->stop();
    return held;
}

void TMainForm::ReleaseTimers(HeldTimers timers)
{
    if (timers.display)
        DispTimer->start();
    if (timers.polling)
        DataTimer->start();
}

} // namespace kespa
