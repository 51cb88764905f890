/*
 * Holds three independent camera helpers: CameraLerp eases yaw and field of view once finished is
 * set, CameraEffect slides its object once at the start, and LookAtCam copies a camera's
 * orientation every frame.
 */
#include "rider/CameraEffects.h"

#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/math/quat.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"
#include "rider/SmoothFollow.h"

NG_COMPONENT(CameraLerp) { t.field("yTargetRotation", &CameraLerp::yTargetRotation); }
NG_COMPONENT(CameraEffect) { t.field("dur", &CameraEffect::dur); }
NG_COMPONENT(LookAtCam) { t.field("cam", &LookAtCam::cam); }

void CameraLerp::onFirstFrame() {
  if (SmoothFollow* f = SmoothFollow::instance.get()) cam = f->object().getComponent<ng::Camera>();
  finished = false;
  flag = false;
}

void CameraLerp::onFrame() {
  if (!finished) return;
  // Pitch and roll are captured once, on the first finished frame, so the easing changes the
  // heading alone.
  if (!flag) {
    const ng::Vec3 e = transform().eulerAngles();
    camXPos = e.x;
    camZPos = e.z;
    flag = true;
  }
  const float dt = ng::Time::deltaTime();
  transform().setRotation(
      ng::lerp(transform().rotation(), ng::Quat::euler({camXPos, yTargetRotation, camZPos}), dt * 0.75f));
  // Without the cap, a frame longer than 0.5 seconds would overshoot 65. At dt 0.02, a view of 45
  // moves to 45.8.
  if (ng::Camera* c = cam.get()) c->fieldOfView += (65.0f - c->fieldOfView) * std::min(1.0f, 2.0f * dt);
}

void CameraEffect::onFirstFrame() {
  const ng::Vec3 p = transform().position();
  // The slide ends at depth 0 whatever depth the camera had.
  pos = {p.x + 5.0f, p.y, 0.0f};
  ng::Tween::moveTo(&object(), {{"position", pos}, {"time", dur}, {"easetype", "linear"}});
}

void LookAtCam::onFirstFrame() {
  if (ng::SceneObject* c = ng::SceneObject::find("PlayerCamera")) cam = c;
}

void LookAtCam::onFrame() {
  ng::SceneObject* c = cam.get();
  if (!c) return;
  const ng::Quat r = c->transform().rotation();
  // Aims along the camera's forward rather than at its position, so the object stays parallel to
  // the view.
  transform().lookAt(transform().position() + r * ng::Vec3::forward(), r * ng::Vec3::up());
}
