/*
 * Starts a tween of droppingCube on a "Player" entry and, independently, a delayed camera shake.
 * Each half has its own latch, isStartTweening and shakeFlag, so one can be spent while the other
 * is still open. ResetOnCrash() reopens only the tween's latch.
 */
#include "content/MoveCubeTriggerNew.h"

#include "platform/core/registry.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "rider/CamController.h"
#include "rider/MovementController.h"

NG_COMPONENT(MoveCubeTriggerNew) {
  t.field("droppingCube", &MoveCubeTriggerNew::droppingCube);
  t.field("xRange", &MoveCubeTriggerNew::xRange);
  t.field("yRange", &MoveCubeTriggerNew::yRange);
  t.field("zRange", &MoveCubeTriggerNew::zRange);
  t.field("fallingTime", &MoveCubeTriggerNew::fallingTime);
  t.field("oldPosition", &MoveCubeTriggerNew::oldPosition);
  t.field("didMoved", &MoveCubeTriggerNew::didMoved);
  t.field("newArrangement", &MoveCubeTriggerNew::newArrangement);
  t.field("effectType", &MoveCubeTriggerNew::effectType);
  t.field("usePingPong", &MoveCubeTriggerNew::usePingPong);
  t.field("camShakeDelay", &MoveCubeTriggerNew::camShakeDelay);
  t.field("isStartTweening", &MoveCubeTriggerNew::isStartTweening);
  t.field("shakeFlag", &MoveCubeTriggerNew::shakeFlag);
  t.op("ResetOnCrash", &MoveCubeTriggerNew::ResetOnCrash);
}

namespace {
constexpr float kKeep = -999.0f;
// Used by the world form only: an axis left at exactly -999 stays at the target's current
// coordinate.
float keepOr(float authored, float current) { return authored == kKeep ? current : authored; }
}  // namespace

void MoveCubeTriggerNew::onFirstFrame() {
  if (droppingCube) oldPosition = droppingCube->position();
  // isStartTweening is not cleared along with it: if authored true, it holds the tween back until
  // ResetOnCrash().
  shakeFlag = false;
}

void MoveCubeTriggerNew::onTriggerEnter(ng::Collider& other) {
  if (!other.compareTag("Player")) return;
  if (!isStartTweening) {
    // The latch is set before the target is checked, so an entry with no target uses it up as
    // well.
    isStartTweening = true;
    if (!missing_.missing(static_cast<bool>(droppingCube), *this, "MoveCubeTriggerNew", "droppingCube")) {
      ng::SceneObject* target = &droppingCube->object();
      if (!newArrangement) {
        const ng::Vec3 p = droppingCube->position();
        const ng::Vec3 to{keepOr(xRange, p.x), keepOr(yRange, p.y), keepOr(zRange, p.z)};
        ng::Tween::moveTo(target, ng::Options{{"position", to}, {"time", fallingTime}});
      } else {
        // The ranges are added as they stand, so an axis that should not move needs 0, not -999. A
        // local position of (1, 2, 3) with ranges (0, -2, 0) goes to (1, 0, 3).
        ng::Options o{{"position", droppingCube->localPosition() + ng::Vec3{xRange, yRange, zRange}},
                      {"time", fallingTime},
                      {"islocal", true},
                      {"easetype", static_cast<int>(effectType)}};
        if (usePingPong) o.set("looptype", "pingPong");
        ng::Tween::moveTo(target, o);
      }
    }
  }
  // Tested outside the tween's branch, so a trigger without a target can still shake the camera.
  if (!shakeFlag && compareTag("CameraShake")) {
    shakeFlag = true;
    startRoutine(shakeLater());
  }
}

ng::Routine MoveCubeTriggerNew::shakeLater() {
  co_await ng::wait::seconds(camShakeDelay);
  // Rider and camera are looked up after the wait, so the shake goes by the instances and the
  // ground state of that moment, not those of the entry.
  MovementController* rider = MovementController::instance.get();
  if (missing_.missing(rider != nullptr, *this, "MoveCubeTriggerNew", "MovementController.instance")) co_return;
  // A rider in the air at this moment gets no shake, and it is not tried again.
  if (!rider->isGrounded) co_return;
  CamController* cam = CamController::instance.get();
  if (missing_.missing(cam != nullptr, *this, "MoveCubeTriggerNew", "CamController.instance")) co_return;
  cam->shakeCamOnHit();
}

void MoveCubeTriggerNew::ResetOnCrash() {
  isStartTweening = false;
  ng::Tween::stop(&object());
  if (droppingCube) droppingCube->setPosition(oldPosition);
}
