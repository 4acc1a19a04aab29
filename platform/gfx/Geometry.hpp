#pragma once
// Points, sizes, rectangles, edge insets and affine transforms in points.
// Values are constexpr; a verb changes the value in place (shift, shrink,
// intersect), a participle returns a changed copy (shifted, shrunken, intersected).

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace gfx {

struct Point {
    double x = 0;
    double y = 0;

    constexpr Point() = default;
    constexpr Point(double x, double y) : x(x), y(y) {}

    constexpr void shift(double dx, double dy) {
        x += dx;
        y += dy;
    }
    constexpr Point shifted(double dx, double dy) const { return {x + dx, y + dy}; }

    constexpr Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(Point o) const { return {x - o.x, y - o.y}; }
    constexpr Point operator*(double k) const { return {x * k, y * k}; }
    constexpr bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;

    constexpr Size() = default;
    constexpr Size(double width, double height) : width(width), height(height) {}

    // A maximum size that limits nothing (the platform's CGFLOAT_MAX bound).
    static constexpr Size unlimited() {
        return {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    }

    constexpr bool isEmpty() const { return width <= 0 || height <= 0; }
    constexpr Size scaled(double k) const { return {width * k, height * k}; }
    constexpr bool operator==(const Size&) const = default;
};

// Insets in UIKit's order: top, left, bottom, right.
struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    constexpr EdgeInsets() = default;
    constexpr EdgeInsets(double top, double left, double bottom, double right)
        : top(top), left(left), bottom(bottom), right(right) {}

    constexpr bool isZero() const { return top == 0 && left == 0 && bottom == 0 && right == 0; }
    constexpr bool operator==(const EdgeInsets&) const = default;
};

// A rectangle with CGRect's semantics: the size may be negative, and every
// query (minX, width(), contains ...) works on the standardized rectangle.
// The null rectangle (no area anywhere) is what a failed intersection gives;
// it is the identity of unite.
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point origin, Size size) : origin(origin), size(size) {}
    constexpr Rect(double x, double y, double width, double height) : origin(x, y), size(width, height) {}

    static constexpr Rect zero() { return {}; }
    static constexpr Rect null() {
        return {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), 0, 0};
    }

    constexpr bool isNull() const {
        return origin.x == std::numeric_limits<double>::infinity() ||
               origin.y == std::numeric_limits<double>::infinity();
    }
    // Null, or no width or no height.
    constexpr bool isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }

    constexpr double minX() const { return std::min(origin.x, origin.x + size.width); }
    constexpr double maxX() const { return std::max(origin.x, origin.x + size.width); }
    constexpr double midX() const { return (minX() + maxX()) / 2; }
    constexpr double minY() const { return std::min(origin.y, origin.y + size.height); }
    constexpr double maxY() const { return std::max(origin.y, origin.y + size.height); }
    constexpr double midY() const { return (minY() + maxY()) / 2; }
    constexpr double width() const { return size.width < 0 ? -size.width : size.width; }
    constexpr double height() const { return size.height < 0 ? -size.height : size.height; }
    constexpr Point center() const { return {midX(), midY()}; }

    constexpr void standardize() {
        if (isNull()) return;
        *this = {minX(), minY(), width(), height()};
    }
    constexpr Rect standardized() const {
        Rect r = *this;
        r.standardize();
        return r;
    }

    // Half-open: the maximum edges are outside, as on the platform.
    constexpr bool contains(Point p) const {
        return !isNull() && p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }
    constexpr bool contains(const Rect& r) const {
        return !isNull() && !r.isNull() && r.minX() >= minX() && r.maxX() <= maxX() && r.minY() >= minY() &&
               r.maxY() <= maxY();
    }
    // Touching edges do not intersect.
    constexpr bool intersects(const Rect& r) const { return !intersected(r).isNull(); }

    constexpr void shift(double dx, double dy) {
        if (isNull()) return;
        origin.shift(dx, dy);
    }
    constexpr Rect shifted(double dx, double dy) const {
        Rect r = *this;
        r.shift(dx, dy);
        return r;
    }
    // Moves each edge inwards by dx and dy (outwards when negative), like CGRectInset.
    // A rectangle turned inside out becomes null.
    constexpr void shrink(double dx, double dy) { shrink(EdgeInsets{dy, dx, dy, dx}); }
    constexpr void shrink(const EdgeInsets& in) {
        if (isNull()) return;
        Rect r = standardized();
        double w = r.size.width - in.left - in.right;
        double h = r.size.height - in.top - in.bottom;
        if (w < 0 || h < 0) {
            *this = null();
            return;
        }
        *this = {r.origin.x + in.left, r.origin.y + in.top, w, h};
    }
    constexpr Rect shrunken(double dx, double dy) const {
        Rect r = *this;
        r.shrink(dx, dy);
        return r;
    }
    constexpr Rect shrunken(const EdgeInsets& insets) const {
        Rect r = *this;
        r.shrink(insets);
        return r;
    }

    constexpr void intersect(const Rect& r) { *this = intersected(r); }
    constexpr Rect intersected(const Rect& r) const {
        if (isNull() || r.isNull()) return null();
        double x1 = std::max(minX(), r.minX());
        double x2 = std::min(maxX(), r.maxX());
        double y1 = std::max(minY(), r.minY());
        double y2 = std::min(maxY(), r.maxY());
        if (x2 <= x1 || y2 <= y1) return null();
        return {x1, y1, x2 - x1, y2 - y1};
    }

    constexpr void unite(const Rect& r) { *this = united(r); }
    constexpr Rect united(const Rect& r) const {
        if (isNull()) return r.standardized();
        if (r.isNull()) return standardized();
        double x1 = std::min(minX(), r.minX());
        double y1 = std::min(minY(), r.minY());
        return {x1, y1, std::max(maxX(), r.maxX()) - x1, std::max(maxY(), r.maxY()) - y1};
    }

    // The smallest rectangle with whole-number edges that holds this one (CGRectIntegral).
    Rect integral() const {
        if (isNull()) return *this;
        double x1 = std::floor(minX()), y1 = std::floor(minY());
        return {x1, y1, std::ceil(maxX()) - x1, std::ceil(maxY()) - y1};
    }

    constexpr bool operator==(const Rect&) const = default;
};

// A 2-D affine transform, mapping (x, y) to (a x + c y + tx, b x + d y + ty)
// like CGAffineTransform. translate/scale/rotate apply the new step before the
// existing transform, as CGAffineTransformTranslate and friends do.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr AffineTransform() = default;
    constexpr AffineTransform(double a, double b, double c, double d, double tx, double ty)
        : a(a), b(b), c(c), d(d), tx(tx), ty(ty) {}

    static constexpr AffineTransform identity() { return {}; }
    static constexpr AffineTransform makeTranslation(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }
    static constexpr AffineTransform makeScale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform makeRotation(double radians) {
        double s = std::sin(radians), k = std::cos(radians);
        return {k, s, -s, k, 0, 0};
    }

    constexpr bool isIdentity() const { return *this == AffineTransform{}; }

    // This transform followed by `then` (CGAffineTransformConcat(this, then)).
    constexpr AffineTransform concatenated(const AffineTransform& then) const {
        return {a * then.a + b * then.c,         a * then.b + b * then.d,
                c * then.a + d * then.c,         c * then.b + d * then.d,
                tx * then.a + ty * then.c + then.tx, tx * then.b + ty * then.d + then.ty};
    }
    constexpr void concat(const AffineTransform& then) { *this = concatenated(then); }

    constexpr void translate(double dx, double dy) { *this = makeTranslation(dx, dy).concatenated(*this); }
    constexpr AffineTransform translated(double dx, double dy) const {
        return makeTranslation(dx, dy).concatenated(*this);
    }
    constexpr void scale(double sx, double sy) { *this = makeScale(sx, sy).concatenated(*this); }
    constexpr AffineTransform scaled(double sx, double sy) const {
        return makeScale(sx, sy).concatenated(*this);
    }
    void rotate(double radians) { *this = makeRotation(radians).concatenated(*this); }
    AffineTransform rotated(double radians) const { return makeRotation(radians).concatenated(*this); }

    // Absent when the transform squashes the plane (determinant zero).
    constexpr std::optional<AffineTransform> inverted() const {
        double det = a * d - b * c;
        // det - det is NaN for an infinite or NaN determinant.
        if (det == 0 || !(det - det == 0)) return std::nullopt;
        return AffineTransform{d / det,  -b / det, -c / det, a / det, (c * ty - d * tx) / det,
                               (b * tx - a * ty) / det};
    }
    // Leaves the transform as it is when it cannot be inverted, as the platform does.
    constexpr bool invert() {
        auto inv = inverted();
        if (!inv) return false;
        *this = *inv;
        return true;
    }

    constexpr Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Sizes ignore the translation.
    constexpr Size apply(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
    // The bounding box of the transformed corners.
    constexpr Rect apply(const Rect& r) const {
        if (r.isNull()) return r;
        Point p[4] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                      apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
        double x1 = p[0].x, x2 = p[0].x, y1 = p[0].y, y2 = p[0].y;
        for (const Point& q : p) {
            x1 = std::min(x1, q.x);
            x2 = std::max(x2, q.x);
            y1 = std::min(y1, q.y);
            y2 = std::max(y2, q.y);
        }
        return {x1, y1, x2 - x1, y2 - y1};
    }

    constexpr bool operator==(const AffineTransform&) const = default;
};

}  // namespace gfx
