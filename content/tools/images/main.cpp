// Draws every picture of the game's data: menus, backdrops, the parchment
// scroll, maps, help pages, cursors, sprites, particles and the default
// signatures, and the default advertisement files; all by code, in the art direction of
// content/README.md.
//
// Usage: quorvel_make_images CONTENT_FOLDER STAGE_FOLDER DATA_FOLDER

#include <cstdio>

#include "painters.h"
#include "studio.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s CONTENT_FOLDER STAGE_FOLDER DATA_FOLDER\n", argv[0]);
        return 2;
    }
    studio::Studio s(argv[1], argv[2], argv[3]);
    paintInterface(s);
    paintScenes(s);
    paintSprites(s);
    paintObstacles(s);
    paintObstacleKinds(s);
    paintMonsters(s);
    paintHazards(s);
    paintAdverts(s);
    return s.finish() ? 0 : 1;
}
