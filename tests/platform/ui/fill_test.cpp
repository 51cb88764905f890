/*
 * Checks the geometry that shows part of an image, built in a unit square with y pointing up. Each
 * fill comes from a method, an origin, an amount and a direction, and is judged by its area and by
 * the points it covers. A table holds known shapes, and the later tests sweep through settings to
 * check rules that hold for all of them.
 */
#include <gtest/gtest.h>

#include "platform/ui/image_fill.h"

namespace ng {
namespace {

struct FillCase {
  const char* label;
  FillSettings fill;
  // The expected share of the square, which is not always the amount. For radial 180 from the
  // left, a quarter is 45 degrees around (0, 0.5): the triangle up to (0, 1) and (0.5, 1), with
  // area 0.125.
  float area;
  Vec2 inside;   // a point the fill must cover
  Vec2 outside;  // a point it must leave out
};

TEST(ImageFillTest, FillCoversTheExpectedPartOfTheImage) {
  using M = FillMethod;
  // The meaning of the origin depends on the method: 0 is left for horizontal, bottom for vertical
  // and radial 360, and the bottom-left corner for radial 90.
  const FillCase cases[] = {
      {"horizontal from left", {M::Horizontal, 0, 0.3f, true}, 0.3f, {0.1f, 0.5f}, {0.5f, 0.5f}},
      {"horizontal from right", {M::Horizontal, 1, 0.3f, true}, 0.3f, {0.9f, 0.5f}, {0.5f, 0.5f}},
      {"vertical from bottom", {M::Vertical, 0, 0.25f, true}, 0.25f, {0.5f, 0.1f}, {0.5f, 0.5f}},
      {"vertical from top", {M::Vertical, 1, 0.25f, true}, 0.25f, {0.5f, 0.9f}, {0.5f, 0.5f}},
      // Radial 360 from the bottom, clockwise: a quarter turn goes from straight down to straight left.
      {"radial360 quarter cw from bottom", {M::Radial360, 0, 0.25f, true}, 0.25f, {0.2f, 0.3f}, {0.8f, 0.3f}},
      {"radial360 quarter ccw from bottom", {M::Radial360, 0, 0.25f, false}, 0.25f, {0.8f, 0.3f}, {0.2f, 0.3f}},
      {"radial360 half from top cw", {M::Radial360, 2, 0.5f, true}, 0.5f, {0.8f, 0.5f}, {0.2f, 0.5f}},
      {"radial360 three quarters from left", {M::Radial360, 3, 0.75f, true}, 0.75f, {0.2f, 0.8f}, {0.2f, 0.2f}},
      {"radial360 one eighth from right", {M::Radial360, 1, 0.125f, true}, 0.125f, {0.9f, 0.4f}, {0.9f, 0.6f}},
      // Radial 90 around the bottom-left corner, clockwise from the left edge: half is the diagonal.
      {"radial90 half bottom-left", {M::Radial90, 0, 0.5f, true}, 0.5f, {0.2f, 0.8f}, {0.8f, 0.2f}},
      {"radial90 half bottom-left ccw", {M::Radial90, 0, 0.5f, false}, 0.5f, {0.8f, 0.2f}, {0.2f, 0.8f}},
      {"radial90 half top-right", {M::Radial90, 2, 0.5f, true}, 0.5f, {0.8f, 0.2f}, {0.2f, 0.8f}},
      {"radial180 half bottom", {M::Radial180, 0, 0.5f, true}, 0.5f, {0.2f, 0.5f}, {0.8f, 0.5f}},
      // A quarter of the half-turn around the left edge's midpoint reaches the top-right corner's diagonal.
      {"radial180 quarter left", {M::Radial180, 1, 0.25f, true}, 0.125f, {0.1f, 0.9f}, {0.5f, 0.1f}},
      {"full radial is the whole square", {M::Radial360, 0, 1.0f, true}, 1.0f, {0.99f, 0.99f}, {2, 2}},
      {"amount above 1 is clamped", {M::Horizontal, 0, 3.0f, true}, 1.0f, {0.99f, 0.5f}, {1.5f, 0.5f}},
  };
  for (const auto& c : cases) {
    FillGeometry g = buildFill(c.fill);
    EXPECT_NEAR(g.area(), c.area, 1e-4f) << c.label;
    EXPECT_TRUE(g.covers(c.inside)) << c.label;
    EXPECT_FALSE(g.covers(c.outside)) << c.label;
  }
}

TEST(ImageFillTest, EmptyAmountDrawsNothing) {
  for (auto m : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial90, FillMethod::Radial180,
                 FillMethod::Radial360}) {
    // A negative amount must act like zero and not produce a fill turned the other way.
    for (float amount : {0.0f, -1.0f}) {
      FillGeometry g = buildFill({m, 0, amount, true});
      EXPECT_TRUE(g.indices.empty()) << static_cast<int>(m);
    }
  }
}

TEST(ImageFillTest, RadialAreaGrowsWithAmountAndStaysInsideTheImage) {
  for (auto m : {FillMethod::Radial90, FillMethod::Radial180, FillMethod::Radial360}) {
    for (int origin = 0; origin < 4; ++origin) {
      for (bool cw : {true, false}) {
        // Starts again for each method, origin and direction, since areas are only comparable
        // within one sweep.
        float previous = 0.0f;
        for (int step = 1; step <= 20; ++step) {
          // Steps of 5 % cross the square's corners, where the outline gains a point and a mistake
          // would make the area jump or shrink.
          FillGeometry g = buildFill({m, origin, step / 20.0f, cw});
          float a = g.area();
          EXPECT_GE(a + 1e-5f, previous) << static_cast<int>(m) << " origin " << origin << " step " << step;
          EXPECT_LE(a, 1.0f + 1e-5f);
          previous = a;
          for (Vec2 p : g.points) {
            EXPECT_GE(p.x, -1e-5f);
            EXPECT_LE(p.x, 1.0f + 1e-5f);
            EXPECT_GE(p.y, -1e-5f);
            EXPECT_LE(p.y, 1.0f + 1e-5f);
          }
        }
        // The last step has amount 1, so whatever the origin or direction, the whole square must
        // be filled.
        EXPECT_NEAR(previous, 1.0f, 1e-4f);
      }
    }
  }
}

TEST(ImageFillTest, ClockwiseAndCounterClockwiseHalvesMirrorEachOther) {
  // For every origin the two halves of a radial 360 fill meet on the line through the start direction.
  for (int origin = 0; origin < 4; ++origin) {
    FillGeometry cw = buildFill({FillMethod::Radial360, origin, 0.5f, true});
    FillGeometry ccw = buildFill({FillMethod::Radial360, origin, 0.5f, false});
    // None of these points has a coordinate of 0.5, so none lies on a dividing line through the
    // centre. Exactly one half must cover each point: a gap or an overlap would fail.
    for (Vec2 p : {Vec2{0.3f, 0.3f}, Vec2{0.7f, 0.2f}, Vec2{0.2f, 0.8f}, Vec2{0.9f, 0.6f}}) {
      EXPECT_NE(cw.covers(p), ccw.covers(p)) << "origin " << origin << " at " << p.x << "," << p.y;
    }
  }
}

}  // namespace
}  // namespace ng
