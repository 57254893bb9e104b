/*
 * Passes the command line to kespa::KespaMain and exits with its result.
 */
#include "apps/kespa/kespa_entry.h"

int main(int argc, char** argv) { return kespa::KespaMain(argc, argv); }
