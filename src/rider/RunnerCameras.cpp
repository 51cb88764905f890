/*
 * Steers aim points and cameras from the rider's state, and lets trigger volumes slow the game or
 * switch and rock a camera for a while. The follower variants place themselves in onAfterFrame
 * through one shared follow step, each supplying the yaw it wants. SlowMotionCamera and
 * CameraHolder write the same global time scale and both finish by setting it to 1, so when they
 * overlap the first to finish ends the slowdown for both. Rider, bike and camera rig are reached
 * through instance handles that may be empty.
 */
#include "rider/RunnerCameras.h"

#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"
#include "rider/BikeController.h"
#include "rider/CamController.h"
#include "rider/MovementController.h"

NG_COMPONENT(sfTarget) {
  t.field("cam", &sfTarget::cam);
  t.field("timeOffTheGround", &sfTarget::timeOffTheGround);
}
NG_COMPONENT(SlowMotionCamera) {
  t.field("time", &SlowMotionCamera::time);
  t.field("timeScaleUnits", &SlowMotionCamera::timeScaleUnits);
  t.field("slowMotionCamera_Flag", &SlowMotionCamera::slowMotionCamera_Flag);
}
NG_COMPONENT(CameraHolder) {
  t.field("cameraObj", &CameraHolder::cameraObj);
  t.field("duration", &CameraHolder::duration);
  t.field("timeScaleEffect", &CameraHolder::timeScaleEffect);
  t.field("lookAtTarget", &CameraHolder::lookAtTarget);
  t.field("_time", &CameraHolder::_time);
  t.field("playerTrigger", &CameraHolder::playerTrigger);
  t.field("playerRef", &CameraHolder::playerRef);
  t.op("DisableTempCamera", &CameraHolder::DisableTempCamera);
}
NG_COMPONENT(CamShakeEffect) {
  t.field("cam", &CamShakeEffect::cam);
  t.field("time", &CamShakeEffect::time);
  t.field("shakeFlag", &CamShakeEffect::shakeFlag);
  t.field("LerpFlag", &CamShakeEffect::LerpFlag);
  t.field("shakeAnimAchieved", &CamShakeEffect::shakeAnimAchieved);
  t.field("camMovingVelocity", &CamShakeEffect::camMovingVelocity);
  t.field("LeftRotateAngle", &CamShakeEffect::LeftRotateAngle);
  t.field("RightRotateAngle", &CamShakeEffect::RightRotateAngle);
  t.op("CameraShakeEffect", &CamShakeEffect::CameraShakeEffect);
}

// Registers the inherited follower fields through the concrete type T, so each variant's block has
// to use it. The last entry has no semicolon because the caller supplies it.
#define NG_FOLLOW_FIELDS(T)                          \
  t.field("target", &T::target);                     \
  t.field("distance", &T::distance);                 \
  t.field("height", &T::height);                     \
  t.field("heightDamping", &T::heightDamping);       \
  t.field("rotationDamping", &T::rotationDamping)

NG_COMPONENT(SmoothFollow1) { NG_FOLLOW_FIELDS(SmoothFollow1); }
NG_COMPONENT(SmoothFollow2) {
  NG_FOLLOW_FIELDS(SmoothFollow2);
  t.field("targetRotationAngle", &SmoothFollow2::targetRotationAngle);
  t.field("zoomInSpeed", &SmoothFollow2::zoomInSpeed);
  t.field("zoomOutSpeed", &SmoothFollow2::zoomOutSpeed);
  t.field("fOvValue", &SmoothFollow2::fOvValue);
}
NG_COMPONENT(SmoothFollowNew) {
  NG_FOLLOW_FIELDS(SmoothFollowNew);
  t.field("targetRotationAngle", &SmoothFollowNew::targetRotationAngle);
}
NG_COMPONENT(TempFollowScript) { NG_FOLLOW_FIELDS(TempFollowScript); }
NG_COMPONENT(CameraController) {
  t.field("player", &CameraController::player);
  t.field("offset", &CameraController::offset);
}
NG_COMPONENT(ChaseCamera) { t.field("speed", &ChaseCamera::speed); }

namespace {
bool isPlayer(ng::Collider& c) { return c.object().compareTag("Player"); }
}  // namespace

// ---- sfTarget

void sfTarget::onFirstFrame() {
  transform().setLocalPosition({0.0f, 1.0f, 7.0f});
  // The rig's object takes precedence when it exists; otherwise the value already in cam stays.
  if (CamController* c = CamController::instance.get()) cam = &c->object();
}

void sfTarget::onFrame() {
  const ng::Vec3 p = transform().localPosition();
  MovementController* m = MovementController::instance.get();
  if (m && m->isGrounded) {
    // Eases x and y back by a tenth of the gap per frame and leaves z alone: from y = -2.5 the
    // next value is -2.15.
    transform().setLocalPosition(ng::lerp(p, ng::Vec3{0.0f, 1.0f, p.z}, 0.1f));
    return;
  }
  timeOffTheGround += ng::Time::deltaTime();
  ng::Transform* parent = transform().parent();
  if (!cam || !parent) return;
  if (cam->transform().position().y > parent->position().y - 1.5f)
    transform().setLocalPosition(ng::lerp(p, ng::Vec3{0.0f, -2.5f, p.z}, 1.0f / timeOffTheGround));
}

// ---- SlowMotionCamera

void SlowMotionCamera::onTriggerEnter(ng::Collider& other) {
  // An entry during a running slowdown is ignored, so it neither restarts nor lengthens it.
  if (!isPlayer(other) || slowMotionCamera_Flag) return;
  slowMotionCamera_Flag = true;
  ng::Time::setTimeScale(timeScaleUnits);
  startRoutine(slowDown());
}

ng::Routine SlowMotionCamera::slowDown() {
  // Counted in game time, 0.3 seconds at a scale of 0.45 last about 0.67 seconds of real time.
  co_await ng::wait::seconds(time);
  ng::Time::setTimeScale(1.0f);
  slowMotionCamera_Flag = false;
}

// ---- CameraHolder

void CameraHolder::onFirstFrame() {
  _time = 0;
  if (ng::Camera* c = cameraObj.get()) c->setEnabled(false);
}

void CameraHolder::onTriggerEnter(ng::Collider& other) {
  if (!other.compareTag("Player")) return;
  playerRef = &other.object();
  // The timer is not touched here, so entering again while the camera is on does not extend its
  // stay.
  playerTrigger = true;
  ng::Time::setTimeScale(timeScaleEffect);
  if (ng::Camera* c = cameraObj.get()) c->setEnabled(true);
}

// Resets the timer together with the camera and the time scale, so the next entry gets the full
// duration. The playerTrigger flag is left to onAfterFrame.
void CameraHolder::DisableTempCamera() {
  _time = 0;
  if (ng::Camera* c = cameraObj.get()) c->setEnabled(false);
  ng::Time::setTimeScale(1.0f);
}

void CameraHolder::onAfterFrame() {
  if (!playerTrigger) return;
  _time += ng::Time::deltaTime();
  if (_time >= duration) {
    DisableTempCamera();
    playerTrigger = false;
  }
  if (lookAtTarget && cameraObj && playerRef) cameraObj->transform().lookAt(playerRef->transform().position());
}

// ---- CamShakeEffect

void CamShakeEffect::onFirstFrame() {
  shakeFlag = false;
  LerpFlag = true;
  shakeAnimAchieved = false;
  // Here `time` is an amplitude, not a duration: 0.4 gives swings to -0.4 and +0.4.
  LeftRotateAngle = -time;
  RightRotateAngle = time;
}

void CamShakeEffect::onTriggerEnter(ng::Collider& other) {
  // The flag stays up after the rocking has died out, so one trigger rocks the camera once.
  if (!other.object().compareTag("Player") || shakeFlag || !compareTag("CameraShake")) return;
  shakeFlag = true;
  startRoutine(leftSwing());
}

ng::Routine CamShakeEffect::leftSwing() {
  ++swings;
  // Narrowing waits until a right swing has been counted, so the rock opens at full width. After
  // that -0.4 becomes -0.35, then -0.3, with the right side mirroring it.
  if (camMovingVelocity > 0) {
    LeftRotateAngle += 0.05f;
    RightRotateAngle -= 0.05f;
  }
  if (LeftRotateAngle > 0 || RightRotateAngle < 0) {
    LeftRotateAngle = RightRotateAngle = 0;
    shakeAnimAchieved = true;
    // Only the right swing that started this one is still running, and it ends after this step without
    // counting (the swing has died out), so nothing rocks any more.
    co_return;
  }
  const float s = ng::Time::time();
  // One step per frame for 0.2 seconds, then the other side takes over. The two routines keep
  // starting each other until the amplitude crosses 0.
  while (ng::Time::time() < s + 0.2f) {
    swingStep(LeftRotateAngle, s);
    co_await ng::wait::frame();
  }
  startRoutine(rightSwing());
}

ng::Routine CamShakeEffect::rightSwing() {
  const float s = ng::Time::time();
  while (ng::Time::time() < s + 0.2f) {
    swingStep(RightRotateAngle, s);
    co_await ng::wait::frame();
  }
  startRoutine(leftSwing());
  if (!shakeAnimAchieved) camMovingVelocity += 1;
}

void CamShakeEffect::swingStep(float amplitude, float start) {
  ng::SceneObject* c = cam.get();
  if (!c) return;
  ng::Transform& t = c->transform();
  // The amplitude serves both as a local x offset and as a pitch in degrees. Rotation runs from
  // this trigger's own pitch to the amplitude and is halfway after 0.1 seconds, while position
  // only eases toward its goal.
  const float ownPitch = transform().localEulerAngles().x;
  t.setLocalPosition(ng::lerp(t.localPosition(), ng::Vec3{amplitude, 0.0f, 0.0f}, 2.0f * ng::Time::deltaTime()));
  t.setLocalRotation(
      ng::slerp(ng::Quat::euler(ownPitch, 0, 0), ng::Quat::euler(amplitude, 0, 0), (ng::Time::time() - start) / 0.2f));
}

void CamShakeEffect::CameraShakeEffect() {
  if (!cam) return;
  ng::Tween::shakePosition(cam.get(), ng::Options{{"amount", ng::Vec3{1.0f, 0.1f, 0.0f}}, {"time", 0.6f}});
  cam->transform().setLocalPosition({0.0f, 0.0f, 0.0f});
}

// ---- Follower variants

void FollowVariant::follow(float wantedYaw) {
  ng::Transform* t = target.get();
  if (!t) return;
  const float dt = ng::Time::deltaTime();
  // With a damping of 3 at 60 frames per second, a twentieth of the gap closes each frame. A
  // damping of 0 keeps the current yaw, and likewise the current height below.
  const float yaw = ng::mathf::lerpAngle(transform().eulerAngles().y, wantedYaw, rotationDamping * dt);
  const float h = ng::mathf::lerp(transform().position().y, t->position().y + height, heightDamping * dt);
  // The offset is turned by yaw only, so it is level and the damped height can replace y
  // afterwards. Looking at the target comes last because it depends on the final position.
  ng::Vec3 p = t->position() - ng::Quat::euler(0.0f, yaw, 0.0f) * ng::Vec3::forward() * distance;
  p.y = h;
  transform().setPosition(p);
  transform().lookAt(t->position());
}

void SmoothFollow2::onWake() {
  // The latest component to wake takes the handle; onDestroy clears it only if it still points to
  // that component.
  instance = this;
  wantedRotationAngle = targetRotationAngle;
  if (ng::Camera* c = ng::Camera::main()) {
    _camera = c;
    // Remembered as the resting field of view that zooms are measured from. Without a main camera
    // the default of 60 stays.
    actualFOV = c->fieldOfView;
  }
  actualHeight = height;
}

void SmoothFollow2::onAfterFrame() {
  // Uses the yaw worked out on the previous frame; the code below prepares the one for the next.
  follow(wantedRotationAngle);
  const float dt = ng::Time::deltaTime();
  BikeController* bike = BikeController::instance.get();
  ng::Camera* c = _camera.get();
  const float localYaw = transform().localEulerAngles().y;
  // This state has its own view, easing toward field of view 55 and yaw 75, and returns so that
  // the ordinary zoom does not pull against it.
  if (bike && bike->flipFlag == 2) {
    if (c) c->fieldOfView = ng::mathf::lerp(c->fieldOfView, 55.0f, dt);
    wantedRotationAngle = ng::mathf::lerpAngle(localYaw, 75.0f, dt * 30.0f);
    return;
  }
  if (c) {
    // With a resting view of 60 and fOvValue 5, accelerating narrows toward 55. The default speeds
    // of 5 and 1 make the zoom in quicker than the return.
    if (bike && bike->accelerate) c->fieldOfView = ng::mathf::lerp(c->fieldOfView, actualFOV - fOvValue, dt * zoomInSpeed);
    else c->fieldOfView = ng::mathf::lerp(c->fieldOfView, actualFOV, dt * zoomOutSpeed);
  }
  wantedRotationAngle = ng::mathf::lerpAngle(localYaw, targetRotationAngle, dt * 30.0f);
}

void CameraController::onFirstFrame() {
  // Measured once from the placement in the scene, replacing any offset set beforehand.
  if (player) offset = transform().position() - player->position();
}

void CameraController::onAfterFrame() {
  if (player) transform().setPosition(player->position() + offset);
}

void ChaseCamera::onFrame() {
  ng::Vec3 p = transform().position();
  // The smoothed frame time evens out single long frames that would make the camera jerk.
  p.x += speed * ng::Time::smoothDeltaTime();
  transform().setPosition(p);
}
