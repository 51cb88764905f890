#pragma once
// The on-screen drag area: turns this frame's horizontal drag into a signed value that the runner rider
// and the level map's drag read every frame. Holding the finger still reads 0.
#include "platform/core/object.h"
#include "platform/ui/pointer.h"

class Touchpad : public ng::Component, public ng::PointerHandler {
 public:
  float speed = 1;
  bool isPressed = false;
  float horizontalValue = 0;
  bool isDragged = false;

  float HorizontalValue() const { return horizontalValue; }
  bool IsPressed() const { return isPressed; }

  uint32_t pointerEvents() const override { return ng::kDrag | ng::kPointerUp | ng::kPointerDown; }
  void onDrag(const ng::PointerEvent& e) override;
  void onPointerUp(const ng::PointerEvent& e) override;
  void onPointerDown(const ng::PointerEvent& e) override;
  void onFrame() override;
};
