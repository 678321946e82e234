// Bitmap fonts over synthetic strips and grids, and text labels.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/gfx/blit.h"
#include "engine/gfx/surface_manager.h"
#include "engine/text/bitmap_font.h"
#include "engine/text/font_slot.h"
#include "engine/text/text_label.h"
#include "tests/support/effects_fixtures.h"

namespace {

// Draws text through bitmap fonts built on generated images and checks the resulting pixels. The
// ink colour carries the number of its glyph or grid cell, so reading one target pixel back tells
// which glyph landed there, or gives -1 for background. The fixture registers strips and grids by
// name before a test asks FontTable for a font, and drops the table before the images. Single-byte
// fonts find their glyphs by scanning strip columns, while double-byte fonts work out a cell from
// the character code. Label tests then check where a label places that drawing.
SDL_Surface* makeSurface(int w, int h, bool alpha) {
    return SDL_CreateRGBSurface(SDL_SWSURFACE | (alpha ? SDL_SRCALPHA : 0), w, h, 32, 0x00ff0000,
                                0x0000ff00, 0x000000ff, alpha ? 0xff000000 : 0);
}

Uint32 rgba(SDL_Surface* s, int r, int g, int b, int a) {
    return SDL_MapRGBA(s->format, r, g, b, a);
}

// Glyph g of the strip: its width and the one row where its pixels show (so
// the scan has to look at every row).
int glyphWidth(int g) {
    return g == 0 ? 3 : 1 + g % 4;
}
int glyphRow(int g) {
    return (g * 7) % 20;
}
// The gap is at least one blank column, because a blank column is what ends a run in the scan.
// With no gap two neighbouring glyphs would merge and shift every later index.
int glyphGap(int g) {
    return 1 + g % 2;
}
const int kStripGlyphs = 94;
const int kFirstColumn = 5;

// A strip of glyphs for codes 33..126; glyph g is coloured (g, 100, 200).
SDL_Surface* makeStrip() {
    int width = kFirstColumn;
    for (int g = 0; g < kStripGlyphs; ++g)
        width += glyphWidth(g) + glyphGap(g);
    SDL_Surface* s = makeSurface(width, 20, true);
    // Alpha 0 makes the background invisible, so only the pixels set below count as visible
    // columns.
    SDL_FillRect(s, nullptr, rgba(s, 0, 0, 0, 0));
    int c = kFirstColumn;
    for (int g = 0; g < kStripGlyphs; ++g) {
        for (int i = 0; i < glyphWidth(g); ++i)
            putPixel(s, c + i, glyphRow(g), rgba(s, g, 100, 200, 255));
        c += glyphWidth(g) + glyphGap(g);
    }
    return s;
}

// Repeats the column arithmetic of makeStrip, so the two must change together. Glyph 1, for
// example, starts at 5 + 3 + 1 = 9.
int stripStart(int g) {
    int c = kFirstColumn;
    for (int i = 0; i < g; ++i)
        c += glyphWidth(i) + glyphGap(i);
    return c;
}

// A 32-cell-wide grid in which every pixel of cell N is coloured by N.
SDL_Surface* makeGrid(int rows) {
    SDL_Surface* s = makeSurface(640, 20 * rows, true);
    for (int n = 0; n < 32 * rows; ++n) {
        // The casts are required because brace initialisation does not allow narrowing a computed
        // int to the Sint16 fields of SDL_Rect.
        SDL_Rect r = {static_cast<Sint16>(20 * (n % 32)), static_cast<Sint16>(20 * (n / 32)), 20,
                      20};
        // The number is split over two channels since it can exceed 255: cell 1410 is stored as
        // red 130 and green 5. Blue 77 marks the pixel as grid ink, which keeps cell 0 distinct
        // from a black background.
        SDL_FillRect(s, &r, rgba(s, n & 0xff, n >> 8, 77, 255));
    }
    return s;
}

// The grid cell number that a target pixel shows, or -1 for an untouched one.
int cellAt(SDL_Surface* target, int x, int y) {
    Uint8 r, g, b;
    SDL_GetRGB(getPixel(target, x, y), target->format, &r, &g, &b);
    if (b != 77)
        return -1;
    return r | (g << 8);
}

// The strip glyph a target pixel shows, or -1.
int glyphAt(SDL_Surface* target, int x, int y) {
    Uint8 r, g, b;
    SDL_GetRGB(getPixel(target, x, y), target->format, &r, &g, &b);
    if (g != 100 || b != 200)
        return -1;
    return r;
}

// The order is the font index, with strips in the first five places and grids in the rest. Adding
// 5 does not lead from a strip to its grid counterpart in general: "fontPop" is 2 but "fontPopHZ"
// is 9.
const char* const kNames[10] = {"font",      "fontHighlight", "fontPop",         "fontDark",
                                "fontRed",   "fontHZ",        "fontHighlightHZ", "fontDarkHZ",
                                "fontRedHZ", "fontPopHZ"};

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        SurfaceManager* m = SurfaceManager::instance();
        // 45 rows give cells 0 to 1439, enough to include cell 1410, which the double-byte tests
        // draw.
        for (int i = 0; i < 10; ++i)
            m->addAlphaSurface(kNames[i], i < 5 ? makeStrip() : makeGrid(45));
        target = makeSurface(200, 60, false);
        SDL_FillRect(target, nullptr, 0);
    }
    void TearDown() override {
        // The table goes first because its fonts point at surfaces held by the manager. Destroying
        // it also makes the next test build fonts over its own newly registered images.
        FontTable::destroyInstance();
        SurfaceManager::instance()->clear();
        SDL_FreeSurface(target);
    }
    BitmapFont* single() { return FontTable::instance()->font(0); }
    BitmapFont* gb() { return FontTable::instance()->font(5); }
    SDL_Surface* target = nullptr;
};

TEST_F(FontTest, TableOrderAndKinds) {
    SurfaceManager* m = SurfaceManager::instance();
    for (int i = 0; i < 10; ++i) {
        BitmapFont* f = FontTable::instance()->font(i);
        EXPECT_EQ(f->surface, m->getAlphaSurface(kNames[i])) << i;
        EXPECT_EQ(f->doubleByte, i >= 5) << i;
        EXPECT_EQ(f->alpha, 255);
        EXPECT_EQ(f->height(), 20);
    }
}

// The slot names say which font each holds: the image it is built from and
// its kind.
TEST_F(FontTest, EachSlotHoldsTheFontItIsNamedFor) {
    struct Case {
        FontSlot slot;
        const char* image;
        bool doubleByte;
    };
    const Case cases[] = {
        {kFontLatin, "font", false},
        {kFontLatinHighlight, "fontHighlight", false},
        {kFontLatinPop, "fontPop", false},
        {kFontLatinDark, "fontDark", false},
        {kFontLatinRed, "fontRed", false},
        {kFontChinese, "fontHZ", true},
        {kFontChineseHighlight, "fontHighlightHZ", true},
        {kFontChineseDark, "fontDarkHZ", true},
        {kFontChineseRed, "fontRedHZ", true},
        {kFontChinesePop, "fontPopHZ", true},
    };
    // A slot added to the enum without a row here stops the build instead of going untested.
    static_assert(sizeof cases / sizeof cases[0] == kFontSlotCount, "every slot");
    for (const Case& c : cases) {
        BitmapFont* f = FontTable::instance()->font(c.slot);
        EXPECT_STREQ(kFontNames[c.slot], c.image) << c.image;
        EXPECT_EQ(f->surface, SurfaceManager::instance()->getAlphaSurface(c.image)) << c.image;
        EXPECT_EQ(f->doubleByte, c.doubleByte) << c.image;
    }
}

TEST_F(FontTest, ScanFindsRunsOfVisibleColumnsInCodeOrder) {
    BitmapFont* f = single();
    // Ends are exclusive: glyph 0 is three columns wide and covers columns 5, 6 and 7.
    EXPECT_EQ(f->glyphStart[0], 5);
    EXPECT_EQ(f->glyphEnd[0], 8);
    for (int g = 0; g < kStripGlyphs; ++g) {
        EXPECT_EQ(f->glyphStart[g], stripStart(g)) << g;
        EXPECT_EQ(f->glyphEnd[g], stripStart(g) + glyphWidth(g)) << g;
    }
    // Entries without a glyph hold -1, and drawing relies on that to recognise a code the strip
    // lacks.
    EXPECT_EQ(f->glyphStart[kStripGlyphs], -1);
    EXPECT_EQ(f->glyphEnd[127], -1);
}

TEST_F(FontTest, AGridFontKeepsNoColumnTable) {
    // Its cells are found by code: the inked grid is never read column by column.
    EXPECT_EQ(gb()->glyphStart[0], -1);
    // A column scan would have found ink from column 0 on, since the grid is fully opaque, so -1
    // shows that no scan took place.
    EXPECT_EQ(gb()->glyphEnd[0], -1);
}

TEST_F(FontTest, SingleByteAdvancesByGlyphOrByTheWidthOfO) {
    BitmapFont* f = single();
    const int a = 'a' - 33, b = 'b' - 33, o = 'o' - 33;
    f->drawString("a b", target, 10, 5);
    // The space has no glyph and moves on by the width of "o". Here "a" is 1 wide and "o" is 3, so
    // "b" starts at 10 + 1 + 3 = 14; the strip's gaps are not part of the advance.
    const int bx = 10 + glyphWidth(a) + glyphWidth(o);
    EXPECT_EQ(glyphAt(target, 10, 5 + glyphRow(a)), a);
    EXPECT_EQ(glyphAt(target, bx, 5 + glyphRow(b)), b);
    EXPECT_EQ(glyphAt(target, bx + glyphWidth(b) - 1, 5 + glyphRow(b)), b);
    EXPECT_EQ(glyphAt(target, bx - 1, 5 + glyphRow(b)), -1);

    // Bytes above 127 draw nothing; one whose table entry is empty (and every
    // byte past the table) advances by "o".
    SDL_FillRect(target, nullptr, 0);
    // The literal is split because a hex escape takes in as many hex digits as follow, and "b" is
    // one of them.
    f->drawString(
        "\xc8"
        "b",
        target, 10, 5);
    EXPECT_EQ(glyphAt(target, 10 + glyphWidth(o), 5 + glyphRow(b)), b);
    SDL_FillRect(target, nullptr, 0);
    f->drawString(
        "\x7f"
        "b",
        target, 10, 5);  // code 127: glyph 94, not in the strip
    EXPECT_EQ(glyphAt(target, 10 + glyphWidth(o), 5 + glyphRow(b)), b);
}

TEST_F(FontTest, GridPairsAndFullWidthCells) {
    BitmapFont* f = gb();
    f->drawString(
        "\xb0\xa1"
        "1"
        "\xb0\xa1",
        target, 0, 0);
    // The pair maps to (0xb0 - 0xa1) * 94 + (0xa1 - 0xa1) = 1410.
    EXPECT_EQ(cellAt(target, 10, 10), 94 * 15);      // 1410
    // A plain ASCII character is looked up in the third group of 94 cells: '1' is 0x31, and 0x31 -
    // 0x21 = 16 gives 2 * 94 + 16 = 204.
    EXPECT_EQ(cellAt(target, 30, 10), 2 * 94 + 16);  // '1' is cell 204, 20 further on
    // The '1' cell is painted 20 wide from 20 to 39 but advances only 16, so the next cell starts
    // at 36 and covers its last four columns. Column 56 is the first one left untouched.
    EXPECT_EQ(cellAt(target, 36 + 10, 10), 1410);    // '1' advanced 16
    EXPECT_EQ(cellAt(target, 36 + 19, 19), 1410);
    EXPECT_EQ(cellAt(target, 56, 10), -1);

    SDL_FillRect(target, nullptr, 0);
    f->drawString(" \xa1\xa1", target, 0, 0);
    // A space follows the same formula, and 0x20 - 0x21 = -1 gives 188 - 1 = 187, the cell just
    // before that group.
    EXPECT_EQ(cellAt(target, 5, 5), 187);
    EXPECT_EQ(cellAt(target, 16 + 5, 5), 0);
}

TEST_F(FontTest, TrailingLeadByteEndsTheText) {
    // The last byte opens a pair whose second byte would be the terminator, so drawing has to stop
    // there and not step past the end of the string.
    gb()->drawString("\xb0\xa1\xb0", target, 0, 0);
    EXPECT_EQ(cellAt(target, 10, 10), 1410);
    EXPECT_EQ(cellAt(target, 30, 10), -1);
}

TEST_F(FontTest, GlyphsMarkTheirRectanglesDirty) {
    ScopedApp app;
    app.app->dirtyTracking = true;
    gb()->drawString(
        "\xb0\xa1"
        "1",
        target, 3, 4);
    ASSERT_EQ(app.app->dirtyCount(), 2u);
    const CornerRect& r = app.app->dirtyRects()[1];
    EXPECT_EQ(r.left, 23);
    EXPECT_EQ(r.top, 4);
    // The rectangle spans the whole 20-pixel cell, 23 to 43, although '1' advances only 16,
    // because the whole cell is painted.
    EXPECT_EQ(r.right, 43);
    EXPECT_EQ(r.bottom, 24);
}

TEST_F(FontTest, AlphaAppliesOnlyOnTargetsWithPerPixelAlpha) {
    TextLabel label;
    label.setText("\xb0\xa1", 5);
    label.setFontAlpha(128);
    label.x = 20;
    label.y = 20;
    // This target has no alpha channel, so the font alpha of 128 is ignored and blue arrives
    // unchanged.
    Canvas plain(target);
    label.draw(plain);
    Uint8 r, g, b, a;
    SDL_GetRGB(getPixel(target, 20, 20), target->format, &r, &g, &b);
    EXPECT_EQ(b, 77);  // full strength

    SDL_Surface* alphaTarget = makeSurface(60, 60, true);
    SDL_FillRect(alphaTarget, nullptr, rgba(alphaTarget, 0, 0, 0, 255));
    Canvas blended(alphaTarget);
    label.draw(blended);
    SDL_GetRGBA(getPixel(alphaTarget, 20, 20), alphaTarget->format, &r, &g, &b, &a);
    // The background is black, so only the glyph's share remains: 77 * 127 / 256 = 38.
    EXPECT_EQ(b, 77 * 127 / 256);  // a = (255 * 128) >> 8
    SDL_FreeSurface(alphaTarget);
}

TEST_F(FontTest, LabelAnchoring) {
    struct AnchorCase {
        int font;
        const char* text;
        int drawnX;  // left edge of the first glyph
    } cases[] = {{0, "!", 100}, {5, "\xb0\xa1\xb0\xa1", 80}};
    for (const AnchorCase& c : cases) {
        SDL_FillRect(target, nullptr, 0);
        TextLabel label;
        label.setText(c.text, c.font);
        label.x = 100;
        label.y = 50;
        Canvas canvas(target);
        label.draw(canvas);
        if (c.font == 0) {
            EXPECT_EQ(glyphAt(target, c.drawnX, 40 + glyphRow(0)), 0);
            EXPECT_EQ(glyphAt(target, c.drawnX + 2, 40 + glyphRow(0)), 0);
            EXPECT_EQ(glyphAt(target, c.drawnX - 1, 40 + glyphRow(0)), -1);
            EXPECT_EQ(label.width(), 0);
        } else {
            EXPECT_EQ(cellAt(target, c.drawnX, 40), 1410);
            EXPECT_EQ(cellAt(target, c.drawnX - 1, 40), -1);
            EXPECT_EQ(cellAt(target, c.drawnX, 39), -1);
            EXPECT_EQ(label.width(), 40);
        }
        EXPECT_EQ(label.height(), 20);
    }
}

TEST_F(FontTest, LabelsWithoutTextOrVisibilityDrawNothing) {
    Canvas canvas(target);
    TextLabel empty;
    EXPECT_EQ(empty.font, nullptr);
    EXPECT_EQ(empty.width(), 0);
    EXPECT_EQ(empty.height(), 0);
    empty.draw(canvas);
    TextLabel hidden("\xb0\xa1");
    EXPECT_EQ(hidden.font, single());
    // The double-byte font matters here: the default font draws nothing for bytes above 127, so
    // the check below would pass even if the label ignored visible.
    hidden.setFont(5);
    hidden.x = 50;
    hidden.y = 30;
    hidden.visible = false;
    hidden.draw(canvas);
    for (int y = 0; y < target->h; ++y)
        for (int x = 0; x < target->w; ++x)
            ASSERT_EQ(getPixel(target, x, y), 0u);

    // Only text from new[] may be handed over this way. Other labels here point at string
    // literals, which must not be freed.
    char* owned = new char[3]{'\xb0', '\xa1', 0};
    TextLabel owner;
    owner.setText(owned, 5);
    owner.ownsText = true;  // freed with the label
}

TEST(FontWithoutImage, ShowsItsErrorAndDrawsNothing) {
    // No fixture is used, so no image is registered under this name and the font has to work with
    // a null surface.
    BitmapFont font("noSuchFontImage");
    EXPECT_EQ(font.surface, nullptr);
    EXPECT_EQ(font.height(), -1);
    EXPECT_EQ(font.glyphStart[0], -1);
    // Width is still measured without an image, at 10 per byte: three bytes give 30 and a two-byte
    // pair gives 20.
    EXPECT_EQ(font.textWidth("abc"), 30);
    EXPECT_EQ(font.textWidth("\xb0\xa1"), 20);
    EXPECT_EQ(font.textWidth(""), 0);
    SDL_Surface* target = makeSurface(20, 20, false);
    SDL_FillRect(target, nullptr, 0);
    font.drawString("!", target, 0, 0);
    EXPECT_EQ(getPixel(target, 0, 0), 0u);
    SDL_FreeSurface(target);
}

}  // namespace
