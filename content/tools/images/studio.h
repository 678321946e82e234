#pragma once
// The shared workbench of the picture generator: the house palette, the
// fonts, the captions and the writers, plus the recurring pieces of the art
// direction (parchment, walnut, plaques, panels, ink outlines).

#include <map>
#include <memory>
#include <string>

#include "art/canvas.h"
#include "art/manifest.h"
#include "art/text_render.h"

namespace studio {

using art::Canvas;
using art::Colour;
using art::Point;

// Palette.
namespace pal {
const Colour ink = art::rgb(0x1e1b30);
const Colour inkBlue = art::rgb(0x2c4a7c);
const Colour sepia = art::rgb(0x5a3a20);
const Colour parchLight = art::rgb(0xf8eed6);
const Colour parch = art::rgb(0xecd9b0);
const Colour parchDark = art::rgb(0xcaa872);
const Colour burn = art::rgb(0x8a5a2c);
const Colour gold = art::rgb(0xd9a53c);
const Colour goldLight = art::rgb(0xffe28e);
const Colour goldDark = art::rgb(0x8a5d14);
const Colour vermilion = art::rgb(0xb8322a);
const Colour walnut = art::rgb(0x3b2618);
const Colour walnutLight = art::rgb(0x6a4a2e);
const Colour nightTop = art::rgb(0x0d1230);
const Colour nightBottom = art::rgb(0x2f4280);
const Colour white = art::rgb(0xffffff);
const Colour forest = art::rgb(0x4f7a3a);
const Colour snow = art::rgb(0x9cc4e4);
const Colour desert = art::rgb(0xd4903e);
const Colour jungle = art::rgb(0x2e7d5b);
const Colour sky = art::rgb(0x6f7fd8);
}  // namespace pal

// Light comes from the top left: shadows fall right and down.
constexpr int kShadowDx = 3, kShadowDy = 4;
constexpr float kShadowBlur = 4.0f, kShadowOpacity = 0.45f;

enum class ButtonState { Off, Over, Down, Dim };

class Studio {
public:
    Studio(const std::string& contentFolder, const std::string& stageFolder,
           const std::string& dataFolder);

    // A caption from content/text/captions.txt ("\n" already turned into line breaks).
    const std::string& text(const std::string& key);

    art::FontFace& cjk(int px);
    art::FontFace& serif(int px, bool bold = true);
    art::FontFace& serifOblique(int px);

    // Writes an archive picture: entry such as "menu\dialog.png".
    void save(const std::string& entry, const Canvas& c, bool alpha);
    // Writes a loose file of the data folder, such as "config/loading.jpg".
    void saveDataJPEG(const std::string& path, const Canvas& c);
    // Writes a loose file of the data folder byte for byte.
    void saveDataFile(const std::string& path, const std::string& bytes);
    bool finish();
    bool failed() const { return failed_; }

private:
    std::string content_, data_;
    art::Manifest manifest_;
    std::map<std::string, std::string> captions_;
    std::map<std::string, std::unique_ptr<art::FontFace>> faces_;
    bool failed_ = false;
    art::FontFace& face(const std::string& path, int px, float slant = 0);
};

// Textures.
Canvas parchment(int w, int h, unsigned seed, bool tileVertically, float edgeBurn);
Canvas walnut(int w, int h, unsigned seed);
// Pixels of the same parchment as the dialogs' inside, for plain pictures
// that sit on a dialog.
Canvas dialogGround(int w, int h, unsigned seed);

// The picture over a soft shadow of itself (same size: leave room at the
// edges for the shadow).
Canvas shadowed(const Canvas& layer, int dx, int dy, float blur, float opacity);

// A rounded parchment panel with an ink outline and a gold hairline, and its
// drop shadow; the picture is w x h (shadow inside the bounds).
Canvas panel(int w, int h, unsigned seed, float radius = 14);

// A captioned plaque button of the given size in one of its states.
Canvas plaque(Studio& s, int w, int h, const std::string& caption, ButtonState state,
              int fontPx = 18, bool inkWash = false);

// Draws a caption centred on (cx, cy) (vertical centre of CJK text).
void caption(Canvas& c, art::FontFace& face, const std::string& text, float cx, float cy,
             Colour fill, Colour rim);

// Inks: a soft-edged blot shape used by strokes, splashes and signatures.
art::Shape blot(float cx, float cy, float r, unsigned seed, float roughness);

// A star with n points.
art::Shape star(float cx, float cy, float outer, float inner, int points, float rotation = 0);

// A small enchanted inkwell (about 20 x 26 pixels at scale 1) with liquid
// of the given colour, for vignettes on the pages.
void inkwellIcon(Canvas& c, float cx, float cy, float scale, Colour liquid);

// Greys a picture (for disabled states), keeping alpha.
Canvas greyed(const Canvas& c, float fade);

// The pictures' one random sequence, a linear congruential step: every
// scatter of stars, trees and specks is drawn from it, so the same seed gives
// the same picture byte for byte. Returns the new state.
inline unsigned nextRandom(unsigned& state) {
    state = state * 1664525u + 1013904223u;
    return state;
}

// The next number of the sequence in [0, 1).
inline float frand(unsigned& state) {
    return (nextRandom(state) >> 8) / float(1 << 24);
}

}  // namespace studio
