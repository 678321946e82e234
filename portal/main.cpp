#include "engine/app.h"
#include "platform/user_folders.h"
#include "portal/program_entry.h"

#include <cstdio>
#include <string>

// The process entry: into the data folder (the game reads its files relative
// to the current folder, as when it ran in its install folder), the portal's
// start-up, then the engine's main routine, which ends the process itself.
int main(int argc, char** argv) {
    const std::string failure = platform::enterDataFolder();
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        return 1;
    }
    return programEntry(argc, argv, runApplication);
}
