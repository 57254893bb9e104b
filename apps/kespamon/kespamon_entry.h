#pragma once
// Kespamon's program entry: the application object, its title, the
// long-lived windows in their order, the message loop and the exception guard.

#include <functional>

namespace kespamon {

// The program: creates the application object, installs the real seams and
// runs KespamonEntry with the application's message loop.
int KespamonMain(int argc, char** argv);

// The entry's work once the application object exists; messageLoop runs
// until the controller window has closed. Returns 0.
int KespamonEntry(const std::function<int()>& messageLoop);

} // namespace kespamon
