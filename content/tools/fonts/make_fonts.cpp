// Builds the game's ten bitmap fonts: five proportional strips of the
// printable ASCII characters (DejaVu Sans Bold) and five 32-cell-wide grids of
// 20 by 20 cells covering GB2312 (WenQuanYi Zen Hei), each in the five
// colourings normal, highlight, dark, red and pop.
//
// Usage: quorvel_make_fonts STAGE_FOLDER (writes fonts\*.png and fonts.manifest)

#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "../art/canvas.h"
#include "../art/manifest.h"
#include "../art/text_render.h"

namespace {

constexpr int kCell = 20;         // glyph height of every font, and cell size of the grids
constexpr int kGridColumns = 32;  // cells per image row of the grids
constexpr int kRowsGB = 87;       // GB2312 rows 0xA1..0xF7
constexpr int kCellsPerRow = 94;  // GB2312 cells 0xA1..0xFE
// Alpha of the invisible pixels that hold a glyph's columns together, so the
// strip scanner sees one glyph, and that give each glyph a column of spacing.
constexpr uint8_t kJoinAlpha = 3;

struct Colouring {
    const char* strip;        // surface name and file stem of the single-byte strip
    const char* grid;         // ... of the double-byte grid
    art::Colour top, bottom;  // fill, a gentle vertical gradient
    art::Colour rim;          // the soft one-pixel rim around every stroke
};

const Colouring kColourings[] = {
    {"font", "fontHZ", art::rgb(0x4a2e1a), art::rgb(0x2a180c), art::rgb(0xfff6df, 0.55f)},
    {"fontHighlight", "fontHighlightHZ", art::rgb(0xfff0a0), art::rgb(0xe8a624),
     art::rgb(0x3a1f04, 0.9f)},
    {"fontDark", "fontDarkHZ", art::rgb(0x23203c), art::rgb(0x0e0c1c), art::rgb(0xfff6df, 0.25f)},
    {"fontRed", "fontRedHZ", art::rgb(0xd8402e), art::rgb(0x9a1c14), art::rgb(0xfff6df, 0.5f)},
    {"fontPop", "fontPopHZ", art::rgb(0xffffff), art::rgb(0xd8ecff), art::rgb(0x16204a, 0.95f)},
};

// Coverage of one font image (fill) plus its dilation (rim), 8 bits each.
struct Mask {
    int w = 0, h = 0;
    std::vector<uint8_t> fill, rim, join;  // join: columns held together invisibly
    Mask(int width, int height)
        : w(width), h(height), fill(size_t(width) * height), rim(fill.size()), join(fill.size()) {}
    uint8_t& at(std::vector<uint8_t>& v, int x, int y) { return v[size_t(y) * w + x]; }
};

void stamp(Mask& m, const art::GlyphBitmap& g, int penX, int baseline) {
    for (int j = 0; j < g.rows; ++j)
        for (int i = 0; i < g.width; ++i) {
            int x = penX + g.left + i, y = baseline - g.top + j;
            if (x < 0 || y < 0 || x >= m.w || y >= m.h)
                continue;
            uint8_t& d = m.at(m.fill, x, y);
            d = std::max(d, g.coverage[size_t(j) * g.width + i]);
        }
}

// The rim: each pixel takes the strongest neighbouring stroke (diagonals a
// little weaker), limited to the rectangle given so cells never bleed.
void dilate(Mask& m, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            int best = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if (nx < x0 || ny < y0 || nx >= x1 || ny >= y1)
                        continue;
                    int v = m.at(m.fill, nx, ny);
                    if (dx && dy)
                        v = v * 7 / 10;
                    best = std::max(best, v);
                }
            m.at(m.rim, x, y) = uint8_t(best);
        }
}

std::vector<uint8_t> colour(const Mask& m, const Colouring& c) {
    std::vector<uint8_t> out(size_t(m.w) * m.h * 4);
    for (int y = 0; y < m.h; ++y) {
        float t = float(y % kCell) / (kCell - 1);
        art::Colour fill = art::mix(c.top, c.bottom, t);
        for (int x = 0; x < m.w; ++x) {
            size_t i = size_t(y) * m.w + x;
            float fa = m.fill[i] / 255.0f, ra = m.rim[i] / 255.0f * c.rim.a;
            // Fill over rim, straight alpha.
            float a = fa + ra * (1 - fa);
            uint8_t* p = &out[i * 4];
            if (a <= 0) {
                if (m.join[i])
                    p[3] = kJoinAlpha;  // black, all but invisible
                continue;
            }
            float r = (fill.r * fa + c.rim.r * ra * (1 - fa)) / a;
            float g = (fill.g * fa + c.rim.g * ra * (1 - fa)) / a;
            float b = (fill.b * fa + c.rim.b * ra * (1 - fa)) / a;
            p[0] = uint8_t(r * 255 + 0.5f);
            p[1] = uint8_t(g * 255 + 0.5f);
            p[2] = uint8_t(b * 255 + 0.5f);
            p[3] = std::max<uint8_t>(uint8_t(a * 255 + 0.5f), kJoinAlpha);
        }
    }
    return out;
}

bool columnEmpty(const Mask& m, int x) {
    for (int y = 0; y < m.h; ++y) {
        size_t i = size_t(y) * m.w + x;
        if (m.fill[i] || m.rim[i] || m.join[i])
            return false;
    }
    return true;
}

// The single-byte strip: characters 33 to 126 in code order, each a run of
// columns with something visible, one fully transparent column between them.
Mask buildStrip(art::FontFace& face) {
    face.setPixelSize(14);
    const int baseline = 15;
    std::vector<art::GlyphBitmap> glyphs;
    int width = 0;
    for (uint32_t ch = 33; ch < 127; ++ch) {
        glyphs.push_back(face.render(ch));
        // rim on both sides, one spacing column, one separator column
        width += glyphs.back().width + 2 + 1 + 1;
    }
    Mask m(width, kCell);
    int x = 0;
    for (const art::GlyphBitmap& g : glyphs) {
        int start = x;
        int inkWidth = g.width + 2;
        stamp(m, g, start + 1 - g.left, baseline);
        dilate(m, start, 0, start + inkWidth, kCell);
        // Hold the glyph together: every empty column inside it, and the spacing
        // column after it, gets an invisible pixel on the baseline.
        for (int c = start; c < start + inkWidth + 1; ++c)
            if (columnEmpty(m, c))
                m.at(m.join, c, baseline) = 1;
        x = start + inkWidth + 2;
    }
    return m;
}

// The GB2312 grid: cell N = 94 * row + column at (N mod 32, N div 32); row 3
// (0xA3, the full-width forms that stand for single bytes) is set from the
// cell's left edge, since those characters advance by only 16 pixels.
Mask buildGrid(art::FontFace& face) {
    face.setPixelSize(16);
    const int baseline = 16;
    int cells = kRowsGB * kCellsPerRow;
    int gridRows = (cells + kGridColumns - 1) / kGridColumns;
    Mask m(kGridColumns * kCell, gridRows * kCell);
    iconv_t cd = iconv_open("UTF-32LE", "GBK");
    if (cd == (iconv_t)-1) {
        std::fprintf(stderr, "make_fonts: iconv cannot convert GBK\n");
        return m;
    }
    for (int n = 0; n < cells; ++n) {
        int row = n / kCellsPerRow, col = n % kCellsPerRow;
        char in[2] = {char(0xA1 + row), char(0xA1 + col)};
        uint32_t cp = 0;
        char* inp = in;
        char* outp = reinterpret_cast<char*>(&cp);
        size_t inLeft = 2, outLeft = 4;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == (size_t)-1 || outLeft != 0)
            continue;
        if (!face.hasGlyph(cp))
            continue;
        art::GlyphBitmap g = face.render(cp);
        int cx = (n % kGridColumns) * kCell, cy = (n / kGridColumns) * kCell;
        int pen = row == 2 ? cx + (16 - g.advance) / 2 : cx + 2;
        // Clip the glyph to its own cell.
        art::GlyphBitmap clipped = g;
        for (int j = 0; j < g.rows; ++j)
            for (int i = 0; i < g.width; ++i) {
                int x = pen + g.left + i, y = cy + baseline - g.top + j;
                if (x < cx + 1 || x >= cx + kCell - 1 || y < cy + 1 || y >= cy + kCell - 1)
                    clipped.coverage[size_t(j) * g.width + i] = 0;
            }
        stamp(m, clipped, pen, cy + baseline);
        dilate(m, cx, cy, cx + kCell, cy + kCell);
    }
    iconv_close(cd);
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s STAGE_FOLDER\n", argv[0]);
        return 2;
    }
    art::Manifest manifest(argv[1], "fonts");
    std::vector<std::string> stripPaths, gridPaths;
    for (const Colouring& c : kColourings) {
        stripPaths.push_back(manifest.add(std::string("fonts\\") + c.strip + ".png"));
        gridPaths.push_back(manifest.add(std::string("fonts\\") + c.grid + ".png"));
    }
    art::FontFace latin(art::latinFontPath(true, false));
    art::FontFace cjk(art::cjkFontPath(), 0);
    if (!latin.ok() || !cjk.ok())
        return 1;
    Mask strip = buildStrip(latin);
    Mask grid = buildGrid(cjk);

    bool ok = true;
    std::vector<std::thread> workers;
    std::vector<char> results(std::size(kColourings) * 2, 1);
    for (size_t i = 0; i < std::size(kColourings); ++i) {
        workers.emplace_back([&, i] {
            const Colouring& c = kColourings[i];
            std::vector<uint8_t> s = colour(strip, c);
            results[i * 2] = art::writePNGBytes(strip.w, strip.h, true, s.data(), stripPaths[i]);
            std::vector<uint8_t> g = colour(grid, c);
            results[i * 2 + 1] = art::writePNGBytes(grid.w, grid.h, true, g.data(), gridPaths[i]);
        });
    }
    for (std::thread& t : workers)
        t.join();
    for (char r : results)
        ok = ok && r;
    ok = ok && manifest.save();
    if (!ok)
        std::fprintf(stderr, "make_fonts: could not write into %s\n", argv[1]);
    return ok ? 0 : 1;
}
