#pragma once
// The rectangle of an interface element, next to its Transform. The layout fields are the authored
// settings; the rectangles below them are what the interface system last computed (each frame before
// input and before drawing).
//
// The element's Transform still counts: its local position (x, y) moves the element on top of the
// anchored position, and its local scale (x, y) scales it, and its children, around its pivot. That is
// what press zooms and position tweens use; rotation is ignored (interface rectangles stay upright).
#include "platform/core/object.h"
#include "platform/ui/rect_layout.h"

namespace ng {

class Canvas;

class RectTransform final : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0.0f, 0.0f};
  Vec2 sizeDelta{100.0f, 100.0f};

  RectLayout layout() const { return {anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta}; }
  void setLayout(const RectLayout& l);

  // The rectangle in the parent's space before this element's own offset and scale (canvas units).
  const Rect& localRect() const { return localRect_; }
  Vec2 size() const { return localRect_.size(); }
  // Sets sizeDelta so that the size becomes this in the current parent.
  void setSize(Vec2 size);
  // Window pixels, y up from the bottom-left, after every scale and offset.
  const Rect& screenRect() const { return screenRect_; }
  // The root canvas this element was last laid out under (null when it is under none).
  Canvas* canvas() const { return canvas_; }
  float canvasScale() const { return canvasScale_; }

 private:
  friend class UiSystem;
  Rect parentRect_;
  Rect localRect_;
  Rect screenRect_;
  Canvas* canvas_ = nullptr;
  float canvasScale_ = 1.0f;
};

}  // namespace ng
