#pragma once
// Plain value types shared by every engine module: points, sizes, rectangles,
// colours and the 2D affine transform used for node space conversions.
#include <cstdint>

namespace eng {

struct Vec2 {
    float x = 0, y = 0;
    Vec2() = default;
    Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }
    float length() const;
};

struct Size {
    float width = 0, height = 0;
    Size() = default;
    Size(float w, float h) : width(w), height(h) {}
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
};

struct Rect {
    Vec2 origin;
    Size size;
    Rect() = default;
    Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    float minX() const { return origin.x; }
    float minY() const { return origin.y; }
    float maxX() const { return origin.x + size.width; }
    float maxY() const { return origin.y + size.height; }
    // Edges count as inside.
    bool contains(const Vec2& p) const {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    bool intersects(const Rect& o) const {
        return !(o.minX() > maxX() || o.maxX() < minX() || o.minY() > maxY() || o.maxY() < minY());
    }
};

struct Color3 {
    uint8_t r = 255, g = 255, b = 255;
    Color3() = default;
    Color3(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    bool operator==(const Color3& o) const { return r == o.r && g == o.g && b == o.b; }
};

struct Color4 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    Color4() = default;
    Color4(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    Color4(const Color3& c, uint8_t a_ = 255) : r(c.r), g(c.g), b(c.b), a(a_) {}
    bool operator==(const Color4& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// Column-vector affine transform: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static Affine identity() { return {}; }
    static Affine translation(float x, float y);
    static Affine scaling(float sx, float sy);
    // Clockwise rotation by the given degrees (y axis pointing up).
    static Affine rotationDegrees(float degrees);
    Affine operator*(const Affine& rhs) const;  // this applied after rhs
    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine inverse() const;
    // The axis-aligned bounds of the rectangle (0,0)-(size) under this transform.
    Rect boundsOf(const Size& size) const;
};

}  // namespace eng
