/*
 * Plane geometry with y pointing up. An AffineTransform maps (x, y) to (a*x + c*y + tx, b*x + d*y
 * + ty), and the builders, then and inverted all rely on that layout.
 */
#include "engine/Geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

float Vec2::length() const { return std::hypot(x, y); }

AffineTransform AffineTransform::translation(float x, float y) { return {1, 0, 0, 1, x, y}; }

AffineTransform AffineTransform::scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }

AffineTransform AffineTransform::rotationClockwise(float degrees) {
    // Worked out in double and narrowed at the end to limit rounding; at 90 degrees the cosine is
    // still only close to 0.
    const double r = static_cast<double>(degrees) * std::numbers::pi / 180.0;
    const float c = static_cast<float>(std::cos(r));
    const float s = static_cast<float>(std::sin(r));
    // Clockwise with y up: (1, 0) turns towards (0, -1).
    return {c, -s, s, c, 0, 0};
}

Rect AffineTransform::apply(const Rect& r) const {
    // All four corners are needed because rotation can make any of them the extreme. The result is
    // the upright box around them: a 2 x 2 square turned by 45 degrees gives sides of about 2.83.
    const Vec2 p[4] = {apply(Vec2(r.getMinX(), r.getMinY())), apply(Vec2(r.getMaxX(), r.getMinY())),
                       apply(Vec2(r.getMinX(), r.getMaxY())), apply(Vec2(r.getMaxX(), r.getMaxY()))};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// Applies this transform first and o second, so order matters: moving by 10 and then scaling by 2
// gives tx = 20, the reverse gives tx = 10.
AffineTransform AffineTransform::then(const AffineTransform& o) const {
    return {a * o.a + b * o.c,         a * o.b + b * o.d,         c * o.a + d * o.c,
            c * o.b + d * o.d,         tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
}

AffineTransform AffineTransform::inverted() const {
    const float det = a * d - b * c;
    // A zero scale, for example, cannot be undone; identity avoids dividing by zero.
    if (det == 0) return identity();
    const float k = 1.0f / det;
    // For scale 2 and tx = 10, k is 0.25, giving scale 0.5 and tx = -5, which takes 10 back to 0.
    return {k * d, -k * b, -k * c, k * a, k * (c * ty - d * tx), k * (b * tx - a * ty)};
}

}  // namespace engine
