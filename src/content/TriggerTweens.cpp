/*
 * Turns or scales a target object when a collider enters, by handing ng::Tween one end value and a
 * duration. Both triggers read the target's present angles or scale at entry and let keepOr fill
 * the axes the level leaves alone. The turning trigger filters who may set it off and can also
 * throw the race bike. The scaling one takes whatever enters, then watches the crash flag frame by
 * frame to put back the scale it saved on its first frame.
 */
#include "content/TriggerTweens.h"

#include "flow/GamePlayUIManager.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"
#include "rider/BikeController.h"

NG_COMPONENT(RotateToTrigger) {
  t.field("droppingCube", &RotateToTrigger::droppingCube);
  t.field("xRange", &RotateToTrigger::xRange);
  t.field("yRange", &RotateToTrigger::yRange);
  t.field("zRange", &RotateToTrigger::zRange);
  t.field("fallingTime", &RotateToTrigger::fallingTime);
  t.field("effectType", &RotateToTrigger::effectType);
  t.field("loopType", &RotateToTrigger::loopType);
  t.field("isCastleJump", &RotateToTrigger::isCastleJump);
  t.field("force", &RotateToTrigger::force);
  t.field("jumpFlag", &RotateToTrigger::jumpFlag);
}

NG_COMPONENT(ScaleToTrigger) {
  t.field("droppingCube", &ScaleToTrigger::droppingCube);
  t.field("xRange", &ScaleToTrigger::xRange);
  t.field("yRange", &ScaleToTrigger::yRange);
  t.field("zRange", &ScaleToTrigger::zRange);
  t.field("fallingTime", &ScaleToTrigger::fallingTime);
  t.field("oldPosition", &ScaleToTrigger::oldPosition);
  t.field("didMoved", &ScaleToTrigger::didMoved);
}

namespace {
// The match is exact, which works because -999 has an exact float form; a value merely close to it
// is used as a real angle or scale.
constexpr float kKeep = -999.0f;
float keepOr(float authored, float current) { return authored == kKeep ? current : authored; }
}  // namespace

// ---------------------------------------------------------------- RotateToTrigger

void RotateToTrigger::onFirstFrame() { jumpFlag = false; }

void RotateToTrigger::onTriggerEnter(ng::Collider& other) {
  // As with MoveCubeTriggerOld, the test is against "igonre", so the retag below stops nothing.
  if (compareTag("igonre") || !(other.compareTag("Player") || other.compareTag("opponent")) ||
      !GamePlayUIManager::isGameStart || jumpFlag)
    return;
  object().setTag("ignore");
  ng::log("RotateToTrigger OnTriggerEnter");
  if (missing_.missing(static_cast<bool>(droppingCube), *this, "RotateToTrigger", "droppingCube")) return;
  const ng::Vec3 e = droppingCube->eulerAngles();
  if (isCastleJump && !other.compareTag("opponent")) {
    // The lock is tested at the top of the handler, so until unlockLater clears it an opponent's
    // entry does not turn the target either.
    jumpFlag = true;
    BikeController* bike = BikeController::instance.get();
    if (!missing_.missing(bike != nullptr, *this, "RotateToTrigger", "BikeController.instance"))
      bike->VehicleJumpTrajectory({0.0f, 1.0f, 0.0f}, force);
    startRoutine(unlockLater());
  }
  // With ranges (-999, 90, -999) and present angles (10, 20, 30) the tween goes to (10, 90, 30).
  const ng::Vec3 to{keepOr(xRange, e.x), keepOr(yRange, e.y), keepOr(zRange, e.z)};
  ng::Tween::rotateTo(&droppingCube->object(), ng::Options{{"rotation", to},
                                                           {"time", fallingTime},
                                                           {"looptype", static_cast<int>(loopType)},
                                                           {"easetype", static_cast<int>(effectType)}});
}

ng::Routine RotateToTrigger::unlockLater() {
  co_await ng::wait::seconds(2.0);
  jumpFlag = false;
}

// ---------------------------------------------------------------- ScaleToTrigger

void ScaleToTrigger::onFirstFrame() {
  // Replaces whatever the field held before. Without a target it keeps the old value, which
  // onFrame then cannot apply because it tests the target too.
  if (droppingCube) oldPosition = droppingCube->localScale();
}

void ScaleToTrigger::onTriggerEnter(ng::Collider&) {
  if (missing_.missing(static_cast<bool>(droppingCube), *this, "ScaleToTrigger", "droppingCube")) return;
  const ng::Vec3 s = droppingCube->localScale();
  const ng::Vec3 to{keepOr(xRange, s.x), keepOr(yRange, s.y), keepOr(zRange, s.z)};
  ng::Tween::scaleTo(&droppingCube->object(), ng::Options{{"scale", to}, {"time", fallingTime}});
  // Arms the restore in onFrame. Clearing it there makes the restore happen once per entry, even
  // while the crash flag stays set.
  didMoved = true;
}

void ScaleToTrigger::onFrame() {
  // A scale tween still running is left to finish.
  if (!didMoved || !BikeController::crashed || !droppingCube) return;
  droppingCube->setLocalScale(oldPosition);
  didMoved = false;
}
