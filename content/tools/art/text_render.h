#pragma once
// Text for generated pictures and font sheets: UTF-8 strings drawn through
// FreeType from the system's free fonts (DejaVu, WenQuanYi Zen Hei).

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"

namespace art {

std::vector<uint32_t> decodeUTF8(const std::string& text);

// One glyph as an 8-bit coverage bitmap placed relative to the pen.
struct GlyphBitmap {
    int width = 0, rows = 0;
    int left = 0, top = 0;  // offset of the bitmap's corner from the pen (top is up)
    int advance = 0;        // whole pixels
    std::vector<uint8_t> coverage;
};

class FontFace {
public:
    FontFace(const std::string& path, int faceIndex = 0);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool ok() const { return face_ != nullptr; }
    void setPixelSize(int px);
    // Leans the glyphs to the right by this much per pixel of height (an
    // oblique from an upright face).
    void setSlant(float slant);
    bool hasGlyph(uint32_t codepoint) const;
    GlyphBitmap render(uint32_t codepoint) const;
    int ascender() const;  // pixels above the baseline at the current size

    // Width of a string in pixels at the current size.
    int measure(const std::string& utf8) const;

private:
    FT_Library lib_ = nullptr;
    FT_Face face_ = nullptr;
};

enum class Align { Left, Centre, Right };

// Draws a line of text with its baseline at y; x is its left edge, centre or
// right edge by the alignment. Returns the width drawn.
int drawText(Canvas& c, FontFace& face, const std::string& utf8, float x, float y, Colour colour,
             Align align = Align::Left);

// A text drawn twice: a soft light or dark rim under the fill, as the house
// style asks for captions on textured grounds.
void drawEmbossedText(Canvas& c, FontFace& face, const std::string& utf8, float x, float y,
                      Colour fill, Colour rim, Align align = Align::Centre);

// Lines split at '\n', each centred on cx, the first baseline at y.
void drawTextLines(Canvas& c, FontFace& face, const std::string& utf8, float cx, float y,
                   float step, Colour colour, Align align = Align::Centre);

// The system font files the generators use.
std::string latinFontPath(bool bold, bool serif);
std::string cjkFontPath();

}  // namespace art
