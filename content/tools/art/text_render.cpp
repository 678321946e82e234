/*
 * Draws UTF-8 text onto a Canvas through FreeType, one code point at a time and without kerning. A
 * FontFace holds the FreeType library and face, and its size and slant are state that later render
 * and measure calls use, so the size has to be set first. drawText measures the string to place
 * it, then renders the glyphs again and blends their coverage; the embossed and multi-line forms
 * go through it. A face that failed to open yields empty glyphs, so drawing with it paints
 * nothing.
 */
#include "text_render.h"

#include <cmath>
#include <cstdio>

namespace art {

// The lead byte gives the length and the top bits, and each following byte adds six more: E4 B8 AD
// goes 0x4, 0x138, 0x4E2D.
std::vector<uint32_t> decodeUTF8(const std::string& text) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        // Unsigned, because a signed char is negative from 0x80 up and would fail the lead-byte
        // tests below.
        unsigned char c = text[i];
        uint32_t cp = c;
        int extra = 0;
        if (c >= 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else if (c >= 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if (c >= 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        }
        ++i;
        for (int k = 0; k < extra && i < text.size(); ++k, ++i)
            cp = (cp << 6) | (text[i] & 0x3F);
        out.push_back(cp);
    }
    return out;
}

FontFace::FontFace(const std::string& path, int faceIndex) {
    if (FT_Init_FreeType(&lib_) != 0) {
        lib_ = nullptr;
        return;
    }
    if (FT_New_Face(lib_, path.c_str(), faceIndex, &face_) != 0) {
        std::fprintf(stderr, "cannot open font %s\n", path.c_str());
        face_ = nullptr;
    }
}

FontFace::~FontFace() {
    if (face_)
        FT_Done_Face(face_);
    if (lib_)
        FT_Done_FreeType(lib_);
}

void FontFace::setPixelSize(int px) {
    if (face_)
        FT_Set_Pixel_Sizes(face_, 0, px);
}

void FontFace::setSlant(float slant) {
    if (!face_)
        return;
    FT_Matrix m;
    m.xx = 0x10000;
    // 16.16 fixed point, so 0.2 becomes 13107. The shift grows with height above the baseline;
    // points on the baseline stay put.
    m.xy = FT_Fixed(slant * 0x10000);
    m.yx = 0;
    m.yy = 0x10000;
    FT_Set_Transform(face_, &m, nullptr);
}

bool FontFace::hasGlyph(uint32_t cp) const {
    return face_ && FT_Get_Char_Index(face_, cp) != 0;
}

int FontFace::ascender() const {
    return face_ ? int(face_->size->metrics.ascender >> 6) : 0;
}

GlyphBitmap FontFace::render(uint32_t cp) const {
    GlyphBitmap g;
    if (!face_)
        return g;
    // A character the font lacks gets index 0, which still renders, as the font's missing-glyph
    // shape; hasGlyph tells the two apart beforehand.
    FT_UInt index = FT_Get_Char_Index(face_, cp);
    // Hinting off: the same outlines whatever the FreeType build's defaults.
    if (FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
        return g;
    FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.width = int(bm.width);
    g.rows = int(bm.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    // The advance is in 64ths of a pixel: 544 is 8.5 and rounds to 9.
    g.advance = int(std::lround(slot->advance.x / 64.0));
    g.coverage.resize(size_t(g.width) * g.rows);
    // FreeType may pad its rows, hence pitch on the source side; coverage is packed at width bytes
    // a row.
    for (int y = 0; y < g.rows; ++y)
        for (int x = 0; x < g.width; ++x)
            g.coverage[size_t(y) * g.width + x] = bm.buffer[y * bm.pitch + x];
    return g;
}

int FontFace::measure(const std::string& utf8) const {
    int w = 0;
    for (uint32_t cp : decodeUTF8(utf8))
        w += render(cp).advance;
    return w;
}

int drawText(Canvas& c, FontFace& face, const std::string& utf8, float x, float y, Colour colour,
             Align align) {
    int width = face.measure(utf8);
    float pen = x;
    if (align == Align::Centre)
        pen = x - width / 2.0f;
    if (align == Align::Right)
        pen = x - width;
    // Rounded once, after which whole-pixel advances keep the glyphs on the grid. A width of 25
    // centred on 100 starts at 87.5, so at 88.
    int px = int(std::lround(pen)), py = int(std::lround(y));
    for (uint32_t cp : decodeUTF8(utf8)) {
        GlyphBitmap g = face.render(cp);
        for (int j = 0; j < g.rows; ++j)
            for (int i = 0; i < g.width; ++i) {
                uint8_t v = g.coverage[size_t(j) * g.width + i];
                if (v)
                    c.blend(px + g.left + i, py - g.top + j, colour, v / 255.0f);
            }
        px += g.advance;
    }
    return width;
}

void drawEmbossedText(Canvas& c, FontFace& face, const std::string& utf8, float x, float y,
                      Colour fill, Colour rim, Align align) {
    static const int offsets[][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {1, 1}};
    // The rim copies must all come before the fill, or they would cover its strokes.
    for (const auto& o : offsets)
        drawText(c, face, utf8, x + o[0], y + o[1], rim, align);
    drawText(c, face, utf8, x, y, fill, align);
}

void drawTextLines(Canvas& c, FontFace& face, const std::string& utf8, float cx, float y,
                   float step, Colour colour, Align align) {
    size_t start = 0;
    int line = 0;
    // With <= an empty string or a trailing newline still makes one last, empty line; start then
    // becomes size + 1 and ends the loop.
    while (start <= utf8.size()) {
        size_t end = utf8.find('\n', start);
        if (end == std::string::npos)
            end = utf8.size();
        drawText(c, face, utf8.substr(start, end - start), cx, y + line * step, colour, align);
        ++line;
        start = end + 1;
    }
}

std::string latinFontPath(bool bold, bool serif) {
    std::string base = "/usr/share/fonts/truetype/dejavu/DejaVu";
    base += serif ? "Serif" : "Sans";
    if (bold)
        base += "-Bold";
    return base + ".ttf";
}

std::string cjkFontPath() {
    return "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
}

}  // namespace art
