// The rest of the levels' obstacle kinds, at 8 pixels per world unit: a
// block for each region, gems of three colours and the gem dispenser, the
// gold key and the padlocked exit, the switch and its door, the one-way
// pipe, firecrackers and powder kegs, the fountain, the five character
// blocks, the sun, the drifting cloud and the orbiting star; and the
// inkwell liquids and label symbols of the power-ups the first four
// inkwells do not hand out.

#include <cmath>
#include <string>

#include "painters.h"

using namespace studio;

namespace {

// One row of the table below: the picture's bare name, the accent colour as 0xRRGGBB, and the
// number of points that characterBlock hands to star.
struct Character {
    const char* name;
    unsigned colour;
    int sides;  // of the sigil's star; 0 for a leaf
};
// The index in this table is the kind, so a row's position decides both its name and its look. The
// size comes from kCharacterBlockKinds: raising it without adding a row still compiles but leaves
// a zeroed row with a null name, while a row too many does not compile.
const Character kCharacters[kCharacterBlockKinds] = {{"blockAlchemist", 0xd86a20, 3},
                                                     {"blockAstrologer", 0x3a4ab0, 5},
                                                     {"blockDruid", 0x3a8a3a, 0},
                                                     {"blockNecromancer", 0x4a3a5a, 4},
                                                     {"blockSorceress", 0xa03ac8, 6}};

}  // namespace

// The kind is used as an index unchecked, so it must lie from 0 to kCharacterBlockKinds - 1. The
// result points to a string literal and stays valid for the whole run; it is the bare name, to
// which obstacleEntry adds the folder and the extension.
const char* characterBlockName(int kind) {
    return kCharacters[kind].name;
}

// Draws on top of the shared bevelled block, so these blocks keep the 32 x 16 size and outline of
// the plain ones. It has the same range rule for kind as characterBlockName, and it saves nothing
// itself: the caller gets the canvas.
Canvas characterBlock(int kind) {
    const Character& p = kCharacters[kind];
    Canvas c = block(32, 16, pal::parch, pal::ink);
    const Colour col = art::rgb(p.colour);
    // Zero points cannot make a star, so that value selects the ellipse instead and never reaches
    // star.
    if (p.sides == 0)
        c.fillShape(art::ellipse(16, 8, 6, 3.5f), col);
    else
        c.fillShape(star(16, 8, 5.5f, 2.5f, p.sides), col);
    // A thin frame in the same colour, given as centre and half sizes: 16 ± 14 and 8 ± 6 put it at
    // 2 to 30 across and 2 to 14 down, just inside the block's own edge.
    c.strokeShape(art::roundedBox(16, 8, 14, 6, 1.5f), 0.8f, art::withAlpha(col, 0.8f));
    return c;
}

namespace {

// A region block: the bevelled block with the region's motif pressed into it.
void paintRegionBlocks(Studio& s) {
    struct Region {
        const char* name;
        Colour face;
    };
    // The order of the rows matters: the switch below picks the motif by counting rows, not by
    // name. A region inserted in the middle shifts the motifs of those after it, and a seventh row
    // would fall to the default and get the star.
    const Region regions[] = {{"blockForest", pal::forest}, {"blockSnow", pal::snow},
                              {"blockDesert", pal::desert}, {"blockJungle", pal::jungle},
                              {"blockSky", pal::sky},       {"blockNight", pal::nightBottom}};
    int motif = 0;
    for (const Region& r : regions) {
        Canvas c = block(32, 16, r.face, pal::ink);
        const Colour mark = art::withAlpha(pal::ink, 0.35f);
        // The counter steps once per region, after its value is read, so blockForest gets case 0
        // and blockNight, with 5, gets the default.
        switch (motif++) {
            case 0:  // a pine
                c.fillShape(art::polygon({{16, 3}, {21, 12}, {11, 12}}), mark);
                break;
            case 1:  // a snowflake
                for (int k = 0; k < 3; ++k) {
                    // 1.0472 is a third of pi, or 60 degrees. Each bar runs through the centre
                    // (16, 8) to both sides, so three bars give six arms; the first, at angle 0,
                    // goes from (12, 8) to (20, 8).
                    const float a = k * 1.0472f;
                    c.fillShape(art::capsule({16 - 4 * std::cos(a), 8 - 4 * std::sin(a)},
                                             {16 + 4 * std::cos(a), 8 + 4 * std::sin(a)}, 0.7f),
                                art::withAlpha(pal::white, 0.7f));
                }
                break;
            case 2:  // dunes
                c.fillShape(art::ellipse(12, 13, 8, 3), mark);
                c.fillShape(art::ellipse(22, 13, 6, 2.5f), mark);
                break;
            case 3:  // a vine leaf
                c.fillShape(art::ellipse(16, 8, 6, 2.5f), mark);
                break;
            case 4:  // a cloud
                c.fillShape(art::unite(art::circle(13, 9, 3), art::circle(18, 8, 3.5f)),
                            art::withAlpha(pal::white, 0.6f));
                break;
            default:  // a star
                c.fillShape(star(16, 8, 4.5f, 1.8f, 5), art::withAlpha(pal::goldLight, 0.8f));
                break;
        }
        s.save(obstacleEntry(r.name), c, true);
    }
    // Ice melts only under a burning ball.
    Canvas ice = block(32, 16, art::rgb(0xd8f0ff), art::rgb(0x4a7aa0));
    ice.strokeShape(art::polygon({{6, 12}, {12, 5}, {16, 9}}), 0.8f,
                    art::withAlpha(pal::white, 0.9f));
    s.save(obstacleEntry("blockIce"), ice, true);
}

// Uses the same outline, facet lines and glint as the green gem in obstacles.cpp, so that the
// colours differ only in their gradient. A change of shape has to be made in both places. The
// light colour sits at the upper left and fades to the deep one 14 pixels away.
Canvas gem(Colour light, Colour deep) {
    Canvas c(22, 22);
    art::Shape cut = art::polygon({{11, 1}, {20, 8}, {17, 20}, {5, 20}, {2, 8}});
    c.fillShape(cut, art::radial({8, 7}, 14, light, deep));
    c.strokeShape(art::polygon({{6, 8}, {16, 8}, {11, 19}}), 0.8f,
                  art::withAlpha(pal::white, 0.5f));
    c.strokeShape(cut, 1.2f, pal::ink);
    c.fillShape(star(7, 6, 3, 0.8f, 4), art::withAlpha(pal::white, 0.9f));
    return c;
}

void paintGems(Studio& s) {
    s.save(obstacleEntry("gemBlue"), gem(art::rgb(0xc0e0ff), art::rgb(0x2a4ab0)), true);
    s.save(obstacleEntry("gemRed"), gem(art::rgb(0xffc0c0), pal::vermilion), true);
    // The dispenser: a walnut casket with a gem in its lid, then empty.
    for (bool full : {true, false}) {
        // Both states start from the same casket, so swapping the pictures changes nothing but the
        // gem. The box spans y 11 to 33 and the lid y 9 to 17; the gem comes last, because its
        // lower tip at y 13 lies over the lid.
        Canvas c(36, 36);
        art::Shape box = art::roundedBox(18, 22, 15, 11, 3);
        c.fillShape(box, art::linear({0, 10}, {0, 34}, pal::walnutLight, pal::walnut));
        c.fillShape(art::roundedBox(18, 13, 16, 4, 2), pal::gold);
        c.strokeShape(box, 1.5f, pal::ink);
        c.strokeShape(art::roundedBox(18, 13, 16, 4, 2), 1.2f, pal::goldDark);
        if (full) {
            c.fillShape(art::polygon({{18, 2}, {24, 8}, {18, 13}, {12, 8}}),
                        art::radial({16, 6}, 8, art::rgb(0xb8ffc8), art::rgb(0x1f8a4a)));
            c.strokeShape(art::polygon({{18, 2}, {24, 8}, {18, 13}, {12, 8}}), 1.0f, pal::ink);
        }
        s.save(obstacleEntry(full ? "gemDispenserPiece" : "gemDispenserEmpty"), c, true);
    }
}

void paintKeyAndLock(Studio& s) {
    Canvas key(28, 16);
    // The parts overlap on purpose to leave no gaps: the bow's circle reaches x 11.5 and the shaft
    // starts at 11, while the bits begin at y 8.5 and 9, above the shaft's lower edge at 9.4.
    key.fillShape(art::ring(art::circle(7, 8, 4.5f), 1.6f), pal::gold);
    key.fillShape(art::capsule({11, 8}, {25, 8}, 1.4f), pal::gold);
    key.fillShape(art::roundedBox(22, 11, 1.2f, 2.5f, 0.5f), pal::gold);
    key.fillShape(art::roundedBox(18, 11, 1.2f, 2.0f, 0.5f), pal::gold);
    key.fillShape(art::circle(5, 6, 1.2f), art::withAlpha(pal::white, 0.8f));
    s.save(obstacleEntry("keyGold"), shadowed(key, 1, 1, 1, 0.45f), true);
    // The padlocked exit: the arched door with a padlock on it.
    Canvas door(40, 40);
    // These are the same numbers as in paintExit, so the locked door lines up with the closed and
    // open ones; change them together. The circle's top would reach y -1, and the intersection
    // cuts it off at y 1 to leave room for the outline.
    art::Shape arch = art::unite(art::roundedBox(20, 26, 15, 13, 1), art::circle(20, 14, 15));
    arch = art::intersect(arch, art::roundedBox(20, 20, 15, 19, 0));
    door.fillShape(arch, art::linear({5, 0}, {35, 40}, pal::walnutLight, pal::walnut));
    door.strokeShape(arch, 2.0f, pal::ink);
    // The shackle is a whole circle from y 16 to 24. The lock's body, painted next from y 21,
    // covers its lower part and leaves just the arch showing.
    door.strokeShape(art::circle(20, 20, 4), 1.8f, art::rgb(0x9a9aa8));
    door.fillShape(art::roundedBox(20, 26, 6, 5, 1.5f),
                   art::linear({14, 20}, {26, 32}, pal::goldLight, pal::goldDark));
    door.strokeShape(art::roundedBox(20, 26, 6, 5, 1.5f), 1.2f, pal::ink);
    door.fillShape(art::circle(20, 25, 1.3f), pal::ink);
    s.save(obstacleEntry("exitLocked"), door, true);
}

void paintSwitchAndDoor(Studio& s) {
    for (bool on : {false, true}) {
        Canvas c(24, 24);
        c.fillShape(art::roundedBox(12, 18, 10, 5, 2), pal::walnutLight);
        c.strokeShape(art::roundedBox(12, 18, 10, 5, 2), 1.2f, pal::ink);
        // The two lever tips mirror each other, 7 pixels either side of the base's centre at x 12.
        // The lever is painted after the base, as its foot at (12, 16) lies within it, and the
        // knob then covers the lever's end.
        const Point tip = on ? Point{19, 4} : Point{5, 4};
        c.fillShape(art::capsule({12, 16}, tip, 1.6f), art::rgb(0x9a9aa8));
        c.fillShape(art::circle(tip.x, tip.y, 3), on ? pal::goldLight : pal::vermilion);
        c.strokeShape(art::circle(tip.x, tip.y, 3), 1.0f, pal::ink);
        s.save(obstacleEntry(on ? "switchOn" : "switchOff"), c, true);
    }
    // The door: iron bars, 16 x 48; open, only its frame is left.
    for (bool open : {false, true}) {
        Canvas c(16, 48);
        // The frame is drawn in both states, so the door keeps its size and place when it opens.
        // The filling, half sizes 6 x 22 against the frame's 7 x 23, and the bars are added for
        // the closed state alone.
        c.strokeShape(art::roundedBox(8, 24, 7, 23, 1), 1.5f, pal::ink);
        if (!open) {
            c.fillShape(art::roundedBox(8, 24, 6, 22, 1), art::withAlpha(pal::walnut, 0.5f));
            for (float x : {4.0f, 8.0f, 12.0f})
                c.fillShape(art::capsule({x, 3}, {x, 45}, 1.1f), art::rgb(0x5a5a6a));
        }
        s.save(obstacleEntry(open ? "doorOpen" : "doorClosed"), c, true);
    }
}

void paintPipe(Studio& s) {
    // A brass pipe, 24 x 64, with arrows showing the way it carries a ball.
    Canvas c(24, 64);
    art::Shape tube = art::roundedBox(12, 32, 10, 31, 3);
    // The gradient runs across the tube, from x 2 to 22, and not along it, which makes the flat
    // box look round and lit from the left.
    c.fillShape(tube, art::linear({2, 0}, {22, 0}, art::rgb(0xffe9a8), pal::goldDark));
    c.strokeShape(tube, 1.5f, pal::ink);
    // Here y is an arrow's base and its tip lies 6 pixels nearer the top, so the arrows point to
    // the top of the picture: the first has its tip at 12 and its base at 18.
    for (float y : {18.0f, 34.0f, 50.0f})
        c.fillShape(art::polygon({{12, y - 6}, {18, y}, {6, y}}), art::withAlpha(pal::ink, 0.6f));
    s.save(obstacleEntry("pipeOneWay"), c, true);
}

void paintBombs(Studio& s) {
    // A firecracker: a red paper roll with a fuse, 16 x 24.
    Canvas cracker(16, 24);
    cracker.fillShape(art::roundedBox(8, 14, 5, 9, 1.5f),
                      art::linear({3, 0}, {13, 0}, art::rgb(0xe85040), pal::vermilion));
    cracker.fillShape(art::roundedBox(8, 14, 5, 1.5f, 0.3f), pal::gold);
    cracker.strokeShape(art::roundedBox(8, 14, 5, 9, 1.5f), 1.2f, pal::ink);
    cracker.fillShape(art::capsule({8, 5}, {11, 1}, 0.7f), pal::sepia);
    s.save(obstacleEntry("firecrackerPiece"), cracker, true);
    // A powder keg, 32 x 32: staves and iron hoops.
    Canvas keg(32, 32);
    // The ellipse alone would reach from y 1 to 31. The box, which spans y 3 to 29, cuts it flat
    // at both ends, and being wider than the ellipse it leaves the bulging sides alone.
    art::Shape barrel = art::ellipse(16, 16, 13, 15);
    barrel = art::intersect(barrel, art::roundedBox(16, 16, 14, 13, 0));
    keg.fillShape(barrel, art::linear({3, 0}, {29, 0}, pal::walnutLight, pal::walnut));
    for (float y : {7.0f, 25.0f})
        keg.fillShape(art::roundedBox(16, y, 13, 1.4f, 0.5f), art::rgb(0x4a4a58));
    keg.strokeShape(barrel, 1.5f, pal::ink);
    keg.fillShape(star(16, 16, 5, 2, 6), art::withAlpha(pal::vermilion, 0.8f));
    s.save(obstacleEntry("powderKegPiece"), keg, true);
}

void paintFountain(Studio& s) {
    // A stone basin with a jet of water, 32 x 32.
    Canvas c(32, 32);
    // Painted from back to front: the jet's foot reaches y 24.5, and the basin, which starts at y
    // 20, has to come later to hide it. The pool then goes over the basin.
    c.fillShape(art::capsule({16, 22}, {16, 6}, 2.5f),
                art::linear({0, 4}, {0, 24}, art::rgb(0xe0f4ff), art::rgb(0x5a9ad8)));
    c.fillShape(art::ellipse(16, 6, 6, 3), art::withAlpha(art::rgb(0xc8e8ff), 0.8f));
    c.fillShape(art::ellipse(16, 25, 13, 5), art::rgb(0x8a8aa0));
    c.fillShape(art::ellipse(16, 23, 10, 2.5f), art::rgb(0x5a9ad8));
    c.strokeShape(art::ellipse(16, 25, 13, 5), 1.2f, pal::ink);
    s.save(obstacleEntry("fountainPiece"), c, true);
}

// A character block: parchment block with a sigil in the character's colour.
void paintCharacters(Studio& s) {
    // The same kind gives both the file name and the drawing, so the two cannot drift apart.
    for (int kind = 0; kind < kCharacterBlockKinds; ++kind)
        s.save(obstacleEntry(characterBlockName(kind)), characterBlock(kind), true);
}

void paintSky(Studio& s) {
    // The sun, 40 x 40: rays and a warm disc.
    Canvas sun(40, 40);
    // The rays' inner radius of 12 is just larger than the disc's 11, so the notches between the
    // rays do not cut into the disc.
    sun.fillShape(star(20, 20, 19, 12, 12), art::withAlpha(pal::gold, 0.8f));
    sun.fillShape(art::circle(20, 20, 11),
                  art::radial({16, 16}, 14, pal::goldLight, art::rgb(0xe07a20)));
    sun.strokeShape(art::circle(20, 20, 11), 1.5f, pal::ink);
    sun.fillShape(art::ellipse(16, 15, 3, 2), art::withAlpha(pal::white, 0.8f));
    s.save(obstacleEntry("sun"), sun, true);
    // A cloud platform, 48 x 16.
    Canvas cloud(48, 16);
    // The puffs and the flat base are united before they are stroked, so the outline follows the
    // whole cloud; stroking them one by one would draw arcs inside it.
    art::Shape puff =
        art::unite(art::unite(art::circle(14, 9, 6), art::circle(25, 7, 7)),
                   art::unite(art::circle(35, 9, 6), art::roundedBox(24, 12, 18, 3, 2)));
    cloud.fillShape(puff, art::linear({0, 0}, {0, 16}, pal::white, pal::snow));
    cloud.strokeShape(puff, 1.2f, pal::ink);
    s.save(obstacleEntry("cloudPlatform"), cloud, true);
    // A silver star on an orbit, 20 x 20.
    Canvas st(20, 20);
    st.fillShape(star(10, 10, 9, 4, 5), art::radial({8, 7}, 10, pal::white, art::rgb(0x8890a0)));
    st.strokeShape(star(10, 10, 9, 4, 5), 1.0f, pal::ink);
    s.save(obstacleEntry("starOrbit"), st, true);
}

// Liquids and label symbols for the power-ups that the first four inkwells
// leave out; the glass is shared.
void paintInkwellExtras(Studio& s) {
    const std::pair<const char*, unsigned> liquids[] = {{"inkwellLiquidRed", 0xc83a2a},
                                                        {"inkwellLiquidBlue", 0x2a7ad8},
                                                        {"inkwellLiquidSilver", 0xa8b0c0},
                                                        {"inkwellLiquidRose", 0xe06a9a}};
    for (const auto& l : liquids) {
        Canvas c(64, 72);
        Colour col = art::rgb(l.second);
        // All four liquids use the same coordinates because they go into the same glass, so the
        // shape must not change for one colour alone. The body's top edge is at y 37, and the
        // lighter ellipse around y 38 covers it as the surface.
        c.fillShape(art::roundedBox(32, 52, 21, 15, 9),
                    art::linear({32, 36}, {32, 68}, art::scaled(col, 1.4f), col));
        c.fillShape(art::ellipse(32, 38, 19, 2.5f), art::withAlpha(art::scaled(col, 1.8f), 0.8f));
        s.save(spriteEntry(l.first), c, true);
    }
    Canvas shield(28, 28);
    art::Shape crest = art::polygon({{4, 5}, {24, 5}, {22, 16}, {14, 25}, {6, 16}});
    shield.fillShape(crest, art::linear({4, 5}, {24, 25}, art::rgb(0x9ad0ff), art::rgb(0x2a4ab0)));
    shield.strokeShape(crest, 1.2f, pal::ink);
    s.save(spriteEntry("symbolShield"), shadowed(shield, 1, 1, 1, 0.5f), true);
    Canvas bolt(28, 28);
    art::Shape zig = art::polygon({{16, 2}, {7, 15}, {13, 15}, {10, 26}, {21, 11}, {15, 11}});
    bolt.fillShape(zig, pal::goldLight);
    bolt.strokeShape(zig, 1.0f, pal::ink);
    s.save(spriteEntry("symbolLightning"), shadowed(bolt, 1, 1, 1, 0.5f), true);
    Canvas heart(28, 28);
    // The triangle's upper corners are set to meet the lobes: at y 13 the left circle's edge is at
    // 10 - 4.58 = 5.42, next to the corner at 5.5, and the right side mirrors it. Moving a circle
    // without the triangle would put a step in the outline.
    art::Shape h = art::unite(art::unite(art::circle(10, 11, 5), art::circle(18, 11, 5)),
                              art::polygon({{5.5f, 13}, {22.5f, 13}, {14, 24}}));
    heart.fillShape(h, art::radial({10, 9}, 14, art::rgb(0xffa0b0), pal::vermilion));
    heart.strokeShape(h, 1.0f, pal::ink);
    s.save(spriteEntry("symbolLife"), shadowed(heart, 1, 1, 1, 0.5f), true);
    Canvas fire(28, 28);
    // At y 17 the circle is 5.92 wide on each side of x 14, so its edges nearly touch the
    // triangle's corners at 8 and 20 and the two shapes join smoothly. The gradient covers the
    // flame's full height, y 2 to 24.
    art::Shape flame =
        art::unite(art::circle(14, 18, 6), art::polygon({{8, 17}, {14, 2}, {20, 17}}));
    fire.fillShape(flame, art::linear({14, 2}, {14, 24}, pal::goldLight, art::rgb(0xd83a1a)));
    fire.strokeShape(flame, 1.0f, pal::ink);
    s.save(spriteEntry("symbolFire"), shadowed(fire, 1, 1, 1, 0.5f), true);
    Canvas slow(28, 28);
    // Two triangles that share the point (14, 14) as the neck. The sand stays within the lower
    // one, whose base runs from 7 to 21, and is painted before the outline so that the outline
    // stays on top.
    art::Shape glass = art::unite(art::polygon({{7, 4}, {21, 4}, {14, 14}}),
                                  art::polygon({{14, 14}, {21, 24}, {7, 24}}));
    slow.fillShape(glass, art::withAlpha(art::rgb(0xd8ecff), 0.6f));
    slow.fillShape(art::polygon({{10, 24}, {18, 24}, {14, 18}}), pal::desert);
    slow.strokeShape(glass, 1.0f, pal::ink);
    s.save(spriteEntry("symbolSlow"), shadowed(slow, 1, 1, 1, 0.5f), true);
    // The gold star that marks a super power-up's bottle.
    Canvas super(20, 20);
    super.fillShape(star(10, 10, 9, 4, 5), pal::goldLight);
    super.strokeShape(star(10, 10, 9, 4, 5), 1.0f, pal::goldDark);
    // Saved as it is, unlike the other symbols here, which go through shadowed first.
    s.save(spriteEntry("symbolSuper"), super, true);
}

}  // namespace

// Each painter draws on canvases of its own and shares only the studio, so none needs another's
// result. A new group of pictures is made only if its painter is called from here.
void paintObstacleKinds(Studio& s) {
    paintRegionBlocks(s);
    paintGems(s);
    paintKeyAndLock(s);
    paintSwitchAndDoor(s);
    paintPipe(s);
    paintBombs(s);
    paintFountain(s);
    paintCharacters(s);
    paintSky(s);
    paintInkwellExtras(s);
}
