/*
 * Resolves anchored rectangles against a parent, composes scale-and-offset maps and derives the
 * canvas scale from the screen size. layoutRect() builds on layoutPivotPoint(), and canvasSize()
 * on canvasScaleFactor(). The functions keep no state; only setLayoutSize() modifies an argument.
 */
#include "platform/ui/rect_layout.h"

#include <cmath>

#include "platform/math/mathf.h"

namespace ng {
namespace {
Vec2 anchorCorner(const Rect& parent, Vec2 anchor) {
  return {parent.x + parent.width * anchor.x, parent.y + parent.height * anchor.y};
}
}  // namespace

Vec2 layoutPivotPoint(const RectLayout& l, const Rect& parent) {
  Vec2 lo = anchorCorner(parent, l.anchorMin);
  Vec2 hi = anchorCorner(parent, l.anchorMax);
  return Vec2{mathf::lerpUnclamped(lo.x, hi.x, l.pivot.x), mathf::lerpUnclamped(lo.y, hi.y, l.pivot.y)} +
         l.anchoredPosition;
}

Rect layoutRect(const RectLayout& l, const Rect& parent) {
  Vec2 lo = anchorCorner(parent, l.anchorMin);
  Vec2 hi = anchorCorner(parent, l.anchorMax);
  // Anchors 0 and 1 in a parent 400 wide with sizeDelta -20 give 380; a centred pivot at 200 then
  // puts the left edge at 10.
  Vec2 size = (hi - lo) + l.sizeDelta;
  Vec2 pivotAt = layoutPivotPoint(l, parent);
  return Rect{pivotAt.x - size.x * l.pivot.x, pivotAt.y - size.y * l.pivot.y, size.x, size.y};
}

// Inverts the size formula of layoutRect(). The pivot point does not depend on sizeDelta, so the
// element resizes around it.
void setLayoutSize(RectLayout& l, const Rect& parent, Vec2 size) {
  Vec2 lo = anchorCorner(parent, l.anchorMin);
  Vec2 hi = anchorCorner(parent, l.anchorMax);
  l.sizeDelta = size - (hi - lo);
}

Vec2 UiAffine::inverseApply(Vec2 p) const {
  // A zero scale collapses the element; map everything onto its offset rather than dividing by zero.
  return {scale.x != 0.0f ? (p.x - offset.x) / scale.x : 0.0f, scale.y != 0.0f ? (p.y - offset.y) / scale.y : 0.0f};
}

Rect UiAffine::apply(const Rect& r) const {
  Vec2 a = apply(Vec2{r.x, r.y});
  Vec2 b = apply(Vec2{r.x + r.width, r.y + r.height});
  // A negative scale swaps the corners, so they are sorted again.
  return Rect::minMax(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmax(a.x, b.x), std::fmax(a.y, b.y));
}

UiAffine UiAffine::operator*(const UiAffine& inner) const {
  // The inner map runs first, then this one.
  return UiAffine{{scale.x * inner.scale.x, scale.y * inner.scale.y}, apply(inner.offset)};
}

UiAffine scaleAround(Vec2 point, Vec2 s) {
  // Solves point * s + offset = point, which keeps the point fixed.
  return UiAffine{s, {point.x - point.x * s.x, point.y - point.y * s.y}};
}

float canvasScaleFactor(const CanvasScaling& scaling, Vec2 screen) {
  Vec2 ref = scaling.referenceResolution;
  // The negated comparisons also reject NaN.
  if (!(ref.x > 0.0f) || !(ref.y > 0.0f) || !(screen.x > 0.0f) || !(screen.y > 0.0f)) return 1.0f;
  float t = mathf::clamp01(scaling.matchWidthOrHeight);
  float logW = std::log2(screen.x / ref.x);
  float logH = std::log2(screen.y / ref.y);
  // Blending logarithms balances ratios: 2 and 1 at t = 0.5 give about 1.414, and 2 and 0.5 give
  // exactly 1.
  return std::exp2(mathf::lerpUnclamped(logW, logH, t));
}

Vec2 canvasSize(const CanvasScaling& scaling, Vec2 screen) {
  float s = canvasScaleFactor(scaling, screen);
  return {screen.x / s, screen.y / s};
}

}  // namespace ng
