/*
 * Does the geometry in place on x and y and converts points to and from "x,y" text. Mirroring
 * builds on the length, the normalizing and the dot product.
 */
#include "engine/core/vec2.h"

#include <cmath>
#include <cstdio>

float Vec2::length() const {
    if (x == 0 && y == 0)
        return 0;
    return std::sqrt(x * x + y * y);
}

void Vec2::normalize() {
    float len = length();
    // A zero vector has no direction and stays as it is, which avoids dividing by 0.
    if (len == 0)
        return;
    x /= len;
    y /= len;
}

void Vec2::rotateDegrees(float angle) {
    // Degrees to radians. An angle of 90 takes (1, 0) to (0, -1).
    double a = angle * 0.017453292519943295;
    double c = std::cos(a), s = std::sin(a);
    float nx = static_cast<float>(x * c + y * s);
    float ny = static_cast<float>(y * c - x * s);
    x = nx;
    y = ny;
}

void Vec2::rotateQuarterTurns(int angle) {
    // Brings negative angles into 0 to 359: -90 becomes 270. Angles that are not quarter turns
    // change nothing.
    int r = angle % 360;
    if (r < 0)
        r += 360;
    float ox = x, oy = y;
    switch (r) {
        case 90:
            x = oy;
            y = -ox;
            break;
        case 180:
            x = -ox;
            y = -oy;
            break;
        case 270:
            x = -oy;
            y = ox;
            break;
        default:
            break;
    }
}

void Vec2::mirrorAbout(const Vec2& axis) {
    float len = length();
    Vec2 v = *this;
    v.normalize();
    Vec2 a = axis;
    a.normalize();
    float d = a.dot(v);
    // Reflects the unit vector: (3, 4) about (1, 0) has d = 0.6, giving (0.6, -0.8) and, scaled
    // back by 5, (3, -4). A zero axis gives the opposite vector.
    Vec2 r(2 * d * a.x - v.x, 2 * d * a.y - v.y);
    r.normalize();
    x = r.x * len;
    y = r.y * len;
}

void Vec2::toText(String& out) const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.2f,%.2f", x, y);
    out.assign(buf);
}

bool Vec2::parse(const String& text) {
    // x is written as soon as it is read, so "5" changes x and still returns false.
    return text.text() && std::sscanf(text.text(), "%f,%f", &x, &y) == 2;
}

bool IntPoint::parse(const String& text) {
    return text.text() && std::sscanf(text.text(), "%d,%d", &x, &y) == 2;
}
