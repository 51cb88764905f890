/*
 * Shifts the map's world under the player's finger and keeps its scenery moving. The scroll
 * controller stores the world's rest position, then turns the touchpad's value into a direct shift
 * of the holder on each frame, and leaves the way back to a tween. The tile and vehicle components
 * share no state with it. All of them use a short timed routine to release a flag, so order and
 * waiting times matter more here than the arithmetic.
 */
#include "progression/LevelSelectionScrollController.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/math/quat.h"
#include "platform/physics/collider.h"
#include "platform/tween/tween.h"
#include "progression/LevelProgressionManager.h"
#include "rider/Touchpad.h"

NG_COMPONENT(LevelSelectionScrollController) {
  t.field("touchpadHorizontal", &LevelSelectionScrollController::touchpadHorizontal);
  t.field("LevelsWorldHolder", &LevelSelectionScrollController::LevelsWorldHolder);
  t.op("setPosAndLimit", &LevelSelectionScrollController::setPosAndLimit);
}

NG_COMPONENT(LoopLevelMap) { t.field("shiftPoint", &LoopLevelMap::shiftPoint); }

NG_COMPONENT(LevelSelectionPropAnim) {
  t.field("vehicle", &LevelSelectionPropAnim::vehicle);
  t.field("speed", &LevelSelectionPropAnim::speed);
  t.field("leftTurn", &LevelSelectionPropAnim::leftTurn);
  t.field("rightTurn", &LevelSelectionPropAnim::rightTurn);
  t.field("forwardTurn", &LevelSelectionPropAnim::forwardTurn);
  t.field("backwardTurn", &LevelSelectionPropAnim::backwardTurn);
  t.field("onLevelSelection", &LevelSelectionPropAnim::onLevelSelection);
}

void LevelSelectionScrollController::onFirstFrame() {
  orgWorldPos = {0, 0, 0};
  positionSet = scrolling = false;
  startRoutine(recordRestPosition());
}

ng::Routine LevelSelectionScrollController::recordRestPosition() {
  co_await ng::wait::seconds(2.0);
  // The rest position must be stored before positionSet rises, because onFrame measures the drag
  // against it.
  setPosAndLimit();
  positionSet = true;
}

void LevelSelectionScrollController::setPosAndLimit() {
  ng::Transform* holder = LevelsWorldHolder.get();
  if (!holder) return;
  orgWorldPos = holder->position();
  // A holder resting at x 0 gets a limit of -1050.
  scrollLimit = orgWorldPos.x - 1050.0f;
}

void LevelSelectionScrollController::onFrame() {
  if (LevelProgressionManager* map = LevelProgressionManager::instance.get())
    if (map->levelTransitioning || map->zoomInOnPoint) return;
  if (!positionSet) return;
  Touchpad* pad = touchpadHorizontal.get();
  ng::Transform* holder = LevelsWorldHolder.get();
  if (!pad || !holder) return;
  const float v = pad->HorizontalValue();
  ng::Vec3 p = holder->position();
  if (v < 0) {
    resettingToOrgPos = false;
    scrolling = true;
    // The limit is tested before the move, so one step can pass it: v is cut to -30, which shifts
    // the world by up to 300 units in a frame.
    if (scrollLimit < p.x) holder->setPosition({p.x + std::clamp(v, -30.0f, 0.0f) * 10.0f, p.y, p.z});
    ng::logf("scrolling left");
  } else if (v > 0) {
    ng::logf("scrolling right");
    scrolling = true;
    // The gain is half that of a left drag, and moves stop within 50 units of rest. A step of up
    // to 250 can still end beyond rest.
    if (p.x < orgWorldPos.x - 50.0f) holder->setPosition({p.x + std::clamp(v, 0.0f, 50.0f) * 5.0f, p.y, p.z});
  } else if (!pad->IsPressed() && !resettingToOrgPos) {
    resettingToOrgPos = true;
    ng::Tween::moveTo(&holder->object(), {{"position", orgWorldPos}, {"time", 0.85f}, {"easetype", "easeOutElastic"}});
    startRoutine(endScrolling());
  }
}

ng::Routine LevelSelectionScrollController::endScrolling() {
  // Outlasts the 0.85 s spring, so scrolling stays true until the world has settled.
  co_await ng::wait::seconds(1.0);
  scrolling = false;
}

void LoopLevelMap::onFrame() {
  // The test reads the world x, but the jump is added to the local x. The flag holds off a second
  // jump for 1 s.
  if (shifting || transform().position().x >= shiftPoint) return;
  shifting = true;
  ng::Vec3 p = transform().localPosition();
  transform().setLocalPosition({p.x + kJump, p.y, p.z});
  startRoutine(clearShifting());
}

ng::Routine LoopLevelMap::clearShifting() {
  co_await ng::wait::seconds(1.0);
  shifting = false;
}

void LevelSelectionPropAnim::onFirstFrame() {
  leftStatus = leftTurn;
  rightStatus = rightTurn;
  forwardStatus = forwardTurn;
  backwardStatus = backwardTurn;
  // Only a single chosen direction starts the vehicle; with none or several set, the take_ flags
  // stay as they were.
  const int set = int(leftStatus) + int(rightStatus) + int(forwardStatus) + int(backwardStatus);
  if (set == 1) {
    take_Left = leftStatus;
    take_Right = rightStatus;
    take_Forward = forwardStatus;
    take_Backward = backwardStatus;
  }
  newRotation = 0;
  back_triggered = false;
}

// Turns the vehicle, then advances it, so the step follows the new heading. With onLevelSelection
// a frame runs two passes: at speed 10 and a 0.02 s frame the vehicle covers 0.2 + 0.2 units.
void LevelSelectionPropAnim::movePass(bool second) {
  ng::Transform* v = vehicle.get();
  if (!v) return;
  const float step = speed * ng::Time::deltaTime();
  auto forward = [&] { v->setPosition(v->position() + v->forward() * step); };
  if (take_Left) {
    v->setEulerAngles({0, -90, 0});
    forward();
  }
  if (take_Right) {
    v->setEulerAngles({0, 90, 0});
    forward();
  }
  if (take_Forward) forward();
  if (take_Backward) {
    const float yaw = second ? -180.0f : newRotation;
    // The first pass turns by a share that grows with frame time, 0.5 for a 0.01 s frame; the
    // second always aims at -180 with a fixed factor.
    const float factor = second ? 5.0f : 50.0f * ng::Time::deltaTime();
    v->setLocalRotation(ng::slerp(v->localRotation(), ng::Quat::euler(0, yaw, 0), factor));
    forward();
  }
}

void LevelSelectionPropAnim::onFrame() {
  movePass(false);
  if (onLevelSelection) movePass(true);
}

void LevelSelectionPropAnim::onTriggerEnter(ng::Collider& other) {
  ng::Transform* v = vehicle.get();
  auto face = [&](float yaw) {
    if (v) v->setEulerAngles({0, yaw, 0});
  };
  if (other.compareTag("RightTrigger")) {
    // A right turn is faced once and then driven as take_Forward, which keeps the heading, while
    // take_Left sets its heading again in each pass.
    take_Left = take_Right = take_Backward = false;
    take_Forward = true;
    face(90);
  } else if (other.compareTag("LeftTrigger")) {
    take_Left = true;
    take_Right = take_Forward = take_Backward = false;
    face(-90);
  } else if (other.compareTag("ForwardTrigger")) {
    ng::logf("FORWARD TRIGGER");
    take_Left = take_Right = take_Backward = false;
    take_Forward = true;
    face(0);
  } else if (other.compareTag("BackwardTrigger")) {
    // Further backward triggers are ignored for 2 s, so one volume cannot flip newRotation twice
    // in a row. Accepted hits alternate it: 0, -180, 0.
    if (back_triggered) return;
    back_triggered = true;
    take_Left = take_Right = take_Forward = false;
    take_Backward = true;
    newRotation = (newRotation > -1.0f && newRotation < 1.0f) ? -180.0f : 0.0f;
    startRoutine(clearBackTriggered());
  } else if (other.compareTag("Stop")) {
    take_Left = take_Right = take_Forward = take_Backward = false;
  }
}

ng::Routine LevelSelectionPropAnim::clearBackTriggered() {
  co_await ng::wait::seconds(2.0);
  back_triggered = false;
}
