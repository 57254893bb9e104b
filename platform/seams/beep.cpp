/*
 * Counts each beep request before sounding it, then calls the installed function if there is one,
 * or Qt's beep when an application object exists.
 */
#include "platform/seams/beep.h"

#include <QApplication>
#include <atomic>

namespace mca {

namespace {
std::atomic<int> beeps{0};
std::function<void()>& sound()
{
    static std::function<void()> s;
    return s;
}
} // namespace

void messageBeep(unsigned)
{
    ++beeps;
    if (sound())
        sound()();
    else if (qApp)
        QApplication::beep();
}

int beepCount() { return beeps.load(); }
void resetBeepCount() { beeps = 0; }
void setBeepSound(std::function<void()> s) { sound() = std::move(s); }

} // namespace mca
