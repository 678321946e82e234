#pragma once
// A small floating-point RGBA raster with anti-aliased shapes, gradients,
// noise and shadows: the drawing kit behind every generated picture.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace art {

// A straight (not premultiplied) colour with channels 0..1.
struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};

Colour rgb(unsigned hex, float alpha = 1.0f);
Colour mix(const Colour& a, const Colour& b, float t);
Colour withAlpha(Colour c, float alpha);
Colour scaled(Colour c, float factor);  // darken (<1) or lighten (>1) the rgb part

struct Point {
    float x = 0, y = 0;
};

// A signed distance field (negative inside, in pixels) with a bounding box
// that holds every pixel the shape can touch.
struct Shape {
    std::function<float(float x, float y)> distance;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float operator()(float x, float y) const { return distance(x, y); }
};
// Colour of a shape at a pixel centre.
using Paint = std::function<Colour(float x, float y)>;

Shape circle(float cx, float cy, float r);
Shape ellipse(float cx, float cy, float rx, float ry);
Shape roundedBox(float cx, float cy, float halfW, float halfH, float radius);
Shape capsule(Point a, Point b, float radius);
Shape polygon(std::vector<Point> points);
Shape ring(Shape inner, float halfWidth);  // outline of a shape, centred on its edge
Shape unite(Shape a, Shape b);
Shape subtract(Shape a, Shape b);
Shape intersect(Shape a, Shape b);
Shape grown(Shape s, float by);  // positive grows, negative shrinks

Paint solid(Colour c);
Paint linear(Point from, Point to, Colour a, Colour b);
Paint radial(Point centre, float radius, Colour inner, Colour outer);

// Deterministic value noise in 0..1 (fbm of several octaves); a period above
// zero makes it wrap in that many pixels along the axis.
float noise(float x, float y, float scale, int octaves, unsigned seed, int periodX = 0,
            int periodY = 0);

class Canvas {
public:
    Canvas() = default;
    Canvas(int width, int height, Colour fill = Colour{0, 0, 0, 0});

    int width() const { return w_; }
    int height() const { return h_; }

    Colour get(int x, int y) const;
    void set(int x, int y, Colour c);
    // Source-over with a coverage factor.
    void blend(int x, int y, Colour c, float coverage = 1.0f);

    void fill(const Paint& paint);
    void fillShape(const Shape& shape, const Paint& paint);
    void fillShape(const Shape& shape, Colour c) { fillShape(shape, solid(c)); }
    void strokeShape(const Shape& shape, float width, Colour c);
    // Multiplies the pixels' rgb inside the shape by a texture (0..1 noise etc).
    void modulate(const std::function<float(float x, float y)>& factor);

    // Places another canvas over this one (source-over), top-left at x, y.
    void draw(const Canvas& src, int x, int y, float opacity = 1.0f);
    Canvas crop(int x, int y, int width, int height) const;
    Canvas flippedHorizontally() const;

    void blurAlphaInto(Canvas& out, float radius) const;

    // Raw access: premultiplied rgba floats.
    const std::vector<float>& pixels() const { return px_; }

private:
    int w_ = 0, h_ = 0;
    std::vector<float> px_;  // premultiplied
};

// Writers. RGBA PNG keeps transparency; opaque PNG drops alpha (pictures that
// the game loads as plain surfaces). Both are deterministic byte for byte.
bool writePNG(const Canvas& c, const std::string& path, bool withAlpha);
// The same from 8-bit rows (rgba or rgb, top row first).
bool writePNGBytes(int width, int height, bool withAlpha, const unsigned char* data,
                   const std::string& path);
bool writeJPEG(const Canvas& c, const std::string& path, int quality);

// Creates the folders of a path (like mkdir -p of its directory part).
void makeParentFolders(const std::string& path);

}  // namespace art
