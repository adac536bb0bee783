/*
 * Plain value types for 2D layout and colour, with the arithmetic that combines them. Results come
 * back as new values, and only setColor changes the object it is called on. Rectangles with no
 * area count as nothing: they contain no point and do not widen a union. Matrices and colour
 * transforms are both chained with concat, but in opposite directions: a matrix is applied before
 * its argument, a colour transform after it.
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {

struct Point {
    double x = 0, y = 0;
};

struct Rectangle {
    double x = 0, y = 0, width = 0, height = 0;
    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    // The right and bottom edges lie outside, so a point on the border of two adjoining rectangles
    // belongs to one of them: x 0 with width 10 holds 0 but not 10.
    bool contains(double px, double py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    bool intersects(const Rectangle& o) const {
        return !isEmpty() && !o.isEmpty() && x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
    }
    Rectangle intersection(const Rectangle& o) const {
        double l = std::max(x, o.x), t = std::max(y, o.y), r = std::min(right(), o.right()),
               b = std::min(bottom(), o.bottom());
        // Rectangles that only touch share no area and give the zero rectangle, as do those apart,
        // rather than one of negative size.
        if (r <= l || b <= t) return {};
        return {l, t, r - l, b - t};
    }
    // Union that ignores empty rectangles.
    Rectangle united(const Rectangle& o) const {
        if (isEmpty()) return o;
        if (o.isEmpty()) return *this;
        double l = std::min(x, o.x), t = std::min(y, o.y), r = std::max(right(), o.right()),
               b = std::max(bottom(), o.bottom());
        return {l, t, r - l, b - t};
    }
    bool operator==(const Rectangle&) const = default;
};

// Affine matrix: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Point transformPoint(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Point deltaTransformPoint(Point p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
    // this then other: (other * this) applied to a point = other(this(p)).
    Matrix concat(const Matrix& o) const {
        // Order matters: scaling by 2 and then moving by 10 takes x 1 to 12, while the other order
        // gives 22.
        return {a * o.a + b * o.c,        a * o.b + b * o.d,        c * o.a + d * o.c,
                c * o.b + d * o.d,        tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
    }
    Matrix inverted() const {
        double det = a * d - b * c;
        // A zero determinant, as from a zero scale, cannot be undone. Every point then maps to
        // (-tx, -ty), and the division below is avoided.
        if (det == 0) return {0, 0, 0, 0, -tx, -ty};
        Matrix m;
        m.a = d / det;
        m.b = -b / det;
        m.c = -c / det;
        m.d = a / det;
        // The move is undone through the inverted scale: scale 2 with tx 10 gives 0.5 and -5, so
        // 14 goes back to 2.
        m.tx = -(m.a * tx + m.c * ty);
        m.ty = -(m.b * tx + m.d * ty);
        return m;
    }
    Rectangle transformRect(const Rectangle& r) const {
        if (r.isEmpty()) return {};
        // All four corners are mapped because rotation can make any of them the outermost. The
        // result is the upright box around them, which can be larger than the turned shape.
        Point p[4] = {transformPoint({r.x, r.y}), transformPoint({r.right(), r.y}),
                      transformPoint({r.x, r.bottom()}), transformPoint({r.right(), r.bottom()})};
        double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
        for (auto& q : p) {
            l = std::min(l, q.x);
            t = std::min(t, q.y);
            rr = std::max(rr, q.x);
            bb = std::max(bb, q.y);
        }
        return {l, t, rr - l, bb - t};
    }
    static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    bool operator==(const Matrix&) const = default;
};

// Colour mapping: channel' = channel * multiplier + offset (offsets in 0..255 units).
struct ColorTransform {
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    // Applies this after `inner` (the parent's transform is the outer one).
    ColorTransform concat(const ColorTransform& inner) const {
        ColorTransform r;
        r.redMultiplier = redMultiplier * inner.redMultiplier;
        r.greenMultiplier = greenMultiplier * inner.greenMultiplier;
        r.blueMultiplier = blueMultiplier * inner.blueMultiplier;
        r.alphaMultiplier = alphaMultiplier * inner.alphaMultiplier;
        // The inner offset is scaled by the outer multiplier: 40 under multiplier 0.5 and offset
        // 10 ends as 30.
        r.redOffset = redOffset + redMultiplier * inner.redOffset;
        r.greenOffset = greenOffset + greenMultiplier * inner.greenOffset;
        r.blueOffset = blueOffset + blueMultiplier * inner.blueOffset;
        r.alphaOffset = alphaOffset + alphaMultiplier * inner.alphaOffset;
        return r;
    }
    bool isIdentity() const {
        return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && alphaMultiplier == 1 &&
               redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
    }
    // Only the alpha multiplier differs from identity: drawable as plain opacity.
    bool isAlphaOnly() const {
        // The alpha multiplier is left out of the test, so an identity transform passes too.
        return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && redOffset == 0 &&
               greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
    }
    // Sets the colour to a solid RGB: multipliers zero, the offsets the colour (alpha kept).
    void setColor(std::uint32_t rgb) {
        redMultiplier = greenMultiplier = blueMultiplier = 0;
        // For example, 0xFF8000 gives the offsets 255, 128 and 0.
        redOffset = (rgb >> 16) & 0xFF;
        greenOffset = (rgb >> 8) & 0xFF;
        blueOffset = rgb & 0xFF;
    }
    bool operator==(const ColorTransform&) const = default;
};

}  // namespace platform
