#pragma once
// The families of pictures; each writes its files through the studio.

#include <string>

#include "studio.h"

void paintInterface(studio::Studio& s);      // buttons, dialogs, result rows, map marks
void paintScenes(studio::Studio& s);         // backdrop, sidebar, scrolls, maps, pages, loading
void paintSprites(studio::Studio& s);        // cursors, icon, balls, ink, particles, signatures
void paintObstacles(studio::Studio& s);      // blocks, gems, keys, exit, fixtures
void paintObstacleKinds(studio::Studio& s);  // region blocks, switches, bombs, characters, sun
void paintMonsters(studio::Studio& s);       // the monsters' parts
void paintHazards(studio::Studio& s);        // thorns, ink pit, spikes, spiked floor
void paintAdverts(studio::Studio& s);        // the default advertisement files

// The archive entries of the pictures: "menu\NAME.png" for the menus and
// scenes, "sprites\NAME.png" for sprites, and the obstacles' own folder.
std::string menuEntry(const std::string& name);
std::string spriteEntry(const std::string& name);
std::string obstacleEntry(const std::string& name);
// A rectangular block of w x h pixels with a bevel: light on the top left,
// dark on the bottom right.
studio::Canvas block(int w, int h, studio::Colour face, studio::Colour edge);
// The five character blocks as play draws them (32 x 16), by kind: 0
// alchemist, 1 astrologer, 2 druid, 3 necromancer, 4 sorceress; their hint
// pages show the same picture.
constexpr int kCharacterBlockKinds = 5;
const char* characterBlockName(int kind);
studio::Canvas characterBlock(int kind);
