/*
 * Builds, combines and inverts 2D affine transforms, with a, b and c, d as the images of the x and
 * y axes and tx, ty as the offset.
 */
#include "engine/core/Geometry.h"

#include <algorithm>
#include <cmath>

namespace eng {

float Vec2::length() const { return std::sqrt(x * x + y * y); }

Affine Affine::translation(float x, float y) {
    Affine t;
    t.tx = x;
    t.ty = y;
    return t;
}

Affine Affine::scaling(float sx, float sy) {
    Affine t;
    t.a = sx;
    t.d = sy;
    return t;
}

Affine Affine::rotationDegrees(float degrees) {
    // Negated so that positive degrees turn clockwise with y up: 90 takes (1, 0) to (0, -1).
    const float r = -degrees * 3.14159265358979f / 180.0f;
    Affine t;
    t.a = std::cos(r);
    t.b = std::sin(r);
    t.c = -std::sin(r);
    t.d = std::cos(r);
    return t;
}

// The right operand acts first: translation(10, 0) * scaling(2, 2) takes (1, 0) to (12, 0), the
// reverse order to (22, 0).
Affine Affine::operator*(const Affine& m) const {
    Affine r;
    r.a = a * m.a + c * m.b;
    r.b = b * m.a + d * m.b;
    r.c = a * m.c + c * m.d;
    r.d = b * m.c + d * m.d;
    r.tx = a * m.tx + c * m.ty + tx;
    r.ty = b * m.tx + d * m.ty + ty;
    return r;
}

Affine Affine::inverse() const {
    const float det = a * d - b * c;
    // A transform that flattens the plane, such as a zero scale, has no inverse.
    if (det == 0) return identity();
    Affine r;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    r.tx = (c * ty - d * tx) / det;
    r.ty = (b * tx - a * ty) / det;
    return r;
}

Rect Affine::boundsOf(const Size& s) const {
    // All four corners count, since a rotation can make any of them the extreme.
    const Vec2 p[4] = {apply({0, 0}), apply({s.width, 0}), apply({0, s.height}), apply({s.width, s.height})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const auto& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace eng
