#pragma once
// The families of pictures; each writes its files through the studio.

#include "studio.h"

void paintInterface(studio::Studio& s);  // buttons, dialogs, result rows, map marks
void paintScenes(studio::Studio& s);     // backdrop, sidebar, scrolls, maps, pages, loading
void paintSprites(studio::Studio& s);    // cursors, icon, balls, ink, particles, signatures
void paintObstacles(studio::Studio& s);  // blocks, gems, keys, exit, fixtures
void paintMonsters(studio::Studio& s);   // the monsters' parts
