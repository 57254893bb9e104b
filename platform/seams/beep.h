#pragma once
// MessageBeep of the station: every beep goes through here, so tests can count them.

#include <functional>

namespace mca {

// Sounds the default beep (type is the Windows beep type, kept for the callers' sake).
void messageBeep(unsigned type = 0);
// Beeps since start or since the last reset.
int beepCount();
void resetBeepCount();
// Replaces the sound (tests install a silent one); an empty function restores the real beep.
void setBeepSound(std::function<void()> sound);

} // namespace mca
