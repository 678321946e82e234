/*
 * Holds two plain value types with public coordinates that start at zero. The vector's arithmetic
 * changes the object it is called on and returns nothing, so a caller that needs the old value
 * copies it first.
 */
#pragma once
// Two-float vector with the geometry the physics and obstacles use, and the
// int point of the configuration files.
#include "engine/core/string.h"

class Vec2 {
public:
    float x = 0;
    float y = 0;

    Vec2() = default;
    Vec2(float x_, float y_) : x(x_), y(y_) {}

    void set(float x_, float y_) {
        x = x_;
        y = y_;
    }
    void zero() {
        x = 0;
        y = 0;
    }
    void assign(const Vec2& other) {
        x = other.x;
        y = other.y;
    }
    // Exact comparison without tolerance: results that differ only by rounding are unequal.
    bool equals(const Vec2& other) const { return x == other.x && y == other.y; }
    void add(const Vec2& other) {
        x += other.x;
        y += other.y;
    }
    void subtract(const Vec2& other) {
        x -= other.x;
        y -= other.y;
    }
    void scale(float factor) {
        x *= factor;
        y *= factor;
    }
    // For two unit vectors this is the cosine of the angle between them, which mirrorAbout relies
    // on.
    float dot(const Vec2& other) const { return x * other.x + y * other.y; }
    float length() const;
    void normalize();
    void rotateDegrees(float angle);
    // Swaps and negates coordinates, so it adds no rounding error, unlike rotateDegrees.
    void rotateQuarterTurns(int angle);
    void mirrorAbout(const Vec2& axis);
    void toText(String& out) const;
    bool parse(const String& text);
};

class IntPoint {
public:
    int x = 0;
    int y = 0;

    IntPoint() = default;
    IntPoint(int x_, int y_) : x(x_), y(y_) {}
    // Takes whole numbers only: "3.5,2" stops at the point and returns false, with x already 3.
    bool parse(const String& text);
};
