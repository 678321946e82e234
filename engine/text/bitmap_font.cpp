/*
 * Draws text from glyph images: either a strip, whose glyph bounds are found by scanning its
 * columns, or a grid of 20-pixel cells addressed by GB2312 code. The BitmapFont constructor
 * fetches the surface and, for a strip, fills the bounds that drawing and measuring read later. A
 * draw call passes through the canvas and comes back to drawString, which walks the bytes and
 * hands glyphs to drawGlyph. FontTable builds its fonts together on first use and holds them until
 * it is destroyed.
 */
#include "engine/text/bitmap_font.h"

#include <SDL.h>

#include "engine/core/corner_rect.h"
#include "engine/core/string.h"
#include "engine/files/error_box.h"
#include "engine/gfx/blit.h"
#include "engine/gfx/canvas.h"
#include "engine/gfx/drawn_image.h"
#include "engine/gfx/screen_host.h"
#include "engine/gfx/surface_manager.h"
#include "engine/text/font_slot.h"

namespace {

const int kGlyphHeight = 20;
const int kCellSize = 20;
const int kGridColumns = 32;
const int kCellsPerRow = 94;         // one GB2312 row
const int kFullWidthRowStart = 188;  // row 0xA3: full-width forms of ASCII
const int kFullWidthAdvance = 16;
// Index 78 in the strip's tables; its width stands in for characters that have no glyph.
const int kGlyphO = 'o' - 33;
// A strip's glyphs: '!' to '~'.
const int kStripGlyphs = '~' - '!' + 1;
// A grid's cells: the 87 rows of GB2312 (0xA1 to 0xF7) of 94 each.
const int kGridCells = 87 * kCellsPerRow;

FontTable* fontTable = nullptr;
const DrawnImage kFontImages(DrawnImage::kAlpha, kFontNames);

}  // namespace

BitmapFont::BitmapFont(const char* surfaceName, bool doubleByteGrid)
    : doubleByte(doubleByteGrid), surface(nullptr), alpha(255) {
    // Equal bounds make an unfound glyph 0 wide, which drawString skips and stripAdvance replaces
    // with the width of 'o'.
    for (int i = 0; i < 128; ++i) {
        glyphStart[i] = -1;
        glyphEnd[i] = -1;
    }
    surface = SurfaceManager::instance()->getAlphaSurface(surfaceName);
    // Without a surface the font can still be called: drawString draws nothing, penAdvance gives 0
    // and height gives -1.
    if (!surface) {
        SurfaceManager::instance()->reportMissing(surfaceName, true);
        return;
    }
    // A grid font finds its glyphs by code; only a strip needs its columns read.
    if (!doubleByte)
        scanGlyphs();
}

// Glyphs are runs of columns holding a visible pixel, separated by fully
// transparent columns; the n-th run is character 33 + n.
void BitmapFont::scanGlyphs() {
    // With visible runs at columns 0 to 2 and 4 to 8, the first glyph gets 0 and 3, the second 4
    // and 9. The end is exclusive, so end minus start is the width. A glyph with an empty column
    // inside would count as two and shift the characters after it.
    SurfaceLock lock(surface);
    const int width = surface->w;
    const int height = surface->h;
    auto columnVisible = [this, height](int column) {
        for (int row = 0; row < height; ++row) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(getPixel(surface, column, row), surface->format, &r, &g, &b, &a);
            if (a != 0)
                return true;
        }
        return false;
    };
    int c = 0;
    int g = 0;
    while (c < width && g < 128) {
        int s = c;
        while (s < width && !columnVisible(s))
            ++s;
        // Transparent columns after the last glyph must not be stored as an empty run.
        if (s >= width)
            break;
        int e = s;
        while (e < width && columnVisible(e))
            ++e;
        glyphStart[g] = s;
        glyphEnd[g] = e;
        ++g;
        c = e;
    }
}

// The canvas's text slot lives with the fonts: the draw targets sit below the
// text layer and know a font only by name.
void Canvas::drawText(const char* text, BitmapFont& font, int x, int y) {
    font.drawString(text, surface(), x, y);
}

void BitmapFont::draw(const char* text, Canvas& canvas, int x, int y) {
    canvas.drawText(text, *this, x, y);
}

void BitmapFont::drawCentred(const char* text, Canvas& canvas, int x, int y) {
    draw(text, canvas, x - textWidth(text) / 2, y);
}

// Counts a flat 10 pixels per byte, so a double-byte character counts 20, the size of its cell.
// Strip widths play no part; penAdvance gives the distance the pen really moves.
int BitmapFont::textWidth(const char* text) const {
    int n = 0;
    if (text)
        while (text[n])
            ++n;
    return 10 * n;
}

int BitmapFont::height() const {
    return surface ? kGlyphHeight : -1;
}

bool BitmapFont::holdsItsGlyphs() const {
    if (!surface)
        return false;
    // Runs are stored in order, so a bound for the last glyph, index 93, proves that the 93 before
    // it were found too.
    if (!doubleByte)
        return surface->h >= kGlyphHeight && glyphEnd[kStripGlyphs - 1] >= 0;
    // Rounded up: 8178 cells in 32 columns need 256 rows, so the image must measure at least 640
    // by 5120.
    const int rows = (kGridCells + kGridColumns - 1) / kGridColumns;
    return surface->w >= kGridColumns * kCellSize && surface->h >= rows * kCellSize;
}

void BitmapFont::drawGlyph(int sx, int sy, int w, SDL_Surface* target, int x, int y) {
    CornerRect dirty;
    dirty.left = x;
    dirty.top = y;
    dirty.right = x + w;
    dirty.bottom = y + kGlyphHeight;
    markDirty(dirty);
    SDL_Rect src;
    src.x = static_cast<Sint16>(sx);
    src.y = static_cast<Sint16>(sy);
    src.w = static_cast<Uint16>(w);
    src.h = kGlyphHeight;
    SDL_Rect dst;
    dst.x = static_cast<Sint16>(x);
    dst.y = static_cast<Sint16>(y);
    dst.w = static_cast<Uint16>(w);
    dst.h = kGlyphHeight;
    // Only the composite path applies the font's alpha; a target without the flag gets SDL's plain
    // blit.
    if (target->flags & SDL_SRCALPHA)
        blitComposite(surface, &src, target, &dst, alpha);
    else
        SDL_BlitSurface(surface, &src, target, &dst);
}

namespace {

// Steps over one double-byte font character: its grid cell and how far the
// pen moves; false at the end of the text (a lead byte with nothing after
// it ends the text too).
bool nextCell(const unsigned char*& p, int& cell, int& advance) {
    if (!*p)
        return false;
    if (*p > 0xA0) {
        const unsigned char trail = p[1];
        if (!trail)
            return false;
        const int lead = static_cast<signed char>(static_cast<unsigned char>(*p - 0xA1));
        const int second = static_cast<signed char>(static_cast<unsigned char>(trail - 0xA1));
        // Bytes 0xB0 0xA1 give 94 * 15 + 0 = 1410, which drawString finds at column 2, row 44, so
        // at pixel 40, 880.
        cell = kCellsPerRow * lead + second;
        advance = kCellSize;
        p += 2;
        return true;
    }
    // A single byte borrows its full-width form: 'A' gives 188 + 32 = 220. The pen moves 16
    // although drawString copies a 20-pixel cell, so neighbouring cells overlap by 4.
    cell = kFullWidthRowStart + (*p - 33);
    advance = kFullWidthAdvance;
    ++p;
    return true;
}

}  // namespace

int BitmapFont::stripAdvance(unsigned char ch) const {
    const int i = ch - 33;
    // Range first: bytes above 160 have no table entry at all.
    const bool inTable = i >= 0 && i < 128;
    const int w = inTable ? glyphEnd[i] - glyphStart[i] : 0;
    // A space has index -1 and so advances by the width of 'o'.
    return (inTable && w > 0) ? w : glyphEnd[kGlyphO] - glyphStart[kGlyphO];
}

void BitmapFont::drawString(const char* text, SDL_Surface* target, int x, int y) {
    if (!text || !surface || !target)
        return;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    if (!doubleByte) {
        for (; *p; ++p) {
            const int i = *p - 33;
            const int w = i >= 0 && i < 128 ? glyphEnd[i] - glyphStart[i] : 0;
            if (*p >= 33 && *p <= 127 && w > 0)
                drawGlyph(glyphStart[i], 0, w, target, x, y);
            // The pen moves even when nothing was drawn, by the same step penAdvance adds, so
            // measured and drawn widths agree.
            x += stripAdvance(*p);
        }
        return;
    }
    int cell = 0;
    int advance = 0;
    while (nextCell(p, cell, advance)) {
        drawGlyph(kCellSize * (cell % kGridColumns), kCellSize * (cell / kGridColumns), kCellSize,
                  target, x, y);
        x += advance;
    }
}

int BitmapFont::penAdvance(const char* text) const {
    if (!text || !surface)
        return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    int width = 0;
    if (!doubleByte) {
        for (; *p; ++p)
            width += stripAdvance(*p);
        return width;
    }
    int cell = 0;
    int advance = 0;
    while (nextCell(p, cell, advance))
        width += advance;
    return width;
}

FontTable* FontTable::instance() {
    if (!fontTable)
        fontTable = new FontTable();
    return fontTable;
}

void FontTable::destroyInstance() {
    delete fontTable;
    // Cleared so that the next instance() builds a new table; pointers obtained from font() before
    // this are dangling.
    fontTable = nullptr;
}

FontTable::FontTable() {
    for (int i = 0; i < kFontCount; ++i) {
        fonts[i] = new BitmapFont(kFontNames[i], isDoubleByteFont(i));
    }
}

FontTable::~FontTable() {
    for (int i = 0; i < kFontCount; ++i)
        delete fonts[i];
}

BitmapFont* FontTable::font(int index) {
    return fonts[index];
}

int FontTable::firstSlotShortOfGlyphs() {
    for (int i = 0; i < kFontCount; ++i) {
        // Checks a temporary font for each slot, so the shared table is neither needed nor
        // created.
        if (!BitmapFont(kFontNames[i], isDoubleByteFont(i)).holdsItsGlyphs())
            return i;
    }
    return -1;
}
