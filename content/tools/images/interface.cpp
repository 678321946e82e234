// Buttons, dialog panels, the level-results rows, the map's marks and the
// other pieces of the menus.

#include <cmath>
#include <string>

#include "painters.h"

using namespace studio;

namespace {

// One captioned button. The name does double duty as the key of the caption text and as the name
// of the off image, so a new row in the table needs a text under the same key.
struct ButtonSpec {
    const char* name;  // off image; the on image adds the suffix
    const char* onSuffix;
    int w, h, fontPx;
    bool inkWash;
};

// Captioned two-state buttons: off and hovered.
const ButtonSpec kButtons[] = {
    {"start", "Selected", 160, 54, 22, true},
    {"buttonPreview", "Selected", 150, 44, 18, false},
    {"backToMain", "Over", 110, 40, 18, false},
    {"ok", "Over", 120, 42, 18, false},
    {"yes", "Over", 120, 42, 18, false},
    {"no", "Over", 120, 42, 18, false},
    {"clear", "Over", 120, 42, 18, false},
    {"next", "Over", 120, 42, 18, false},
    {"close", "Over", 110, 42, 18, false},
    {"resume", "Over", 120, 42, 18, false},
    {"replay", "Over", 150, 44, 18, false},
    {"nextLevel", "Over", 150, 44, 18, true},
    {"options", "Over", 220, 48, 20, false},
    {"help", "Over", 220, 48, 20, false},
    {"buttonHighScores", "Selected", 220, 48, 20, false},
    {"credits", "Over", 220, 48, 20, false},
};

void paintButtons(Studio& s) {
    // Both states are drawn from the same size, caption and font size, so the hovered image can
    // replace the off image without the caption moving or the button changing its bounds.
    for (const ButtonSpec& b : kButtons) {
        const std::string& text = s.text(b.name);
        s.save(menuEntry(b.name), plaque(s, b.w, b.h, text, ButtonState::Off, b.fontPx, b.inkWash),
               true);
        // The suffix is simply appended, and it differs between rows: "start" gives
        // "startSelected", while "ok" gives "okOver".
        s.save(menuEntry(std::string(b.name) + b.onSuffix),
               plaque(s, b.w, b.h, text, ButtonState::Over, b.fontPx, b.inkWash), true);
    }
    // The small buttons carry their caption as a text label drawn by the menu.
    const std::pair<const char*, ButtonState> small[] = {{"buttonSmallOff", ButtonState::Off},
                                                         {"buttonSmallOn", ButtonState::Over},
                                                         {"buttonSmallDown", ButtonState::Down},
                                                         {"buttonSmallDim", ButtonState::Dim}};
    // These four share one size and an empty caption, so only the state passed to plaque sets them
    // apart.
    for (const auto& sb : small)
        s.save(menuEntry(sb.first), plaque(s, 120, 36, "", sb.second), true);
}

// A round gold button with an arrow (the map's page turners) or a cross.
Canvas roundButton(int size, bool over, int glyph) {
    // The centre sits one pixel up and left of the middle, which leaves more room on the lower
    // right. At size 48 the radius is 20 and the centre 23, so the disc spans 3 to 43: 3 pixels
    // are free on one side and 5 on the other.
    float r = size / 2.0f - 4, cx = size / 2.0f - 1, cy = size / 2.0f - 1;
    Canvas layer(size, size);
    // The gradient starts 0.4 r up and left of the centre. The far edge of the disc is then about
    // 1.57 r away, so a gradient radius of 1.6 r still reaches past it.
    layer.fillShape(art::circle(cx, cy, r), art::radial({cx - r * 0.4f, cy - r * 0.4f}, r * 1.6f,
                                                        over ? pal::goldLight : pal::parchLight,
                                                        over ? pal::gold : pal::parchDark));
    layer.strokeShape(art::circle(cx, cy, r), 2.0f, pal::ink);
    float a = r * 0.5f;
    if (glyph == 0 || glyph == 1) {
        // The sign mirrors the arrow about cx. At size 48, where a is 10, the tip is at x = 32 and
        // the tail at 17 for a right arrow, and at 14 and 29 for a left one.
        float d = glyph == 0 ? 1.0f : -1.0f;  // 0 points right, 1 left
        layer.fillShape(art::polygon({{cx - a * 0.6f * d, cy - a},
                                      {cx + a * 0.9f * d, cy},
                                      {cx - a * 0.6f * d, cy + a}}),
                        over ? pal::vermilion : pal::ink);
    } else {
        // Any glyph number other than 0 and 1 ends up here as a cross. Its strokes are ink in both
        // states, so hovering shows only in the disc's colours.
        layer.fillShape(art::capsule({cx - a, cy - a}, {cx + a, cy + a}, 1.8f), pal::ink);
        layer.fillShape(art::capsule({cx - a, cy + a}, {cx + a, cy - a}, 1.8f), pal::ink);
    }
    return shadowed(layer, 2, 2, 2, 0.4f);
}

void paintRoundButtons(Studio& s) {
    // The last argument picks the glyph: 0 and 1 are the arrows right and left, 2 the cross. The
    // over images keep the size of their plain partners.
    s.save(menuEntry("mapNext"), roundButton(48, false, 0), true);
    s.save(menuEntry("mapNextOver"), roundButton(48, true, 0), true);
    s.save(menuEntry("mapPrevious"), roundButton(48, false, 1), true);
    s.save(menuEntry("mapPreviousOver"), roundButton(48, true, 1), true);
    s.save(menuEntry("AdClose"), roundButton(30, false, 2), true);
    s.save(menuEntry("AdCloseOver"), roundButton(30, true, 2), true);
}

void paintDialogs(Studio& s) {
    s.save(menuEntry("dialogSmall"), panel(320, 200, 101), true);
    s.save(menuEntry("dialog"), panel(410, 410, 102, 18), true);
    // Wide enough for the close button in its lower right corner.
    Canvas menu = panel(430, 400, 103, 18);
    // The title and the rule below share the centre x = 213, as the rule runs from 145 to 281.
    // That is two pixels left of the middle of the 430-pixel image; move both together.
    caption(menu, s.cjk(24), s.text("menuTitle"), 213, 42, pal::sepia,
            art::withAlpha(pal::parchLight, 0.7f));
    menu.fillShape(art::capsule({145, 62}, {281, 62}, 1.0f), art::withAlpha(pal::gold, 0.9f));
    s.save(menuEntry("menuDialog"), menu, true);
    // Two versions of one panel: the first pass saves "AdBG", the second adds a red badge and
    // saves "AdBGOnline". Whatever is drawn outside the if appears in both.
    for (int online = 0; online < 2; ++online) {
        Canvas ad = panel(320, 320, 104 + online, 16);
        caption(ad, s.cjk(22), s.text("adTitle"), 158, 40, pal::sepia,
                art::withAlpha(pal::parchLight, 0.7f));
        // An empty frame where the advertisement picture would go.
        ad.strokeShape(art::roundedBox(158, 170, 118, 96, 6), 1.5f,
                       art::withAlpha(pal::sepia, 0.6f));
        if (online) {
            // The box sizes are half extents, so the badge covers x 230 to 294 and y 278 to 302.
            // The picture frame above ends at y = 266, which leaves 12 pixels between them.
            ad.fillShape(art::roundedBox(262, 290, 32, 12, 6), pal::vermilion);
            caption(ad, s.cjk(14), s.text("adOnline"), 262, 290, pal::parchLight,
                    art::withAlpha(pal::ink, 0.4f));
        }
        s.save(menuEntry(online ? "AdBGOnline" : "AdBG"), ad, true);
    }
}

// Icons of the results rows: 0 exit door, 1 broken block, 2 hourglass, 3 gem.
void resultIcon(Canvas& c, int kind, float cx, float cy, bool lit) {
    // The grey stands in for the colours of an unlit door, block and sand. The gold shows only in
    // the hourglass's sand, since the other lit icons bring their own colours.
    Colour body = lit ? pal::gold : art::rgb(0x9a9080);
    Colour line = pal::ink;
    switch (kind) {
        case 0: {
            // The box and the circle are joined into one shape before stroking, so the outline
            // runs round the arched door with no seam where the two overlap.
            art::Shape door =
                art::unite(art::roundedBox(cx, cy + 3, 9, 10, 1), art::circle(cx, cy - 6, 9));
            c.fillShape(door, lit ? pal::forest : body);
            c.strokeShape(door, 1.5f, line);
            c.fillShape(art::circle(cx + 4, cy + 4, 1.6f), pal::goldLight);
            break;
        }
        case 1: {
            // The halves are separate polygons with a slanting crack between them, 3 pixels wide
            // at the top and 4 at the bottom. The points are repeated for the outlines further
            // down, so a change here has to be made there too.
            c.fillShape(
                art::polygon(
                    {{cx - 12, cy - 8}, {cx - 1, cy - 10}, {cx - 3, cy + 9}, {cx - 12, cy + 9}}),
                lit ? pal::vermilion : body);
            c.fillShape(
                art::polygon(
                    {{cx + 2, cy - 10}, {cx + 12, cy - 8}, {cx + 12, cy + 9}, {cx + 1, cy + 9}}),
                lit ? pal::vermilion : body);
            c.strokeShape(
                art::polygon(
                    {{cx - 12, cy - 8}, {cx - 1, cy - 10}, {cx - 3, cy + 9}, {cx - 12, cy + 9}}),
                1.2f, line);
            c.strokeShape(
                art::polygon(
                    {{cx + 2, cy - 10}, {cx + 12, cy - 8}, {cx + 12, cy + 9}, {cx + 1, cy + 9}}),
                1.2f, line);
            break;
        }
        case 2: {
            // Six points make both bulbs, with a waist 3 pixels wide at cy. The sand is a small
            // triangle that lies wholly inside the lower bulb.
            art::Shape glass = art::polygon({{cx - 8, cy - 11},
                                             {cx + 8, cy - 11},
                                             {cx + 1.5f, cy},
                                             {cx + 8, cy + 11},
                                             {cx - 8, cy + 11},
                                             {cx - 1.5f, cy}});
            c.fillShape(glass, lit ? art::rgb(0xbfe4ff) : art::rgb(0xd0ccc0));
            c.fillShape(art::polygon({{cx - 5, cy + 9}, {cx + 5, cy + 9}, {cx, cy + 3}}), body);
            c.strokeShape(glass, 1.4f, line);
            // The two caps come after the outline because they cover the glass's top and bottom
            // edges at cy - 11 and cy + 11.
            c.fillShape(art::roundedBox(cx, cy - 12, 10, 1.8f, 1), pal::sepia);
            c.fillShape(art::roundedBox(cx, cy + 12, 10, 1.8f, 1), pal::sepia);
            break;
        }
        // Kind 3 has no case of its own, so any number not handled above also draws a gem.
        default: {
            art::Shape gem = art::polygon({{cx - 10, cy - 3},
                                           {cx - 5, cy - 9},
                                           {cx + 5, cy - 9},
                                           {cx + 10, cy - 3},
                                           {cx, cy + 10}});
            c.fillShape(gem, art::linear({cx - 10, cy - 9}, {cx + 10, cy + 10},
                                         lit ? art::rgb(0x9ef0ff) : art::rgb(0xd6d0c4),
                                         lit ? art::rgb(0x2a7ab8) : art::rgb(0x8a8478)));
            c.strokeShape(gem, 1.2f, line);
            // A faint line between the gem's two widest corners, which separates the crown from
            // the point.
            c.fillShape(art::capsule({cx - 10, cy - 3}, {cx + 10, cy - 3}, 0.5f),
                        art::withAlpha(line, 0.7f));
            break;
        }
    }
}

void paintResults(Studio& s) {
    // The results card: the title and three rows; the menu's buttons sit
    // below it on the dialog.
    Canvas bg(330, 300);
    // The ground is a canvas of its own, read through the card's shape below. The card covers x 7
    // to 323 and y 6 to 234, so taking off 6 gives 1 to 317 and 0 to 228, inside the 318 by 232
    // ground. Moving or enlarging the card means changing the offset or this size as well.
    Canvas inner = dialogGround(318, 232, 211);
    art::Shape card = art::roundedBox(165, 120, 158, 114, 10);
    bg.fillShape(card, [&](float x, float y) { return inner.get(int(x) - 6, int(y) - 6); });
    bg.strokeShape(card, 1.5f, art::withAlpha(pal::sepia, 0.8f));
    caption(bg, s.cjk(26), s.text("congrats"), 165, 30, pal::vermilion,
            art::withAlpha(pal::parchLight, 0.8f));
    // The rules are 56 and 55 pixels apart, more than the 40-pixel height of the row images made
    // below.
    for (float y : {102.0f, 158.0f, 213.0f})
        bg.fillShape(art::capsule({40, y}, {290, y}, 0.6f), art::withAlpha(pal::sepia, 0.35f));
    s.save(menuEntry("congratsBG"), bg, true);

    // A row's name is both its text key and its image name. lit selects the coloured icon, the
    // dark text and the tick.
    struct Row {
        const char* name;
        int icon;
        bool lit;
    };
    // Only the ace time and the gems have an unlit version, under a name ending in "Not"; the
    // first two rows exist only as achieved.
    const Row rows[] = {{"reachedExit", 0, true}, {"brokeAll", 1, true}, {"aceTime", 2, true},
                        {"aceTimeNot", 2, false}, {"allGems", 3, true},  {"allGemsNot", 3, false}};
    for (const Row& r : rows) {
        Canvas c(290, 40);
        resultIcon(c, r.icon, 24, 20, r.lit);
        // The alignment is spelled out because drawEmbossedText centres by default. The text
        // starts at x = 48, clear of the icon, which is centred at 24 and reaches about 12 pixels
        // to either side.
        art::drawEmbossedText(c, s.cjk(20), s.text(r.name), 48, 27,
                              r.lit ? pal::sepia : art::rgb(0x8c8270),
                              art::withAlpha(pal::parchLight, 0.6f), art::Align::Left);
        if (r.lit) {
            // A tick of red ink at the row's end.
            c.fillShape(art::capsule({258, 20}, {264, 27}, 2.0f), pal::vermilion);
            // Both strokes share the point (264, 27), so their round ends merge into the corner of
            // the tick.
            c.fillShape(art::capsule({264, 27}, {278, 9}, 2.0f), pal::vermilion);
        }
        s.save(menuEntry(r.name), c, true);
    }
}

void paintHighScorePieces(Studio& s) {
    Canvas border(420, 220);
    // As large as the border image itself, so the fill below can read it at the same coordinates,
    // without the offset the results card needs.
    Canvas ground = dialogGround(420, 220, 221);
    art::Shape frame = art::roundedBox(209, 109, 205, 105, 10);
    border.fillShape(frame, [&](float x, float y) { return ground.get(int(x), int(y)); });
    // The wide gold band goes first and the thin dark line follows on the same outline; in the
    // other order the gold would hide it. The third, faint line lies 8 pixels further in.
    border.strokeShape(frame, 6.0f, pal::gold);
    border.strokeShape(frame, 1.5f, pal::goldDark);
    border.strokeShape(art::roundedBox(209, 109, 197, 97, 6), 1.0f,
                       art::withAlpha(pal::sepia, 0.5f));
    // A faint writing line for the signature.
    border.fillShape(art::capsule({60, 160}, {360, 160}, 0.7f), art::withAlpha(pal::sepia, 0.35f));
    s.save(menuEntry("signatureBorder"), border, true);

    Canvas label(240, 48);
    // The points at x = 16 and 224 lie 12 pixels inside the ends and cut the swallowtail notches.
    // The shape is symmetric about (120, 24), where the caption is placed.
    art::Shape ribbon = art::polygon({{4, 8}, {236, 8}, {224, 24}, {236, 40}, {4, 40}, {16, 24}});
    label.fillShape(ribbon, art::linear({0, 8}, {0, 40}, art::rgb(0xd84a3a), pal::vermilion));
    label.strokeShape(ribbon, 1.5f, pal::ink);
    caption(label, s.cjk(22), s.text("highScoreLabel"), 120, 24, pal::goldLight,
            art::withAlpha(pal::ink, 0.7f));
    s.save(menuEntry("highScoreLabel"), label, true);

    // The volume knob: a gold nib-shaped slider handle.
    Canvas knob(22, 30);
    // The nib points down, with its tip at (11, 28) and its shoulders at y = 14. The slit drawn
    // later stops at y = 24, short of the tip, and the round hole sits at its upper end.
    art::Shape nib = art::polygon({{11, 28}, {3, 14}, {3, 4}, {19, 4}, {19, 14}});
    knob.fillShape(nib, art::linear({3, 4}, {19, 28}, pal::goldLight, pal::goldDark));
    knob.strokeShape(nib, 1.5f, pal::ink);
    knob.fillShape(art::capsule({11, 12}, {11, 24}, 0.7f), pal::ink);
    knob.fillShape(art::circle(11, 11, 1.8f), pal::ink);
    s.save(menuEntry("soundSlider"), knob, true);
}

// A dot for one state of a map node. The halo has to be painted first: the solid disc of radius
// 5.5 then covers its middle and leaves only the soft edge out to 8.5. A glow of 0 leaves the halo
// out.
Canvas node(Colour lightC, Colour darkC, float glow) {
    Canvas c(18, 18);
    if (glow > 0)
        c.fillShape(art::circle(9, 9, 8.5f), art::radial({9, 9}, 9, art::withAlpha(lightC, glow),
                                                         art::withAlpha(lightC, 0)));
    c.fillShape(art::circle(9, 9, 5.5f), art::radial({7.5f, 7.5f}, 7, lightC, darkC));
    c.strokeShape(art::circle(9, 9, 5.5f), 1.3f, pal::ink);
    c.fillShape(art::circle(7.5f, 7.2f, 1.5f), art::withAlpha(pal::white, 0.8f));
    return c;
}

void paintMapMarks(Studio& s) {
    // The four states share one 18 by 18 canvas and one centre, so they can be swapped in place.
    // Only "nodeOn" has a halo.
    s.save(menuEntry("nodeOff"), node(art::rgb(0x8ee07a), art::rgb(0x2f7a2a), 0), true);
    s.save(menuEntry("nodeOn"), node(art::rgb(0xd8ffc0), art::rgb(0x4aa83a), 0.8f), true);
    s.save(menuEntry("nodeDown"), node(art::rgb(0x5aa84a), art::rgb(0x1c4a18), 0), true);
    s.save(menuEntry("nodeDim"), node(art::rgb(0xb8b0a0), art::rgb(0x6a6458), 0), true);

    Canvas checked(14, 14);
    checked.fillShape(art::circle(7, 7, 5), art::radial({6, 6}, 6, art::rgb(0x6a5a48), pal::ink));
    checked.fillShape(art::capsule({4.5f, 7}, {6.5f, 9.5f}, 0.9f), pal::goldLight);
    checked.fillShape(art::capsule({6.5f, 9.5f}, {10, 4.5f}, 0.9f), pal::goldLight);
    s.save(menuEntry("checkedDot"), checked, true);

    // Gem (upper right) and ace hourglass star (upper left) beside the node.
    Canvas gems(30, 30);
    // The gem keeps to x 19 to 30 and the star below to x 0.5 to 11.5 on a canvas of the same
    // size, so both marks can be laid over one spot without touching.
    art::Shape gem = art::polygon({{19, 5}, {22, 2}, {27, 2}, {30, 5}, {24.5f, 12}});
    gems.fillShape(gem, art::linear({19, 2}, {30, 12}, art::rgb(0xa8f4ff), art::rgb(0x2a7ab8)));
    gems.strokeShape(gem, 1.0f, pal::ink);
    s.save(menuEntry("levelGemsOn"), gems, true);
    Canvas ace(30, 30);
    // The star is built twice, for the fill and for the outline, so its numbers must stay the same
    // in both calls.
    ace.fillShape(star(6, 6, 5.5f, 2.4f, 5), art::radial({5, 5}, 6, pal::goldLight, pal::gold));
    ace.strokeShape(star(6, 6, 5.5f, 2.4f, 5), 0.9f, pal::ink);
    s.save(menuEntry("levelDoneOn"), ace, true);

    // The chosen level: a ring of gold light that breathes.
    for (int f = 0; f < 6; ++f) {
        Canvas c(40, 40);
        // One full sine wave over the six frames: t is 0.5, 0.93, 0.93, 0.5, 0.07, 0.07, and a
        // seventh frame would equal the first. The radius, thickness and opacity follow t, with
        // the radius going between about 10.3 and 13.7.
        float t = 0.5f + 0.5f * std::sin(f * float(M_PI) / 3);
        float r = 10 + 4 * t;
        c.fillShape(art::ring(art::circle(20, 20, r), 2.2f + t),
                    art::withAlpha(pal::goldLight, 0.55f + 0.4f * t));
        c.strokeShape(art::circle(20, 20, r + 2.5f + t), 1.0f,
                      art::withAlpha(pal::vermilion, 0.7f));
        for (int k = 0; k < 4; ++k) {
            // Four sparks a quarter turn apart, moving on by 0.26 a frame. Six frames make 1.56,
            // nearly the quarter turn of 1.57, so when the loop restarts each spark is almost
            // where the next one began. Changing the number of frames calls for a new step here
            // and a new divisor in the sine.
            float a = k * float(M_PI) / 2 + f * 0.26f;
            float px = 20 + std::cos(a) * (r + 4), py = 20 + std::sin(a) * (r + 4);
            c.fillShape(star(px, py, 3.5f, 1.2f, 4, a), pal::goldLight);
        }
        // The folder and extension are written out here, since this name does not go through
        // menuEntry as the others do.
        s.save("menu\\chosenLevel" + std::to_string(f) + ".png", c, true);
    }
}

}  // namespace

// The one function visible outside, as the painters above sit in the unnamed namespace. They
// return nothing and save their own images, so a new painter has no effect until it is called from
// here.
void paintInterface(Studio& s) {
    paintButtons(s);
    paintRoundButtons(s);
    paintDialogs(s);
    paintResults(s);
    paintHighScorePieces(s);
    paintMapMarks(s);
}
