#include "rider/PickUpEffect.h"

#include "flow/UiTween.h"
#include "platform/core/registry.h"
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
  if (accelerating == effect) return;
  effect = accelerating;
  ng::Vec3 pos = actualPos;
  ng::Vec3 angles = actualAngle;
  if (accelerating) {
    pos = {actualPos.x - backWardXValue, actualPos.y + upward, actualPos.z};
    angles = {actualAngle.x - angleX, actualAngle.y, actualAngle.z};
  }
  // The way back replaces the way out rather than fighting it.
  stopRoutine("pose");
  ng::Handle<ng::Transform> self = &transform();
  startRoutine("pose", uitween::moveLocal(self, pos, 0.5f, uitween::Ease::OutBack));
  startRoutine("pose", uitween::rotateLocalEuler(self, angles, 0.5f, uitween::Ease::OutBack));
}
