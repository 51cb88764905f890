/*
 * Watches the shared BikeController and, whenever its accelerate flag flips, tweens this object
 * between its recorded rest pose and a leaning one, both in local space.
 */
#include "rider/PickUpEffect.h"

#include "platform/core/registry.h"
#include "platform/tween/tween.h"
#include "rider/BikeController.h"

NG_COMPONENT(PickUpEffect) {
  t.field("angleX", &PickUpEffect::angleX);
  t.field("backWardXValue", &PickUpEffect::backWardXValue);
  t.field("upward", &PickUpEffect::upward);
}

void PickUpEffect::onFirstFrame() {
  actualPos = transform().localPosition();
  actualAngle = transform().localEulerAngles();
}

void PickUpEffect::onFrame() {
  BikeController* bike = BikeController::instance.get();
  const bool accelerating = bike && bike->accelerate;
  // Tweens start only on a change; restarting them every frame would keep the half-second ease
  // from finishing. A missing bike counts as not accelerating.
  if (accelerating == effect) return;
  effect = accelerating;
  // Starting from the recorded pose keeps repeated leans from adding up.
  ng::Vec3 pos = actualPos;
  ng::Vec3 angles = actualAngle;
  if (accelerating) {
    pos = {actualPos.x - backWardXValue, actualPos.y + upward, actualPos.z};
    angles = {actualAngle.x - angleX, actualAngle.y, actualAngle.z};
  }
  // Each new pose replaces the running one: the tween service ends a running move or turn of the object.
  ng::Tween::moveTo(&object(), {{"position", pos}, {"time", 0.5f}, {"easetype", "easeOutBack"}, {"islocal", true}});
  ng::Tween::rotateTo(&object(), {{"rotation", angles}, {"time", 0.5f}, {"easetype", "easeOutBack"}, {"islocal", true}});
}
