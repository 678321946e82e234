/*
 * Draws by sampling signed distance functions. The shape builders return a closure with a bounding
 * box, and the combinators wrap those closures in new ones. Canvas::fillShape evaluates the
 * closure at pixel centres, turns the distance into edge coverage and hands the paint's colour to
 * blend. Colours enter and leave as straight values but are stored premultiplied, so get and the
 * alpha PNG path divide by alpha again. The writers convert the floats to 8-bit rows before giving
 * them to libpng or libjpeg.
 */
#include "canvas.h"

#include <jpeglib.h>
#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace art {

namespace {

float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// Unsigned arithmetic wraps by definition, so negative lattice coordinates are fine here: -1
// simply becomes 4294967295 before the multiplication.
unsigned hash2(int x, int y, unsigned seed) {
    unsigned h = seed * 374761393u + static_cast<unsigned>(x) * 668265263u +
                 static_cast<unsigned>(y) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// The remainder is taken twice because % keeps the sign in C++: with a period of 8, x = -1 gives
// -1, then 7, then 7. A period of zero leaves that axis unwrapped. The 24 low bits fit a float
// exactly, so the result covers 0 to 1 with both ends possible.
float lattice(int x, int y, unsigned seed, int px, int py) {
    if (px > 0)
        x = ((x % px) + px) % px;
    if (py > 0)
        y = ((y % py) + py) % py;
    return (hash2(x, y, seed) & 0xFFFFFF) / float(0xFFFFFF);
}

// The slope is zero at t = 0 and t = 1, so neighbouring noise cells meet without a crease.
float smooth(float t) {
    return t * t * (3 - 2 * t);
}

Shape makeShape(std::function<float(float, float)> f, float x0, float y0, float x1, float y1) {
    Shape s;
    s.distance = std::move(f);
    s.x0 = x0;
    s.y0 = y0;
    s.x1 = x1;
    s.y1 = y1;
    return s;
}

}  // namespace

// Takes 0xRRGGBB: 0x3366CC becomes 0.2, 0.4, 0.8.
Colour rgb(unsigned hex, float alpha) {
    return Colour{((hex >> 16) & 255) / 255.0f, ((hex >> 8) & 255) / 255.0f, (hex & 255) / 255.0f,
                  alpha};
}

// Does not clamp t; the gradients clamp it before they call. The channels are mixed as straight
// values, so a fade from opaque white to transparent black passes through half-transparent grey.
Colour mix(const Colour& a, const Colour& b, float t) {
    return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                  a.a + (b.a - a.a) * t};
}

Colour withAlpha(Colour c, float alpha) {
    c.a = alpha;
    return c;
}

// Each channel is clamped on its own, so a strong lightening can shift the hue. Alpha stays as it
// was.
Colour scaled(Colour c, float f) {
    c.r = clamp01(c.r * f);
    c.g = clamp01(c.g * f);
    c.b = clamp01(c.b * f);
    return c;
}

// The box is one pixel larger than the circle, because the soft edge reaches half a pixel past
// distance zero.
Shape circle(float cx, float cy, float r) {
    return makeShape([=](float x, float y) { return std::hypot(x - cx, y - cy) - r; }, cx - r - 1,
                     cy - r - 1, cx + r + 1, cy + r + 1);
}

Shape ellipse(float cx, float cy, float rx, float ry) {
    return makeShape(
        [=](float x, float y) {
            float nx = (x - cx) / rx, ny = (y - cy) / ry;
            float k = std::sqrt(nx * nx + ny * ny);
            // The gradient vanishes at the centre and would give no usable distance, so the
            // shorter radius is returned as the depth.
            if (k < 1e-6f)
                return -std::min(rx, ry);
            // Distance along the gradient: good enough for anti-aliasing.
            float gx = nx / rx, gy = ny / ry;
            // g is the slope of k per pixel, which turns k - 1 into pixels. With radii 10 and 5, a
            // point 12 to the right has k = 1.2 and g = 0.1, so the distance is 2.
            float g = std::sqrt(gx * gx + gy * gy) / k;
            return (k - 1) / std::max(g, 1e-6f);
        },
        cx - rx - 1, cy - ry - 1, cx + rx + 1, cy + ry + 1);
}

// Measures the distance to a box shrunk by the radius, then subtracts the radius to round the
// corners. Keep the radius at or below the smaller half-size, or the outline falls short of the
// box.
Shape roundedBox(float cx, float cy, float hw, float hh, float radius) {
    return makeShape(
        [=](float x, float y) {
            float qx = std::fabs(x - cx) - hw + radius;
            float qy = std::fabs(y - cy) - hh + radius;
            float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
            // The first term counts outside the shrunk box, the second only when both q values are
            // negative. At the centre of a 10 by 5 half-size box with radius 2, q is -8 and -3, so
            // the result is -3 - 2 = -5.
            return outside + std::min(std::max(qx, qy), 0.0f) - radius;
        },
        cx - hw - 1, cy - hh - 1, cx + hw + 1, cy + hh + 1);
}

// Projects the point onto the segment and clamps to its ends, which makes the round caps. Equal
// end points leave len2 at zero and give a plain circle.
Shape capsule(Point a, Point b, float r) {
    return makeShape(
        [=](float x, float y) {
            float px = x - a.x, py = y - a.y, bx = b.x - a.x, by = b.y - a.y;
            float len2 = bx * bx + by * by;
            float t = len2 > 0 ? clamp01((px * bx + py * by) / len2) : 0;
            return std::hypot(px - bx * t, py - by * t) - r;
        },
        std::min(a.x, b.x) - r - 1, std::min(a.y, b.y) - r - 1, std::max(a.x, b.x) + r + 1,
        std::max(a.y, b.y) + r + 1);
}

// The outline closes itself from the last point to the first, and the winding direction does not
// matter. An empty list leaves the box inverted, so fillShape visits no pixels.
Shape polygon(std::vector<Point> pts) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Point& p : pts) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return makeShape(
        [pts](float x, float y) {
            float best = 1e9f;
            bool inside = false;
            size_t n = pts.size();
            for (size_t i = 0, j = n - 1; i < n; j = i++) {
                const Point& a = pts[j];
                const Point& b = pts[i];
                float ex = b.x - a.x, ey = b.y - a.y, wx = x - a.x, wy = y - a.y;
                float len2 = ex * ex + ey * ey;
                float t = len2 > 0 ? clamp01((wx * ex + wy * ey) / len2) : 0;
                best = std::min(best, std::hypot(wx - ex * t, wy - ey * t));
                // Even-odd test with a ray along x. Comparing both ends with the same strict >
                // counts a vertex on the ray consistently, and it rejects horizontal edges before
                // the division by ey.
                if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * ex / ey)
                    inside = !inside;
            }
            return inside ? -best : best;
        },
        x0 - 1, y0 - 1, x1 + 1, y1 + 1);
}

// The absolute value makes both sides of the old edge positive: a point 1 pixel inside with a
// half-width of 2 gets 1 - 2 = -1 and lies in the ring.
Shape ring(Shape s, float halfWidth) {
    auto f = s.distance;
    return makeShape([=](float x, float y) { return std::fabs(f(x, y)) - halfWidth; },
                     s.x0 - halfWidth, s.y0 - halfWidth, s.x1 + halfWidth, s.y1 + halfWidth);
}

Shape unite(Shape a, Shape b) {
    auto fa = a.distance, fb = b.distance;
    return makeShape([=](float x, float y) { return std::min(fa(x, y), fb(x, y)); },
                     std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1),
                     std::max(a.y1, b.y1));
}

// Negating b turns its outside into inside. Cutting can only remove area, so the box of a still
// holds the result.
Shape subtract(Shape a, Shape b) {
    auto fa = a.distance, fb = b.distance;
    return makeShape([=](float x, float y) { return std::max(fa(x, y), -fb(x, y)); }, a.x0, a.y0,
                     a.x1, a.y1);
}

// Shapes that lie apart can give a box with x0 above x1; fillShape then loops over little or
// nothing.
Shape intersect(Shape a, Shape b) {
    auto fa = a.distance, fb = b.distance;
    return makeShape([=](float x, float y) { return std::max(fa(x, y), fb(x, y)); },
                     std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1),
                     std::min(a.y1, b.y1));
}

// Shifts the zero line of the field: with by = 3, a point 2 pixels outside gets -1 and is now
// inside. Growing a polygon therefore rounds its outer corners.
Shape grown(Shape s, float by) {
    auto f = s.distance;
    return makeShape([=](float x, float y) { return f(x, y) - by; }, s.x0 - by, s.y0 - by,
                     s.x1 + by, s.y1 + by);
}

Paint solid(Colour c) {
    return [c](float, float) { return c; };
}

Paint linear(Point from, Point to, Colour a, Colour b) {
    float dx = to.x - from.x, dy = to.y - from.y;
    // The lower bound avoids dividing by zero when both points coincide; the paint is then colour
    // a everywhere.
    float len2 = std::max(dx * dx + dy * dy, 1e-6f);
    return [=](float x, float y) {
        return mix(a, b, clamp01(((x - from.x) * dx + (y - from.y) * dy) / len2));
    };
}

// The radius is a divisor and must be above zero. Beyond it the outer colour continues.
Paint radial(Point c, float radius, Colour inner, Colour outer) {
    return [=](float x, float y) {
        return mix(inner, outer, clamp01(std::hypot(x - c.x, y - c.y) / radius));
    };
}

// Each octave doubles the frequency and halves the weight, and dividing by the summed weights
// keeps the result in 0..1. It needs at least one octave, since norm would otherwise be zero.
float noise(float x, float y, float scale, int octaves, unsigned seed, int periodX, int periodY) {
    float sum = 0, amp = 1, norm = 0;
    float fx = x / scale, fy = y / scale;
    // The period becomes a whole number of lattice cells. The wrap is seamless only if the period
    // is a multiple of the scale: 256 at scale 32 is exactly 8 cells.
    int px = periodX > 0 ? std::max(1, int(std::lround(periodX / scale))) : 0;
    int py = periodY > 0 ? std::max(1, int(std::lround(periodY / scale))) : 0;
    for (int o = 0; o < octaves; ++o) {
        int ix = int(std::floor(fx)), iy = int(std::floor(fy));
        float tx = smooth(fx - ix), ty = smooth(fy - iy);
        // A different seed per octave keeps the finer layers from repeating the coarse pattern.
        unsigned s = seed + 977u * o;
        float a = lattice(ix, iy, s, px, py), b = lattice(ix + 1, iy, s, px, py);
        float c = lattice(ix, iy + 1, s, px, py), d = lattice(ix + 1, iy + 1, s, px, py);
        sum += amp * ((a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty);
        norm += amp;
        amp *= 0.5f;
        fx *= 2;
        fy *= 2;
        // The cell counts double along with the frequency, so every octave wraps at the same
        // pixel. Zero stays zero, meaning no wrap.
        px *= 2;
        py *= 2;
    }
    return sum / norm;
}

Canvas::Canvas(int width, int height, Colour fill) : w_(width), h_(height) {
    px_.resize(size_t(w_) * h_ * 4);
    for (size_t i = 0; i < px_.size(); i += 4) {
        px_[i] = fill.r * fill.a;
        px_[i + 1] = fill.g * fill.a;
        px_[i + 2] = fill.b * fill.a;
        px_[i + 3] = fill.a;
    }
}

// Reading outside the canvas gives transparent black. Pixels with no alpha return early because
// their colour cannot be recovered by division.
Colour Canvas::get(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_)
        return Colour{0, 0, 0, 0};
    const float* p = &px_[(size_t(y) * w_ + x) * 4];
    if (p[3] <= 0)
        return Colour{0, 0, 0, 0};
    return Colour{p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

// Replaces the pixel, unlike blend. Setting a colour with alpha 0 also loses its rgb.
void Canvas::set(int x, int y, Colour c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_)
        return;
    float* p = &px_[(size_t(y) * w_ + x) * 4];
    p[0] = c.r * c.a;
    p[1] = c.g * c.a;
    p[2] = c.b * c.a;
    p[3] = c.a;
}

// Source-over on premultiplied values: opaque red at coverage 0.5 over opaque blue gives 0.5, 0,
// 0.5 with alpha still 1.
void Canvas::blend(int x, int y, Colour c, float coverage) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_)
        return;
    float a = clamp01(c.a * coverage);
    if (a <= 0)
        return;
    float* p = &px_[(size_t(y) * w_ + x) * 4];
    float k = 1 - a;
    p[0] = c.r * a + p[0] * k;
    p[1] = c.g * a + p[1] * k;
    p[2] = c.b * a + p[2] * k;
    p[3] = a + p[3] * k;
}

// Paints over what is there, so a translucent paint lets the old pixels show through.
void Canvas::fill(const Paint& paint) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            blend(x, y, paint(x + 0.5f, y + 0.5f));
}

void Canvas::fillShape(const Shape& shape, const Paint& paint) {
    int xa = std::max(0, int(std::floor(shape.x0)) - 1);
    int ya = std::max(0, int(std::floor(shape.y0)) - 1);
    int xb = std::min(w_, int(std::ceil(shape.x1)) + 1);
    int yb = std::min(h_, int(std::ceil(shape.y1)) + 1);
    for (int y = ya; y < yb; ++y)
        for (int x = xa; x < xb; ++x) {
            float cx = x + 0.5f, cy = y + 0.5f;
            // Distance 0 at the pixel centre means half covered; -0.5 or less is full, 0.5 or more
            // is nothing. This assumes a field that changes by about one per pixel.
            float cov = clamp01(0.5f - shape(cx, cy));
            if (cov > 0)
                blend(x, y, paint(cx, cy), cov);
        }
}

void Canvas::strokeShape(const Shape& shape, float width, Colour c) {
    fillShape(ring(shape, width / 2), c);
}

// Runs over the whole canvas and leaves alpha alone. Capping at alpha keeps the premultiplied rule
// that no channel exceeds it: 0.4 at alpha 0.5 with factor 2 becomes 0.5.
void Canvas::modulate(const std::function<float(float, float)>& factor) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            float f = factor(x + 0.5f, y + 0.5f);
            float* p = &px_[(size_t(y) * w_ + x) * 4];
            p[0] = std::min(p[0] * f, p[3]);
            p[1] = std::min(p[1] * f, p[3]);
            p[2] = std::min(p[2] * f, p[3]);
        }
}

// Both sides are premultiplied, so opacity scales all four source channels. It is not clamped and
// should lie in 0..1. Parts beyond the edges are skipped.
void Canvas::draw(const Canvas& src, int ox, int oy, float opacity) {
    for (int y = 0; y < src.h_; ++y) {
        int ty = y + oy;
        if (ty < 0 || ty >= h_)
            continue;
        for (int x = 0; x < src.w_; ++x) {
            int tx = x + ox;
            if (tx < 0 || tx >= w_)
                continue;
            const float* s = &src.px_[(size_t(y) * src.w_ + x) * 4];
            float a = s[3] * opacity;
            if (a <= 0)
                continue;
            float* d = &px_[(size_t(ty) * w_ + tx) * 4];
            float k = 1 - a;
            d[0] = s[0] * opacity + d[0] * k;
            d[1] = s[1] * opacity + d[1] * k;
            d[2] = s[2] * opacity + d[2] * k;
            d[3] = a + d[3] * k;
        }
    }
}

// The area may reach past the canvas; those pixels stay transparent, so a negative x or y adds a
// margin.
Canvas Canvas::crop(int x, int y, int width, int height) const {
    Canvas out(width, height);
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            int sx = x + i, sy = y + j;
            if (sx < 0 || sy < 0 || sx >= w_ || sy >= h_)
                continue;
            std::copy_n(&px_[(size_t(sy) * w_ + sx) * 4], 4, &out.px_[(size_t(j) * width + i) * 4]);
        }
    return out;
}

Canvas Canvas::flippedHorizontally() const {
    Canvas out(w_, h_);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            std::copy_n(&px_[(size_t(y) * w_ + (w_ - 1 - x)) * 4], 4,
                        &out.px_[(size_t(y) * w_ + x) * 4]);
    return out;
}

void Canvas::blurAlphaInto(Canvas& out, float radius) const {
    // Three box blurs approximate a Gaussian; only alpha is kept (black).
    std::vector<float> a(size_t(w_) * h_), t(a.size());
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = px_[i * 4 + 3];
    // Half-width of each box blur, at least 1: a radius of 8 gives 5, a window of 11 samples.
    int r = std::max(1, int(std::lround(radius / 1.7f)));
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h_; ++y) {
            float acc = 0;
            for (int x = -r; x <= r; ++x)
                acc += (x >= 0 && x < w_) ? a[size_t(y) * w_ + x] : 0;
            // The sum slides along by adding the entering sample and dropping the leaving one, so
            // the cost does not grow with the radius. Dividing by the full window counts
            // everything outside as transparent, which fades alpha near the borders.
            for (int x = 0; x < w_; ++x) {
                t[size_t(y) * w_ + x] = acc / (2 * r + 1);
                int add = x + r + 1, sub = x - r;
                if (add < w_)
                    acc += a[size_t(y) * w_ + add];
                if (sub >= 0)
                    acc -= a[size_t(y) * w_ + sub];
            }
        }
        // The columns are read from t and written back to a, ready for the next pass.
        for (int x = 0; x < w_; ++x) {
            float acc = 0;
            for (int y = -r; y <= r; ++y)
                acc += (y >= 0 && y < h_) ? t[size_t(y) * w_ + x] : 0;
            for (int y = 0; y < h_; ++y) {
                a[size_t(y) * w_ + x] = acc / (2 * r + 1);
                int add = y + r + 1, sub = y - r;
                if (add < h_)
                    acc += t[size_t(add) * w_ + x];
                if (sub >= 0)
                    acc -= t[size_t(sub) * w_ + x];
            }
        }
    }
    // Replaces out, size included. The alpha was copied at the start, so out may even be this
    // canvas.
    out = Canvas(w_, h_);
    for (size_t i = 0; i < a.size(); ++i)
        out.px_[i * 4 + 3] = a[i];
}

// Creates each prefix that ends before a slash: "a/b/c.png" makes a, then a/b. Starting at 1 skips
// a leading slash. Results of mkdir are ignored, since the folder often exists already; a real
// failure shows when the file is opened.
void makeParentFolders(const std::string& path) {
    for (size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/')
            mkdir(path.substr(0, i).c_str(), 0755);
}

namespace {

unsigned char toByte(float v) {
    return static_cast<unsigned char>(std::lround(clamp01(v) * 255));
}

void rowsOf(const Canvas& c, bool alpha, std::vector<unsigned char>& out) {
    int ch = alpha ? 4 : 3;
    out.resize(size_t(c.width()) * c.height() * ch);
    const std::vector<float>& p = c.pixels();
    for (size_t i = 0, n = size_t(c.width()) * c.height(); i < n; ++i) {
        float a = p[i * 4 + 3];
        float r = p[i * 4], g = p[i * 4 + 1], b = p[i * 4 + 2];
        if (alpha) {
            // Fully transparent pixels are written as transparent black so the
            // files do not depend on what was drawn and then erased.
            unsigned char ab = toByte(a);
            // Testing the rounded byte also catches tiny alphas below half a step, and it keeps
            // the divisions below away from zero.
            if (ab == 0) {
                std::fill_n(&out[i * 4], 4, 0);
                continue;
            }
            // PNG stores straight colour, so the premultiplication is undone here.
            out[i * 4] = toByte(r / a);
            out[i * 4 + 1] = toByte(g / a);
            out[i * 4 + 2] = toByte(b / a);
            out[i * 4 + 3] = ab;
        } else {
            // Opaque pictures: whatever is left transparent shows as black.
            out[i * 3] = toByte(r);
            out[i * 3 + 1] = toByte(g);
            out[i * 3 + 2] = toByte(b);
        }
    }
}

}  // namespace

bool writePNG(const Canvas& c, const std::string& path, bool withAlpha) {
    std::vector<unsigned char> data;
    rowsOf(c, withAlpha, data);
    return writePNGBytes(c.width(), c.height(), withAlpha, data.data(), path);
}

// The rows must be packed without padding, width times 3 or 4 bytes each.
bool writePNGBytes(int width, int height, bool withAlpha, const unsigned char* data,
                   const std::string& path) {
    makeParentFolders(path);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, so any failure during the writing
    // below ends in this clean-up and returns false.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, width, height, 8, withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    size_t stride = size_t(width) * (withAlpha ? 4 : 3);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<unsigned char*>(data + y * stride));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the last buffered bytes, so a full disk can show up only here.
    return std::fclose(f) == 0;
}

// The standard error manager ends the process on a fatal libjpeg error, so false means that
// opening or closing the file failed.
bool writeJPEG(const Canvas& c, const std::string& path, int quality) {
    makeParentFolders(path);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = c.width();
    cinfo.image_height = c.height();
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so it is set first; the quality comes after because
    // it adjusts the default tables.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> data;
    rowsOf(c, false, data);
    // libjpeg advances next_scanline itself with each row written.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = &data[size_t(cinfo.next_scanline) * c.width() * 3];
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(f) == 0;
}

}  // namespace art
