// The large pictures: the window backdrop with its sidebar buttons, the
// parchment scroll in its seven themes, the rolled scroll of the wipes, the
// two maps, the loading screen and the dialog pages (options, help, credits,
// hints, trophy).

#include <cmath>
#include <string>
#include <vector>

#include "game/menus/map_nodes.h"
#include "painters.h"

using namespace studio;

// Builds each picture in memory from shapes, noise, text and paper textures, then hands the
// finished canvas to the Studio for writing. paintScenes runs five painters in turn; they share no
// canvas or random seed, and random placement starts from fixed numbers. Within a picture the
// order of calls is the stacking order, so glows and shadows come before the shapes they sit
// behind. The small motifs at the top serve the backdrop, the scroll themes and the maps alike.
// Most results are saved under the entry name made here, while the loading screen goes to its own
// path as a JPEG.
std::string menuEntry(const std::string& name) {
    return "menu\\" + name + ".png";
}

namespace {

// --- Small motifs drawn in the regions' colours --------------------------------

void pine(Canvas& c, float x, float baseY, float h, Colour col) {
    // Three overlapping tiers, each starting a quarter of h lower and growing wider. For h = 20
    // the tips lie 20, 15 and 10 above baseY and the half widths are 4.4, 6.4 and 8.4. The lowest
    // tier ends 1 above baseY, and the trunk fills the gap and goes slightly below it.
    for (int k = 0; k < 3; ++k) {
        float top = baseY - h + k * h * 0.25f, w = h * (0.22f + 0.1f * k);
        c.fillShape(art::polygon({{x, top}, {x + w, top + h * 0.45f}, {x - w, top + h * 0.45f}}),
                    col);
    }
    c.fillShape(art::roundedBox(x, baseY - h * 0.05f, h * 0.04f, h * 0.08f, 0), col);
}

// Three strokes through the centre, 60 degrees apart, give the six arms. The constants added to
// the stroke widths keep small flakes from thinning away to nothing.
void snowflake(Canvas& c, float x, float y, float r, Colour col) {
    for (int k = 0; k < 3; ++k) {
        float a = k * float(M_PI) / 3;
        Point p0{x - std::cos(a) * r, y - std::sin(a) * r},
            p1{x + std::cos(a) * r, y + std::sin(a) * r};
        c.fillShape(art::capsule(p0, p1, r * 0.08f + 0.4f), col);
        // e picks one end of the stroke and b the side of the arm. Multiplying by e again for the
        // tip makes the twigs lean outwards at both ends; they start at 0.6 r and stay inside the
        // arm's length.
        for (int e = -1; e <= 1; e += 2) {
            Point m{x + std::cos(a) * r * 0.6f * e, y + std::sin(a) * r * 0.6f * e};
            for (int b = -1; b <= 1; b += 2) {
                float ba = a + b * 0.7f;
                Point t{m.x + std::cos(ba) * r * 0.3f * e, m.y + std::sin(ba) * r * 0.3f * e};
                c.fillShape(art::capsule(m, t, r * 0.06f + 0.3f), col);
            }
        }
    }
}

// The puffs and the flat base are united before filling, so a translucent colour covers the cloud
// evenly instead of darkening where parts overlap. The shape reaches about 1.85 s to each side and
// from s above y to s below it.
void cloud(Canvas& c, float x, float y, float s, Colour col) {
    art::Shape sh = art::circle(x, y, s);
    sh = art::unite(sh, art::circle(x - s * 1.1f, y + s * 0.35f, s * 0.7f));
    sh = art::unite(sh, art::circle(x + s * 1.1f, y + s * 0.3f, s * 0.75f));
    sh = art::unite(sh, art::roundedBox(x, y + s * 0.55f, s * 1.7f, s * 0.45f, s * 0.45f));
    c.fillShape(sh, col);
}

// Draws a ridge line, not a filled hill: the cosine is 0 at both ends and 1 in the middle, so for
// w = 30 the crest lies 7.5 pixels above y. The second pixel at half strength softens the
// underside.
void dune(Canvas& c, float x, float y, float w, Colour col) {
    for (float t = -w; t < w; t += 1.0f) {
        float yy = y - std::cos(t / w * float(M_PI) / 2) * w * 0.25f;
        c.blend(int(x + t), int(yy), col, 1.0f);
        c.blend(int(x + t), int(yy) + 1, col, 0.5f);
    }
}

// Stamps a dot per row along a sine that sways 8 pixels to either side and repeats about every 126
// rows. The seed shifts both the sway and the rows of the leaves.
void vine(Canvas& c, float x, float y0, float y1, unsigned seed, Colour col) {
    for (float y = y0; y < y1; y += 1.0f) {
        float xx = x + std::sin(y * 0.05f + seed) * 8;
        c.fillShape(art::circle(xx, y, 1.1f), col);
        // One leaf every 34 rows, at the row given by the seed: 503 leaves the remainder 27, so
        // leaves sit at 27, 61, 95 and so on. The quotient's parity then puts them left and right
        // in turn.
        if (int(y) % 34 == int(seed % 34)) {
            float side = (int(y) / 34) % 2 ? 1.0f : -1.0f;
            c.fillShape(art::ellipse(xx + side * 6, y, 6, 2.8f), col);
        }
    }
}

// Draws a motif at y and, for tiling, one height above and below.
template <typename F>
void wrapped(float h, float y, F draw) {
    // A motif cut off by the bottom edge has its missing part supplied at the top by the copy at y
    // - h, and the other way round for the top edge. The callback therefore gets positions outside
    // the canvas as well.
    draw(y);
    draw(y - h);
    draw(y + h);
}

// --- The backdrop -----------------------------------------------------------

constexpr int kW = 640, kH = 480;

// Painted at full window size although only the part inside the backdrop's window shape is shown.
// Positions here are thus window coordinates and need no shift when backdrop copies the pixels.
Canvas nightSky(Studio& s) {
    Canvas c(kW, kH);
    c.fill(art::linear({0, 8}, {0, 472}, pal::nightTop, pal::nightBottom));
    unsigned r = 4242;
    for (int i = 0; i < 170; ++i) {
        // 204 + 427 = 631 matches the right edge of the window shape in backdrop, so the stars
        // span its full width. They stop at y 388, where the hills take over.
        float x = 204 + frand(r) * 427, y = 8 + frand(r) * 380;
        // The product of two draws favours small values, so large stars stay rare; those above 1.4
        // also get the four-pointed glint below.
        float size = 0.5f + frand(r) * frand(r) * 1.6f;
        Colour col = art::mix(pal::white, pal::goldLight, frand(r));
        c.fillShape(art::circle(x, y, size), art::withAlpha(col, 0.5f + 0.5f * frand(r)));
        if (size > 1.4f)
            c.fillShape(star(x, y, size * 3.2f, size * 0.5f, 4), art::withAlpha(col, 0.6f));
    }
    // Moon with a soft halo.
    c.fillShape(art::circle(566, 74, 60),
                art::radial({566, 74}, 60, art::withAlpha(pal::goldLight, 0.22f),
                            art::withAlpha(pal::goldLight, 0)));
    // The cut-out circle is shifted right and up by (12, -8), which leaves a crescent thick at the
    // lower left. The gradient's centre is moved to that side too, so the brightest part falls on
    // what remains.
    art::Shape moon = art::subtract(art::circle(566, 74, 24), art::circle(578, 66, 21));
    c.fillShape(moon, art::radial({556, 80}, 26, art::rgb(0xfff6d6), art::rgb(0xe8cf8a)));
    // Far mountains and near hills, with a scribe's tower on the right.
    std::vector<Point> far{{200, 480}};
    // The outline starts and ends on the bottom edge, so the polygon fills everything below the
    // ridge. It begins at x 200, just left of the visible window at 204.
    for (int x = 200; x <= 640; x += 8)
        far.push_back({float(x), 372 + art::noise(float(x), 0, 60, 3, 71) * 60 - 20});
    far.push_back({640, 480});
    c.fillShape(art::polygon(far),
                art::linear({0, 340}, {0, 480}, art::rgb(0x36457a), art::rgb(0x1a2246)));
    std::vector<Point> near{{200, 480}};
    // Steps of 6 end at x 638, and from there the outline drops to the bottom corner at 640. That
    // slope stays unseen because the window ends at x 631.
    for (int x = 200; x <= 640; x += 6)
        near.push_back({float(x), 430 + art::noise(float(x), 5, 45, 3, 73) * 36 - 14});
    near.push_back({640, 480});
    c.fillShape(art::polygon(near), art::rgb(0x10142c));
    // The tower uses the same colour as the near hills, so its foot melts into them and they read
    // as one silhouette. The small yellow box is its lit window.
    c.fillShape(art::roundedBox(596, 398, 10, 40, 1), art::rgb(0x10142c));
    c.fillShape(art::polygon({{582, 360}, {596, 330}, {610, 360}}), art::rgb(0x10142c));
    c.fillShape(art::roundedBox(596, 378, 2.5f, 4, 1), art::rgb(0xffd66b));
    for (int i = 0; i < 14; ++i) {
        float x = 214 + i * 29 + frand(r) * 10;
        // Repeats the height formula of the near ridge, with the same noise arguments, so each
        // tree follows the ground. With -12 in place of -14 and the 6 added below, the foot sits 8
        // pixels under the ridge line; change both formulas together.
        float base = 430 + art::noise(x, 5, 45, 3, 73) * 36 - 12;
        pine(c, x, base + 6, 16 + frand(r) * 12, art::rgb(0x0b0e22));
    }
    // Title in the sky.
    art::FontFace& title = s.serif(56);
    Canvas glow(kW, kH);
    // The title goes alone onto an empty canvas so that blurring its alpha gives a halo of the
    // letters and nothing else. The halo must be blended before the shadow and the letters to stay
    // behind them.
    art::drawText(glow, title, s.text("title"), 418, 140, pal::goldLight, art::Align::Centre);
    Canvas halo;
    glow.blurAlphaInto(halo, 8);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            float a = halo.get(x, y).a;
            if (a > 0)
                c.blend(x, y, pal::gold, a * 0.8f);
        }
    art::drawText(c, title, s.text("title"), 420, 143, art::withAlpha(pal::ink, 0.8f),
                  art::Align::Centre);
    // This canvas serves as a mask: just its alpha is read, and the colour comes from the gradient
    // in the loop. At y 96 the mix is fully goldLight, at 118 halfway and at 140 fully gold.
    Canvas letters(kW, kH);
    art::drawText(letters, title, s.text("title"), 418, 140, pal::white, art::Align::Centre);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            float a = letters.get(x, y).a;
            if (a > 0)
                c.blend(x, y, art::mix(pal::goldLight, pal::gold, (y - 96) / 44.0f), a);
        }
    caption(c, s.cjk(24), s.text("subtitle"), 418, 174, pal::parchLight,
            art::withAlpha(pal::ink, 0.8f));
    caption(c, s.cjk(18), s.text("modeNormal"), 319, 236, pal::goldLight,
            art::withAlpha(pal::ink, 0.9f));
    caption(c, s.cjk(18), s.text("modeBreakout"), 521, 236, pal::goldLight,
            art::withAlpha(pal::ink, 0.9f));
    return c;
}

Canvas backdrop(Studio& s) {
    // Layers go from the walnut ground to the sidebar, its captions and plates, and last the night
    // window with its frame. The paper for the plates is made at full size so that it can be read
    // by window coordinates.
    Canvas c = walnut(kW, kH, 301);
    // The sidebar: bevelled light and shade from the top left.
    c.fillShape(art::roundedBox(98, 240, 94, 236, 8), art::withAlpha(pal::white, 0.04f));
    c.strokeShape(art::roundedBox(98, 240, 93, 235, 8), 1.5f, art::withAlpha(pal::goldDark, 0.9f));
    art::FontFace& logo = s.serif(30);
    art::drawText(c, logo, s.text("title"), 100, 55, art::withAlpha(pal::ink, 0.9f),
                  art::Align::Centre);
    art::drawText(c, logo, s.text("title"), 98, 53, pal::goldLight, art::Align::Centre);
    caption(c, s.cjk(16), s.text("subtitle"), 98, 80, pal::parchLight,
            art::withAlpha(pal::ink, 0.7f));
    c.fillShape(art::capsule({30, 100}, {166, 100}, 0.8f), art::withAlpha(pal::gold, 0.8f));
    caption(c, s.cjk(14), s.text("scoreLabel"), 92, 134, pal::goldLight,
            art::withAlpha(pal::ink, 0.8f));
    Canvas paper = parchment(kW, kH, 303, false, 0);
    // Draws a paper plate with a soft shadow; hw and hh are half sizes, so 68 and 15 give 136 x
    // 30. The shadow is drawn first, shifted by (2, 3), and the paper then covers all but its rim.
    auto plate = [&](float cx, float cy, float hw, float hh) {
        art::Shape sh = art::roundedBox(cx, cy, hw, hh, 6);
        Canvas shadow(kW, kH);
        shadow.fillShape(sh, pal::ink);
        Canvas blurred;
        shadow.blurAlphaInto(blurred, 3);
        c.draw(blurred, 2, 3, 0.5f);
        c.fillShape(sh, [&](float x, float y) { return paper.get(int(x), int(y)); });
        c.strokeShape(sh, 1.5f, pal::ink);
    };
    plate(91, 160, 68, 15);
    // The lives row: up to seven drops and the plus sign after them, x 32
    // to 170. The plate holds them with its shadow clear of the play
    // field's frame, which starts at x 178.
    caption(c, s.cjk(14), s.text("livesLabel"), 98, 196, pal::goldLight,
            art::withAlpha(pal::ink, 0.8f));
    plate(100, 219, 72, 15);
    // The night window in the middle.
    Canvas sky = nightSky(s);
    // Spans x 204 to 631 and y 8 to 472. nightSky places its stars and hills by these edges, so
    // moving the window means moving them too.
    art::Shape window = art::roundedBox(417.5f, 240, 213.5f, 232, 10);
    c.fillShape(window, [&](float x, float y) { return sky.get(int(x), int(y)); });
    c.strokeShape(window, 3.0f, pal::ink);
    // The gold line runs 3 pixels outside the ink line, on the wood, so the two read as a double
    // frame.
    c.strokeShape(art::grown(window, 3), 1.5f, pal::gold);
    return c;
}

struct SideButton {
    // Serves as the text key for the label and as the stem of the file names.
    const char* name;
    // The centre in backdrop pixels, then the full width and height.
    int cx, cy, w, h;
    // Adds a picture for the disabled state; only play asks for one.
    bool hasDim;
};

void paintBackdrop(Studio& s) {
    // The backdrop must be finished first, because each button is cut from it. bg itself is not
    // drawn on afterwards.
    Canvas bg = backdrop(s);
    s.save(menuEntry("background"), bg, false);
    // The sidebar's buttons are plain pictures: each carries the backdrop
    // behind it, so it sits seamlessly on the sidebar.
    const SideButton buttons[] = {{"play", 89, 281, 150, 50, true},
                                  {"menu", 89, 346, 150, 50, false},
                                  {"quit", 89, 407, 150, 50, false},
                                  {"moreGames", 91, 458, 140, 34, false}};
    // Every button gets a normal and an Over picture, all but moreGames a Selected one, and play a
    // Dim one as well: 4 + 3 + 3 + 2 = 12 files.
    for (const SideButton& b : buttons) {
        // From centre to top left corner: play gives 89 - 75 = 14 and 281 - 25 = 256. A position
        // changed here must match the place where the button is shown, or the wood grain in the
        // picture no longer lines up with the backdrop.
        int x0 = b.cx - b.w / 2, y0 = b.cy - b.h / 2;
        auto variant = [&](ButtonState st, const std::string& suffix) {
            // A fresh crop for each state keeps one state's plaque from showing under the next.
            Canvas under = bg.crop(x0, y0, b.w, b.h);
            // The smaller 16 applies below a height of 40, which here means moreGames with its 34.
            under.draw(plaque(s, b.w, b.h, s.text(b.name), st, b.h < 40 ? 16 : 20), 0, 0);
            s.save(menuEntry(b.name + suffix), under, false);
        };
        variant(ButtonState::Off, "");
        variant(ButtonState::Over, "Over");
        // The name is turned into a std::string because comparing two character pointers with !=
        // would compare addresses, not text.
        if (std::string(b.name) != "moreGames")
            variant(ButtonState::Down, "Selected");
        if (b.hasDim)
            variant(ButtonState::Dim, "Dim");
    }
}

// --- The parchment scroll -----------------------------------------------------

struct Theme {
    // File name of the paper between the rollers, without folder or extension.
    const char* body;
    const char* edge;  // null: shares another theme's edge
    Colour tint, edgeColour;
    int motif;  // 0 forest 1 snow 2 desert 3 jungle 4 sky 5 compass 6 hourglass
};

// The position in this table also feeds the random seeds of the paper and the motif. Inserting or
// reordering rows changes the look of the themes that move, so new ones are best added at the end.
const Theme kThemes[] = {
    {"scrollBodyForest", "scrollEdgeForest", pal::forest, art::rgb(0x5a4a24), 0},
    {"scrollBodySnow", "scrollEdgeSnow", pal::snow, art::rgb(0x8ea8c4), 1},
    {"scrollBodyDesert", "scrollEdgeDesert", pal::desert, art::rgb(0xb07a3a), 2},
    {"scrollBodyJungle", "scrollEdgeJungle", pal::jungle, art::rgb(0x3e3020), 3},
    {"scrollBodySky", "scrollEdgeSky", pal::sky, art::rgb(0x3a4aa0), 4},
    {"scrollBodyMapNormal", "scrollEdgeMap", pal::gold, art::rgb(0x9a7428), 5},
    {"scrollBodyMapTimed", nullptr, art::rgb(0x7aa0c8), art::rgb(0x9a7428), 6},
};

// Lays faint pictures over the paper. Kinds 0 to 4 keep to the left and right margins, leaving the
// middle clear for what is shown on the scroll, while 5 and 6 place one large figure in the
// centre. Those that go through wrapped are repeated across the top and bottom edges.
void motif(Canvas& c, int kind, unsigned seed) {
    const float h = c.height();
    const float w = c.width();
    unsigned r = seed;
    Colour faint = art::withAlpha(pal::sepia, 0.11f);
    switch (kind) {
        case 0:
            for (int i = 0; i < 10; ++i) {
                // Ten trees 48 apart fill the body's height of 480 exactly, so the spacing carries
                // on across the seam. Even ones stand on the right, odd ones on the left.
                float y = i * 48 + frand(r) * 20,
                      x = i % 2 ? 18 + frand(r) * 10 : w - 18 - frand(r) * 10;
                wrapped(h, y, [&](float yy) {
                    pine(c, x, yy, 30 + frand(r) * 8, art::withAlpha(pal::forest, 0.16f));
                });
            }
            break;
        case 1:
            for (int i = 0; i < 14; ++i) {
                float y = i * 34 + frand(r) * 10,
                      x = frand(r) < 0.5f ? 16 + frand(r) * 20 : w - 16 - frand(r) * 20;
                // The radius is drawn before wrapped is called, so all three copies of a flake
                // have the same size and its two halves meet at the seam.
                float rad = 6 + frand(r) * 6;
                wrapped(h, y, [&](float yy) {
                    snowflake(c, x, yy, rad, art::withAlpha(art::rgb(0x4a7aa8), 0.2f));
                });
            }
            break;
        case 2:
            for (int i = 0; i < 12; ++i) {
                // 12 x 40 = 480, so the rows of dunes also continue evenly from one tile to the
                // next. This kind uses no random numbers.
                float y = i * 40 + 10, x = i % 2 ? 40 : w - 40;
                wrapped(h, y,
                        [&](float yy) { dune(c, x, yy, 30, art::withAlpha(pal::burn, 0.22f)); });
            }
            wrapped(h, 120, [&](float yy) {
                c.fillShape(art::ring(art::circle(w - 34, yy, 14), 1.2f),
                            art::withAlpha(pal::desert, 0.3f));
            });
            break;
        case 3:
            // The vines start 20 above the canvas and end 20 below it, so no stem end shows inside
            // the picture. The different seeds set their sway and leaf rows apart.
            vine(c, 14, -20, h + 20, seed, art::withAlpha(pal::jungle, 0.2f));
            vine(c, w - 14, -20, h + 20, seed + 7, art::withAlpha(pal::jungle, 0.2f));
            break;
        case 4:
            for (int i = 0; i < 8; ++i) {
                // Clouds alternate sides every 60 pixels, and each star goes on the opposite side
                // 30 lower, halfway to the next cloud.
                float y = i * 60 + frand(r) * 20, x = i % 2 ? 30 : w - 34;
                wrapped(h, y,
                        [&](float yy) { cloud(c, x, yy, 9, art::withAlpha(pal::white, 0.45f)); });
                wrapped(h, y + 30, [&](float yy) {
                    c.fillShape(star(i % 2 ? w - 26 : 24, yy, 5, 2, 5),
                                art::withAlpha(pal::sky, 0.25f));
                });
            }
            break;
        case 5: {
            float cx = w / 2, cy = h / 2;
            c.fillShape(art::ring(art::circle(cx, cy, 120), 1.0f), faint);
            c.fillShape(art::ring(art::circle(cx, cy, 100), 0.6f), faint);
            for (int k = 0; k < 8; ++k) {
                // Even steps are the four long points along the axes, odd ones the half-length
                // diagonals. Each is a narrow dart with shoulders 18 from the centre, 0.25 radians
                // to either side of its direction.
                float a = k * float(M_PI) / 4, len = k % 2 ? 70.0f : 140.0f;
                c.fillShape(
                    art::polygon({{cx + std::cos(a) * len, cy + std::sin(a) * len},
                                  {cx + std::cos(a + 0.25f) * 18, cy + std::sin(a + 0.25f) * 18},
                                  {cx, cy},
                                  {cx + std::cos(a - 0.25f) * 18, cy + std::sin(a - 0.25f) * 18}}),
                    faint);
            }
            break;
        }
        // Kind 6 lands here, as would any number without a case of its own.
        default: {
            float cx = w / 2, cy = h / 2;
            // Six corners trace the outline through a neck 16 wide. Only a thin ring of it is
            // drawn, and the triangle below is the heap of sand in the lower half.
            art::Shape glass = art::polygon({{cx - 60, cy - 90},
                                             {cx + 60, cy - 90},
                                             {cx + 8, cy},
                                             {cx + 60, cy + 90},
                                             {cx - 60, cy + 90},
                                             {cx - 8, cy}});
            c.fillShape(art::ring(glass, 1.5f), faint);
            c.fillShape(art::polygon({{cx - 40, cy + 84}, {cx + 40, cy + 84}, {cx, cy + 30}}),
                        faint);
            c.fillShape(art::roundedBox(cx, cy - 96, 76, 5, 2), faint);
            c.fillShape(art::roundedBox(cx, cy + 96, 76, 5, 2), faint);
            break;
        }
    }
}

// Makes one paper body per theme and a rolled edge for those that name one, then three pictures
// for the wipes. The bodies are built up by translucent fills, so tint, motif and edge shading
// each lie over what came before.
void paintScroll(Studio& s) {
    for (size_t i = 0; i < std::size(kThemes); ++i) {
        const Theme& t = kThemes[i];
        Canvas body = parchment(440, 480, 400 + i, true, 0);
        body.fill([&](float, float) { return art::withAlpha(t.tint, 0.07f); });
        motif(body, t.motif, 500 + i);
        // The paper curls towards the rollers.
        body.fill([&](float x, float) {
            // d is the distance to the nearer side. The shade is 0.35 at the very edge, 0.175 at
            // 13 pixels and gone from 26 on; it comes after the motif so that the motif darkens
            // with the paper.
            float d = std::min(x, 440 - x);
            return art::withAlpha(pal::burn, std::max(0.0f, 1 - d / 26) * 0.35f);
        });
        s.save(menuEntry(t.body), body, false);
        // The body is already saved at this point, so a theme without an edge skips just the
        // roller. Its edgeColour goes unused.
        if (!t.edge)
            continue;
        // The rolled edge: a cylinder lit from the left, with studs every 60
        // pixels so that it tiles in height.
        Canvas edge(20, 480);
        // The box reaches from y -20 to 500, past both ends of the canvas, so no end of the
        // cylinder shows and the strip can repeat. Across it the brightness runs from 0.55 at the
        // left through 1.15 in the middle to 0.25 at the right.
        edge.fillShape(art::roundedBox(10, 240, 8, 260, 0), [&](float x, float) {
            float u = (x - 2) / 16;
            float light = 0.55f + 0.75f * std::sin(u * float(M_PI)) - 0.3f * u;
            return art::scaled(t.edgeColour, light);
        });
        edge.fillShape(art::capsule({2.5f, -10}, {2.5f, 490}, 0.7f), pal::ink);
        edge.fillShape(art::capsule({17.5f, -10}, {17.5f, 490}, 0.7f), pal::ink);
        for (int k = 0; k < 8; ++k) {
            // Studs lie at 30, 90 and so on to 450. The first one of the next tile would be at
            // 510, again 60 further.
            float y = 30 + k * 60;
            edge.fillShape(art::roundedBox(10, y, 8, 2.5f, 1),
                           art::linear({2, 0}, {18, 0}, pal::goldLight, pal::goldDark));
            edge.fillShape(art::circle(8, y, 1.2f), art::withAlpha(pal::white, 0.8f));
        }
        s.save(menuEntry(t.edge), edge, true);
    }

    // The rolled scroll of the wipes: paper, roller and shading, all tiling in height.
    Canvas paper = parchment(440, 128, 480, true, 0);
    s.save(menuEntry("newScroll"), paper, false);
    Canvas roller(24, 128);
    roller.fill([&](float x, float y) {
        // u runs from 0 to 1 across the roller. With the factor 1.4 below, the light is 0.7 at the
        // left, about 1.65 in the middle and 0.35 at the right.
        float u = x / 24;
        float light = 0.5f + 0.8f * std::sin(u * float(M_PI)) - 0.25f * u;
        // Multiplying x by 4 makes the noise change faster across than along, which stretches the
        // grain lengthwise. The final argument equals the roller's height of 128 and has to follow
        // it if that changes.
        float grain = art::noise(x * 4, y, 10, 2, 481, 0, 128);
        return art::scaled(art::mix(pal::walnut, pal::walnutLight, grain), light * 1.4f);
    });
    // Dark outlines at both sides; the zero alpha elsewhere leaves the wood as it is.
    roller.fill([](float x, float) {
        return art::withAlpha(pal::ink, (x < 1.5f || x > 22.5f) ? 0.9f : 0.0f);
    });
    s.save(menuEntry("newScrollEdge"), roller, true);
    Canvas light(440, 64);
    // Shade of the paper's curve: strongest at the outer edge (row 0), none
    // at the middle, in a warm dark rather than ink.
    light.fill([](float, float y) {
        // Squaring t makes the shade fade quickly: 0.45 at row 0, about 0.11 at row 32 and close
        // to none at the last row.
        float t = 1 - y / 64;
        return art::withAlpha(art::rgb(0x3a2414), 0.45f * t * t);
    });
    s.save(menuEntry("scrollLightmap"), light, true);
}

// --- Maps ---------------------------------------------------------------------

// The route through the level nodes from first up to end, moved onto the
// map picture.
std::vector<Point> mapPath(int first, int end, float dx, float dy) {
    // end itself is left out, so one map's end can be the next map's first without a node
    // appearing twice. The points come from the game's own table, which keeps the painted route
    // under its nodes.
    std::vector<Point> out;
    for (int i = first; i < end; ++i)
        out.push_back({kMapNodePoints[i].x + dx, kMapNodePoints[i].y + dy});
    return out;
}

Canvas mapPicture(Studio& s, int w, int h, unsigned seed, const std::vector<Point>& path,
                  const std::string& title, Point titleAt) {
    // Paints scenery, then the dotted route, then the name plate and the border on top. With an
    // empty path both loops are skipped, so n is not used as a divisor and the map just has no
    // route.
    Canvas c = parchment(w, h, seed, false, 16);
    unsigned r = seed;
    // Regions along the way: woods, snowy peaks, dunes, jungle and clouds.
    size_t n = path.size();
    // Three tries per node; a try that lands badly is dropped rather than repeated, so some nodes
    // get less scenery.
    for (size_t j = 0; j < n * 3; ++j) {
        size_t i = j / 3;
        const Point& p = path[i];
        // Splits the route into five equal stretches: with 20 nodes, 0 to 3 give region 0, 4 to 7
        // region 1, and the last node gives 4.
        int region = int(i * 5 / n);
        float ox = (frand(r) - 0.5f) * 50, oy = (frand(r) - 0.5f) * 40;
        // Pushes the offset away from the node in the direction it already has, at least 14
        // sideways and 12 up or down.
        float x = p.x + (ox < 0 ? ox - 14 : ox + 14), y = p.y + (oy < 0 ? oy - 12 : oy + 12);
        // Keep the route and its nodes clear.
        float nearest = 1e9f;
        // Every node is checked, not just the current one, because the route may bend back past
        // this spot. The smallest offset, (14, 12), is about 18.4 long, so even the motif's own
        // node can rule it out.
        for (const Point& q : path)
            nearest = std::min(nearest, std::hypot(q.x - x, q.y - y));
        if (nearest < 20 || x < 14 || y < 14 || x > w - 14 || y > h - 10)
            continue;
        switch (region) {
            case 0:
                pine(c, x, y + 8, 16, art::withAlpha(pal::forest, 0.55f));
                break;
            case 1:
                c.fillShape(art::polygon({{x - 14, y + 8}, {x, y - 12}, {x + 14, y + 8}}),
                            art::withAlpha(art::rgb(0x7a8aa0), 0.45f));
                // The snow cap shares the peak's tip. Seven pixels below it the mountain is 4.9
                // wide to each side, so the cap's 5 follows the slopes.
                c.fillShape(art::polygon({{x - 5, y - 5}, {x, y - 12}, {x + 5, y - 5}}),
                            art::withAlpha(pal::white, 0.9f));
                break;
            case 2:
                dune(c, x, y, 14, art::withAlpha(pal::desert, 0.6f));
                break;
            case 3:
                c.fillShape(art::ellipse(x, y, 9, 4), art::withAlpha(pal::jungle, 0.5f));
                c.fillShape(art::ellipse(x + 5, y - 4, 7, 3), art::withAlpha(pal::jungle, 0.45f));
                break;
            default:
                cloud(c, x, y, 6, art::withAlpha(art::rgb(0x8a9ad8), 0.4f));
                break;
        }
    }
    // The route: dotted ink between the nodes.
    for (size_t i = 0; i + 1 < n; ++i) {
        Point a = path[i], b = path[i + 1];
        float len = std::hypot(b.x - a.x, b.y - a.y);
        // Dots start 4 from one node and stop 3 short of the next: a length of 30 gives dots at 4,
        // 9, 14, 19 and 24. Nodes 7 or less apart get none, so a length of zero never reaches the
        // division.
        for (float t = 4; t < len - 3; t += 5)
            c.fillShape(art::circle(a.x + (b.x - a.x) * t / len, a.y + (b.y - a.y) * t / len, 1.1f),
                        art::withAlpha(pal::sepia, 0.8f));
    }
    // Cartouche with the map's name.
    art::Shape cart = art::roundedBox(titleAt.x, titleAt.y, 62, 15, 6);
    // Drawn after the route and nearly opaque, so scenery and dots under the name do not disturb
    // it.
    c.fillShape(cart, art::withAlpha(pal::parchLight, 0.9f));
    c.strokeShape(cart, 1.5f, pal::sepia);
    caption(c, s.cjk(16), title, titleAt.x, titleAt.y, pal::sepia,
            art::withAlpha(pal::parchLight, 0.5f));
    c.strokeShape(art::roundedBox(w / 2.0f, h / 2.0f, w / 2.0f - 3, h / 2.0f - 3, 4), 2.0f,
                  pal::sepia);
    return c;
}

// The shifts given to mapPath follow from these figures. A 420 x 340 picture centred at (411, 274)
// has its corner at (201, 104), so a node lands at x + 210 - 201 = x + 9 and y + 100 - 104 = y -
// 4. Changing the size or centre of a map means working them out again.
void paintMaps(Studio& s) {
    // Node (x, y) appears at window (x + 210, y + 100); map1 is centred at
    // (411, 274) and map2 at (406, 282).
    s.save(menuEntry("map1"),
           mapPicture(s, 420, 340, 601, mapPath(0, kMapNodesOnFirstPage, 9, -4),
                      s.text("mapNormalTitle"), {340, 28}),
           false);
    // The corner of this map is (406 - 210, 282 - 190) = (196, 92), which gives the shifts 14 and
    // 8. Because the end is exclusive, the last entry of the node table is not on the route.
    s.save(
        menuEntry("map2"),
        mapPicture(s, 420, 380, 602, mapPath(kMapNodesOnFirstPage, kMapNodePointCount - 1, 14, 8),
                   s.text("mapNormalTitle"), {210, 40}),
        false);
}

// --- Pages on dialogs -----------------------------------------------------------

Canvas page(Studio& s, int w, int h, unsigned seed, const std::string& title) {
    // The common ground of the dialog pages: frame, title at y 22 and a gold rule at y 40. Callers
    // start their own content below that.
    Canvas c = dialogGround(w, h, seed);
    c.strokeShape(art::roundedBox(w / 2.0f, h / 2.0f, w / 2.0f - 3, h / 2.0f - 3, 6), 1.0f,
                  art::withAlpha(pal::sepia, 0.45f));
    caption(c, s.cjk(22), title, w / 2.0f, 22, pal::vermilion,
            art::withAlpha(pal::parchLight, 0.7f));
    c.fillShape(art::capsule({w / 2.0f - 80, 40}, {w / 2.0f + 80, 40}, 0.7f),
                art::withAlpha(pal::gold, 0.9f));
    return c;
}

// cx is the centre of the lines and step the distance from one to the next; neither follows from
// px, so a larger size needs a larger step from the caller.
void textBlock(Studio& s, Canvas& c, const std::string& text, float cx, float top, float step,
               int px = 16) {
    art::drawTextLines(c, s.cjk(px), text, cx, top, step, pal::sepia);
}

// A character block as play draws it, every pixel doubled, centred on
// (cx, cy): the hint page shows the very block the player meets.
void blockIcon(Canvas& c, int kind, int cx, int cy) {
    // Halving the target coordinates copies each source pixel into a 2 x 2 square without
    // smoothing, so the 32 x 16 block becomes a crisp 64 x 32.
    const Canvas small = characterBlock(kind);
    Canvas big(small.width() * 2, small.height() * 2);
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            big.set(x, y, small.get(x / 2, y / 2));
    c.draw(big, cx - big.width() / 2, cy - big.height() / 2);
}

// Little pictures under the help texts: a ball off an ink stroke, the four
// inkwells, and the keys.
void helpVignette(Studio& s, Canvas& c, int pageNumber, float cy) {
    switch (pageNumber) {
        case 1: {
            Point prev{110, cy + 8};
            // The stroke is made of 30 short pieces along half a sine wave, rising 10 in the
            // middle. Its half width shrinks from about 2.2 to 1.2, like a pen being lifted.
            for (int k = 1; k <= 30; ++k) {
                float t = k / 30.0f;
                Point p{110 + t * 150, cy + 8 - std::sin(t * float(M_PI)) * 10};
                c.fillShape(art::capsule(prev, p, 2.2f - t), pal::ink);
                prev = p;
            }
            // The dots trace the ball's flight as a parabola: the fourth is highest at cy - 28,
            // and the last, at (204, cy - 13.6), ends right beside the ball at (214, cy - 14).
            for (int k = 0; k < 7; ++k)
                c.fillShape(art::circle(150 + k * 9.0f, cy - 28 + (k - 3) * (k - 3) * 1.6f, 1.2f),
                            art::withAlpha(pal::sepia, 0.7f));
            c.fillShape(art::circle(214, cy - 14, 6),
                        art::radial({212, cy - 16}, 8, art::rgb(0x8aa8ff), pal::inkBlue));
            c.strokeShape(art::circle(214, cy - 14, 6), 1.0f, pal::ink);
            break;
        }
        case 2: {
            const unsigned colours[] = {0x2a2838, 0x8a3ac8, 0xe0a830, 0x3aa84a};
            // The wells stand at 125, 165, 205 and 245, centred on 185, the middle of a 370 wide
            // page.
            for (int k = 0; k < 4; ++k)
                inkwellIcon(c, 125 + k * 40.0f, cy - 4, 1.0f, art::rgb(colours[k]));
            break;
        }
        default: {
            const char* keys[] = {"P", "Q"};
            for (int k = 0; k < 2; ++k) {
                float x = 150 + k * 40.0f;
                art::Shape cap = art::roundedBox(x, cy - 4, 13, 13, 3);
                c.fillShape(
                    cap, art::linear({x, cy - 17}, {x, cy + 9}, pal::parchLight, pal::parchDark));
                c.strokeShape(cap, 1.5f, pal::ink);
                art::drawText(c, s.serif(14), keys[k], x, cy + 1, pal::ink, art::Align::Centre);
            }
            art::Shape mouse = art::roundedBox(232, cy - 4, 10, 15, 9);
            c.fillShape(mouse, art::linear({222, 0}, {242, 0}, pal::parchLight, pal::parchDark));
            c.strokeShape(mouse, 1.5f, pal::ink);
            // Marks the left mouse button; the line after it separates the two buttons.
            c.fillShape(art::roundedBox(227, cy - 12, 4, 6, 2), pal::vermilion);
            c.fillShape(art::capsule({232, cy - 19}, {232, cy - 5}, 0.6f), pal::ink);
            break;
        }
    }
}

void paintPages(Studio& s) {
    for (int i = 1; i <= 3; ++i) {
        // The key names the body text and the saved picture, and with Title added the heading.
        // Another page needs its texts, a new loop bound, a case in helpVignette and a new total
        // in the page number below.
        std::string key = "help" + std::to_string(i);
        Canvas c = page(s, 370, 320, 700 + i, s.text(key + "Title"));
        textBlock(s, c, s.text(key), 185, 72, 24);
        helpVignette(s, c, i, 286);
        art::drawText(c, s.cjk(14), std::to_string(i) + " / 3", 350, 310,
                      art::withAlpha(pal::sepia, 0.7f), art::Align::Right);
        s.save(menuEntry(key), c, false);
    }
    Canvas credits = page(s, 370, 330, 710, s.text("creditsTitle"));
    float y = 70;
    for (int i = 1; i <= 4; ++i) {
        const std::string& t = s.text("credits" + std::to_string(i));
        size_t lines = 1;
        // Each block's height is found by counting its line breaks, so longer texts push the later
        // ones down. A block of two lines at y 70 takes 2 x 21 + 14 = 56, and the next starts at
        // 126.
        for (char ch : t)
            lines += ch == '\n';
        art::drawTextLines(credits, s.cjk(i == 4 ? 18 : 15), t, 185, y, 21,
                           i == 4 ? pal::vermilion : pal::sepia);
        y += lines * 21 + 14;
    }
    s.save(menuEntry("creditsText"), credits, false);

    Canvas hint = dialogGround(300, 44, 720);
    hint.strokeShape(art::roundedBox(150, 22, 148, 20, 0), 1.5f, art::withAlpha(pal::sepia, 0.7f));
    hint.strokeShape(art::roundedBox(150, 22, 144, 16, 0), 1.0f, art::withAlpha(pal::gold, 0.9f));
    caption(hint, s.cjk(24), s.text("hintTitle"), 150, 22, pal::vermilion,
            art::withAlpha(pal::parchLight, 0.7f));
    hint.fillShape(art::capsule({40, 22}, {100, 22}, 0.8f), art::withAlpha(pal::gold, 0.9f));
    hint.fillShape(art::capsule({200, 22}, {260, 22}, 0.8f), art::withAlpha(pal::gold, 0.9f));
    s.save(menuEntry("hintText"), hint, false);

    // The order must follow the character block kinds, since the index also selects the block
    // drawn on the page: hintLead goes with kind 0, the alchemist, and hintTorch with kind 4, the
    // sorceress.
    const char* hints[] = {"hintLead", "hintStar", "hintDruid", "hintMask", "hintTorch"};
    for (int i = 0; i < 5; ++i) {
        Canvas c = page(s, 370, 250, 730 + i, s.text(std::string(hints[i]) + "Title"));
        blockIcon(c, i, 185, 80);
        textBlock(s, c, s.text(hints[i]), 185, 134, 26);
        s.save(menuEntry(hints[i]), c, false);
    }

    // Options: two volume tracks under their labels; the knobs are sliders.
    Canvas opt = page(s, 300, 240, 740, s.text("optionsTitle"));
    // Heights of the two tracks. The knobs are not part of this picture, so these and the ends at
    // x 30 and 286 must agree with where the sliders move.
    const float tracks[] = {114, 203};
    const char* labels[] = {"musicVolume", "soundVolume"};
    for (int i = 0; i < 2; ++i) {
        float ty = tracks[i];
        art::drawText(opt, s.cjk(16), s.text(labels[i]), 30, ty - 18, pal::sepia);
        opt.fillShape(art::capsule({30, ty}, {286, ty}, 3.5f),
                      art::linear({30, 0}, {286, 0}, pal::parchDark, pal::burn));
        opt.strokeShape(art::capsule({30, ty}, {286, ty}, 3.5f), 1.2f, pal::ink);
        // Five ticks at 30, 94, 158, 222 and 286 divide the 256 pixel track into quarters.
        for (int k = 0; k <= 4; ++k)
            opt.fillShape(art::capsule({30 + k * 64.0f, ty + 7}, {30 + k * 64.0f, ty + 11}, 0.6f),
                          pal::sepia);
    }
    s.save(menuEntry("optionsBGMac"), opt, false);

    // The trophy: a golden cup under a plaque that holds the winner's
    // signature (100 x 50, drawn by the game 93 pixels above the centre).
    Canvas tro = page(s, 360, 360, 750, s.text("trophyTitle"));
    tro.fillShape(art::circle(180, 235, 110),
                  art::radial({180, 235}, 110, art::withAlpha(pal::goldLight, 0.5f),
                              art::withAlpha(pal::goldLight, 0)));
    tro.fillShape(art::roundedBox(180, 318, 52, 9, 3),
                  art::linear({128, 0}, {232, 0}, pal::goldDark, pal::gold));
    tro.strokeShape(art::roundedBox(180, 318, 52, 9, 3), 1.5f, pal::ink);
    tro.fillShape(art::roundedBox(180, 292, 12, 20, 2),
                  art::linear({168, 0}, {192, 0}, pal::gold, pal::goldDark));
    // The handles are full rings; the cup drawn over them hides their inner sides, so they seem to
    // grow out of it.
    tro.strokeShape(art::ellipse(126, 226, 16, 22), 6.0f, pal::goldDark);
    tro.strokeShape(art::ellipse(234, 226, 16, 22), 6.0f, pal::goldDark);
    // Cutting the ellipse with a box that begins at y 194 gives the cup a flat rim. Its bottom at
    // 276 overlaps the stem, which starts at 272, so no gap shows between them.
    art::Shape cup =
        art::intersect(art::ellipse(180, 214, 62, 62), art::roundedBox(180, 240, 70, 46, 0));
    tro.fillShape(cup, art::radial({158, 210}, 100, pal::goldLight, pal::goldDark));
    tro.strokeShape(cup, 2.5f, pal::ink);
    tro.fillShape(art::ellipse(180, 196, 60, 7),
                  art::radial({180, 196}, 60, art::rgb(0x3a4a8a), pal::ink));
    tro.fillShape(star(180, 244, 14, 6, 5), art::withAlpha(pal::parchLight, 0.85f));
    // The page is 360 high, so 93 above the centre is 180 - 93 = 87. The plate measures 128 x 68
    // and leaves 14 at the sides and 9 above and below a 100 x 50 signature.
    art::Shape plaqueShape = art::roundedBox(177, 87, 64, 34, 5);
    tro.fillShape(art::grown(plaqueShape, 4),
                  art::linear({113, 53}, {241, 121}, pal::goldLight, pal::goldDark));
    tro.fillShape(plaqueShape, pal::parchLight);
    tro.strokeShape(art::grown(plaqueShape, 4), 1.5f, pal::ink);
    caption(tro, s.cjk(15), s.text("trophyHint"), 180, 344, pal::sepia,
            art::withAlpha(pal::parchLight, 0.6f));
    s.save(menuEntry("trophy"), tro, false);
}

// --- The loading screen ----------------------------------------------------------

void paintLoading(Studio& s) {
    Canvas c = parchment(480, 360, 800, false, 22);
    art::FontFace& title = s.serif(52);
    art::drawText(c, title, s.text("title"), 243, 103, art::withAlpha(pal::ink, 0.35f),
                  art::Align::Centre);
    art::drawText(c, title, s.text("title"), 240, 100, pal::inkBlue, art::Align::Centre);
    caption(c, s.cjk(22), s.text("subtitle"), 240, 128, pal::sepia,
            art::withAlpha(pal::parchLight, 0.6f));
    // An enchanted inkwell with its quill.
    art::Shape well =
        art::unite(art::roundedBox(240, 240, 42, 30, 13), art::roundedBox(240, 206, 20, 9, 4));
    // The glow is painted before the well is filled, so it shines from behind it.
    c.fillShape(
        art::circle(240, 234, 70),
        art::radial({240, 234}, 70, art::withAlpha(pal::sky, 0.35f), art::withAlpha(pal::sky, 0)));
    c.fillShape(well, art::radial({222, 225}, 66, art::rgb(0x4a5a9a), pal::ink));
    c.strokeShape(well, 2.5f, pal::ink);
    c.fillShape(art::roundedBox(240, 200, 22, 4, 2), pal::gold);
    c.fillShape(art::ellipse(226, 236, 7, 12), art::withAlpha(pal::white, 0.25f));
    std::vector<Point> vane;
    // Goes up one side of the feather and back down the other, so the points form one closed
    // outline. The sine is 0 at both ends, where the sides meet in (252, 196) and (316, 150).
    for (int i = 0; i <= 20; ++i) {
        float t = i / 20.0f;
        vane.push_back({252 + t * 64, 196 - t * 46 - std::sin(t * float(M_PI)) * 10});
    }
    for (int i = 20; i >= 0; --i) {
        float t = i / 20.0f;
        vane.push_back({252 + t * 64 + std::sin(t * float(M_PI)) * 8,
                        196 - t * 46 + std::sin(t * float(M_PI)) * 6});
    }
    c.fillShape(art::polygon(vane),
                art::linear({252, 196}, {316, 150}, pal::parchLight, art::rgb(0xd8e4f0)));
    c.strokeShape(art::polygon(vane), 1.2f, pal::sepia);
    // The shaft is longer than the vane at both ends and is drawn last, so it lies on top and its
    // lower tip points into the well.
    c.fillShape(art::capsule({246, 202}, {318, 148}, 1.3f), pal::sepia);
    unsigned r = 801;
    for (int i = 0; i < 12; ++i) {
        // The sparks are scattered over a flattened ring: the distance is stretched by 1.3
        // sideways and squeezed to 0.6 in height, which keeps them clear of the title above and
        // the bar below.
        float a = frand(r) * 6.28f, d = 40 + frand(r) * 50;
        c.fillShape(star(240 + std::cos(a) * d * 1.3f, 232 + std::sin(a) * d * 0.6f,
                         4 + frand(r) * 3, 1.4f, 4),
                    art::withAlpha(pal::gold, 0.9f));
    }
    // The groove of the progress bar (window x 255..405, y 360..370).
    art::Shape groove = art::roundedBox(250, 305, 79, 9, 3);
    // The window figures become picture figures by subtracting (80, 60), the corner of a 480 x 360
    // picture centred in 640 x 480. The bar then covers x 175 to 325 and y 300 to 310, and the
    // groove leaves 4 pixels around it.
    c.fillShape(groove, art::rgb(0x3a2414));
    c.strokeShape(groove, 1.5f, pal::gold);
    caption(c, s.cjk(16), s.text("loading"), 240, 334, pal::sepia,
            art::withAlpha(pal::parchLight, 0.5f));
    s.saveDataJPEG("config/loading.jpg", c);
}

}  // namespace

// Each painter makes its own canvases and seeds, so these calls may be reordered, or one run alone
// while working on it, without altering the other pictures' random placement.
void paintScenes(Studio& s) {
    paintBackdrop(s);
    paintScroll(s);
    paintMaps(s);
    paintPages(s);
    paintLoading(s);
}
