/*
 * Tweens droppingCube when a rider or an opponent passes after the game has started. Entry and
 * exit share the test in refuses(); an entry also makes the target solid and chooses between the
 * plain world tween and localTween(), while an exit goes straight to localTween(). A castle jump
 * adds two routines to the entry, one that throws the bike and one that lifts the lock. That lock,
 * forceFlag, turns away both hooks while it is set.
 */
#include "content/MoveCubeTriggerOld.h"

#include "flow/GameManagerN.h"
#include "flow/GamePlayUIManager.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"
#include "rider/BikeController.h"

NG_COMPONENT(MoveCubeTriggerOld) {
  t.field("droppingCube", &MoveCubeTriggerOld::droppingCube);
  t.field("xRange", &MoveCubeTriggerOld::xRange);
  t.field("yRange", &MoveCubeTriggerOld::yRange);
  t.field("zRange", &MoveCubeTriggerOld::zRange);
  t.field("fallingTime", &MoveCubeTriggerOld::fallingTime);
  t.field("startDelay", &MoveCubeTriggerOld::startDelay);
  t.field("oldPosition", &MoveCubeTriggerOld::oldPosition);
  t.field("didMoved", &MoveCubeTriggerOld::didMoved);
  t.field("newArrangement", &MoveCubeTriggerOld::newArrangement);
  t.field("loopType", &MoveCubeTriggerOld::loopType);
  t.field("effectType", &MoveCubeTriggerOld::effectType);
  t.field("isCastleJump", &MoveCubeTriggerOld::isCastleJump);
  t.field("force", &MoveCubeTriggerOld::force);
  t.field("delayJump", &MoveCubeTriggerOld::delayJump);
  t.field("forceFlag", &MoveCubeTriggerOld::forceFlag);
  t.field("onTriggerExit", &MoveCubeTriggerOld::onTriggerExitOnly);
  t.op("resetOnCrash", &MoveCubeTriggerOld::resetOnCrash);
}

namespace {
constexpr float kKeep = -999.0f;
// Serves the plain world tween only; localTween() takes yRange literally.
float keepOr(float authored, float current) { return authored == kKeep ? current : authored; }
}  // namespace

void MoveCubeTriggerOld::onFirstFrame() {
  forceFlag = false;
  // World space, to match the world write in resetOnCrash().
  if (droppingCube) oldPosition = droppingCube->position();
}

// The own-tag test compares with "igonre" while the trigger retags itself "ignore", so the retag never
// stops a later entry: only forceFlag holds the trigger back.
bool MoveCubeTriggerOld::refuses(const ng::Collider& other) const {
  return compareTag("igonre") || !(other.compareTag("Player") || other.compareTag("opponent")) ||
         !GamePlayUIManager::isGameStart || forceFlag;
}

void MoveCubeTriggerOld::onTriggerEnter(ng::Collider& other) {
  if (onTriggerExitOnly || refuses(other)) return;
  object().setTag("ignore");
  if (missing_.missing(static_cast<bool>(droppingCube), *this, "MoveCubeTriggerOld", "droppingCube")) return;
  // The collider is optional and its absence is not reported. Where there is one, it is switched
  // on and stops being a trigger, so that bodies can collide with the moved target.
  if (ng::Collider* solid = droppingCube->object().getComponent<ng::Collider>()) {
    solid->setEnabled(true);
    solid->setTrigger(false);
  }
  if (newArrangement) {
    // An opponent gets the tween below but never the launch, which acts on the one shared race
    // bike.
    if (isCastleJump && !other.compareTag("opponent")) {
      // Set at once, so the rider's own exit during the lock is refused and does not start the
      // tween over.
      forceFlag = true;
      if (GameManagerN* gm = GameManagerN::instance.get()) gm->isCastleJumpFinished = true;
      BikeController* bike = BikeController::instance.get();
      if (!missing_.missing(bike != nullptr, *this, "MoveCubeTriggerOld", "BikeController.instance"))
        bike->MakeVehicleKinematic();
      // Both clocks start now and run side by side: with delayJump at 2 the throw comes after 2 s
      // and the trigger opens 8 s later. A delayJump above 10 would open it before the throw.
      startRoutine(launchLater());
      startRoutine(unlockLater());
    }
    localTween();
  } else {
    const ng::Vec3 p = droppingCube->position();
    const ng::Vec3 to{keepOr(xRange, p.x), keepOr(yRange, p.y), keepOr(zRange, p.z)};
    ng::Tween::moveTo(&droppingCube->object(), ng::Options{{"position", to}, {"time", fallingTime}});
  }
  didMoved = true;
}

// Uses the local tween whatever newArrangement says, and leaves the target's collider as it is.
void MoveCubeTriggerOld::onTriggerExit(ng::Collider& other) {
  if (refuses(other)) return;
  object().setTag("ignore");
  if (missing_.missing(static_cast<bool>(droppingCube), *this, "MoveCubeTriggerOld", "droppingCube")) return;
  localTween();
}

// The caller must have checked droppingCube. x and z are read now, not after startDelay, so the
// tween aims at the column where the target stood at the call.
void MoveCubeTriggerOld::localTween() {
  const ng::Vec3 lp = droppingCube->localPosition();
  ng::Tween::moveTo(&droppingCube->object(), ng::Options{{"position", ng::Vec3{lp.x, yRange, lp.z}},
                                                         {"islocal", true},
                                                         {"easetype", static_cast<int>(effectType)},
                                                         {"time", fallingTime},
                                                         {"looptype", static_cast<int>(loopType)},
                                                         {"delay", startDelay}});
}

ng::Routine MoveCubeTriggerOld::launchLater() {
  co_await ng::wait::seconds(delayJump);
  // Looked up again because the bike seen at the entry may be gone after the wait.
  BikeController* bike = BikeController::instance.get();
  if (missing_.missing(bike != nullptr, *this, "MoveCubeTriggerOld", "BikeController.instance")) co_return;
  bike->VehicleJumpTrajectory({1.0f, -1.25f, 0.0f}, force);
  ng::log("isCastleJump");
}

ng::Routine MoveCubeTriggerOld::unlockLater() {
  co_await ng::wait::seconds(10.0);
  forceFlag = false;
}

void MoveCubeTriggerOld::resetOnCrash() {
  if (droppingCube) droppingCube->setPosition(oldPosition);
  didMoved = false;
}
