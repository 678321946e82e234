// Small pictures: the pointer (arrow and five quill poses), the window icon,
// life marks, balls and their animations, ink dabs, particle images, the
// enchanted inkwells with their symbols, the hint pages' obstacle pictures
// and the twelve default signatures.

#include <cmath>
#include <string>
#include <vector>

#include "painters.h"

using namespace studio;

// Paints each picture on its own Canvas from shapes with gradient fills and outlines, then hands
// the finished canvas to Studio::save under an entry name. paintSprites is the only way in; it
// runs one painter per group, and the painters share nothing but the Studio passed to them. Names
// go through spriteEntry, so "ball" becomes sprites\ball.png, except for the icon and the
// signatures, which are saved outside that folder. Animations are numbered from 0 at the end of
// the name. Irregular shapes use fixed seeds, with a separate range for each group.
std::string spriteEntry(const std::string& name) {
    return "sprites\\" + name + ".png";
}

namespace {

// --- Pointer ----------------------------------------------------------------

Canvas arrow() {
    // The tip lies at (2, 2), near the top left, while a quill's nib sits at the bottom left, so
    // the two kinds of pointer picture mark their point in different corners.
    Canvas c(24, 28);
    art::Shape a = art::polygon({{2, 2}, {2, 21}, {7, 16}, {11, 25}, {15, 23}, {11, 15}, {18, 15}});
    c.fillShape(a, art::linear({2, 2}, {14, 24}, pal::goldLight, pal::gold));
    c.strokeShape(a, 1.6f, pal::ink);
    return shadowed(c, 2, 2, 1.5f, 0.45f);
}

// A quill whose nib touches the picture's bottom-left corner, leaning
// `lean` radians to the right of upright.
Canvas quill(float lean) {
    // The height bounds the shaft. At the most upright lean used, 0.05, a shaft end 54 along lies
    // at y = 54.5 - 54 * cos(0.05), about 0.6, so a longer quill would leave the picture at the
    // top.
    const int w = 44, h = 56;
    Canvas c(w, h);
    Point nib{1.5f, h - 1.5f};
    // Canvas y grows downwards, so "up" needs the minus sign on the cosine. With lean 0 the shaft
    // direction is (0, -1) and the side direction (1, 0).
    float dx = std::sin(lean), dy = -std::cos(lean);  // along the shaft, upwards
    float nx = -dy, ny = dx;                          // to the right of the shaft
    auto at = [&](float along, float side) {
        return Point{nib.x + dx * along + nx * side, nib.y + dy * along + ny * side};
    };
    // Vane: a long leaf, fuller on the right.
    std::vector<Point> vane;
    // The outline runs up the left edge and then back down the right one, so the polygon goes
    // round once without crossing itself. Both sines are practically 0 at t = 0 and t = 1, which
    // closes the leaf to a point at each end.
    for (int i = 0; i <= 16; ++i) {
        float t = i / 16.0f;
        vane.push_back(at(12 + t * 40, -std::sin(t * float(M_PI)) * 5));
    }
    for (int i = 16; i >= 0; --i) {
        float t = i / 16.0f;
        vane.push_back(at(12 + t * 40, std::sin(t * float(M_PI)) * 9));
    }
    art::Shape v = art::polygon(vane);
    c.fillShape(v, art::linear(at(12, 0), at(52, 0), pal::white, art::rgb(0xcfdcf0)));
    // Barbs on the fuller right side, starting at k = 1 because the sine would give the one at 0
    // no width. For k = 4, t is 0.5 and the barb runs from 33 along the shaft to 37 along and 7
    // out. Outline and shaft are painted later and cover the inner ends.
    for (int k = 1; k < 8; ++k) {
        float t = k / 8.0f;
        c.fillShape(
            art::capsule(at(14 + t * 38, 0), at(18 + t * 38, 7 * std::sin(t * float(M_PI))), 0.35f),
            art::withAlpha(art::rgb(0x8aa0c0), 0.8f));
    }
    c.strokeShape(v, 1.0f, art::withAlpha(pal::ink, 0.8f));
    c.fillShape(art::capsule(at(3, 0), at(54, 0), 0.9f), pal::sepia);
    // The inked nib.
    c.fillShape(art::polygon({nib, at(12, -2.2f), at(12, 2.2f)}), pal::ink);
    return c;
}

void paintPointer(Studio& s) {
    s.save(spriteEntry("arrow"), arrow(), true);
    // quill2 is the writing pose; the others lean less (toward quill0) or more.
    const float leans[] = {0.05f, 0.22f, 0.4f, 0.58f, 0.75f};
    // The index serves as both the pose number in the name and the position in leans, so the bound
    // must change together with that array.
    for (int i = 0; i < 5; ++i)
        s.save(spriteEntry("quill" + std::to_string(i)), quill(leans[i]), true);
}

// --- Icon and lives --------------------------------------------------------------

Canvas inkwell(int size, bool withQuill) {
    Canvas c(size, size);
    // All coordinates are laid out on a 32 by 32 grid and multiplied by k, so a size of 32 gives k
    // = 1 and uses them as written.
    float k = size / 32.0f;
    // Body and neck are united before painting, because stroking them separately would draw a line
    // across the bottle where they overlap, between y = 14 and y = 16 on the grid.
    art::Shape well = art::unite(art::roundedBox(15 * k, 22 * k, 11 * k, 8 * k, 4 * k),
                                 art::roundedBox(15 * k, 13 * k, 5 * k, 3 * k, 1.5f * k));
    c.fillShape(well, art::radial({11 * k, 19 * k}, 16 * k, art::rgb(0x5a6ab0), pal::ink));
    // The floor of one pixel keeps the outline visible in small icons: at size 16, k is 0.5 and
    // the scaled width would be only 0.65.
    c.strokeShape(well, std::max(1.0f, 1.3f * k), pal::ink);
    c.fillShape(art::roundedBox(15 * k, 11 * k, 6 * k, 1.4f * k, 1), pal::gold);
    c.fillShape(art::ellipse(11 * k, 21 * k, 2 * k, 3.5f * k), art::withAlpha(pal::white, 0.35f));
    if (withQuill) {
        std::vector<Point> vane;
        // One edge bulges upwards by 2 and the other to the right by 3. They share the ends (17,
        // 12) and (29, 1), so the second pass has to run backwards to close the feather.
        for (int i = 0; i <= 10; ++i) {
            float t = i / 10.0f;
            vane.push_back({(17 + t * 12) * k, (12 - t * 11 - std::sin(t * 3.14f) * 2) * k});
        }
        for (int i = 10; i >= 0; --i) {
            float t = i / 10.0f;
            vane.push_back({(17 + t * 12 + std::sin(t * 3.14f) * 3) * k, (12 - t * 11) * k});
        }
        c.fillShape(art::polygon(vane), pal::parchLight);
        c.strokeShape(art::polygon(vane), std::max(0.8f, 0.8f * k), pal::sepia);
    }
    return c;
}

void paintIconAndLives(Studio& s) {
    // Saved under a plain name, without the sprites prefix that spriteEntry adds.
    s.save("icon.png", inkwell(32, true), true);
    // The HUD spaces the drops by their width plus 2: 16 pixels keep seven
    // of them and the plus sign left of the play field's frame.
    Canvas life(16, 20);
    // The triangle's base corners lie on the circle: at y = 9.5, 3 above the centre, its half
    // width is sqrt(36 - 9) = 5.2, giving x = 2.8 and 13.2. Move or resize one part alone and the
    // drop's outline gets a step there.
    art::Shape drop = art::unite(art::circle(8, 12.5f, 6),
                                 art::polygon({{8, 1.5f}, {13.2f, 9.5f}, {2.8f, 9.5f}}));
    life.fillShape(drop, art::radial({6, 10}, 10, art::rgb(0x5a7ad0), pal::ink));
    life.strokeShape(drop, 1.2f, pal::ink);
    life.fillShape(art::ellipse(6, 11, 1.6f, 2.4f), art::withAlpha(pal::white, 0.7f));
    s.save(spriteEntry("life"), shadowed(life, 1, 1, 1, 0.5f), true);
    // The HUD places the plus sign by its own width: 19 pixels put its centre
    // 18 pixels right of the seventh drop's, and the sign sits left of that
    // centre so that it stays on the lives plate.
    Canvas plus(19, 16);
    // Both dark strokes come before both gold ones. Painting one finished bar after the other
    // would lay the second bar's dark edge across the first bar's gold.
    plus.fillShape(art::capsule({9, 3.5f}, {9, 12.5f}, 2.0f), pal::ink);
    plus.fillShape(art::capsule({4.5f, 8}, {13.5f, 8}, 2.0f), pal::ink);
    plus.fillShape(art::capsule({9, 4}, {9, 12}, 1.0f), pal::goldLight);
    plus.fillShape(art::capsule({5, 8}, {13, 8}, 1.0f), pal::goldLight);
    s.save(spriteEntry("lifePlus"), plus, true);
}

// --- Balls --------------------------------------------------------------------

Canvas marble(int size, Colour lightC, Colour darkC) {
    Canvas c(size, size);
    // The radius stops one pixel short of the edge, which leaves room for the outline. A 14 pixel
    // ball has its centre at 7 and a radius of 6.
    float r = size / 2.0f - 1, m = size / 2.0f;
    // Gradient centre and highlight both sit to the upper left, so all balls made here appear lit
    // from the same side.
    c.fillShape(art::circle(m, m, r),
                art::radial({m - r * 0.35f, m - r * 0.35f}, r * 1.5f, lightC, darkC));
    c.strokeShape(art::circle(m, m, r - 0.3f), 1.0f, art::withAlpha(pal::ink, 0.9f));
    c.fillShape(art::ellipse(m - r * 0.35f, m - r * 0.4f, r * 0.3f, r * 0.22f),
                art::withAlpha(pal::white, 0.85f));
    return c;
}

Canvas glow(int size, Colour col, float strength) {
    Canvas c(size, size);
    float m = size / 2.0f;
    // The gradient reaches zero opacity exactly at the circle's edge, so the glow has no visible
    // rim. The outer stop keeps the same colour and changes only its alpha, so the hue does not
    // shift as it fades.
    c.fillShape(art::circle(m, m, m),
                art::radial({m, m}, m, art::withAlpha(col, strength), art::withAlpha(col, 0)));
    return c;
}

void paintBalls(Studio& s) {
    // The ordinary balls share a size of 14, the satellite is smaller at 10 and the thunder ball
    // larger at 16. glowBlue, at 28, is twice an ordinary ball's width, so it can show around one.
    s.save(spriteEntry("ball"), marble(14, art::rgb(0x8aa8ff), pal::inkBlue), true);
    s.save(spriteEntry("ballBlue"), marble(14, art::rgb(0xbfe8ff), art::rgb(0x2a78c8)), true);
    s.save(spriteEntry("ballPurple"), marble(14, art::rgb(0xe0a8ff), art::rgb(0x6a2a9a)), true);
    s.save(spriteEntry("ballRed"), marble(14, art::rgb(0xffd080), art::rgb(0xc02a10)), true);
    s.save(spriteEntry("ballSatellite"), marble(10, art::rgb(0xf4f4f8), art::rgb(0x8890a0)), true);
    s.save(spriteEntry("glowBlue"), glow(28, art::rgb(0x7ac8ff), 0.8f), true);
    s.save(spriteEntry("lightningBall"), glow(12, art::rgb(0xd8f0ff), 1.0f), true);
    s.save(spriteEntry("thunderball"), marble(16, art::rgb(0xffffc0), art::rgb(0x4a6ad8)), true);
    // Crackling arcs around the thunder ball.
    for (int f = 0; f < 4; ++f) {
        Canvas c(24, 24);
        // Each frame starts from its own seed, so the arcs differ from frame to frame.
        unsigned r = 900 + f;
        for (int k = 0; k < 3; ++k) {
            float a = frand(r) * 6.28f;
            Point p{12 + std::cos(a) * 4, 12 + std::sin(a) * 4};
            for (int seg = 0; seg < 3; ++seg) {
                // The bend is taken from the arc's starting angle a, not from the previous
                // segment. Bends therefore do not add up, and the arc keeps heading outwards
                // instead of curling back over the ball.
                float b = a + (frand(r) - 0.5f) * 1.2f;
                Point q{p.x + std::cos(b) * 3, p.y + std::sin(b) * 3};
                c.fillShape(art::capsule(p, q, 0.7f), art::rgb(0xf0f8ff));
                p = q;
            }
        }
        s.save(spriteEntry("thunderballMid" + std::to_string(f)), c, true);
    }
    // Bombs: an ink-black (or vermilion) bomb whose fuse burns down.
    for (int super = 0; super < 2; ++super) {
        // The radius follows from the size: 18 gives m = 9 and r = 5, while 22 gives m = 11 and r
        // = 7. The body is also set 1.5 below the middle to make room for the fuse above it.
        int size = super ? 22 : 18;
        for (int f = 0; f < 8; ++f) {
            Canvas c(size, size);
            float m = size / 2.0f, r = m - 4;
            Colour body = super ? pal::vermilion : pal::ink;
            c.fillShape(art::circle(m, m + 1.5f, r),
                        art::radial({m - 2, m - 1}, r * 1.6f, art::scaled(body, 2.2f), body));
            c.fillShape(art::roundedBox(m + 2, m - r + 1, 2, 1.6f, 0.5f), pal::sepia);
            // Runs from 1 at f = 0 to 0.125 at f = 7, so a stub of fuse is left in the last frame.
            // For the small bomb the burning end moves from (15, 1) to (12.375, 3.625), towards
            // the fixed end at (12, 4).
            float fuse = 1 - f / 8.0f;
            Point a{m + 3, m - r}, b{m + 3 + 3 * fuse, m - r - 3 * fuse};
            c.fillShape(art::capsule(a, b, 0.7f), pal::parchDark);
            // The spark sits on the fuse's burning end and flickers: odd frames are one pixel
            // larger and gold, even ones orange.
            c.fillShape(star(b.x, b.y, 2.6f + (f % 2), 1.0f, 4, f * 0.4f),
                        f % 2 ? pal::goldLight : art::rgb(0xff8a3a));
            c.fillShape(art::ellipse(m - 2.5f, m - 1, 1.4f, 1.0f),
                        art::withAlpha(pal::white, 0.7f));
            s.save(spriteEntry(std::string(super ? "bombSuper" : "bomb") + std::to_string(f)), c,
                   true);
        }
    }
    // The start arrow bobs above the first ball.
    for (int f = 0; f < 6; ++f) {
        Canvas c(20, 28);
        // Six frames make one full sine wave, so frame 5 leads back to frame 0 without a jump. The
        // offsets are about 0, 2.6, 2.6, 0, -2.6, -2.6, which puts the tip at y = 26.6 at its
        // lowest, still inside the 28 pixel picture.
        float dy = std::sin(f * float(M_PI) / 3) * 3;
        art::Shape a = art::polygon({{10, 24 + dy},
                                     {2, 14 + dy},
                                     {7, 14 + dy},
                                     {7, 4 + dy},
                                     {13, 4 + dy},
                                     {13, 14 + dy},
                                     {18, 14 + dy}});
        // The gradient is fixed to the picture and does not move with dy, so the arrow's colours
        // shift slightly as it bobs.
        c.fillShape(a, art::linear({0, 4}, {0, 24}, pal::goldLight, pal::vermilion));
        c.strokeShape(a, 1.2f, pal::ink);
        s.save(spriteEntry("startArrow" + std::to_string(f)), c, true);
    }
}

// --- Ink -----------------------------------------------------------------------

void paintInk(Studio& s) {
    // Numbered from 01, unlike the animations, which start at 0. The zero is part of the prefix,
    // so the two-digit pattern holds only up to nine dabs.
    for (int i = 0; i < 4; ++i) {
        Canvas c(12, 12);
        // Round dabs of wet ink, each a little different, darker at the rim
        // where the ink pools.
        c.fillShape(blot(6, 6, 3.8f, 1000 + i, 0.12f),
                    art::radial({6, 6}, 4.5f, art::rgb(0x2e2c52), pal::ink));
        s.save(spriteEntry("ink0" + std::to_string(i + 1)), c, true);
    }
    for (int i = 0; i < 2; ++i) {
        Canvas c(12, 12);
        // Smaller and more ragged than the full dabs, in one flat colour at 40 percent opacity.
        // The seeds start at 1020, so the outlines are not copies of those made from 1000 to 1003.
        c.fillShape(blot(6, 6, 3.4f, 1020 + i, 0.15f), art::withAlpha(pal::ink, 0.4f));
        s.save(spriteEntry("inkFaint0" + std::to_string(i + 1)), c, true);
    }
}

// --- Particles ----------------------------------------------------------------

void paintParticles(Studio& s) {
    Canvas sparkle(16, 16);
    // The halo has to go down first, so that the sharp star lies on top of it.
    sparkle.fillShape(art::circle(8, 8, 8),
                      art::radial({8, 8}, 8, art::withAlpha(pal::goldLight, 0.6f),
                                  art::withAlpha(pal::goldLight, 0)));
    sparkle.fillShape(star(8, 8, 7.5f, 1.4f, 4), art::withAlpha(pal::white, 0.95f));
    s.save(spriteEntry("sparkleStar"), sparkle, true);
    s.save(spriteEntry("sparkleDot"), glow(8, pal::white, 1.0f), true);
    s.save(spriteEntry("glowDot"), glow(14, art::rgb(0xfff4d0), 0.9f), true);
    // The air's motes stay well under a ball's size and colour, so that no
    // one takes them for an extra ball: forest pollen, a pale green speck;
    // the sky's, a small lilac star.
    s.save(spriteEntry("motePollen"), glow(6, art::rgb(0xd8f0a0), 0.8f), true);
    // An odd size puts the centre at 4.5, and the star's reach of 4.2 just fits inside.
    Canvas mote(9, 9);
    mote.fillShape(art::circle(4.5f, 4.5f, 4.5f),
                   art::radial({4.5f, 4.5f}, 4.5f, art::withAlpha(art::rgb(0xb8a8ff), 0.45f),
                               art::withAlpha(art::rgb(0xb8a8ff), 0)));
    mote.fillShape(star(4.5f, 4.5f, 4.2f, 1.0f, 4), art::withAlpha(art::rgb(0xe4dcff), 0.9f));
    s.save(spriteEntry("moteStar"), mote, true);
    // The third follows from colour and opacity together: 0x6a is 106, and 106 * 0.8 / 255 is
    // about 0.33. Raising either one darkens the ground more. The effect is strongest near (12,
    // 12) and fades to nothing outwards.
    Canvas smoke(28, 28);
    // Subtracted from the ground: a grey that darkens by up to a third.
    smoke.fillShape(blot(14, 14, 10, 1100, 0.25f),
                    art::radial({12, 12}, 14, art::withAlpha(art::rgb(0x6a6870), 0.8f),
                                art::withAlpha(art::rgb(0x6a6870), 0)));
    s.save(spriteEntry("smokePuff"), smoke, true);
    Canvas steam(24, 24);
    steam.fillShape(
        blot(12, 12, 9, 1101, 0.25f),
        art::radial({12, 12}, 12, art::withAlpha(pal::white, 0.7f), art::withAlpha(pal::white, 0)));
    s.save(spriteEntry("steamPuff"), steam, true);
    Canvas flash(64, 64);
    // Colour and opacity change together here, so the burst is white in the middle and turns
    // golden as it fades.
    flash.fillShape(art::circle(32, 32, 32),
                    art::radial({32, 32}, 32, art::withAlpha(pal::white, 1.0f),
                                art::withAlpha(pal::goldLight, 0)));
    flash.fillShape(star(32, 32, 30, 5, 8), art::withAlpha(pal::white, 0.5f));
    s.save(spriteEntry("flashBurst"), flash, true);
    Canvas speck(8, 8);
    speck.fillShape(blot(4, 4, 2.6f, 1102, 0.3f), pal::ink);
    s.save(spriteEntry("inkSpeck"), speck, true);
    // Subtracted from the picture under it, this pale blot leaves indigo ink.
    Canvas splash(10, 10);
    // Subtraction inverts the choice of colour: taken from white, (200, 188, 140) leaves (55, 67,
    // 115). To make the ink bluer, lower the blue part of this value.
    splash.fillShape(blot(5, 5, 3.4f, 1103, 0.35f), art::rgb(0xc8bc8c));
    s.save(spriteEntry("inkSplash"), splash, true);
    Canvas fire(12, 12);
    fire.fillShape(art::circle(6, 6, 6), art::radial({6, 6}, 6, art::rgb(0xfff0a0),
                                                     art::withAlpha(art::rgb(0xff5a10), 0)));
    s.save(spriteEntry("fireSpark"), fire, true);
}

// --- Inkwells and symbols --------------------------------------------------------

art::Shape bottle(float cx, float cy) {
    // The body spans cy - 12 to cy + 32 and the neck cy - 25 to cy - 9. The overlap of 3 makes
    // them one shape with one outline.
    return art::unite(art::roundedBox(cx, cy + 10, 24, 22, 11),
                      art::roundedBox(cx, cy - 17, 10, 8, 3));
}

void paintInkwells(Studio& s) {
    const std::pair<const char*, unsigned> liquids[] = {{"inkwellLiquidBlack", 0x2a2838},
                                                        {"inkwellLiquidPurple", 0x8a3ac8},
                                                        {"inkwellLiquidGold", 0xe0a830},
                                                        {"inkwellLiquidGreen", 0x3aa84a}};
    for (const auto& l : liquids) {
        Canvas c(64, 72);
        Colour col = art::rgb(l.second);
        // Shrinking the bottle by 3 keeps the liquid clear of the glass outline. The box spans y =
        // 32 to 76, beyond the bottle's foot at 68, so it cuts only the top and sets the liquid's
        // level at y = 32.
        art::Shape fillLevel =
            art::intersect(art::grown(bottle(32, 36), -3), art::roundedBox(32, 54, 30, 22, 0));
        c.fillShape(fillLevel, art::linear({32, 32}, {32, 68}, art::scaled(col, 1.4f), col));
        // The surface ellipse hides the straight cut at y = 32 and must move along with that
        // level.
        c.fillShape(art::ellipse(32, 33, 20, 2.5f), art::withAlpha(art::scaled(col, 1.8f), 0.8f));
        s.save(spriteEntry(l.first), c, true);
    }
    // The glass over the liquid, with a glint that travels across it.
    for (int f = 0; f < 6; ++f) {
        Canvas c(64, 72);
        // The same centre and canvas size as for the liquids, so that glass and liquid line up
        // when laid over each other. Change them only in both loops at once.
        art::Shape b = bottle(32, 36);
        // The fill is nearly clear so that the liquid's colour shows through, which lets one set
        // of glass frames serve all four liquids.
        c.fillShape(b, art::withAlpha(art::rgb(0xd8ecff), 0.18f));
        c.strokeShape(b, 2.0f, pal::ink);
        c.fillShape(art::roundedBox(32, 16, 12, 3, 1.5f), pal::gold);
        c.strokeShape(art::roundedBox(32, 16, 12, 3, 1.5f), 1.0f, pal::goldDark);
        // The glint's foot moves from x = 14 to x = 49 over the six frames. Its top is 10 further
        // right and would reach x = 59 in the last one, outside the bottle, so it is cut to the
        // shrunken bottle shape.
        float gx = 14 + f * 7;
        c.fillShape(art::intersect(art::grown(b, -3), art::capsule({gx, 60}, {gx + 10, 22}, 2.2f)),
                    art::withAlpha(pal::white, 0.55f));
        c.fillShape(art::ellipse(20, 40, 2.5f, 8), art::withAlpha(pal::white, 0.5f));
        s.save(spriteEntry("inkwellGlass" + std::to_string(f)), c, true);
    }
    // Symbols on the label of the bottle.
    Canvas bomb(28, 28);
    bomb.fillShape(art::circle(13, 16, 8), art::radial({11, 14}, 10, art::rgb(0x5a5a6a), pal::ink));
    bomb.fillShape(art::capsule({17, 9}, {21, 5}, 0.9f), pal::parchDark);
    bomb.fillShape(star(22, 4, 3.5f, 1.2f, 4), pal::goldLight);
    s.save(spriteEntry("symbolBomb"), shadowed(bomb, 1, 1, 1, 0.5f), true);
    Canvas fast(28, 28);
    // Speed streaks, each 5 lower and 2 further right than the one before. They are painted before
    // the ball, which covers the ends of the middle and lower ones.
    for (int k = 0; k < 3; ++k)
        fast.fillShape(
            art::capsule({4.0f + k * 2, 9.0f + k * 5}, {14.0f + k * 2, 9.0f + k * 5}, 1.2f),
            art::withAlpha(pal::ink, 0.8f));
    // The same two colours as ballPurple in paintBalls; change them together if the symbol is to
    // keep matching that ball.
    fast.fillShape(art::circle(19, 14, 6),
                   art::radial({17, 12}, 8, art::rgb(0xe0a8ff), art::rgb(0x6a2a9a)));
    fast.strokeShape(art::circle(19, 14, 6), 1.0f, pal::ink);
    s.save(spriteEntry("symbolFast"), shadowed(fast, 1, 1, 1, 0.5f), true);
    Canvas sat(28, 28);
    // The ring goes down first so that the planet covers it. The two moons are placed by hand
    // close to this ellipse: for (24, 12), (10/11)^2 + (2/5)^2 is about 0.99. A new ring size
    // therefore needs new moon positions.
    sat.strokeShape(art::ellipse(14, 14, 11, 5), 1.2f, pal::sepia);
    sat.fillShape(art::circle(14, 14, 5),
                  art::radial({12, 12}, 7, art::rgb(0xffe08a), art::rgb(0xb07a20)));
    sat.fillShape(art::circle(24, 12, 2.5f),
                  art::radial({23, 11}, 3, pal::white, art::rgb(0x8890a0)));
    sat.fillShape(art::circle(5, 17, 2.5f),
                  art::radial({4, 16}, 3, pal::white, art::rgb(0x8890a0)));
    s.save(spriteEntry("symbolSatellite"), shadowed(sat, 1, 1, 1, 0.5f), true);
    Canvas multi(28, 28);
    // The upper two centres are 10 apart, twice the radius, so those balls just touch, and the
    // third is slightly further off. None covers another, so their order does not matter.
    const Point ps[] = {{9, 10}, {19, 10}, {14, 19}};
    for (const Point& p : ps) {
        multi.fillShape(
            art::circle(p.x, p.y, 5),
            art::radial({p.x - 1.5f, p.y - 1.5f}, 7, art::rgb(0xa8ffa0), art::rgb(0x2a8a3a)));
        multi.strokeShape(art::circle(p.x, p.y, 5), 1.0f, pal::ink);
    }
    s.save(spriteEntry("symbolMultiball"), shadowed(multi, 1, 1, 1, 0.5f), true);
}

// --- Obstacles shown on the hint pages ------------------------------------------

void paintObstacleHints(Studio& s) {
    // The seven obstacle pictures share a 64 by 64 canvas and the same shadow settings, so they
    // look alike side by side. Their bodies end by 58 in both directions, which leaves a margin
    // for the shadow.
    Canvas gem(64, 64);
    art::Shape box = art::roundedBox(32, 40, 22, 16, 4);
    gem.fillShape(box, art::linear({10, 24}, {54, 56}, pal::walnutLight, pal::walnut));
    gem.strokeShape(box, 2.0f, pal::ink);
    art::Shape stone = art::polygon({{20, 22}, {26, 12}, {38, 12}, {44, 22}, {32, 36}});
    gem.fillShape(stone, art::linear({20, 12}, {44, 36}, art::rgb(0xa8f4ff), art::rgb(0x2a7ab8)));
    gem.strokeShape(stone, 1.5f, pal::ink);
    s.save(spriteEntry("gemDispenser"), shadowed(gem, 2, 3, 2, 0.4f), true);

    Canvas pipe(64, 64);
    art::Shape tube = art::roundedBox(32, 32, 26, 10, 4);
    // The gradient runs only down the tube's height, from y = 22 to 42, which makes the flat box
    // look round.
    pipe.fillShape(tube, art::linear({0, 22}, {0, 42}, art::rgb(0xc8c8d0), art::rgb(0x5a5a68)));
    pipe.strokeShape(tube, 2.0f, pal::ink);
    pipe.fillShape(art::polygon({{38, 24}, {50, 32}, {38, 40}}), pal::vermilion);
    pipe.fillShape(art::roundedBox(8, 32, 3, 13, 1), pal::gold);
    s.save(spriteEntry("pipe"), shadowed(pipe, 2, 3, 2, 0.4f), true);

    Canvas cracker(64, 64);
    // The sticks stand at x = 22, 32 and 42, each with a fuse that starts at its top edge, y = 20.
    // The gold band comes after the loop so that it crosses all three; it spans x = 15 to 49, a
    // little beyond the outer sticks.
    for (int k = 0; k < 3; ++k) {
        art::Shape stick = art::roundedBox(22.0f + k * 10, 36, 4, 16, 2);
        cracker.fillShape(stick,
                          art::linear({0, 20}, {0, 52}, art::rgb(0xe84a3a), art::rgb(0x9a1c14)));
        cracker.strokeShape(stick, 1.2f, pal::ink);
        cracker.fillShape(art::capsule({22.0f + k * 10, 20}, {24.0f + k * 10, 12}, 0.7f),
                          pal::parchDark);
    }
    cracker.fillShape(art::roundedBox(32, 36, 17, 3, 1), pal::gold);
    s.save(spriteEntry("firecracker"), shadowed(cracker, 2, 3, 2, 0.4f), true);

    Canvas keg(64, 64);
    art::Shape barrel = art::ellipse(32, 34, 20, 24);
    // Cutting the ellipse, 20 wide to each side, with a box of 18 gives the keg straight sides at
    // x = 14 and x = 50 while top and bottom stay curved.
    keg.fillShape(art::intersect(barrel, art::roundedBox(32, 34, 18, 24, 0)),
                  art::linear({14, 0}, {50, 0}, art::rgb(0x7a4a26), art::rgb(0x3a2414)));
    for (float y : {18.0f, 50.0f})
        keg.fillShape(art::roundedBox(32, y, 18, 2, 1), pal::ink);
    keg.fillShape(art::roundedBox(32, 34, 9, 6, 2), pal::parchLight);
    // The mark comes from the Studio's texts and is drawn in its CJK face. The plate behind it is
    // fixed at 18 by 12 pixels and is not sized from the text, so the mark has to stay short.
    caption(keg, s.cjk(10), s.text("kegMark"), 32, 34, pal::vermilion,
            art::withAlpha(pal::parchLight, 0));
    s.save(spriteEntry("powderKeg"), shadowed(keg, 2, 3, 2, 0.4f), true);

    Canvas fountain(64, 64);
    art::Shape basin = art::roundedBox(32, 50, 24, 8, 4);
    fountain.fillShape(basin,
                       art::linear({0, 42}, {0, 58}, art::rgb(0xd8d0c0), art::rgb(0x8a8274)));
    fountain.strokeShape(basin, 1.5f, pal::ink);
    // Three jets rise from (32, 42) and end at (20, 22), (32, 14) and (44, 22); the absolute value
    // makes both outer ones equally lower than the middle one.
    for (int k = -1; k <= 1; ++k)
        fountain.fillShape(art::capsule({32, 42}, {32.0f + k * 12, 14.0f + std::abs(k) * 8}, 2.0f),
                           art::withAlpha(art::rgb(0x7ac8ff), 0.8f));
    // Painted last so that the water surface covers the foot of the jets.
    fountain.fillShape(art::ellipse(32, 44, 20, 3), art::withAlpha(art::rgb(0x4aa0e8), 0.9f));
    s.save(spriteEntry("fountain"), shadowed(fountain, 2, 3, 2, 0.4f), true);

    Canvas trigger(64, 64);
    art::Shape plate = art::roundedBox(32, 46, 22, 8, 3);
    trigger.fillShape(plate, art::linear({0, 38}, {0, 54}, art::rgb(0xa8a8b0), art::rgb(0x5a5a64)));
    trigger.strokeShape(plate, 1.5f, pal::ink);
    trigger.fillShape(art::capsule({32, 42}, {20, 16}, 2.5f), pal::sepia);
    // The knob is centred on the lever's upper end, (20, 16), and hides it. To tilt the lever
    // differently, move the knob, its gradient and its outline too.
    trigger.fillShape(art::circle(20, 16, 5),
                      art::radial({18, 14}, 6, art::rgb(0xff8a7a), pal::vermilion));
    trigger.strokeShape(art::circle(20, 16, 5), 1.0f, pal::ink);
    s.save(spriteEntry("triggerOff"), shadowed(trigger, 2, 3, 2, 0.4f), true);

    Canvas bars(64, 64);
    art::Shape frame = art::roundedBox(32, 32, 24, 26, 3);
    // The frame is only stroked, not filled, so the gaps between the bars stay transparent.
    bars.strokeShape(frame, 3.0f, pal::walnut);
    for (int k = 0; k < 4; ++k)
        bars.fillShape(art::roundedBox(17.0f + k * 10, 32, 2.2f, 24, 1),
                       art::linear({0, 8}, {0, 56}, art::rgb(0xc0c0c8), art::rgb(0x5a5a66)));
    // The lock lies between the second and third bars and reaches over the inner edges of both, so
    // it has to follow the loop.
    bars.fillShape(art::circle(32, 32, 5), pal::gold);
    bars.fillShape(art::roundedBox(32, 34, 1.2f, 2.5f, 0.5f), pal::ink);
    s.save(spriteEntry("bars"), shadowed(bars, 2, 3, 2, 0.4f), true);
}

// --- Default signatures -----------------------------------------------------------

void paintSignatures(Studio& s) {
    // Twelve imaginary scribes sign the default high-score tables.
    const char* names[] = {"Ada Quill", "Bo Lin",   "C. Inkwell", "Dara", "Evan Moss", "Fei",
                           "Gwen",      "H. Sable", "Iris Vane",  "Jun",  "Kit Parch", "Lou"};
    art::FontFace& hand = s.serifOblique(16);
    // The bound must equal the number of names. The first six go to one table and the rest to the
    // other, so a change in the count also touches the numbering at the end of the loop.
    for (int i = 0; i < 12; ++i) {
        Canvas c(100, 50);
        unsigned r = 1200 + i;
        // Despite its name this does not rotate the text; it only moves the baseline up or down
        // around y = 30.
        float tilt = (frand(r) - 0.5f) * 4;
        Canvas text(100, 50);
        art::drawText(text, hand, names[i], 50, 30 + tilt, pal::ink, art::Align::Centre);
        c.draw(text, 0, 0);
        // A flourish under the name.
        Point prev{14, 38};
        // Starts at 1 because prev already holds the left end. The stroke runs from x = 14 to 86
        // and thins from a radius of about 0.9 to 0.36, like a pen being lifted. Adding i shifts
        // the wave, so the names do not share one flourish.
        for (int k = 1; k <= 24; ++k) {
            float t = k / 24.0f;
            Point p{14 + t * 72, 38 + std::sin(t * 6.28f * (1 + frand(r) * 0.3f) + i) * 3 - t * 2};
            c.fillShape(art::capsule(prev, p, 0.9f * (1 - t * 0.6f)),
                        art::withAlpha(pal::inkBlue, 0.9f));
            prev = p;
        }
        // Numbers restart after six: i = 5 gives signature06.png, i = 6 gives
        // signatureBreakout01.png and i = 11 gives signatureBreakout06.png.
        std::string n = std::to_string(i % 6 + 1);
        s.save(std::string(i < 6 ? "signature0" : "signatureBreakout0") + n + ".png", c, true);
    }
}

}  // namespace

// No painter uses another's pictures and no entry name occurs twice, so the calls do not depend on
// this order. A new group needs its own call here, and its names must not clash with existing
// ones.
void paintSprites(Studio& s) {
    paintPointer(s);
    paintIconAndLives(s);
    paintBalls(s);
    paintInk(s);
    paintParticles(s);
    paintInkwells(s);
    paintObstacleHints(s);
    paintSignatures(s);
}
