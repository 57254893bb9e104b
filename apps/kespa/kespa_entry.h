#pragma once
// Kespa's program entry: unit-number prompt, application title, the
// long-lived objects in their order, the message loop, the exception guard.

namespace kespa {
int KespaMain(int argc, char** argv);
}
