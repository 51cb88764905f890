#pragma once
// A scroll view: dragging moves its content inside its viewport. Put a RectMask on the viewport to clip.
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/ui/pointer.h"

namespace ng {

class RectTransform;

enum class MovementType { Unrestricted = 0, Clamped = 1 };

class ScrollRect final : public Component, public PointerHandler {
 public:
  Handle<RectTransform> content;
  // Null: this object's own rectangle.
  Handle<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Clamped;
  Event<Vec2> valueChanged;

  // 0 shows the content's left (bottom) end, 1 its right (top) end; 0 when the content fits.
  Vec2 normalizedPosition() const;
  bool isDragging() const { return dragging_; }

  uint32_t pointerEvents() const override { return kBeginDrag | kDrag | kEndDrag; }
  void onBeginDrag(const PointerEvent&) override { dragging_ = true; }
  void onDrag(const PointerEvent& e) override;
  void onEndDrag(const PointerEvent&) override { dragging_ = false; }

 private:
  bool dragging_ = false;
};

}  // namespace ng
