#include "engine/app.h"
#include "portal/program_entry.h"

// The process entry: the portal's start-up, then the engine's main routine,
// which ends the process itself.
int main(int argc, char** argv) {
    return programEntry(argc, argv, runApplication);
}
