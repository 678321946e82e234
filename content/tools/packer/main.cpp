// quorvel_pack: writes the resource archive from a folder and a list of
// names (see archive_packer.h for the list's form).

#include "archive_packer.h"

#include <cstdio>
#include <fstream>
#include <iostream>

// Exits with 2 for wrong usage and 1 when the list or the archive fails, so a build script can
// stop on either.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: %s OUTPUT FOLDER LIST\n"
                     "  LIST: one name a line (\"NAME\" or \"NAME<tab>FILE\"), or - for stdin\n",
                     argv[0]);
        return 2;
    }
    std::vector<packer::ArchiveItem> items;
    std::string error;
    bool ok;
    if (std::string(argv[3]) == "-") {
        ok = packer::readPackList(std::cin, argv[2], &items, &error);
    } else {
        std::ifstream list(argv[3]);
        if (!list) {
            std::fprintf(stderr, "%s: cannot open list \"%s\"\n", argv[0], argv[3]);
            return 1;
        }
        ok = packer::readPackList(list, argv[2], &items, &error);
    }
    // The list's result is tested first, so a bad list never reaches the packer and its message is
    // the one printed. A list without names still gives an archive with no entries.
    if (!ok || !packer::writeArchive(argv[1], items, &error)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 1;
    }
    return 0;
}
