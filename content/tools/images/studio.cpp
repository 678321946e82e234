/*
 * Draws the reusable textures and widgets of the picture generator and writes finished canvases to
 * disk. A Studio is built first, loads the captions and then hands out text and cached fonts to
 * the drawing functions. Those are free functions that build on each other: a panel is cut from
 * parchment, a plaque draws its text through the caption helper, and both end in a pass that adds
 * the drop shadow. Errors don't stop a run: they set one sticky flag, which finish() turns into
 * the result, so it has to be called after the last save.
 */
#include "studio.h"

#include <cmath>
#include <cstdio>
#include <fstream>

namespace studio {

namespace {

// Lets the remaps below overshoot on purpose: in parchment, n = 0.9 gives 0.9 * 1.3 - 0.15 = 1.02,
// which is cut to 1.
float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

}  // namespace

Studio::Studio(const std::string& contentFolder, const std::string& stageFolder,
               const std::string& dataFolder)
    : content_(contentFolder), data_(dataFolder), manifest_(stageFolder, "images") {
    // If the open fails, the loop below reads nothing and construction still completes with an
    // empty caption map.
    std::ifstream in(content_ + "/text/captions.txt", std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "make_images: cannot read %s/text/captions.txt\n", content_.c_str());
        failed_ = true;
    }
    std::string line;
    while (std::getline(in, line)) {
        // The stream is binary, so files with CRLF line ends would otherwise leave a carriage
        // return at the end of each caption.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        // The first equals sign splits the line, so a value may contain more of them. Neither side
        // is trimmed: spaces around the sign become part of the key or the value.
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string value;
        for (size_t i = eq + 1; i < line.size(); ++i) {
            // Other backslashes, including one at the end of the line, are copied as they are.
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
                value += '\n';
                ++i;
            } else {
                value += line[i];
            }
        }
        // When a key occurs twice, the later line wins.
        captions_[line.substr(0, eq)] = value;
    }
}

// The returned reference stays valid as long as the Studio, because the map is filled in the
// constructor alone. A missing key yields a shared empty string and is not inserted, so each
// further lookup reports it again.
const std::string& Studio::text(const std::string& key) {
    auto it = captions_.find(key);
    if (it == captions_.end()) {
        std::fprintf(stderr, "make_images: no caption \"%s\"\n", key.c_str());
        failed_ = true;
        static const std::string empty;
        return empty;
    }
    return it->second;
}

art::FontFace& Studio::face(const std::string& path, int px, float slant) {
    // Size and slant are set on the face object itself, so each combination needs its own instance
    // and its own key, such as path@18/0.300000.
    std::string key = path + "@" + std::to_string(px) + "/" + std::to_string(slant);
    auto it = faces_.find(key);
    if (it == faces_.end()) {
        auto f = std::make_unique<art::FontFace>(path);
        // A face that failed to load is still cached and returned, so callers get a valid
        // reference and the failure shows up in finish().
        if (!f->ok())
            failed_ = true;
        f->setPixelSize(px);
        if (slant != 0)
            f->setSlant(slant);
        it = faces_.emplace(key, std::move(f)).first;
    }
    return *it->second;
}

art::FontFace& Studio::cjk(int px) {
    return face(art::cjkFontPath(), px);
}
art::FontFace& Studio::serif(int px, bool bold) {
    return face(art::latinFontPath(bold, true), px);
}
// Signatures lean like handwriting: the upright serif, slanted (the core
// DejaVu package has no italic).
art::FontFace& Studio::serifOblique(int px) {
    return face(art::latinFontPath(false, true), px, 0.3f);
}

// The manifest supplies the target path, so the entry is registered before the write is tried.
void Studio::save(const std::string& entry, const Canvas& c, bool alpha) {
    if (!art::writePNG(c, manifest_.add(entry), alpha)) {
        std::fprintf(stderr, "make_images: cannot write %s\n", entry.c_str());
        failed_ = true;
    }
}

void Studio::saveDataJPEG(const std::string& path, const Canvas& c) {
    if (!art::writeJPEG(c, data_ + "/" + path, 90)) {
        std::fprintf(stderr, "make_images: cannot write %s\n", path.c_str());
        failed_ = true;
    }
}

void Studio::saveDataFile(const std::string& path, const std::string& bytes) {
    const std::string target = data_ + "/" + path;
    // An ofstream does not create missing folders, so they must exist before the open.
    art::makeParentFolders(target);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing forces buffered bytes out, so a full disk is noticed here. A failed open is caught
    // as well, since the stream is then already in a failed state.
    if (!out.flush()) {
        std::fprintf(stderr, "make_images: cannot write %s\n", path.c_str());
        failed_ = true;
    }
}

// The manifest is saved even after earlier errors, and the flag is not cleared again.
bool Studio::finish() {
    if (!manifest_.save())
        failed_ = true;
    return !failed_;
}

Canvas parchment(int w, int h, unsigned seed, bool tileVertically, float edgeBurn) {
    Canvas c(w, h);
    int py = tileVertically ? h : 0;
    c.fill([=](float x, float y) {
        float n = art::noise(x, y, 70, 4, seed, 0, py);
        // Fibres sample y three times as fast, so the vertical repeat passed to the noise is
        // tripled too; otherwise this layer would not line up at the seam.
        float fibre = art::noise(x * 0.35f, y * 3.0f, 6, 2, seed + 11, 0, py ? py * 3 : 0);
        float spot = art::noise(x, y, 23, 3, seed + 29, 0, py);
        Colour base = art::mix(pal::parchLight, pal::parch, clamp01(n * 1.3f - 0.15f));
        base = art::scaled(base, 0.97f + fibre * 0.06f);
        // The blend starts from zero at the threshold, so stains fade in without a hard rim.
        if (spot > 0.68f)
            base = art::mix(base, pal::parchDark, (spot - 0.68f) * 1.6f);
        // This test also protects the division by edgeBurn below.
        if (edgeBurn > 0) {
            float d = std::min(x, float(w) - x);
            // A tiling sheet burns at the left and right sides only, as a burnt top and bottom
            // would show as a band at every repeat.
            if (!tileVertically)
                d = std::min(d, std::min(y, float(h) - y));
            float wobble = art::noise(x, y, 18, 2, seed + 5, 0, py) * edgeBurn * 0.6f;
            // With edgeBurn 20 and no wobble, the edge itself gives t = 1 and a 0.75 blend, 10
            // pixels in gives 0.5 and about 0.19, and 20 pixels in gives none.
            float t = clamp01(1 - (d - wobble * 0.5f) / edgeBurn);
            base = art::mix(base, pal::burn, t * t * 0.75f);
        }
        return base;
    });
    return c;
}

Canvas walnut(int w, int h, unsigned seed) {
    Canvas c(w, h);
    c.fill([=](float x, float y) {
        // Long vertical grain: the noise is stretched along y.
        float warp = art::noise(x, y * 0.12f, 30, 3, seed) * 12;
        float grain =
            0.5f + 0.5f * std::sin((x + warp) * 0.6f + art::noise(x, y * 0.1f, 8, 2, seed + 3) * 2);
        float fine = art::noise(x * 3, y * 0.2f, 3, 2, seed + 7);
        Colour c0 = art::mix(pal::walnut, pal::walnutLight, grain * 0.55f + fine * 0.25f);
        return c0;
    });
    return c;
}

Canvas dialogGround(int w, int h, unsigned seed) {
    return parchment(w, h, seed, false, 0);
}

Canvas shadowed(const Canvas& layer, int dx, int dy, float blur, float opacity) {
    Canvas shadow;
    // The shadow is drawn first so that the layer covers it; whatever the offset and blur push
    // past the canvas is lost.
    layer.blurAlphaInto(shadow, blur);
    Canvas out(layer.width(), layer.height());
    out.draw(shadow, dx, dy, opacity);
    out.draw(layer, 0, 0);
    return out;
}

Canvas panel(int w, int h, unsigned seed, float radius) {
    const int m = 8;  // room for the shadow
    Canvas layer(w, h);
    // Shifting the centre by 2 leaves more room on the shadow's side: at w = 200 the body spans 6
    // to 190, with 6 pixels free on the left and 10 on the right.
    float cx = w / 2.0f - 2, cy = h / 2.0f - 2;
    float hw = w / 2.0f - m, hh = h / 2.0f - m;
    art::Shape body = art::roundedBox(cx, cy, hw, hh, radius);
    Canvas paper = parchment(w, h, seed, false, 0);
    layer.fillShape(body, [&](float x, float y) {
        // Slightly darker towards the rim, brighter under the light.
        float d = -body(x, y);
        Colour p = paper.get(int(x), int(y));
        float edge = clamp01(1 - d / 22);
        p = art::mix(p, pal::parchDark, edge * 0.55f);
        // Runs from 1 at the body's top left corner through 0.5 at the centre to 0 at the bottom
        // right, so brightness goes from 1.04 down to 0.96.
        float light = clamp01(1 - ((x - (cx - hw)) + (y - (cy - hh))) / (hw + hh) / 2);
        return art::scaled(p, 0.96f + light * 0.08f);
    });
    layer.strokeShape(art::roundedBox(cx, cy, hw - 7, hh - 7, std::max(2.0f, radius - 6)), 1.2f,
                      art::withAlpha(pal::gold, 0.9f));
    layer.strokeShape(body, 3.0f, pal::ink);
    // Gold studs in the corners.
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sy = -1; sy <= 1; sy += 2) {
            float px = cx + sx * (hw - 12), py = cy + sy * (hh - 12);
            layer.fillShape(art::circle(px, py, 3.2f),
                            art::radial({px - 1, py - 1}, 3.5f, pal::goldLight, pal::goldDark));
        }
    return shadowed(layer, kShadowDx, kShadowDy, kShadowBlur, kShadowOpacity);
}

void caption(Canvas& c, art::FontFace& face, const std::string& text, float cx, float cy,
             Colour fill, Colour rim) {
    // CJK ink sits about a third of the size above the baseline.
    float px = face.ascender() * 1.0f;
    float baseline = cy + px * 0.36f;
    art::drawEmbossedText(c, face, text, cx, baseline, fill, rim, art::Align::Centre);
    // A second pass one pixel to the right thickens the strokes: captions read
    // as brush lettering rather than hairlines.
    art::drawText(c, face, text, cx + 1, baseline, fill, art::Align::Centre);
}

Canvas plaque(Studio& s, int w, int h, const std::string& text, ButtonState state, int fontPx,
              bool inkWash) {
    // Dim is the Off picture washed out. The inner call passes Off, so the recursion ends after
    // one step.
    if (state == ButtonState::Dim)
        return greyed(plaque(s, w, h, text, ButtonState::Off, fontPx, inkWash), 0.45f);
    Canvas layer(w, h);
    bool down = state == ButtonState::Down;
    float off = down ? 1.0f : 0.0f;
    float cx = w / 2.0f - 1 + off, cy = h / 2.0f - 2 + off;
    float hw = w / 2.0f - 5, hh = h / 2.0f - 6;
    // The radius can't exceed the half height: h = 30 gives hh = 9 and r = 9, while h = 40 gives
    // hh = 14 and r = 12.
    float r = std::min(hh, 12.0f);
    art::Shape body = art::roundedBox(cx, cy, hw, hh, r);
    Colour top, bottom, textFill, textRim;
    if (inkWash) {
        top = state == ButtonState::Over ? art::rgb(0x4a6fae) : pal::inkBlue;
        bottom = down ? art::rgb(0x101424) : pal::ink;
        textFill = state == ButtonState::Over ? art::rgb(0xfff4c0) : pal::goldLight;
        textRim = art::withAlpha(pal::ink, 0.9f);
    } else if (state == ButtonState::Off) {
        top = pal::parchLight;
        bottom = pal::parchDark;
        textFill = pal::sepia;
        textRim = art::withAlpha(pal::parchLight, 0.6f);
    } else {
        top = down ? pal::gold : pal::goldLight;
        bottom = down ? pal::goldDark : pal::gold;
        textFill = pal::ink;
        textRim = art::withAlpha(pal::goldLight, 0.6f);
    }
    if (state == ButtonState::Over) {
        // A warm glow around the hovered plaque.
        Canvas glow(w, h);
        glow.fillShape(art::grown(body, 1), art::withAlpha(pal::goldLight, 1));
        Canvas soft;
        glow.blurAlphaInto(soft, 3);
        Canvas tinted(w, h);
        // Only the alpha of the blurred mask is used; the colour is put in afresh here.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                tinted.blend(x, y, pal::goldLight, soft.get(x, y).a);
        layer.draw(tinted, 0, 0, 0.9f);
    }
    layer.fillShape(body, art::linear({cx, cy - hh}, {cx, cy + hh}, top, bottom));
    // Sheen on the upper half, from the light.
    layer.fillShape(
        art::intersect(art::grown(body, -2), art::roundedBox(cx, cy - hh * 0.5f, hw, hh * 0.5f, r)),
        art::linear({cx, cy - hh}, {cx, cy}, art::withAlpha(pal::white, down ? 0.1f : 0.35f),
                    art::withAlpha(pal::white, 0.0f)));
    layer.strokeShape(body, 2.0f, pal::ink);
    if (!text.empty())
        caption(layer, s.cjk(fontPx), text, cx, cy, textFill, textRim);
    // A pressed plaque has no shadow and sits one pixel right and down, so it looks pushed in.
    if (down)
        return layer;
    return shadowed(layer, 2, 3, 2.5f, 0.4f);
}

art::Shape blot(float cx, float cy, float r, unsigned seed, float roughness) {
    art::Shape s;
    // Captures by value, since the function outlives this call inside the returned shape.
    s.distance = [=](float x, float y) {
        float dx = x - cx, dy = y - cy;
        float d = std::hypot(dx, dy);
        float a = std::atan2(dy, dx);
        // Sampling the noise around a circle makes the outline close: angles of -pi and pi land on
        // the same point, so no notch appears there.
        float wobble = art::noise(std::cos(a) * 3 + 10, std::sin(a) * 3 + 10, 1.0f, 3, seed) - 0.5f;
        return d - r * (1 + roughness * wobble * 2);
    };
    // The box must hold the widest bulge. With noise between 0 and 1, r = 10 and roughness 0.2
    // give an edge between 8 and 12, and m = 14.
    float m = r * (1 + roughness) + 2;
    s.x0 = cx - m;
    s.y0 = cy - m;
    s.x1 = cx + m;
    s.y1 = cy + m;
    return s;
}

art::Shape star(float cx, float cy, float outer, float inner, int points, float rotation) {
    std::vector<Point> pts;
    for (int i = 0; i < points * 2; ++i) {
        // Subtracting a quarter turn puts the first outer tip straight up. Five points make ten
        // corners, 36 degrees apart, alternating outer and inner.
        float a = rotation + float(M_PI) * i / points - float(M_PI) / 2;
        float r = (i % 2) ? inner : outer;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return art::polygon(pts);
}

void inkwellIcon(Canvas& c, float cx, float cy, float k, Colour liquid) {
    art::Shape body = art::unite(art::roundedBox(cx, cy + 3 * k, 10 * k, 9 * k, 4.5f * k),
                                 art::roundedBox(cx, cy - 8 * k, 4 * k, 3.5f * k, 1.2f * k));
    // The liquid is the bottle's inside cut by a box whose top lies at cy + k, which is also where
    // its gradient starts.
    art::Shape level = art::intersect(art::grown(body, -1.5f * k),
                                      art::roundedBox(cx, cy + 7 * k, 12 * k, 6 * k, 0));
    c.fillShape(body, art::withAlpha(art::rgb(0xd8ecff), 0.25f));
    c.fillShape(level,
                art::linear({cx, cy + k}, {cx, cy + 12 * k}, art::scaled(liquid, 1.4f), liquid));
    c.strokeShape(body, 1.2f * k, pal::ink);
    c.fillShape(art::roundedBox(cx, cy - 11 * k, 5 * k, 1.4f * k, 0.7f * k), pal::gold);
    c.fillShape(art::ellipse(cx - 5 * k, cy + 2 * k, 1.2f * k, 3 * k),
                art::withAlpha(pal::white, 0.6f));
}

Canvas greyed(const Canvas& c, float fade) {
    Canvas out(c.width(), c.height());
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            Colour p = c.get(x, y);
            float l = 0.3f * p.r + 0.59f * p.g + 0.11f * p.b;
            // Pulls the grey towards 0.75: with fade 0.45, 0.25 becomes 0.475. A fade of 0 keeps
            // the plain grey, and 1 flattens everything to 0.75.
            l = l + (0.75f - l) * fade;
            out.set(x, y, Colour{l, l, l * 0.97f, p.a});
        }
    return out;
}

}  // namespace studio
