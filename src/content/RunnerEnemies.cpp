/*
 * Moves the enemy riders along the road and handles the triggers, contacts and hint badges around
 * them. MovementIfTriggered raises isStartMovement on its OpponentMovement, whose onFrame then
 * advances the enemy, holds it within the road's width and plays a pending jump, in that order.
 * The lean and zigzag routines shift the same transform sideways between those frames.
 * OpponentCollision pushes the rider while contact lasts, and TimeScaleTriggerScript slows time on
 * levels up to 3 until RollOn::oppRollOnFlag goes up.
 */
#include "content/RunnerEnemies.h"

#include <cmath>

#include "content/RollOn.h"
#include "flow/GameManager.h"
#include "flow/GlobalValues.h"
#include "flow/LevelManager.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/math/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs.h"
#include "platform/tween/tween.h"
#include "rider/MovementController.h"

NG_COMPONENT(OpponentMovement) {
  t.field("speedMultiplier", &OpponentMovement::speedMultiplier);
  t.field("jump", &OpponentMovement::jump);
  t.field("jump_Delay", &OpponentMovement::jump_Delay);
  t.field("jumpNow", &OpponentMovement::jumpNow);
  t.field("currSpeed", &OpponentMovement::currSpeed);
  t.field("isStartMovement", &OpponentMovement::isStartMovement);
  t.field("isFarColliderEnabled", &OpponentMovement::isFarColliderEnabled);
  t.field("isNearColliderEnabled", &OpponentMovement::isNearColliderEnabled);
  t.field("oppAssignedSno", &OpponentMovement::oppAssignedSno);
  t.field("oppAssignedNoObj", &OpponentMovement::oppAssignedNoObj);
  t.field("oppAssignedName", &OpponentMovement::oppAssignedName);
  t.field("oppAssignedNameObj", &OpponentMovement::oppAssignedNameObj);
  t.field("oppSize", &OpponentMovement::oppSize);
  t.field("speed", &OpponentMovement::speed);
  t.field("minVelocity", &OpponentMovement::minVelocity);
  t.field("responseVelocityMax", &OpponentMovement::responseVelocityMax);
  t.field("actualCurrSpeed", &OpponentMovement::actualCurrSpeed);
  t.field("isGrounded", &OpponentMovement::isGrounded);
  t.field("prevPosition", &OpponentMovement::prevPosition);
  t.field("rollFlag", &OpponentMovement::rollFlag);
  t.field("oppSizeMax", &OpponentMovement::oppSizeMax);
  t.field("oppSizeAdditive", &OpponentMovement::oppSizeAdditive);
  t.field("oppOriginalSize", &OpponentMovement::oppOriginalSize);
  t.field("oppMaxPowerUpSize", &OpponentMovement::oppMaxPowerUpSize);
  t.field("MaxResMul", &OpponentMovement::MaxResMul);
  t.field("setOfMuls", &OpponentMovement::setOfMuls);
  t.field("index", &OpponentMovement::index);
  t.field("restrictedX", &OpponentMovement::restrictedX);
  t.field("oppIndex", &OpponentMovement::oppIndex);
  t.field("check_Once", &OpponentMovement::check_Once);
  t.field("count", &OpponentMovement::count);
  t.field("OpponentRig", &OpponentMovement::OpponentRig);
  t.field("startPoint", &OpponentMovement::startPoint);
  t.field("highPoint", &OpponentMovement::highPoint);
  t.field("landingPoint", &OpponentMovement::landingPoint);
  t.field("countT", &OpponentMovement::countT);
  t.field("jumpFlag", &OpponentMovement::jumpFlag);
  t.field("obstacleTriggerFlag", &OpponentMovement::obstacleTriggerFlag);
  t.field("moveUpTriggerFlag", &OpponentMovement::moveUpTriggerFlag);
  t.field("OppJumpTriggerFlag", &OpponentMovement::OppJumpTriggerFlag);
  t.field("oppCollider", &OpponentMovement::oppCollider);
  t.field("oppRig", &OpponentMovement::oppRig);
  t.field("resetRotFlag", &OpponentMovement::resetRotFlag);
  t.field("flyDownTriggerFlag", &OpponentMovement::flyDownTriggerFlag);
  t.field("weighPoleTriggerFlag", &OpponentMovement::weighPoleTriggerFlag);
  t.field("zigZagTriggerFlag", &OpponentMovement::zigZagTriggerFlag);
  t.field("goLeft", &OpponentMovement::goLeft);
  t.field("goRight", &OpponentMovement::goRight);
  t.op("ResetOppRotation", &OpponentMovement::ResetOppRotation);
  t.op("ResetTriggerFlag", &OpponentMovement::ResetTriggerFlag);
  t.op("ResetFlyDownTriggerFlag", &OpponentMovement::ResetFlyDownTriggerFlag);
  t.op("ResetWeighPoleTriggerFlag", &OpponentMovement::ResetWeighPoleTriggerFlag);
  t.op("ResetZigZagTriggerFlag", &OpponentMovement::ResetZigZagTriggerFlag);
  t.op("OppZigZagLeftEffect", &OpponentMovement::OppZigZagLeftEffect);
  t.op("OppZigZagRightEffect", &OpponentMovement::OppZigZagRightEffect);
}
NG_COMPONENT(MovementIfTriggered) {
  t.field("oppMovScript", &MovementIfTriggered::oppMovScript);
  t.field("offTime", &MovementIfTriggered::offTime);
  t.field("BackColliderFlag", &MovementIfTriggered::BackColliderFlag);
  t.field("FrontColliderFlag", &MovementIfTriggered::FrontColliderFlag);
  t.field("myVehicleName", &MovementIfTriggered::myVehicleName);
  t.field("oppRotSpeed", &MovementIfTriggered::oppRotSpeed);
}
NG_COMPONENT(OppHorizontalMovement) {
  t.field("oppMovScript", &OppHorizontalMovement::oppMovScript);
  t.field("FarColliderFlag", &OppHorizontalMovement::FarColliderFlag);
  t.field("NearColliderFlag", &OppHorizontalMovement::NearColliderFlag);
}
NG_COMPONENT(OpponentRigidbody) {
  t.field("triggerRgFlag", &OpponentRigidbody::triggerRgFlag);
  t.field("oppYPos", &OpponentRigidbody::oppYPos);
}
NG_COMPONENT(OpponentCollision) { t.field("oppCollidedFlag", &OpponentCollision::oppCollidedFlag); }
NG_COMPONENT(TimeScaleTriggerScript) {
  t.field("oppMovScript", &TimeScaleTriggerScript::oppMovScript);
  t.field("HitBadge", &TimeScaleTriggerScript::HitBadge);
  t.field("FarColliderFlag", &TimeScaleTriggerScript::FarColliderFlag);
  t.field("collideFlag", &TimeScaleTriggerScript::collideFlag);
  t.field("missedFlag", &TimeScaleTriggerScript::missedFlag);
  t.field("toScaleHitBadge", &TimeScaleTriggerScript::toScaleHitBadge);
  t.field("resetTimeScaleFlag", &TimeScaleTriggerScript::resetTimeScaleFlag);
  t.op("ResetColliderFlag", &TimeScaleTriggerScript::ResetColliderFlag);
  t.op("ResetMissedFlag", &TimeScaleTriggerScript::ResetMissedFlag);
}
NG_COMPONENT(HitBadgeScript) {
  t.field("HitBadge", &HitBadgeScript::HitBadge);
  t.field("toScaleHitBadge", &HitBadgeScript::toScaleHitBadge);
  t.field("hitMeColliderFlag", &HitBadgeScript::hitMeColliderFlag);
  t.field("flag", &HitBadgeScript::flag);
  t.op("HitBadgeEntryEffect", &HitBadgeScript::HitBadgeEntryEffect);
}
NG_COMPONENT(OppJumpScript) {
  t.field("jumpHeight", &OppJumpScript::jumpHeight);
  t.field("jumpDist", &OppJumpScript::jumpDist);
  t.field("toPos", &OppJumpScript::toPos);
}
NG_COMPONENT(OppMoveDownLerp) { t.field("toPos", &OppMoveDownLerp::toPos); }
NG_COMPONENT(OppMoveUpLerp) {
  t.field("toPos", &OppMoveUpLerp::toPos);
  t.field("moveToSpeed", &OppMoveUpLerp::moveToSpeed);
}
NG_COMPONENT(OpponentInitializer) {
  t.field("enemyPrefabs", &OpponentInitializer::enemyPrefabs);
  t.field("ragdollScalingFactor", &OpponentInitializer::ragdollScalingFactor);
}
NG_COMPONENT(OpponentMoveDirection) {
  t.field("GoLeft", &OpponentMoveDirection::GoLeft);
  t.field("GoRight", &OpponentMoveDirection::GoRight);
  t.field("MinRange", &OpponentMoveDirection::MinRange);
  t.field("MaxRange", &OpponentMoveDirection::MaxRange);
  t.field("speed", &OpponentMoveDirection::speed);
}
NG_COMPONENT(ZigZagTrigger) {
  t.field("GoLeft", &ZigZagTrigger::GoLeft);
  t.field("GoRight", &ZigZagTrigger::GoRight);
  t.field("toPosValue", &ZigZagTrigger::toPosValue);
  t.field("speed", &ZigZagTrigger::speed);
}

namespace {
// Added to every run speed, so an enemy with multiplier 0 still moves once started.
constexpr float kBaseSpeed = 0.1f;
constexpr float kResponseSpeed = 0.5625f;
// Run speeds are authored per 1/100 s at a reference rate of 1.66.
constexpr float kSpeedUnit = 100.0f / 1.66f;
// Degrees about z: positive for a move to the left, negative for one to the right.
constexpr float kLean = 25.0f;

// The shared growth of a hit badge toward its full shape.
void growBadge(ng::Transform& badge, const ng::Vec3& to) {
  // Takes a share of the remaining difference, so growth is quick at first and then slows: at dt
  // 0.02 the badge gains 6% of what is left.
  badge.setLocalScale(ng::lerp(badge.localScale(), to, 3 * ng::Time::deltaTime()));
}
}  // namespace

// ---- OpponentMovement

float OpponentMovement::runStep(float multiplier, float dt) {
  // Gives the distance for one step of dt. Multiplier 1 at dt 0.02 gives 0.6625 x 0.02 x 60.24,
  // about 0.8 units. onFrame computes the same from minVelocity and speed, so the two have to
  // change together.
  return (kBaseSpeed + multiplier * kResponseSpeed) * dt * kSpeedUnit;
}

void OpponentMovement::onWake() { instance = this; }

void OpponentMovement::onDestroy() {
  // Another enemy may have woken since and taken the handle; it must not be cleared from here
  // then.
  if (instance.get() == this) instance.reset();
}

void OpponentMovement::onFirstFrame() {
  // Everything reset here loses its authored value, and so does a flag that a trigger raised
  // before the first frame.
  check_Once = jumpNow = jump = isStartMovement = rollFlag = resetRotFlag = goLeft = goRight = false;
  flyDownTriggerFlag = weighPoleTriggerFlag = zigZagTriggerFlag = false;
  startPoint = highPoint = landingPoint = {};
  countT = 0;
  jumpFlag = obstacleTriggerFlag = moveUpTriggerFlag = OppJumpTriggerFlag = false;
  currSpeed = 0;
  minVelocity = kBaseSpeed;
  responseVelocityMax = kResponseSpeed;
  // speed is derived from speedMultiplier here, once: a later change of the multiplier does not
  // reach the run.
  speed = speedMultiplier * kResponseSpeed;
  OpponentRig = getComponent<ng::Rigidbody>();
  // Both handles name the same body; the boost uses one and the ground contact the other. They
  // stay empty without a Rigidbody, and the collision code checks for that.
  oppRig = OpponentRig;
}

void OpponentMovement::onFrame() {
  const float dt = ng::Time::deltaTime();
  GameManager* gm = GameManager::instance.get();
  // Game over stops only the forward run; the width limit and a jump in progress carry on. A
  // missing GameManager counts as a game still running.
  if (isStartMovement && !(gm && gm->gameOverFlag)) {
    actualCurrSpeed = minVelocity + speed;
    // Distance for this frame, already scaled by dt. It keeps its last value when the run stops,
    // and the lean moves go on reading it.
    currSpeed = actualCurrSpeed * dt * kSpeedUnit;
    moveOpponents();
  }
  // The road's width holds while waiting too, unless a knock-off is rolling the enemies.
  ng::Vec3 p = transform().position();
  const bool rolling = RollOn::instance && RollOn::instance->rollFlag;
  if ((p.x > restrictedX || p.x < -restrictedX) && !rolling) {
    // With restrictedX 10, an x of 12 becomes 10 and -13 becomes -10. The limit has to be
    // non-negative for this to hold.
    p.x = p.x > 0 ? restrictedX : -restrictedX;
    transform().setPosition(p);
  }
  // delayJump raises only jumpNow, so whoever starts it must raise jump as well; otherwise
  // moveOpponents holds the run while no curve plays. After landing only jumpNow drops.
  if (jump && jumpNow) {
    countT += dt;
    // Capped at 1 so that the last frame lands exactly on landingPoint, however long that frame
    // was. The jump takes one second.
    const float t = std::fmin(countT, 1.0f);
    const float u = 1 - t;
    // A quadratic curve that is pulled toward highPoint but does not pass through it. Halfway, the
    // weights are 0.25, 0.5 and 0.25, so a jumpHeight of 8 over level ground lifts the enemy by 4.
    // Written after the forward step and the width limit, it has the last word on the position.
    transform().setPosition(startPoint * (u * u) + highPoint * (2 * u * t) + landingPoint * (t * t));
    if (countT >= 1) {
      jumpNow = false;
      OppJumpTriggerFlag = false;
      countT = 0;
    }
  }
}

void OpponentMovement::moveOpponents() {
  // During a jump the curve alone sets the position; a forward step would be overwritten.
  if (jumpNow) return;
  transform().translate({0, 0, currSpeed}, true);
}

void OpponentMovement::onPhysicsStep() {
  const float y = transform().position().y;
  // Gravity belongs to the whole physics world, not to this body: with several enemies above 0,
  // the last to run its step decides it. At or below 0 the enemy leaves it alone.
  if (y > 0) ng::Physics::setGravity(gravityAt(y));
}

void OpponentMovement::onCollisionEnter(const ng::Collision& c) {
  if (!c.object) return;
  if (c.object->compareTag("boost")) {
    if (ng::Rigidbody* rb = OpponentRig.get()) {
      const ng::Vec3 v = rb->velocity();
      // Sideways and vertical speed are kept and only z is replaced, so the forward launch is the
      // same whatever the speed on arrival.
      rb->setVelocity({v.x, v.y, 250});
      rb->addForce({0, 5000, 250}, ng::ForceMode::Acceleration);
    }
    // The push above repeats with each boost contact, but the count and the trick come only once
    // while check_Once stays up.
    if (!check_Once) {
      count += 1;
      check_Once = true;
      // The draw is 0 to 4, shifted to the trick numbers 1 to 5 that playTrick accepts.
      playTrick(ng::random().range(0, 5) + 1);
    }
  } else if (c.object->compareTag("ground")) {
    if (ng::Rigidbody* rb = oppRig.get()) rb->setUseGravity(false);
  }
}

void OpponentMovement::playTrick(int trick) {
  struct Trick {
    ng::Vec3 turns;
    float time, delay;
  };
  // Two mirrored pairs, about y and about x, with a single roll about z between them. Trick
  // numbers start at 1, so trick 3 reads row 2: the z roll, lasting 1.25 seconds after a 0.02
  // second delay.
  static constexpr Trick kTricks[5] = {{{0, 1, 0}, 0.9f, 0.2f},   {{0, -1, 0}, 0.9f, 0.2f},
                                       {{0, 0, -1}, 1.25f, 0.02f}, {{1, 0, 0}, 1.55f, 0.02f},
                                       {{-1, 0, 0}, 1.55f, 0.02f}};
  // Any other number is ignored before it can index outside the table.
  if (trick < 1 || trick > 5) return;
  const Trick& k = kTricks[trick - 1];
  ng::Tween::rotateBy(&object(), {{"amount", k.turns}, {"time", k.time}, {"delay", k.delay}, {"easetype", "linear"}});
}

ng::Routine OpponentMovement::delayJump(float delay, float jumpHeight, float jumpDist,
                                        ng::Handle<ng::Transform> landing) {
  co_await ng::wait::seconds(delay);
  // Read after the delay, because the enemy keeps running during it and the curve must begin where
  // it is now.
  startPoint = transform().position();
  // The landing object gives height and z, but x stays the enemy's own, so the jump runs straight
  // ahead. If the object is missing or has gone during the delay, jumpDist sets the landing at the
  // starting height.
  if (ng::Transform* l = landing.get()) landingPoint = {startPoint.x, l->position().y, l->position().z};
  else landingPoint = startPoint + ng::Vec3{0, 0, jumpDist};
  // The control point sits 65% of the way along: from z 0 to a landing at 20 it lies at 13, which
  // puts the steeper part of the curve at the end.
  highPoint = {startPoint.x, startPoint.y + jumpHeight, startPoint.z + 0.65f * (landingPoint.z - startPoint.z)};
  // Raised last, when all three points are set; from here on onFrame plays the curve.
  jumpNow = true;
}

ng::Routine OpponentMovement::OppMoveLeftEffect(float time, float toX) {
  const float end = ng::Time::time() + time;
  while (ng::Time::time() < end) {
    // Starts from the current rotation each frame, so the lean eases in and may not be complete
    // when the time is up.
    transform().setLocalRotation(ng::nlerp(transform().localRotation(), ng::Quat::euler({0, 0, kLean}),
                                           ng::Time::deltaTime() * 5));
    ng::Vec3 p = transform().position();
    // currSpeed is a distance per frame, so no dt is needed: 0.8 gives a sidestep of about 0.13.
    // The limit works both ways, and an enemy already left of toX is put on toX at once.
    p.x = std::fmax(p.x - currSpeed / 6, toX);
    transform().setPosition(p);
    co_await ng::wait::frame();
  }
  // Up while the enemy is being straightened; ResetOppRotation lowers it at the end.
  resetRotFlag = true;
  startRoutine(ResetOppRotation());
}

ng::Routine OpponentMovement::OppMoveRightEffect(float time, float toX) {
  const float end = ng::Time::time() + time;
  while (ng::Time::time() < end) {
    transform().setLocalRotation(ng::nlerp(transform().localRotation(), ng::Quat::euler({0, 0, -kLean}),
                                           ng::Time::deltaTime() * 5));
    ng::Vec3 p = transform().position();
    p.x = std::fmin(p.x + currSpeed / 6, toX);
    transform().setPosition(p);
    // The timer is restarted on every pass, so obstacleTriggerFlag drops 0.2 seconds after the
    // last pass and not during the move. The name passed to stopRoutine has to match the one given
    // to startRoutine.
    stopRoutine("ResetTriggerFlag");
    startRoutine("ResetTriggerFlag", ResetTriggerFlag(0.2f));
    co_await ng::wait::frame();
  }
  resetRotFlag = true;
  startRoutine(ResetOppRotation());
}

ng::Routine OpponentMovement::ResetOppRotation() {
  // The start rotation is kept fixed, unlike in the lean moves, so the blend is linear in time:
  // half done after 0.1 seconds. The exact upright rotation is written after the loop, since the
  // share inside it stays below 1.
  const ng::Quat from = transform().localRotation();
  const float start = ng::Time::time();
  while (ng::Time::time() < start + 0.2f) {
    transform().setLocalRotation(ng::nlerp(from, ng::Quat::identity(), (ng::Time::time() - start) / 0.2f));
    co_await ng::wait::frame();
  }
  transform().setLocalRotation(ng::Quat::identity());
  resetRotFlag = false;
}

ng::Routine OpponentMovement::OppZigZagLeftEffect(float toX) {
  while (true) {
    ng::Vec3 p = transform().position();
    // The share is capped at 1 so that a long frame cannot overshoot toX. From x 0 toward -6 at dt
    // 0.02 the step is 0.36.
    p.x = p.x + (toX - p.x) * std::fmin(1.0f, ng::Time::deltaTime() * 3);
    transform().setPosition(p);
    // The easing only creeps up on toX, so being within half a unit counts as arrival; without
    // this margin the routine could run on for very long.
    if (std::fabs(p.x - toX) < 0.5f) {
      transform().setLocalRotation(ng::Quat::identity());
      co_return;
    }
    transform().setLocalRotation(ng::Quat::euler({0, 0, kLean}));
    // Tested after the move, so at least one step is made even if goLeft was never raised. Leaving
    // here keeps the lean; only arrival sets the enemy upright.
    if (!goLeft) co_return;
    co_await ng::wait::frame();
  }
}

// The mirror of the left move, with the lean reversed and goRight as the flag that keeps it going.
ng::Routine OpponentMovement::OppZigZagRightEffect(float toX) {
  while (true) {
    ng::Vec3 p = transform().position();
    p.x = p.x + (toX - p.x) * std::fmin(1.0f, ng::Time::deltaTime() * 3);
    transform().setPosition(p);
    if (std::fabs(p.x - toX) < 0.5f) {
      transform().setLocalRotation(ng::Quat::identity());
      co_return;
    }
    transform().setLocalRotation(ng::Quat::euler({0, 0, -kLean}));
    if (!goRight) co_return;
    co_await ng::wait::frame();
  }
}

// These resets contain no wait of their own: each hands on the routine that setAfter makes, and
// the caller has to start it.
ng::Routine OpponentMovement::ResetTriggerFlag(float delay) { return ng::setAfter(delay, obstacleTriggerFlag, false); }
ng::Routine OpponentMovement::ResetFlyDownTriggerFlag(float delay) {
  return ng::setAfter(delay, flyDownTriggerFlag, false);
}
ng::Routine OpponentMovement::ResetWeighPoleTriggerFlag(float delay) {
  return ng::setAfter(delay, weighPoleTriggerFlag, false);
}
ng::Routine OpponentMovement::ResetZigZagTriggerFlag(float delay) {
  return ng::setAfter(delay, zigZagTriggerFlag, false);
}

// ---- MovementIfTriggered

void MovementIfTriggered::onFirstFrame() {
  BackColliderFlag = FrontColliderFlag = false;
  // The name is noted now because DisableVehicleOpponents later finds the vehicle by name, not
  // through the script.
  if (OpponentMovement* m = oppMovScript.get()) myVehicleName = m->object().name();
  oppRotSpeed = ng::random().range(15.0f, 35.0f);
}

void MovementIfTriggered::onTriggerEnter(ng::Collider& other) {
  // Works once, for the player, and only on an object tagged StartMovement.
  if (!other.object().compareTag("Player") || BackColliderFlag || !object().compareTag("StartMovement")) return;
  OpponentMovement* m = oppMovScript.get();
  // BackColliderFlag is still down here, so a later entry tries again, while the log line appears
  // only once.
  if (!m) {
    if (!warned_) ng::log("MovementIfTriggered on \"" + object().name() + "\" has no oppMovScript: it starts nothing");
    warned_ = true;
    return;
  }
  BackColliderFlag = true;
  m->isStartMovement = true;
  startRoutine(OffVehicle(offTime));
  // Only the box is switched off, not the object, as OffVehicle still has to stop the enemy after
  // offTime.
  if (ng::BoxCollider* box = getComponent<ng::BoxCollider>()) box->setEnabled(false);
}

ng::Routine MovementIfTriggered::OffVehicle(float time) {
  co_await ng::wait::seconds(time);
  // Looked up again after the wait, since the enemy may be gone by then.
  if (OpponentMovement* m = oppMovScript.get()) m->isStartMovement = false;
}

void MovementIfTriggered::onFrame() {
  if (LevelManager::isLevelComplete) DisableVehicleOpponents();
}

void MovementIfTriggered::DisableVehicleOpponents() {
  // Without a name there is nothing to look for; an unnamed object higher up must not be taken for
  // the vehicle.
  if (myVehicleName.empty()) return;
  // Searches this object and its parents, nearest first, and hides one match. The call repeats
  // every frame while the level is complete, and the active test keeps it from acting on a vehicle
  // already hidden.
  for (ng::Transform* t = &transform(); t; t = t->parent()) {
    ng::SceneObject& o = t->object();
    if (o.activeInHierarchy() && o.name() == myVehicleName) {
      o.setActive(false);
      return;
    }
  }
}

// ---- OppHorizontalMovement

void OppHorizontalMovement::onTriggerEnter(ng::Collider& other) {
  if (!other.object().compareTag("Player")) return;
  OpponentMovement* m = oppMovScript.get();
  if (object().compareTag("OppFarCollider") && !FarColliderFlag) {
    // The flag goes up even without a script, so the first entry uses up the trigger either way.
    // The far and near tags each have their own flag.
    FarColliderFlag = true;
    if (m) m->isFarColliderEnabled = true;
  }
  if (object().compareTag("OppNearCollider") && !NearColliderFlag) {
    NearColliderFlag = true;
    if (m) m->isNearColliderEnabled = true;
  }
}

// ---- OpponentRigidbody

void OpponentRigidbody::onTriggerEnter(ng::Collider& other) {
  if (!other.object().compareTag("Opponent") || triggerRgFlag) return;
  // The collider that entered may sit on a child, so the change goes to the object that carries
  // the body. Without a body, the collider's own object is used.
  ng::SceneObject& enemy = other.attachedRigidbody() ? other.attachedRigidbody()->object() : other.object();
  if (object().compareTag("AddRigidbody")) {
    // Raised only under one of the two tags, after which the trigger ignores every further enemy.
    triggerRgFlag = true;
    ng::log("AddRg");
    oppYPos = enemy.transform().position().y;
    ng::Rigidbody* rb = enemy.getComponent<ng::Rigidbody>();
    // An existing body is reused, so passing through does not add a second one. Frozen rotation
    // keeps contacts from tipping the enemy over.
    if (!rb) rb = enemy.addComponent<ng::Rigidbody>();
    rb->setConstraints(ng::RigidbodyConstraints::FreezeRotation);
  } else if (object().compareTag("RemoveRigidbody")) {
    triggerRgFlag = true;
    ng::log("RemoveRg");
    // Removes the body component only; the enemy itself stays.
    if (ng::Rigidbody* rb = enemy.getComponent<ng::Rigidbody>()) ng::destroy(rb);
  }
}

// ---- OpponentCollision

void OpponentCollision::touch(const ng::Collision& c) {
  if (!object().compareTag("Player") || !c.collider || !c.collider->object().compareTag("Opponent")) return;
  if (!oppCollidedFlag) {
    oppCollidedFlag = true;
    ng::log("OpponentCollided");
  }
  touched_ = true;
  // The time stamp lets touching notice a contact that ended without an exit call.
  touchedAt_ = ng::Time::fixedTime();
}

void OpponentCollision::onCollisionEnter(const ng::Collision& c) { touch(c); }
void OpponentCollision::onCollisionStay(const ng::Collision& c) { touch(c); }
void OpponentCollision::onCollisionExit(const ng::Collision& c) {
  // Leaving one enemy collider lowers the flag even if another still touches; the stay call of
  // that other one raises it again in the next physics step.
  if (c.collider && c.collider->object().compareTag("Opponent")) touched_ = false;
}

// Exact equality is right here: the stamp is a copy of the same clock, which holds its value until
// the next physics step.
bool OpponentCollision::touching() const { return touched_ && touchedAt_ == ng::Time::fixedTime(); }

void OpponentCollision::onFrame() {
  // The push lasts only while the contact does: a contact that the latest physics step no longer
  // reported (the enemy's model hidden, or the rider past it) has ended.
  if (!touching()) return;
  // One impulse per frame, not per physics step, so three frames of contact add up to three times
  // kPush.
  if (ng::Rigidbody* rb = getComponent<ng::Rigidbody>()) rb->addForce(kPush, ng::ForceMode::Impulse);
}

// ---- TimeScaleTriggerScript

void TimeScaleTriggerScript::onWake() {
  instance = this;
  // Any value other than 1 lets onFrame slow the game.
  timeScaleSpeed = 4;
}

void TimeScaleTriggerScript::onDestroy() {
  if (instance.get() == this) instance.reset();
}

void TimeScaleTriggerScript::onFirstFrame() {
  collideFlag = missedFlag = resetTimeScaleFlag = false;
  if (ng::Transform* b = HitBadge.get()) b->object().setActive(false);
  toScaleHitBadge = kBadgeFull;
  ng::log("1st Opp Missed " + std::to_string(ng::Prefs::getInt("FirstOppMissed", 0)));
}

void TimeScaleTriggerScript::onTriggerEnter(ng::Collider& other) {
  if (!other.object().compareTag("Player") || FarColliderFlag || !object().compareTag("OppFarCollider")) return;
  // Goes up on every level, but the badge and the slowing in onFrame are limited to levels up to
  // 3.
  FarColliderFlag = true;
  if (GlobalValues::currentLevelNumber <= 3) startRoutine(HitBadgeEntryEffect());
  ng::log("FarCollider");
}

ng::Routine TimeScaleTriggerScript::HitBadgeEntryEffect() {
  co_await ng::wait::frame();
  if (ng::Transform* b = HitBadge.get()) {
    // The small scale is set before the badge is shown, so it does not appear at its earlier size.
    b->setLocalScale(kBadgeStart);
    b->object().setActive(true);
  } else {
    ng::log("HitBadge GameObject is missing");
  }
  toScaleHitBadge = kBadgeFull;
}

void TimeScaleTriggerScript::onFrame() {
  const bool hintLevel = GlobalValues::currentLevelNumber <= 3;
  if (hintLevel) {
    MovementController* rider = MovementController::instance.get();
    // Slowing waits until the rider is on the ground, then is applied again each frame while
    // FarColliderFlag stays up.
    if (FarColliderFlag && rider && rider->isGrounded && timeScaleSpeed != 1) {
      ng::log("FarColliderFlag");
      resetTimeScaleFlag = false;
      const float now = ng::Time::timeScale();
      // The factor is capped at 1, so the scale reaches kSlowScale in a single frame.
      ng::Time::setTimeScale(now + (kSlowScale - now) * std::fmin(1.0f, 1.5f));
    }
    if (RollOn::oppRollOnFlag && GlobalValues::gameStarted) {
      // Lowered so that the slowing above does not start again next frame; the restore below then
      // takes effect in this same frame.
      FarColliderFlag = false;
      resetTimeScaleFlag = true;
    }
    if (resetTimeScaleFlag && GlobalValues::gameStarted) ng::Time::setTimeScale(1);
    // Comes after the restore, so in a started game this object is not switched off with time
    // still slowed. collideFlag keeps it to one pass.
    if (RollOn::oppRollOnFlag && !collideFlag) {
      collideFlag = true;
      object().setActive(false);
      if (ng::Transform* b = HitBadge.get()) b->object().setActive(false);
      else ng::log("HitBadge GameObject is missing");
    }
  }
  // Placed after the slowing and the restoring so that a pause wins over both, on any level.
  if (GlobalValues::isPaused) ng::Time::setTimeScale(0);
  if (ng::Transform* b = HitBadge.get())
    if (b->object().activeInHierarchy()) growBadge(*b, toScaleHitBadge);
}

ng::Routine TimeScaleTriggerScript::ResetColliderFlag(float delay) { return ng::setAfter(delay, collideFlag, false); }
ng::Routine TimeScaleTriggerScript::ResetMissedFlag(float delay) { return ng::setAfter(delay, missedFlag, false); }

// ---- HitBadgeScript

void HitBadgeScript::onFirstFrame() {
  hitMeColliderFlag = flag = false;
  if (ng::Transform* b = HitBadge.get()) {
    b->object().setActive(false);
    toScaleHitBadge = TimeScaleTriggerScript::kBadgeFull;
  }
}

void HitBadgeScript::onFrame() {
  // Growth starts only after HitBadgeEntryEffect has shown the badge and raised the flag.
  if (!flag) return;
  if (ng::Transform* b = HitBadge.get())
    if (b->object().activeInHierarchy()) growBadge(*b, toScaleHitBadge);
}

ng::Routine HitBadgeScript::HitBadgeEntryEffect() {
  if (ng::Transform* b = HitBadge.get()) {
    b->setLocalScale(TimeScaleTriggerScript::kBadgeStart);
    b->object().setActive(true);
    flag = true;
    toScaleHitBadge = TimeScaleTriggerScript::kBadgeFull;
  } else {
    ng::log("HitBadge GameObject is missing");
  }
  // The body never waits, but this statement is what makes it a coroutine and gives the caller a
  // Routine.
  co_return;
}
