/*
 * Moves scenery traffic in two ways: some vehicles are stepped forward every frame and redirected
 * by the tags of the triggers they meet, others are handed to a path tween built from the children
 * of a path object. The two checkers act from outside, by writing the triggercheck flag that
 * CarMove tests before each step. Path travellers read their points on the first frame, so the
 * path's children must be in place by then; the tween starts later, from a flag or a trigger. A
 * link that is not set leaves its vehicle where it is.
 */
#include "content/Traffic.h"

#include "content/Scenery.h"
#include "flow/SceneViewManager.h"
#include "platform/anim/animation.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "rider/MovementController.h"

NG_COMPONENT(Scootermove) {
  t.field("vehicle", &Scootermove::vehicle);
  t.field("speed", &Scootermove::speed);
  t.field("leftTurn", &Scootermove::leftTurn);
  t.field("rightTurn", &Scootermove::rightTurn);
  t.field("forwardTurn", &Scootermove::forwardTurn);
  t.field("backwardTurn", &Scootermove::backwardTurn);
  t.field("onLevelSelection", &Scootermove::onLevelSelection);
  t.field("leftStatus", &Scootermove::leftStatus);
  t.field("rightStatus", &Scootermove::rightStatus);
  t.field("forwardStatus", &Scootermove::forwardStatus);
  t.field("backwardStatus", &Scootermove::backwardStatus);
  t.field("take_Left", &Scootermove::take_Left);
  t.field("take_Right", &Scootermove::take_Right);
  t.field("take_Forward", &Scootermove::take_Forward);
  t.field("take_Backward", &Scootermove::take_Backward);
}

NG_COMPONENT(ReverseCar) {
  t.field("car", &ReverseCar::car);
  t.field("carCantrollerFlag", &ReverseCar::carCantrollerFlag);
  t.field("one", &ReverseCar::one);
  t.field("two", &ReverseCar::two);
  t.field("three", &ReverseCar::three);
  t.field("speed", &ReverseCar::speed);
  t.field("firstAngel", &ReverseCar::firstAngel);
  t.field("SecondAngel", &ReverseCar::SecondAngel);
  t.field("thirdAngel", &ReverseCar::thirdAngel);
}

NG_COMPONENT(CarMove) {
  t.field("triggercheck", &CarMove::triggercheck);
  t.field("currSpeed", &CarMove::currSpeed);
  t.field("actualCurrSpeed", &CarMove::actualCurrSpeed);
  t.field("minVelocity", &CarMove::minVelocity);
  t.field("speed", &CarMove::speed);
  t.field("only_Once", &CarMove::only_Once);
  t.field("vehicle", &CarMove::vehicle);
  t.field("leftTurn", &CarMove::leftTurn);
  t.field("rightTurn", &CarMove::rightTurn);
  t.op("moveOpponents", &CarMove::moveOpponents);
}

NG_COMPONENT(TriggerChecker1) {
  t.field("car", &TriggerChecker1::car);
  t.field("isTrigger", &TriggerChecker1::isTrigger);
  t.field("onlyOnceTime", &TriggerChecker1::onlyOnceTime);
}

NG_COMPONENT(StopTriggerChecker) {
  t.field("car", &StopTriggerChecker::car);
  t.field("isTrigger", &StopTriggerChecker::isTrigger);
  t.field("onlyOnceTime", &StopTriggerChecker::onlyOnceTime);
}

namespace {
// The caller names T and the compiler deduces B, so one list of the shared path fields serves all
// four travellers.
template <typename T, typename B>
void pathFields(B& t) {
  t.field("targetObject", &T::targetObject);
  t.field("parentPath", &T::parentPath);
  t.field("delay", &T::delay);
  t.field("speed", &T::speed);
  t.field("loopType", &T::loopType);
  t.field("EaseType", &T::EaseType);
  t.field("parentPathArray", &T::parentPathArray);
}
}  // namespace

NG_COMPONENT(LoopVehiclesWayPoint) {
  pathFields<LoopVehiclesWayPoint>(t);
  t.field("flag", &LoopVehiclesWayPoint::flag);
  t.op("DoSomeRotation", &LoopVehiclesWayPoint::DoSomeRotation);
}

NG_COMPONENT(LoopWaypointGlobal) {
  pathFields<LoopWaypointGlobal>(t);
  t.field("moveFlag", &LoopWaypointGlobal::moveFlag);
}

NG_COMPONENT(DolphinWaypointAtParent) {
  pathFields<DolphinWaypointAtParent>(t);
  t.field("moveFlag", &DolphinWaypointAtParent::moveFlag);
}

NG_COMPONENT(LoopWaypointTrigger) {
  pathFields<LoopWaypointTrigger>(t);
  t.field("moveFlag", &LoopWaypointTrigger::moveFlag);
  t.field("isDolphin", &LoopWaypointTrigger::isDolphin);
}

NG_COMPONENT(Buldozer) { t.op("Main", &Buldozer::Main); }

// ---------------------------------------------------------------- Scootermove

void Scootermove::onFirstFrame() {
  leftStatus = leftTurn;
  rightStatus = rightTurn;
  forwardStatus = forwardTurn;
  backwardStatus = backwardTurn;
  // Exactly one direction flag picks the first mode; none or several leave the vehicle standing.
  const int flags = int(leftTurn) + int(rightTurn) + int(forwardTurn) + int(backwardTurn);
  if (flags != 1) return;
  // The take_ flags are the current mode, which markers rewrite later; the Turn flags give just
  // the start. A vehicle left standing here can still be set going by a direction marker.
  take_Left = leftTurn;
  take_Right = rightTurn;
  take_Forward = forwardTurn;
  take_Backward = backwardTurn;
}

void Scootermove::moveStep() {
  // Comes before the link check, so a standing vehicle needs no `vehicle`.
  if (!(take_Left || take_Right || take_Forward || take_Backward)) return;
  if (missing_.missing(static_cast<bool>(vehicle), *this, "Scootermove", "vehicle")) return;
  ng::Transform& v = *vehicle;
  const float d = ng::Time::deltaTime() * speed;
  // Reads the forward axis at the time of the call, so each mode has to set its yaw before
  // driving.
  auto drive = [&] { v.setPosition(v.position() + v.forward() * d); };
  if (take_Left) {
    v.setEulerAngles({0, -90, 0});
    drive();
  }
  if (take_Right) {
    v.setEulerAngles({0, 90, 0});
    drive();
  }
  // Sets no yaw: the vehicle keeps the heading it has. A right turn relies on this, as its marker
  // sets yaw 90 once and then selects forward mode.
  if (take_Forward) drive();
  if (take_Backward) {
    v.setEulerAngles({0, -180, 0});
    drive();
  }
}

void Scootermove::onFrame() {
  // Once for the home scene's flash point and once more for the level-selection scenery.
  if (SceneViewManager::isplayerReachedFlashPoint) moveStep();
  if (onLevelSelection) moveStep();
}

void Scootermove::onTriggerEnter(ng::Collider& other) {
  // The same two conditions that let onFrame drive. A marker entered while neither holds is
  // ignored and changes nothing.
  if (!SceneViewManager::isplayerReachedFlashPoint && !onLevelSelection) return;
  struct Row {
    const char* tag;
    bool left, right, forward, backward;
    bool turns;
    float yaw;
  };
  // Every row gives all four flags, so a marker replaces the mode completely and leaves at most
  // one on. "Stop" clears them and has `turns` false, which keeps the heading. The yaw of 180 for
  // backward is the same heading as the -180 that moveStep writes.
  static constexpr Row kRows[] = {
      {"RightTrigger", false, false, true, false, true, 90},
      {"LeftTrigger", true, false, false, false, true, -90},
      {"ForwardTrigger", false, false, true, false, true, 0},
      {"BackwardTrigger", false, false, false, true, true, 180},
      {"Stop", false, false, false, false, false, 0},
  };
  for (const Row& r : kRows) {
    if (!other.compareTag(r.tag)) continue;
    take_Left = r.left;
    take_Right = r.right;
    take_Forward = r.forward;
    take_Backward = r.backward;
    // The mode has changed by now, so a missing vehicle skips just the turn.
    if (r.turns && !missing_.missing(static_cast<bool>(vehicle), *this, "Scootermove", "vehicle"))
      vehicle->setEulerAngles({0, r.yaw, 0});
    return;
  }
}

// ---------------------------------------------------------------- ReverseCar

void ReverseCar::onFirstFrame() { carCantrollerFlag = true; }

void ReverseCar::onFrame() {
  if (missing_.missing(static_cast<bool>(car), *this, "ReverseCar", "car")) return;
  // One move per leg that is on: markers met out of order leave two on and the car goes twice as far.
  const float d = ng::Time::deltaTime() * speed;
  for (bool leg : {carCantrollerFlag, one, two, three})
    if (leg) car->setPosition(car->position() + car->forward() * d);
}

// Each marker turns off the leg before it and turns on its own, so markers met in the order Rone,
// Rtwo, Rthree, Rfour keep a single leg on. Rfour leads back to carCantrollerFlag, which lets the
// round start again.
void ReverseCar::onTriggerEnter(ng::Collider& other) {
  ng::Transform* c = car.get();
  // Replaces the whole rotation. The three scene angles go into x, so y and z return to 0 and the
  // car tilts instead of turning; the last marker alone gives a yaw. Without a car the legs still
  // switch.
  auto face = [&](ng::Vec3 e) {
    if (!missing_.missing(c != nullptr, *this, "ReverseCar", "car")) c->setEulerAngles(e);
  };
  if (other.compareTag("Rone")) {
    face({firstAngel, 0, 0});
    carCantrollerFlag = false;
    one = true;
  } else if (other.compareTag("Rtwo")) {
    face({SecondAngel, 0, 0});
    one = false;
    two = true;
  } else if (other.compareTag("Rthree")) {
    face({thirdAngel, 0, 0});
    two = false;
    three = true;
  } else if (other.compareTag("Rfour")) {
    face({0, 90, 0});
    // Nothing here restores the earlier speed, so 20 also applies to the legs of later rounds.
    speed = 20.0f;
    three = false;
    carCantrollerFlag = true;
  }
}

// ---------------------------------------------------------------- CarMove

void CarMove::onFirstFrame() {
  // These assignments override the scene's saved values: the car starts out driving, whatever
  // triggercheck was set to.
  only_Once = false;
  minVelocity = 0.1f;
  currSpeed = 0.0f;
  triggercheck = true;
}

void CarMove::onFrame() {
  // A scene without the runner rider has nobody to be dead: the car drives.
  const MovementController* rider = MovementController::instance.get();
  const bool riderDead = rider && rider->isDead;
  if (!triggercheck || riderDead) return;
  actualCurrSpeed = minVelocity + speed;
  // Despite the name this is the distance for one frame. With speed 0.4 and dt = 0.02 it is 0.5 *
  // 0.02 * 100 / 1.66, about 0.6 units, or some 30 units per second.
  currSpeed = actualCurrSpeed * ng::Time::deltaTime() * 100.0f / 1.66f;
  moveOpponents();
}

// Uses the distance from the last onFrame, so a direct call repeats that step, and moves nothing
// before the first one.
void CarMove::moveOpponents() { transform().translate({0, 0, currSpeed}, true); }

void CarMove::onTriggerEnter(ng::Collider& other) {
  // Just the first stop marker counts. Once TriggerChecker1 has started the car again, it drives
  // through later ones, while StopTriggerChecker can still halt it because it writes triggercheck
  // directly.
  if (other.compareTag("Stop") && !only_Once) {
    only_Once = true;
    triggercheck = false;
  }
  // Turns the linked `vehicle`, whereas moveOpponents moves this component's own transform; the
  // two may be different objects.
  if (other.compareTag("R_one") && leftTurn &&
      !missing_.missing(static_cast<bool>(vehicle), *this, "CarMove", "vehicle"))
    vehicle->setEulerAngles({1, 0, 0});
}

// ---------------------------------------------------------------- TriggerChecker1, StopTriggerChecker

namespace {
// An unset car and a car without CarMove end the same way, in one log line that names the
// component and its object. `type` is there for that line.
void setCarDriving(const ng::Component& from, const char* type, ng::SceneObject* car, bool drive) {
  CarMove* m = car ? car->getComponent<CarMove>() : nullptr;
  if (!m) {
    ng::logf("{} on '{}': 'car' has no CarMove, nothing to {}", type, from.object().name(), drive ? "start" : "stop");
    return;
  }
  m->triggercheck = drive;
}
}  // namespace

void TriggerChecker1::onFirstFrame() { onlyOnceTime = false; }

void TriggerChecker1::onTriggerEnter(ng::Collider& other) {
  if (!other.compareTag("Player") || onlyOnceTime) return;
  // Set before the lookup, so the single chance is used up even when the car has no CarMove.
  onlyOnceTime = true;
  setCarDriving(*this, "TriggerChecker1", car.get(), true);
}

void StopTriggerChecker::onFirstFrame() { onlyOnceTime = false; }

void StopTriggerChecker::onTriggerEnter(ng::Collider& other) {
  // ThrowObstacles gives this tag to its bullet, so a shot that enters here stops the car.
  if (!other.compareTag("dead") || onlyOnceTime) return;
  onlyOnceTime = true;
  setCarDriving(*this, "StopTriggerChecker", car.get(), false);
}

// ---------------------------------------------------------------- waypoint travellers

namespace {

// The points of the path's children in child order: world positions, or local ones when asked.
void collectPoints(WaypointPath& w, bool local) {
  // Cleared before the parent check, so that points saved with the scene cannot survive a missing
  // parent. The list is then empty and startPath refuses it.
  w.parentPathArray.clear();
  if (!w.parentPath) return;
  for (ng::Transform* c : w.parentPath->transform().children())
    w.parentPathArray.push_back(local ? c->localPosition() : c->position());
}

// Starts the traveller's path tween; a missing traveller or an empty path starts nothing (one line).
void startPath(const ng::Component& owner, const char* type, WaypointPath& w, bool local, bool travelToFirst,
               bool face) {
  if (!w.targetObject) {
    ng::logf("{} on '{}': 'targetObject' is not set, nothing travels", type, owner.object().name());
    return;
  }
  if (w.parentPathArray.empty()) {
    ng::logf("{} on '{}': the path has no points, nothing travels", type, owner.object().name());
    return;
  }
  // `islocal` must match the way collectPoints read the points: local positions used as world ones
  // would shift the path whenever its parent is not at the origin. The options give a speed and no
  // time, so a longer path takes longer.
  ng::Tween::moveTo(w.targetObject.get(), ng::Options{{"path", w.parentPathArray},
                                                      {"islocal", local},
                                                      {"movetopath", travelToFirst},
                                                      {"orienttopath", face},
                                                      {"delay", w.delay},
                                                      {"speed", w.speed},
                                                      {"easetype", static_cast<int>(w.EaseType)},
                                                      {"looptype", static_cast<int>(w.loopType)}});
}

}  // namespace

// Local points, matched by the local tween in onFrame.
void LoopVehiclesWayPoint::onFirstFrame() { collectPoints(*this, true); }

void LoopVehiclesWayPoint::onFrame() {
  // Nothing in the first-frame step raises this flag, so the traveller waits until the scene or a
  // caller does. It is lowered before the start, which gives one tween for each time it is raised.
  if (!flag) return;
  flag = false;
  startPath(*this, "LoopVehiclesWayPoint", *this, true, false, false);
}

void LoopWaypointGlobal::onFirstFrame() {
  collectPoints(*this, false);
  // Raised here, so the path starts with the next onFrame without an outside call.
  moveFlag = true;
}

void LoopWaypointGlobal::onFrame() {
  if (!moveFlag) return;
  // Without this a new tween would start every frame; repeating the path is left to loopType.
  moveFlag = false;
  startPath(*this, "LoopWaypointGlobal", *this, false, true, true);
}

void DolphinWaypointAtParent::onFirstFrame() {
  collectPoints(*this, false);
  moveFlag = true;
}

void DolphinWaypointAtParent::onFrame() {
  if (!moveFlag) return;
  moveFlag = false;
  // Differs from LoopWaypointGlobal in the last argument: the traveller is not turned along the
  // path.
  startPath(*this, "DolphinWaypointAtParent", *this, false, true, false);
}

// With several of these in a scene, the last to wake is the one published.
void LoopWaypointTrigger::onWake() { instance = this; }

// The points are fixed here and not when the player arrives, so moving the path in between has no
// effect on the route.
void LoopWaypointTrigger::onFirstFrame() { collectPoints(*this, false); }

void LoopWaypointTrigger::onTriggerEnter(ng::Collider& other) {
  // Here moveFlag means that the traveller has already set off, the reverse of the two travellers
  // above, where it means that a start is due. If it is saved as true, the trigger does nothing.
  if (!other.compareTag("Player") || moveFlag) return;
  moveFlag = true;
  ng::log(object().name());
  bool face = true;
  if (isDolphin) {
    // The jump component is looked for on the traveller's first child alone; a missing traveller
    // or one without children counts as having none.
    ng::Transform* first = targetObject && targetObject->transform().childCount() > 0
                               ? targetObject->transform().child(0)
                               : nullptr;
    DolphinRotationJump* jump = first ? first->object().getComponent<DolphinRotationJump>() : nullptr;
    if (jump) {
      // The jump component takes over the rotation, so the tween must not also turn the traveller
      // along the path. When none is found, the traveller still sets off, facing along the path.
      jump->setEnabled(true);
      face = false;
    } else {
      ng::log("Add 'DolphinRotationJump' script on its first child");
    }
  }
  startPath(*this, "LoopWaypointTrigger", *this, false, true, face);
}

// ---------------------------------------------------------------- Buldozer

void Buldozer::onFirstFrame() {
  // A missing Animation component and a missing clip both end in the null check below, with the
  // same log line.
  ng::Animation* anim = getComponent<ng::Animation>();
  ng::AnimationState* s = anim ? anim->state("Buldozer") : nullptr;
  if (!s) {
    ng::logf("Buldozer on '{}': no animation clip \"Buldozer\", nothing to speed up", object().name());
    return;
  }
  // Changes the clip's rate and does not start it: a clip of 3.2 seconds plays in 1 second.
  s->speed = 3.2f;
}
