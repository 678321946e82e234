// The obstacles of the levels, at the play field's 8 pixels per world unit:
// blocks, sand, the two-stroke stone, gems, key stones, the exit door,
// brass posts, walnut walls and birch logs. The power-up inkwells are the
// composite pictures of the enchanted inkwells.

#include <cmath>
#include <string>

#include "painters.h"

using namespace studio;

std::string obstacleEntry(const std::string& name) {
    return "sprites\\obstacles\\" + name + ".png";
}

Canvas block(int w, int h, Colour face, Colour edge) {
    Canvas c(w, h);
    art::Shape body = art::roundedBox(w / 2.0f, h / 2.0f, w / 2.0f - 1, h / 2.0f - 1, 2.5f);
    c.fillShape(body, art::linear({0, 0}, {float(w), float(h)}, art::scaled(face, 1.18f),
                                  art::scaled(face, 0.82f)));
    c.fillShape(art::capsule({3.5f, 3.0f}, {w - 5.0f, 3.0f}, 0.9f),
                art::withAlpha(pal::white, 0.45f));
    c.strokeShape(body, 1.5f, edge);
    return c;
}

namespace {

void paintBlocks(Studio& s) {
    s.save(obstacleEntry("blockBlue"), block(32, 16, art::rgb(0x4a6ac0), pal::ink), true);
    s.save(obstacleEntry("blockGreen"), block(32, 16, pal::forest, pal::ink), true);
    s.save(obstacleEntry("blockGold"), block(32, 16, pal::gold, pal::goldDark), true);

    // Sand: grainy and soft-edged.
    Canvas sand = block(32, 16, art::rgb(0xd8b878), pal::burn);
    unsigned seed = 7;
    for (int i = 0; i < 40; ++i) {
        nextRandom(seed);
        const float x = 3 + (seed >> 8) % 26, y = 3 + (seed >> 16) % 10;
        sand.fillShape(art::circle(x, y, 0.7f), art::withAlpha(pal::burn, 0.55f));
    }
    s.save(obstacleEntry("blockSand"), sand, true);

    // The stone takes two strokes: whole, then cracked.
    Canvas stone = block(32, 16, art::rgb(0x8a8aa0), pal::ink);
    s.save(obstacleEntry("blockStone"), stone, true);
    stone.strokeShape(art::polygon({{9, 1}, {13, 7}, {11, 10}, {16, 15}}), 1.1f, pal::ink);
    stone.strokeShape(art::polygon({{13, 7}, {20, 6}, {24, 1}}), 1.0f, pal::ink);
    s.save(obstacleEntry("blockStoneCracked"), stone, true);
}

void paintGemAndKeys(Studio& s) {
    // A faceted green gem of radius 10.
    Canvas gem(22, 22);
    art::Shape cut = art::polygon({{11, 1}, {20, 8}, {17, 20}, {5, 20}, {2, 8}});
    gem.fillShape(cut, art::radial({8, 7}, 14, art::rgb(0xb8ffc8), art::rgb(0x1f8a4a)));
    gem.strokeShape(art::polygon({{6, 8}, {16, 8}, {11, 19}}), 0.8f,
                    art::withAlpha(pal::white, 0.5f));
    gem.strokeShape(cut, 1.2f, pal::ink);
    gem.fillShape(star(7, 6, 3, 0.8f, 4), art::withAlpha(pal::white, 0.9f));
    s.save(obstacleEntry("gemGreen"), gem, true);

    // Key stones: a carved rune, dark until a ball lights it.
    for (bool lit : {false, true}) {
        Canvas key(24, 24);
        art::Shape body = art::roundedBox(12, 12, 11, 11, 4);
        key.fillShape(body, art::linear({0, 0}, {24, 24}, art::rgb(0x6a6a80), art::rgb(0x3a3a50)));
        key.strokeShape(body, 1.5f, pal::ink);
        art::Shape rune = art::unite(art::capsule({12, 5}, {12, 19}, 1.3f),
                                     art::ring(art::circle(12, 9, 3.2f), 0.9f));
        rune = art::unite(rune, art::capsule({12, 15}, {16, 15}, 1.1f));
        if (lit)
            key.fillShape(art::grown(rune, 2.0f), art::withAlpha(pal::goldLight, 0.35f));
        key.fillShape(rune, lit ? pal::goldLight : art::rgb(0x24243a));
        s.save(obstacleEntry(lit ? "keyStoneLit" : "keyStoneLocked"), key, true);
    }
}

void paintExit(Studio& s) {
    // An arched door, 40 x 40: shut with gold bands, then open on a glow.
    for (bool open : {false, true}) {
        Canvas door(40, 40);
        art::Shape arch = art::unite(art::roundedBox(20, 26, 15, 13, 1), art::circle(20, 14, 15));
        arch = art::intersect(arch, art::roundedBox(20, 20, 15, 19, 0));
        if (open) {
            door.fillShape(arch, art::radial({20, 24}, 20, art::rgb(0xfff4c0), pal::gold));
            door.fillShape(star(20, 22, 8, 3, 4), art::withAlpha(pal::white, 0.8f));
        } else {
            door.fillShape(arch, art::linear({5, 0}, {35, 40}, pal::walnutLight, pal::walnut));
            for (float y : {14.0f, 28.0f})
                door.fillShape(art::roundedBox(20, y, 15, 1.6f, 0.5f), pal::gold);
            door.fillShape(art::circle(27, 22, 1.8f), pal::goldLight);
        }
        door.strokeShape(arch, 2.0f, pal::ink);
        s.save(obstacleEntry(open ? "exitOpen" : "exitClosed"), door, true);
    }
}

void paintFixtures(Studio& s) {
    // A brass post of radius 12.
    Canvas post(26, 26);
    post.fillShape(art::circle(13, 13, 11.5f),
                   art::radial({9, 9}, 16, art::rgb(0xffe9a8), pal::goldDark));
    post.strokeShape(art::circle(13, 13, 11.5f), 1.5f, pal::ink);
    post.fillShape(art::circle(13, 13, 4), art::withAlpha(pal::walnut, 0.6f));
    post.fillShape(art::ellipse(9, 8, 2.5f, 1.6f), art::withAlpha(pal::white, 0.8f));
    s.save(obstacleEntry("postBrass"), post, true);

    // A walnut wall, 64 x 12 (turned for upright walls).
    Canvas wall(64, 12);
    art::Shape plank = art::roundedBox(32, 6, 31, 5, 2);
    wall.fillShape(plank, art::linear({0, 0}, {0, 12}, pal::walnutLight, pal::walnut));
    for (float y : {4.0f, 7.5f})
        wall.strokeShape(art::capsule({4, y}, {60, y + 0.5f}, 0.01f), 0.5f,
                         art::withAlpha(pal::ink, 0.4f));
    wall.strokeShape(plank, 1.5f, pal::ink);
    s.save(obstacleEntry("wallWalnut"), wall, true);

    // A birch log of 80 x 16 (a capsule of radius 1 around 8 units).
    Canvas log(82, 18);
    art::Shape bark = art::capsule({9, 9}, {73, 9}, 7.5f);
    log.fillShape(bark, art::linear({0, 2}, {0, 16}, art::rgb(0xf4f0e6), art::rgb(0xb8b0a0)));
    for (int i = 0; i < 7; ++i) {
        const float x = 14 + i * 9.0f;
        log.fillShape(art::capsule({x, 5.0f + (i % 3)}, {x + 3, 5.0f + (i % 3)}, 0.8f), pal::ink);
    }
    log.strokeShape(bark, 1.5f, pal::ink);
    s.save(obstacleEntry("logBirch"), log, true);
}

}  // namespace

void paintObstacles(Studio& s) {
    paintBlocks(s);
    paintGemAndKeys(s);
    paintExit(s);
    paintFixtures(s);
}
