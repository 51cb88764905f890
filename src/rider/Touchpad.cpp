#include "rider/Touchpad.h"

#include "platform/core/registry.h"

NG_COMPONENT(Touchpad) {
  t.field("speed", &Touchpad::speed);
  t.field("isPressed", &Touchpad::isPressed);
  t.field("horizontalValue", &Touchpad::horizontalValue);
  t.field("isDragged", &Touchpad::isDragged);
}

void Touchpad::onDrag(const ng::PointerEvent& e) {
  // Several moves can arrive between two frames: the value is the whole movement since the last frame.
  float dx = e.delta.x * speed;
  horizontalValue = isDragged ? horizontalValue + dx : dx;
  isDragged = true;
}

void Touchpad::onPointerUp(const ng::PointerEvent&) {
  isPressed = false;
  horizontalValue = 0;
}

void Touchpad::onPointerDown(const ng::PointerEvent&) { isPressed = true; }

void Touchpad::onFrame() {
  if (!isDragged) horizontalValue = 0;
  isDragged = false;
}
