/*
 * Turns pointer drags into changes of the content's anchoredPosition and expresses the scroll
 * position as 0 to 1 per axis. Both read the screen rectangles from the last layout, so limits are
 * worked out in screen pixels and the move is converted to canvas units.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/registry.h"
#include "platform/ui/rect_transform.h"

namespace ng {

NG_COMPONENT(ScrollRect) {
  t.field("content", &ScrollRect::content);
  t.field("viewport", &ScrollRect::viewport);
  t.field("horizontal", &ScrollRect::horizontal);
  t.field("vertical", &ScrollRect::vertical);
  t.field("movementType", &ScrollRect::movementType);
}

namespace {
// Null when no viewport is set and this object has no RectTransform; callers check for that.
const RectTransform* viewOf(const ScrollRect& s) {
  if (RectTransform* v = s.viewport.get()) return v;
  return s.getComponent<RectTransform>();
}
}  // namespace

void ScrollRect::onDrag(const PointerEvent& e) {
  RectTransform* c = content.get();
  const RectTransform* view = viewOf(*this);
  if (!c || !view) return;
  const float scale = c->canvasScale() > 0.0f ? c->canvasScale() : 1.0f;
  // Screen pixels to the content's canvas units.
  Vec2 move{horizontal ? e.delta.x / scale : 0.0f, vertical ? e.delta.y / scale : 0.0f};
  if (movementType == MovementType::Clamped) {
    const Rect cr = c->screenRect();
    const Rect vr = view->screenRect();
    for (int axis = 0; axis < 2; ++axis) {
      float cMin = axis == 0 ? cr.xMin() : cr.yMin(), cMax = axis == 0 ? cr.xMax() : cr.yMax();
      float vMin = axis == 0 ? vr.xMin() : vr.yMin(), vMax = axis == 0 ? vr.xMax() : vr.yMax();
      float d = move[axis] * scale;
      // Content larger than the view may move until an edge meets the view's edge; smaller content
      // stays where it is (left or top aligned by its own layout).
      float lo, hi;
      if (cMax - cMin > vMax - vMin) {
        // Content 0 to 300 in a view 0 to 100 gives lo = -200 and hi = 0, so a drag of -250 stops
        // at -200.
        lo = vMax - cMax;
        hi = vMin - cMin;
      } else {
        lo = hi = 0.0f;
      }
      // Widening the range to include 0 keeps lo <= hi, which std::clamp requires, and lets
      // content already past an edge stay put instead of jumping.
      move[axis] = std::clamp(d, std::fmin(lo, 0.0f), std::fmax(hi, 0.0f)) / scale;
    }
  }
  if (move.x == 0.0f && move.y == 0.0f) return;
  c->anchoredPosition += move;
  valueChanged.raise(normalizedPosition());
}

Vec2 ScrollRect::normalizedPosition() const {
  const RectTransform* c = content.get();
  const RectTransform* view = viewOf(*this);
  if (!c || !view) return {0, 0};
  const Rect cr = c->screenRect(), vr = view->screenRect();
  Vec2 out;
  float spareX = cr.width - vr.width, spareY = cr.height - vr.height;
  // Content from -50 to 250 in a view from 0 to 100 has 200 to spare, giving 50 / 200 = 0.25.
  out.x = spareX > 0.0f ? std::clamp((vr.xMin() - cr.xMin()) / spareX, 0.0f, 1.0f) : 0.0f;
  out.y = spareY > 0.0f ? std::clamp((vr.yMin() - cr.yMin()) / spareY, 0.0f, 1.0f) : 0.0f;
  return out;
}

}  // namespace ng
