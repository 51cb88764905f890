/*
 * Checks the vector helpers, their log text and the rectangle type against small cases that can be
 * worked out by hand. The axis tests come first because the signs of cross products and signed
 * angles rest on that convention. Degenerate input, such as zero vectors and rectangles with
 * negative size, has a defined result here rather than NaN or an error.
 */
#include <gtest/gtest.h>

#include "math_test_util.h"

namespace ng {
namespace {

TEST(Vec, AxesAreLeftHandedYUp) {
  EXPECT_EQ(cross(Vec3::up(), Vec3::forward()), Vec3::right());
  EXPECT_EQ(cross(Vec3::forward(), Vec3::right()), Vec3::up());
  EXPECT_EQ(Vec3::left(), -Vec3::right());
  EXPECT_EQ(Vec3::back(), -Vec3::forward());
  EXPECT_EQ(Vec3::down(), -Vec3::up());
}

TEST(Vec, NormalizeTinyGivesZero) {
  // A length of 1e-7 falls under the cutoff, so the result is zero instead of a direction made
  // mostly of rounding error.
  EXPECT_EQ(Vec3(1e-7f, 0, 0).normalized(), Vec3::zero());
  EXPECT_EQ(Vec2(0, 0).normalized(), Vec2::zero());
  EXPECT_FLOAT_EQ(Vec3(3, 0, 4).normalized().length(), 1.0f);
}

TEST(Vec, AnglesAndProjections) {
  EXPECT_FLOAT_EQ(angle(Vec3::forward(), Vec3::right()), 90.0f);
  EXPECT_FLOAT_EQ(angle(Vec3::forward(), Vec3::back()), 180.0f);
  // A zero vector has no direction, and the angle is defined as 0.
  EXPECT_EQ(angle(Vec3::zero(), Vec3::right()), 0.0f);
  // Small angles stay accurate (acos of a dot product near 1 would read 0 here).
  EXPECT_NEAR(angle(Vec3::forward(), Vec3{0.0001f, 0, 1}), 0.0057296f, 1e-5f);
  // The sign depends on the axis: about up, turning from forward to right is positive, as in the
  // rotation tests.
  EXPECT_FLOAT_EQ(signedAngle(Vec3::forward(), Vec3::right(), Vec3::up()), 90.0f);
  EXPECT_FLOAT_EQ(signedAngle(Vec3::forward(), Vec3::left(), Vec3::up()), -90.0f);
  EXPECT_FLOAT_EQ(signedAngle(Vec2{1, 0}, Vec2{0, 1}), 90.0f);

  // The length of the second vector does not matter: (0, 2, 0) gives the same projection as a unit
  // axis.
  EXPECT_TRUE(test::near(project(Vec3{3, 4, 5}, Vec3{0, 2, 0}), Vec3{0, 4, 0}));
  EXPECT_TRUE(test::near(projectOnPlane(Vec3{3, 4, 5}, Vec3{0, 2, 0}), Vec3{3, 0, 5}));
  EXPECT_EQ(project(Vec3{3, 4, 5}, Vec3::zero()), Vec3::zero());
  EXPECT_TRUE(test::near(reflect(Vec3{1, -1, 0}, Vec3::up()), Vec3{1, 1, 0}));
  EXPECT_TRUE(test::near(clampMagnitude(Vec3{0, 0, 10}, 2), Vec3{0, 0, 2}));
  EXPECT_EQ(scale(Vec3{1, 2, 3}, Vec3{2, 3, 4}), (Vec3{2, 6, 12}));
  EXPECT_EQ(min(Vec3{1, 5, 3}, Vec3{2, 3, 4}), (Vec3{1, 3, 3}));
  EXPECT_EQ(max(Vec3{1, 5, 3}, Vec3{2, 3, 4}), (Vec3{2, 5, 4}));
  // The offset is (0, 3, 4), so the length is 5.
  EXPECT_FLOAT_EQ(distance(Vec3{1, 1, 1}, Vec3{1, 4, 5}), 5.0f);
}

TEST(Vec, TextForLogs) {
  EXPECT_EQ(toString(Vec3{1, 2, 3}), "(1.00, 2.00, 3.00)");
  EXPECT_EQ(toString(Vec2{-0.5f, 2}), "(-0.50, 2.00)");
  EXPECT_EQ(toString(Quat::identity()), "(0.00, 0.00, 0.00, 1.00)");
  EXPECT_EQ(toString(Color::red()), "(1.00, 0.00, 0.00, 1.00)");
}

TEST(Rect, EdgesAndContainment) {
  Rect r{10, 20, 30, 40};
  EXPECT_EQ(r.xMax(), 40.0f);
  EXPECT_EQ(r.yMax(), 60.0f);
  EXPECT_EQ(r.center(), (Vec2{25, 40}));
  // The near edges are inside and the far ones outside, so a point on a shared border belongs to
  // just one of two adjoining rectangles.
  EXPECT_TRUE(r.contains({10, 20}));
  EXPECT_FALSE(r.contains({40, 30}));  // the far edge belongs to the neighbour
  EXPECT_FALSE(r.contains({9.9f, 30}));
  // Covers the same area as r, measured from the opposite corner: 40 - 30 = 10 and 60 - 40 = 20.
  Rect flipped{40, 60, -30, -40};
  EXPECT_EQ(flipped.xMin(), 10.0f);
  EXPECT_TRUE(flipped.contains({25, 40}));
  EXPECT_TRUE(r.overlaps(Rect{39, 59, 5, 5}));
  // Touching along x = 40 shares no area and does not count, while the one-unit corner overlap
  // above does.
  EXPECT_FALSE(r.overlaps(Rect{40, 20, 5, 5}));
  EXPECT_EQ(Rect::minMax(1, 2, 4, 6), (Rect{1, 2, 3, 4}));
}

}  // namespace
}  // namespace ng
