#pragma once
// Rectangle layout maths of the interface, free of scene objects so it can be tested on its own.
//
// Canvas space: units of the canvas (reference pixels times the canvas scale), origin at the bottom-left
// of the screen, y up, the same convention as the pointer position of the input service. Only the final
// step to drawing turns it into top-left pixels.
#include "platform/math/rect.h"
#include "platform/math/vec.h"

namespace ng {

// Where a rectangle sits inside its parent's rectangle.
struct RectLayout {
  // Fractions of the parent rectangle; equal min and max pin a point, different ones stretch.
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  // Fraction of the rectangle itself that is placed at the anchored position, and around which it scales.
  Vec2 pivot{0.5f, 0.5f};
  // Offset of the pivot from the point that the pivot picks out of the anchor rectangle.
  Vec2 anchoredPosition{0.0f, 0.0f};
  // Size minus the size of the anchor rectangle (the plain size when the anchors meet).
  Vec2 sizeDelta{100.0f, 100.0f};
};

// The rectangle in the parent's space (same units and origin as parentRect).
Rect layoutRect(const RectLayout& layout, const Rect& parentRect);

// Where the pivot lands in the parent's space.
Vec2 layoutPivotPoint(const RectLayout& layout, const Rect& parentRect);

// Sets sizeDelta so that the rectangle is this size in the given parent (anchors kept).
void setLayoutSize(RectLayout& layout, const Rect& parentRect, Vec2 size);

// A 2D map of scale then offset: the only transform interface elements use (no rotation), so rectangles
// stay axis-aligned and hit tests stay exact.
struct UiAffine {
  Vec2 scale{1.0f, 1.0f};
  Vec2 offset{0.0f, 0.0f};

  Vec2 apply(Vec2 p) const { return {p.x * scale.x + offset.x, p.y * scale.y + offset.y}; }
  Vec2 inverseApply(Vec2 p) const;
  Rect apply(const Rect& r) const;
  // This map after `inner`: first inner, then this.
  UiAffine operator*(const UiAffine& inner) const;
};

// Scale applied around a point: how an element's own scale (a press zoom) acts around its pivot.
UiAffine scaleAround(Vec2 point, Vec2 scale);

// How a canvas maps its reference resolution onto the screen.
struct CanvasScaling {
  Vec2 referenceResolution{1280.0f, 720.0f};
  // 0 follows the width, 1 the height, in between blends the two in log space so that halving one and
  // doubling the other cancel out.
  float matchWidthOrHeight = 0.0f;
};

// Screen pixels per canvas unit.
float canvasScaleFactor(const CanvasScaling& scaling, Vec2 screenSize);
// The canvas' own size in canvas units.
Vec2 canvasSize(const CanvasScaling& scaling, Vec2 screenSize);

}  // namespace ng
