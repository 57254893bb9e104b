/*
 * Passes the command line to kespamon::KespamonMain and exits with its result.
 */
#include "apps/kespamon/kespamon_entry.h"

int main(int argc, char** argv) { return kespamon::KespamonMain(argc, argv); }
