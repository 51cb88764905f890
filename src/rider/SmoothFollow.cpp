/*
 * Moves the race camera after each frame: it eases yaw and height towards their wanted values,
 * places the camera at a set distance behind the target, looks at the target and then eases the
 * field of view. The race status, the replay flag and the bike's pedal and boost state decide
 * which of these steps run. wantedRotationAngle carries over between frames: the end of one frame
 * sets it and the yaw easing of the next one uses it.
 */
#include "rider/SmoothFollow.h"

#include "flow/GamePlayUIManager.h"
#include "platform/core/project.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "replay/RecordingManager.h"
#include "rider/BikeController.h"

NG_COMPONENT(SmoothFollow) {
  t.field("target", &SmoothFollow::target);
  t.field("distance", &SmoothFollow::distance);
  t.field("height", &SmoothFollow::height);
  t.field("heightDamping", &SmoothFollow::heightDamping);
  t.field("rotationDamping", &SmoothFollow::rotationDamping);
  t.field("targetRotationAngle", &SmoothFollow::targetRotationAngle);
  t.field("currentRotationAngle", &SmoothFollow::currentRotationAngle);
  t.field("_zoomInSpeed", &SmoothFollow::_zoomInSpeed);
  t.field("_zoomOutSpeed", &SmoothFollow::_zoomOutSpeed);
  t.field("_initFOV", &SmoothFollow::_initFOV);
  t.field("_targetFOV", &SmoothFollow::_targetFOV);
  t.field("effTargetRotation", &SmoothFollow::effTargetRotation);
}

// Without a camera, fov_ stands in, so the easing still continues from the last value set.
float SmoothFollow::fieldOfView() const { return _camera ? _camera->fieldOfView : fov_; }
void SmoothFollow::setFieldOfView(float fov) {
  fov_ = fov;
  if (_camera) _camera->fieldOfView = fov;
}

void SmoothFollow::onWake() {
  // The first child is taken as the win effect by its position, so the order of the children
  // matters.
  if (transform().childCount() > 0) {
    winEffect = &transform().child(0)->object();
    winEffect->setActive(false);
  }
  instance = this;
  wantedRotationAngle = targetRotationAngle;
  _camera = ng::Camera::main();
  setFieldOfView(_initFOV);
  // onAfterFrame can lower the game-wide time scale to 0.6, so a waking camera puts it back to
  // full speed.
  ng::Time::setTimeScale(1.0f);
  // Objects on "IgnoreInReplay" are left out of the race view.
  if (ng::Camera* own = getComponent<ng::Camera>()) {
    const int layer = ng::Layers::nameToLayer("IgnoreInReplay");
    // Clears this one layer's bit and keeps the others. A negative layer must not reach the shift,
    // which would be undefined.
    if (layer >= 0) own->cullingMask &= ~(1u << layer);
  }
}

float SmoothFollow::nextFieldOfView(float fov, int winStatus, bool accelerate, int flipFlag, float dt) const {
  if (winStatus <= 0) {
    // A running boost holds the view where it is.
    if (flipFlag == 2) return fov;
    // With dt 0.02 and the default speed of 3, a frame covers 6% of the remaining gap: 50 becomes
    // 50.6 on the way to 60.
    if (accelerate) return ng::mathf::lerp(fov, _targetFOV, dt * _zoomInSpeed);
    return ng::mathf::lerp(fov, _initFOV, dt * _zoomOutSpeed);
  }
  return ng::mathf::lerp(fov, 45.0f, dt * 10.0f);
}

void SmoothFollow::onAfterFrame() {
  if (!target) return;
  const float dt = ng::Time::deltaTime();
  const int status = GamePlayUIManager::WIN_STATUS;
  ng::Transform& me = transform();

  wantedHeight = target->position().y + height;
  currentRotationAngle = me.eulerAngles().y;
  currentHeight = me.position().y;
  currentRotationAngle = ng::mathf::lerpAngle(currentRotationAngle, wantedRotationAngle, rotationDamping * dt);
  currentHeight = ng::mathf::lerp(currentHeight, wantedHeight, heightDamping * dt);

  // The player's replay is watched from the racing place: behind, above and looking at the ghost; the
  // view's width and the time scale keep the race end's rules.
  const RecordingManager* rm = RecordingManager::instance.get();
  const bool replaying = rm && rm->isPlayerReplaying;
  if (status <= 0 || replaying) {
    const ng::Quat yaw = ng::Quat::euler(0.0f, currentRotationAngle, 0.0f);
    // Only the yaw enters the offset, so the distance is measured on the level; the eased height
    // then replaces y.
    ng::Vec3 p = target->position() - (yaw * ng::Vec3::forward()) * distance;
    p.y = currentHeight;
    me.setPosition(p);
  }
  me.lookAt(target->position());

  BikeController* bike = BikeController::instance.get();
  const bool accelerate = bike && bike->accelerate;
  const int flipFlag = bike ? bike->flipFlag : 0;
  if (status <= 0) {
    // A running boost also skips the yaw update below, not just the change of view.
    if (flipFlag == 2) return;
    setFieldOfView(nextFieldOfView(fieldOfView(), status, accelerate, flipFlag, dt));
    // With dt 0.02 the factor is 0.6, so a yaw of 60 heading for 35 gives 45.
    if (wantedRotationAngle != targetRotationAngle)
      wantedRotationAngle = ng::mathf::lerp(me.localEulerAngles().y, targetRotationAngle, dt * 30.0f);
    return;
  }
  if (status != Won && status != Lost) ng::Time::setTimeScale(0.6f);
  setFieldOfView(nextFieldOfView(fieldOfView(), status, accelerate, flipFlag, dt));
  // With the default of 65 the yaw heads for 60. After the race the camera is only placed during a
  // replay, so only then does this swing its position.
  wantedRotationAngle = ng::mathf::lerp(me.localEulerAngles().y, effTargetRotation - 5.0f, dt * 30.0f);
}
