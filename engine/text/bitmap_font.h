#pragma once

#include <cstdint>

#include "engine/text/font_slot.h"

struct SDL_Surface;
class Canvas;

// One bitmap font: either a strip of proportional single-byte glyphs found by
// scanning the image's columns, or a grid of 20x20 cells covering GB2312.
class BitmapFont {
public:
    // A double-byte font is a grid of cells; a single-byte one is a strip
    // whose glyphs are found by scanning its columns.
    explicit BitmapFont(const char* surfaceName, bool doubleByteGrid = false);

    BitmapFont(const BitmapFont&) = delete;
    BitmapFont& operator=(const BitmapFont&) = delete;

    // Through the canvas's text operation, which calls drawString.
    void draw(const char* text, Canvas& canvas, int x, int y);
    void drawCentred(const char* text, Canvas& canvas, int x, int y);
    // x is the left edge and y the top edge of the first glyph.
    void drawString(const char* text, SDL_Surface* target, int x, int y);

    // A fixed estimate of 10 pixels per byte, used for centring.
    int textWidth(const char* text) const;
    // How far drawing the text moves the pen: the width the text takes on
    // the screen (0 without an image).
    int penAdvance(const char* text) const;
    // 20 with an image, -1 without one.
    int height() const;
    // Whether the image holds every glyph its kind draws: a strip, one for
    // each printable ASCII character ('!' to '~') in rows a glyph high; a
    // grid, a cell for each character of GB2312 in its 32 columns. A
    // picture that decodes but is cut or shrunk would leave texts undrawn.
    bool holdsItsGlyphs() const;

    bool doubleByte;
    SDL_Surface* surface;  // owned by the surface manager
    // A strip's glyph columns, start inclusive and end exclusive (-1 where no
    // glyph was found; a grid font keeps none).
    int32_t glyphStart[128];
    int32_t glyphEnd[128];
    // Global opacity, applied only on targets with per-pixel alpha. It belongs
    // to the shared font, so every text in this font sees a change.
    int32_t alpha;

private:
    void scanGlyphs();
    // A strip's pen advance for one byte: its glyph's width, or that of "o".
    int stripAdvance(unsigned char ch) const;
    void drawGlyph(int sx, int sy, int w, SDL_Surface* target, int x, int y);
};

// The game's ten fonts, built on first use once the surfaces are loaded.
class FontTable {
public:
    static FontTable* instance();
    static void destroyInstance();

    // index: a FontSlot (not checked).
    BitmapFont* font(int index);

    // The first slot whose image, as the surfaces hold it now, does not hold
    // its glyphs (see BitmapFont::holdsItsGlyphs); -1 when every one does.
    // The table itself is neither built nor changed.
    static int firstSlotShortOfGlyphs();

    static constexpr int kFontCount = kFontSlotCount;

private:
    FontTable();
    ~FontTable();
    BitmapFont* fonts[kFontCount];
};
