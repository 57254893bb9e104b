#pragma once
// Kespa's program entry: the application object, the unit-number prompt, the
// application title, the long-lived objects in their order, the message loop
// and the exception guard.

#include <functional>

namespace kespa {

// The program: creates the application object, installs the real seams and
// runs KespaEntry with the application's message loop.
int KespaMain(int argc, char** argv);

// Runs the program with an application object of type App made from the
// command line (KespaMain's is the guarded QApplication; tests pass a
// stand-in). Whether a parameter was given is decided on the command line as
// it was given: the application object takes its own options (-platform,
// -style, -display, ...) out of argc. setUp runs once it exists.
template <class App, class SetUp>
int RunKespa(int argc, char** argv, SetUp&& setUp)
{
    const int given = argc;
    App app(argc, argv);
    setUp();
    return KespaEntry(given, [&app] { return app.exec(); });
}

// The entry's work once the application object exists. argc counts the
// command line (program name included); any parameter skips the unit-number
// prompt. messageLoop runs until the main window has closed. Returns 0.
int KespaEntry(int argc, const std::function<int()>& messageLoop);

} // namespace kespa
