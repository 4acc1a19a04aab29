/*
 * Checks rectangle and affine-transform arithmetic against values worked out by hand. Three
 * compile-time checks come first, so those operations must stay usable in constant expressions.
 * The run-time tests cover rectangles with negative sizes, null rectangles, insets, and the order
 * in which transforms combine. Results that pass through a rotation are compared within a
 * tolerance, the others exactly.
 */
#include <cmath>
#include <numbers>

#include "platform/gfx/Geometry.hpp"
#include "tests/support/TestEnvironment.hpp"

using namespace gfx;

static_assert(Rect(0, 0, 10, 10).contains(Point(0, 0)));
static_assert(!Rect(0, 0, 10, 10).contains(Point(10, 5)), "maximum edges lie outside");
static_assert(Rect(10, 10, -4, -6).standardized() == Rect(6, 4, 4, 6));

TEST(GeometryTest, QueriesWorkOnTheStandardizedRectangle) {
    Rect r(10, 20, -4, -8);
    EXPECT_EQ(r.minX(), 6);
    EXPECT_EQ(r.maxX(), 10);
    // The height of -8 puts the edges at 12 and 20, so the middle is 16.
    EXPECT_EQ(r.midY(), 16);
    EXPECT_EQ(r.width(), 4);
    EXPECT_TRUE(r.contains(Point(7, 13)));
    EXPECT_EQ(r.shifted(1, 1).standardized(), Rect(7, 13, 4, 8));
}

TEST(GeometryTest, IntersectionAndUnionFollowThePlatform) {
    struct Case {
        Rect a, b, intersection;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
        {{0, 0, 10, 10}, {10, 0, 5, 5}, Rect::null()},  // touching edges
        {{0, 0, 10, 10}, {20, 20, 5, 5}, Rect::null()},
        {{0, 0, 10, 10}, {2, 2, 2, 2}, {2, 2, 2, 2}},
        {{10, 10, -10, -10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.intersected(c.b), c.intersection);
        // Both queries must agree, so edges that merely touch do not count as intersecting.
        EXPECT_EQ(c.a.intersects(c.b), !c.intersection.isNull());
    }
    EXPECT_EQ(Rect(0, 0, 10, 10).united(Rect(20, 5, 5, 20)), Rect(0, 0, 25, 25));
    // Null is the identity of a union: it must not pull the result towards the origin.
    EXPECT_EQ(Rect::null().united(Rect(1, 2, 3, 4)), Rect(1, 2, 3, 4));
    EXPECT_TRUE(Rect::null().isEmpty());
    EXPECT_EQ(Rect::null().shifted(5, 5), Rect::null());
}

TEST(GeometryTest, ShrinkingInsetsEachEdgeAndOverShrinkingGivesNull) {
    Rect r(0, 0, 100, 40);
    r.shrink(10, 5);
    EXPECT_EQ(r, Rect(10, 5, 80, 30));
    // The insets run top, left, bottom, right: the width is 100 - 2 - 4 = 94 and the height 40 - 1
    // - 3 = 36.
    EXPECT_EQ(Rect(0, 0, 100, 40).shrunken(EdgeInsets(1, 2, 3, 4)), Rect(2, 1, 94, 36));
    EXPECT_EQ(Rect(0, 0, 10, 10).shrunken(-5, -5), Rect(-5, -5, 20, 20));
    EXPECT_TRUE(Rect(0, 0, 10, 10).shrunken(6, 0).isNull());
    // The edges move outwards: 0.5 to 10.5 becomes 0 to 11, and 0.2 to 10.3 becomes 0 to 11.
    EXPECT_EQ(Rect(0.5, 0.2, 10, 10.1).integral(), Rect(0, 0, 11, 11));
}

TEST(GeometryTest, TransformsComposeInThePlatformsOrder) {
    // translate then scale: the scale applies first to points, as CGAffineTransformScale(t, ...) does.
    AffineTransform t = AffineTransform::makeTranslation(10, 0).scaled(2, 2);
    // (1, 1) scales to (2, 2), then moves to (12, 2); the opposite order would give (22, 2).
    EXPECT_EQ(t.apply(Point(1, 1)), Point(12, 2));
    AffineTransform u = AffineTransform::makeScale(2, 2).concatenated(AffineTransform::makeTranslation(10, 0));
    EXPECT_EQ(u.apply(Point(1, 1)), Point(12, 2));

    AffineTransform r = AffineTransform::makeRotation(std::numbers::pi / 2);
    Point p = r.apply(Point(1, 0));
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, 1, 1e-12);
    // A quarter turn sends (x, y) to (-y, x), so x runs from -20 to 0.
    Rect box = r.apply(Rect(0, 0, 10, 20));
    EXPECT_NEAR(box.minX(), -20, 1e-9);
    EXPECT_NEAR(box.width(), 20, 1e-9);
    EXPECT_NEAR(box.height(), 10, 1e-9);

    AffineTransform m = AffineTransform::makeTranslation(3, 4).scaled(2, 5).rotated(0.3);
    auto inverse = m.inverted();
    ASSERT_TRUE(inverse);
    Point back = inverse->apply(m.apply(Point(7, -2)));
    EXPECT_NEAR(back.x, 7, 1e-9);
    EXPECT_NEAR(back.y, -2, 1e-9);

    AffineTransform flat = AffineTransform::makeScale(0, 1);
    EXPECT_FALSE(flat.inverted());
    EXPECT_FALSE(flat.invert());
    // A failed inversion must leave the transform as it was.
    EXPECT_EQ(flat, AffineTransform::makeScale(0, 1));
}
