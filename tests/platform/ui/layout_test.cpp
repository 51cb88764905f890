/*
 * Checks the rectangle and scale arithmetic with plain numbers, without starting an engine or a
 * window. A RectLayout and its parent go through layoutRect and the outcome is compared with
 * values worked out by hand; setLayoutSize is checked by feeding its result back through that same
 * function. Transforms and canvas scaling get the same treatment further down. The y axis points
 * up, so a pivot of 0, 0 is the bottom-left corner.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/rect_layout.h"

namespace ng {
namespace {

void expectRect(const Rect& got, const Rect& want, const char* label) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << label;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << label;
  EXPECT_NEAR(got.width, want.width, 1e-3f) << label;
  EXPECT_NEAR(got.height, want.height, 1e-3f) << label;
}

struct LayoutCase {
  const char* label;
  // The five pairs are, in order: minimum anchor, maximum anchor, pivot, anchored position, and
  // the size added to the span between the anchors.
  RectLayout layout;
  Rect parent;
  Rect expected;
};

TEST(RectLayoutTest, AnchorsPivotPositionAndSizeGiveTheRect) {
  const Rect screen{0, 0, 800, 600};
  // With margins the width is 800 - 40 = 760 around x 400, so the left edge is 400 - 380 = 20. A
  // pivot may lie outside 0..1: 2, -1 on a 10 x 10 rect gives x = 400 - 20 = 380 and y = 300 + 10
  // = 310.
  const LayoutCase cases[] = {
      {"centred fixed size", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}}, screen, {350, 275, 100, 50}},
      {"bottom-left corner, pivot at its corner", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}}, screen, {10, 20, 100, 50}},
      {"top-right corner, pivot at its corner", {{1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}}, screen,
       {690, 530, 100, 50}},
      {"pivot at top-left of a centred rect", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 50}}, screen,
       {400, 250, 100, 50}},
      {"full stretch with margins", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}}, screen, {20, 10, 760, 580}},
      {"stretched across the top, 80 high", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}}, screen, {0, 520, 800, 80}},
      {"stretch moved by anchored position", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {5, -5}, {0, 0}}, screen, {5, -5, 800, 600}},
      {"inside an offset parent", {{0.25f, 0}, {0.75f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, {100, 200, 400, 300},
       {200, 200, 200, 150}},
      {"pivot outside the rect", {{0.5f, 0.5f}, {0.5f, 0.5f}, {2, -1}, {0, 0}, {10, 10}}, screen, {380, 310, 10, 10}},
  };
  for (const auto& c : cases) expectRect(layoutRect(c.layout, c.parent), c.expected, c.label);
}

TEST(RectLayoutTest, SetSizeKeepsAnchorsAndRoundTrips) {
  const Rect parent{0, 0, 800, 600};
  RectLayout l{{0.1f, 0.2f}, {0.6f, 0.4f}, {0.3f, 0.7f}, {12, -4}, {0, 0}};
  // The anchors span 400 x 120 of this parent, so the stored size must become -150, -30 to give
  // 250 x 90.
  setLayoutSize(l, parent, {250, 90});
  Rect r = layoutRect(l, parent);
  EXPECT_NEAR(r.width, 250, 1e-3f);
  EXPECT_NEAR(r.height, 90, 1e-3f);
  // The pivot stays where the anchors and anchored position put it.
  Vec2 pivot = layoutPivotPoint(l, parent);
  EXPECT_NEAR(r.x + r.width * 0.3f, pivot.x, 1e-3f);
  EXPECT_NEAR(r.y + r.height * 0.7f, pivot.y, 1e-3f);
}

TEST(RectLayoutTest, ScaleAroundPivotKeepsThePivotStill) {
  Vec2 pivot{150, 80};
  UiAffine zoom = scaleAround(pivot, {1.2f, 0.8f});
  Vec2 p = zoom.apply(pivot);
  EXPECT_NEAR(p.x, 150, 1e-4f);
  EXPECT_NEAR(p.y, 80, 1e-4f);
  // Composition: parent offset after child zoom.
  UiAffine parent{{2, 2}, {10, 0}};
  UiAffine both = parent * zoom;
  Vec2 q{160, 90};
  // The zoom takes 160, 90 to 162, 88 before the parent sees it; the product must keep that order,
  // right operand first.
  Vec2 stepwise = parent.apply(zoom.apply(q));
  EXPECT_NEAR(both.apply(q).x, stepwise.x, 1e-3f);
  EXPECT_NEAR(both.apply(q).y, stepwise.y, 1e-3f);
  EXPECT_NEAR(both.inverseApply(both.apply(q)).x, q.x, 1e-3f);
  // A negative scale still yields a rect with positive size.
  Rect flipped = UiAffine{{-1, 1}, {0, 0}}.apply(Rect{10, 0, 20, 5});
  // The span 10..30 maps to -10..-30, so the edges swap and x becomes the smaller one, -30.
  expectRect(flipped, {-30, 0, 20, 5}, "mirrored");
}

struct ScaleCase {
  const char* label;
  Vec2 reference;
  float match;
  Vec2 screen;
  float factor;
};

TEST(CanvasScalingTest, MatchWidthOrHeightBlendsInLogSpace) {
  // The blend is geometric: x4 and x1 at match 0.5 give sqrt(4 * 1) = 2, where a plain average
  // would give 2.5.
  const ScaleCase cases[] = {
      {"same size", {1280, 720}, 0.0f, {1280, 720}, 1.0f},
      {"width match, twice as wide", {1280, 720}, 0.0f, {2560, 720}, 2.0f},
      {"height match ignores width", {1280, 720}, 1.0f, {2560, 720}, 1.0f},
      {"half way between x2 and x0.5 cancels", {1000, 1000}, 0.5f, {2000, 500}, 1.0f},
      {"half way between x4 and x1 is x2", {1000, 1000}, 0.5f, {4000, 1000}, 2.0f},
      {"uniform shrink", {1280, 720}, 0.3f, {640, 360}, 0.5f},
      {"match clamped above 1", {1280, 720}, 7.0f, {1280, 1440}, 2.0f},
      {"degenerate reference falls back to 1", {0, 720}, 0.0f, {1280, 720}, 1.0f},
  };
  for (const auto& c : cases) {
    CanvasScaling s{c.reference, c.match};
    EXPECT_NEAR(canvasScaleFactor(s, c.screen), c.factor, 1e-4f) << c.label;
  }
  CanvasScaling s{{1280, 720}, 1.0f};
  // The canvas size is the screen divided by the factor: 1920 / 1.5 = 1280.
  Vec2 size = canvasSize(s, {1920, 1080});
  EXPECT_NEAR(size.x, 1280, 1e-3f);
  EXPECT_NEAR(size.y, 720, 1e-3f);
  // A wider window at height match shows more canvas width, not a stretched picture.
  size = canvasSize(s, {1600, 720});
  EXPECT_NEAR(size.x, 1600, 1e-3f);
  EXPECT_NEAR(size.y, 720, 1e-3f);
}

}  // namespace
}  // namespace ng
