// The monsters' parts, at the play field's 8 pixels per world unit: the
// dragon's scales and head, the rock monster's body, rocks and boulders, the
// swarm's queen and bees, the medusa's neck, heads, body and core, and the
// astrolabe's core and planets; plus the stone chip its effects throw.
// Each picture is a little larger than its part's collision circle.

#include <cmath>
#include <string>

#include "painters.h"

using namespace studio;

namespace {

std::string monsterEntry(const std::string& name) {
    return "sprites\\monsters\\" + name + ".png";
}

// A square canvas that holds a circle of the radius (in pixels) with room
// for its outline.
Canvas around(float radius) {
    const int size = static_cast<int>(std::ceil(radius * 2 + 4));
    return Canvas(size, size);
}

float centre(const Canvas& c) {
    return c.width() / 2.0f;
}

// A shaded ball lit from the top left, with an ink outline and a small
// specular spot.
void ball(Canvas& c, float r, Colour face, float outline) {
    const float m = centre(c);
    const art::Shape body = art::circle(m, m, r);
    c.fillShape(body, art::radial({m - r * 0.35f, m - r * 0.4f}, r * 1.6f, art::scaled(face, 1.35f),
                                  art::scaled(face, 0.6f)));
    c.strokeShape(body, outline, pal::ink);
    c.fillShape(art::ellipse(m - r * 0.4f, m - r * 0.45f, r * 0.22f, r * 0.15f),
                art::withAlpha(pal::white, 0.7f));
}

// A rough stone: a lumpy polygon, speckled.
void stone(Canvas& c, float r, Colour face, unsigned seed, bool cracked) {
    const float m = centre(c);
    std::vector<Point> rim;
    unsigned s = seed;
    for (int i = 0; i < 9; ++i) {
        nextRandom(s);
        const float a = i * 6.2831853f / 9.0f;
        const float k = 0.82f + ((s >> 10) % 100) / 550.0f;
        rim.push_back({m + std::cos(a) * r * k, m + std::sin(a) * r * k});
    }
    const art::Shape body = art::polygon(rim);
    c.fillShape(body, art::radial({m - r * 0.4f, m - r * 0.4f}, r * 1.7f, art::scaled(face, 1.3f),
                                  art::scaled(face, 0.55f)));
    for (int i = 0; i < 7; ++i) {
        nextRandom(s);
        const float x = m - r * 0.6f + ((s >> 8) % 100) / 100.0f * r * 1.2f;
        const float y = m - r * 0.6f + ((s >> 16) % 100) / 100.0f * r * 1.2f;
        c.fillShape(art::circle(x, y, std::max(0.6f, r * 0.08f)), art::withAlpha(pal::ink, 0.35f));
    }
    if (cracked) {
        c.strokeShape(art::polygon({{m - r * 0.5f, m - r * 0.6f},
                                    {m - r * 0.1f, m - r * 0.05f},
                                    {m + r * 0.15f, m + r * 0.2f},
                                    {m - r * 0.05f, m + r * 0.65f}}),
                      1.0f, art::rgb(0xff7a30));
    }
    c.strokeShape(body, r > 10 ? 2.0f : 1.5f, pal::ink);
}

// Two eyes looking out of a head of radius r; angry eyes glow red.
void eyes(Canvas& c, float r, Colour glow, float dy = -0.1f) {
    const float m = centre(c);
    for (float side : {-1.0f, 1.0f}) {
        const float x = m + side * r * 0.35f, y = m + r * dy;
        c.fillShape(art::circle(x, y, r * 0.2f), art::withAlpha(glow, 0.35f));
        c.fillShape(art::circle(x, y, r * 0.12f), glow);
    }
}

// ---- The dragon

void paintDragon(Studio& s) {
    const Colour green = art::rgb(0x3f8f5a);
    struct Look {
        const char* suffix;
        Colour face;
    };
    const Look looks[] = {{"", green}, {"Stone", art::rgb(0x8a8a94)}, {"Hurt", art::rgb(0xd8503a)}};
    for (const Look& look : looks) {
        // A body scale of radius 1.2 units, with a ridge spike on top.
        Canvas scale = around(10);
        const float m = centre(scale);
        scale.fillShape(art::polygon({{m - 3, m - 7}, {m, m - 12}, {m + 3, m - 7}}),
                        art::scaled(look.face, 0.7f));
        ball(scale, 9.5f, look.face, 1.5f);
        scale.strokeShape(art::capsule({m - 5, m + 2}, {m + 5, m + 2}, 0.01f), 0.8f,
                          art::withAlpha(pal::ink, 0.45f));
        s.save(monsterEntry(std::string("dragonScale") + look.suffix), scale, true);

        // The head, radius 2 units: horns, snout and eyes.
        Canvas head = around(20);
        const float h = centre(head);
        for (float side : {-1.0f, 1.0f})
            head.fillShape(
                art::polygon(
                    {{h + side * 6, h - 10}, {h + side * 14, h - 19}, {h + side * 11, h - 7}}),
                pal::goldLight);
        ball(head, 15.0f, look.face, 2.0f);
        head.fillShape(art::ellipse(h, h + 7, 8, 5), art::scaled(look.face, 0.8f));
        for (float side : {-1.0f, 1.0f})
            head.fillShape(art::circle(h + side * 3, h + 7, 1.2f), pal::ink);
        eyes(head, 15.0f, look.face.r > 0.7f ? pal::white : pal::goldLight, -0.2f);
        s.save(monsterEntry(std::string("dragonHead") + look.suffix), head, true);
    }
}

// ---- The rock monster

void paintRockMonster(Studio& s) {
    const Colour granite = art::rgb(0x7a6e66);
    // The body, radius 3.5 units, with glowing eyes in the stone.
    Canvas body = around(28);
    stone(body, 28, art::rgb(0x5e544e), 11, false);
    eyes(body, 28, art::rgb(0xffb040), -0.25f);
    s.save(monsterEntry("rockBody"), body, true);

    // Its rocks, radius 1.5 units: whole, and cracked with ember light when
    // hurt.
    for (bool hurt : {false, true}) {
        Canvas rock = around(12);
        stone(rock, 12, hurt ? art::rgb(0x9a6a58) : granite, 23, hurt);
        s.save(monsterEntry(hurt ? "rockHurt" : "rock"), rock, true);
    }

    // A boulder from the sky, radius 1.5 units, rounder and darker.
    Canvas boulder = around(12);
    ball(boulder, 11.5f, art::rgb(0x6a5a4e), 1.5f);
    boulder.strokeShape(art::polygon({{7, 10}, {12, 13}, {11, 18}}), 0.8f,
                        art::withAlpha(pal::ink, 0.5f));
    s.save(monsterEntry("boulder"), boulder, true);

    // A chip of stone for the breaking effects.
    Canvas chip(8, 8);
    chip.fillShape(art::polygon({{1, 3}, {4, 1}, {7, 3}, {6, 7}, {2, 6}}),
                   art::linear({0, 0}, {8, 8}, art::rgb(0xa89c90), art::rgb(0x4a4038)));
    chip.strokeShape(art::polygon({{1, 3}, {4, 1}, {7, 3}, {6, 7}, {2, 6}}), 0.8f, pal::ink);
    s.save(monsterEntry("stoneChip"), chip, true);
}

// ---- The swarm

void wings(Canvas& c, float r) {
    const float m = centre(c);
    for (float side : {-1.0f, 1.0f})
        c.fillShape(art::ellipse(m + side * r * 0.55f, m - r * 0.75f, r * 0.55f, r * 0.35f),
                    art::withAlpha(art::rgb(0xdcecff), 0.75f));
}

void stripedBody(Canvas& c, float r, Colour face) {
    const float m = centre(c);
    const art::Shape body = art::ellipse(m, m, r, r * 0.8f);
    c.fillShape(body, art::radial({m - r * 0.3f, m - r * 0.3f}, r * 1.5f, art::scaled(face, 1.3f),
                                  art::scaled(face, 0.7f)));
    for (float x : {-0.3f, 0.2f})
        c.fillShape(art::intersect(body, art::roundedBox(m + x * r, m, r * 0.12f, r, 0)), pal::ink);
    c.strokeShape(body, 1.2f, pal::ink);
}

void paintSwarm(Studio& s) {
    const Colour amber = art::rgb(0xf0b030);
    // The queen, radius 1.2 units, crowned.
    Canvas queen = around(10);
    wings(queen, 10);
    stripedBody(queen, 9.5f, amber);
    const float q = centre(queen);
    queen.fillShape(star(q + 5, q - 6, 3.2f, 1.4f, 5), pal::goldLight);
    eyes(queen, 9.5f, pal::vermilion, -0.05f);
    s.save(monsterEntry("swarmQueen"), queen, true);

    // Bees, radius 0.7 units: angry, calm, stunned.
    struct Look {
        const char* name;
        Colour face;
        Colour eye;
    };
    const Look looks[] = {{"swarmBeeAngry", amber, pal::vermilion},
                          {"swarmBee", amber, pal::ink},
                          {"swarmBeeStunned", art::rgb(0xa09a88), pal::white}};
    for (const Look& look : looks) {
        Canvas bee = around(6.5f);
        wings(bee, 6.5f);
        stripedBody(bee, 6.0f, look.face);
        eyes(bee, 6.0f, look.eye, -0.05f);
        s.save(monsterEntry(look.name), bee, true);
    }
}

// ---- The medusa

void paintMedusa(Studio& s) {
    const Colour serpent = art::rgb(0x4f9a6a);
    // Neck segments, radius 0.8 units.
    Canvas neck = around(6.5f);
    ball(neck, 6.0f, serpent, 1.2f);
    s.save(monsterEntry("medusaNeck"), neck, true);

    // A snake head, radius 1.5 units, forked tongue out.
    Canvas head = around(12);
    const float h = centre(head);
    head.strokeShape(art::polygon({{h, h + 9}, {h, h + 13}, {h - 2, h + 15}}), 1.0f,
                     pal::vermilion);
    head.strokeShape(art::polygon({{h, h + 13}, {h + 2, h + 15}}), 1.0f, pal::vermilion);
    ball(head, 11.0f, serpent, 1.5f);
    eyes(head, 11.0f, pal::goldLight, -0.15f);
    s.save(monsterEntry("medusaHead"), head, true);

    // The body, radius 3 units, scaled like a cloak.
    Canvas body = around(24);
    ball(body, 23.5f, art::rgb(0x2e6a50), 2.0f);
    const float b = centre(body);
    for (int i = 0; i < 3; ++i)
        body.strokeShape(art::ellipse(b, b + 6 + i * 5, 14 - i * 3, 3), 1.0f,
                         art::withAlpha(pal::ink, 0.35f));
    s.save(monsterEntry("medusaBody"), body, true);

    // The core, radius 1.5 units: flinching, shielded, open, broken.
    struct Look {
        const char* name;
        Colour face;
        bool shield;
        bool broken;
    };
    const Look looks[] = {{"medusaCoreHurt", art::rgb(0xff6a50), true, false},
                          {"medusaCore", art::rgb(0x9a6ad8), true, false},
                          {"medusaCoreOpen", art::rgb(0xe070ff), false, false},
                          {"medusaCoreBroken", art::rgb(0x5a5a66), false, true}};
    for (const Look& look : looks) {
        Canvas core = around(12);
        const float m = centre(core);
        const art::Shape gem = art::polygon({{m, m - 11}, {m + 10, m}, {m, m + 11}, {m - 10, m}});
        core.fillShape(gem, art::radial({m - 3, m - 4}, 14, art::scaled(look.face, 1.4f),
                                        art::scaled(look.face, 0.6f)));
        core.strokeShape(gem, 1.5f, pal::ink);
        if (look.shield)
            core.strokeShape(art::circle(m, m, 11), 1.5f, art::withAlpha(pal::goldLight, 0.8f));
        if (look.broken)
            core.strokeShape(
                art::polygon({{m - 4, m - 8}, {m + 1, m - 1}, {m - 2, m + 3}, {m + 3, m + 9}}),
                1.2f, pal::ink);
        s.save(monsterEntry(look.name), core, true);
    }
}

// ---- The astrolabe

void paintAstrolabe(Studio& s) {
    // The core, radius 2.5 units: an engraved brass disc; its hurt and dying
    // looks.
    struct Look {
        const char* name;
        Colour face;
    };
    const Look looks[] = {{"astrolabeCore", pal::gold},
                          {"astrolabeCoreDying", art::rgb(0x8a8070)},
                          {"astrolabeCoreHurt", art::rgb(0xe86a40)}};
    for (const Look& look : looks) {
        Canvas core = around(20);
        const float m = centre(core);
        ball(core, 19.5f, look.face, 2.0f);
        core.strokeShape(art::circle(m, m, 13), 1.0f, art::withAlpha(pal::ink, 0.6f));
        for (int i = 0; i < 12; ++i) {
            const float a = i * 6.2831853f / 12.0f;
            core.strokeShape(art::capsule({m + std::cos(a) * 13, m + std::sin(a) * 13},
                                          {m + std::cos(a) * 17, m + std::sin(a) * 17}, 0.01f),
                             0.8f, art::withAlpha(pal::ink, 0.6f));
        }
        core.fillShape(star(m, m, 8, 2.5f, 4), art::withAlpha(pal::white, 0.75f));
        s.save(monsterEntry(look.name), core, true);
    }
    // The four planets on its rings, radius 1.5 units, each in its colour
    // with a thin orbit band.
    const Colour planets[] = {art::rgb(0x6a8ae0), art::rgb(0xd86a4a), art::rgb(0x6ab87a),
                              art::rgb(0xe0c060)};
    for (int i = 0; i < 4; ++i) {
        Canvas planet = around(12);
        const float m = centre(planet);
        ball(planet, 10.0f, planets[i], 1.5f);
        planet.strokeShape(art::ellipse(m, m, 12, 3.5f), 1.0f, pal::goldDark);
        s.save(monsterEntry("astrolabePlanet" + std::to_string(i + 1)), planet, true);
    }
}

}  // namespace

void paintMonsters(Studio& s) {
    paintDragon(s);
    paintRockMonster(s);
    paintSwarm(s);
    paintMedusa(s);
    paintAstrolabe(s);
}
