// The portal's default advertisement files, shown when its ads library names
// none: the end-of-level picture and its replacement, the loading period's
// logo, the in-play movie and the advertisement configuration. All of them
// are loose files of the data folder, where the game looks for them by name.

#include <cmath>

#include "art/swf_writer.h"
#include "painters.h"

using namespace studio;

namespace {

// The movie window's size over the game.
constexpr int kMovieWidth = 370, kMovieHeight = 205;

// The night sky of the menus with a scatter of stars.
Canvas nightPanel(int w, int h, unsigned seed) {
    Canvas c(w, h);
    c.fill(art::linear({0, 0}, {0, float(h)}, pal::nightTop, pal::nightBottom));
    unsigned r = seed;
    for (int i = 0; i < w * h / 900; ++i) {
        float x = frand(r) * w, y = frand(r) * h * 0.8f;
        float size = 0.5f + frand(r) * frand(r) * 1.6f;
        c.fillShape(
            art::circle(x, y, size),
            art::withAlpha(art::mix(pal::white, pal::goldLight, frand(r)), 0.5f + 0.5f * frand(r)));
    }
    return c;
}

void title(Canvas& c, Studio& s, int px, float cx, float y, Colour colour) {
    art::FontFace& face = s.serif(px);
    art::drawText(c, face, s.text("title"), cx + 2, y + 2, art::withAlpha(pal::ink, 0.35f),
                  art::Align::Centre);
    art::drawText(c, face, s.text("title"), cx, y, colour, art::Align::Centre);
}

// Shown while the player is asked to upload the score of a level.
void paintEndOfLevel(Studio& s) {
    Canvas c = nightPanel(kMovieWidth, kMovieHeight, 901);
    title(c, s, 44, kMovieWidth / 2.0f, 62, pal::goldLight);
    caption(c, s.cjk(18), s.text("subtitle"), kMovieWidth / 2.0f, 92, pal::parchLight,
            art::withAlpha(pal::ink, 0.6f));
    for (int i = 0; i < 3; ++i)
        inkwellIcon(c, 120 + i * 65.0f, 140, 1.3f, i == 1 ? pal::vermilion : pal::snow);
    caption(c, s.cjk(16), s.text("adEndOfLevel"), kMovieWidth / 2.0f, 184, pal::goldLight,
            art::withAlpha(pal::ink, 0.6f));
    s.saveDataJPEG("AdUpload.jpg", c);
}

// Takes the end-of-level picture's place when the file it names is gone.
void paintReplacement(Studio& s) {
    Canvas c = parchment(kMovieWidth, kMovieHeight, 902, false, 18);
    title(c, s, 40, kMovieWidth / 2.0f, 60, pal::inkBlue);
    for (int i = 0; i < 5; ++i) {
        const Colour liquids[] = {pal::forest, pal::snow, pal::desert, pal::jungle, pal::sky};
        inkwellIcon(c, 85 + i * 50.0f, 118, 1.1f, liquids[i]);
    }
    caption(c, s.cjk(16), s.text("adReplacement"), kMovieWidth / 2.0f, 170, pal::sepia,
            art::withAlpha(pal::parchLight, 0.5f));
    s.saveDataJPEG("ADBuy.jpg", c);
}

// The loading period's picture, copied beside the program at each start.
void paintLoadingLogo(Studio& s) {
    Canvas c = parchment(240, 120, 903, false, 12);
    art::FontFace& face = s.serif(40);
    art::drawText(c, face, s.text("title"), 120, 62, pal::inkBlue, art::Align::Centre);
    caption(c, s.cjk(16), s.text("subtitle"), 120, 92, pal::sepia,
            art::withAlpha(pal::parchLight, 0.5f));
    s.saveDataJPEG("kk/logo.jpg", c);
}

// The in-play movie: five seconds in the ink wash of the buttons. It ends by
// itself, and its end closes the advertisement.
void writeInPlayMovie(Studio& s) {
    art::SwfSpec spec;
    spec.width = kMovieWidth;
    spec.height = kMovieHeight;
    spec.frameRate = 12;
    spec.frames = 60;
    spec.rgb = 0x2c4a7c;
    spec.compressed = true;
    s.saveDataFile("AdCommon.swf", art::swfBytes(spec));
}

// Three quoted fields a line; other lines are not read.
void writeConfiguration(Studio& s) {
    s.saveDataFile("AD/ADConfig.xml",
                   "Quorvel advertisement settings: name, value, note\r\n"
                   "\"Back\" \"config\\loading.jpg\" \"the loading screen's picture\"\r\n"
                   "\"Score\" \"0\" \"no extra score display\"\r\n");
}

}  // namespace

void paintAdverts(Studio& s) {
    paintEndOfLevel(s);
    paintReplacement(s);
    paintLoadingLogo(s);
    writeInPlayMovie(s);
    writeConfiguration(s);
}
