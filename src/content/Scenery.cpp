/*
 * Registers and drives small ambient animations for level scenery: swinging objects, jumping
 * dolphins, rocking boats, sinking trees, turning fans and orbiting planes. The components work
 * separately and follow one of three patterns. Some start a tween or a routine on their first
 * frame and let it run, some step their transform from the frame time, and some wait for a tagged
 * collider to enter their trigger. The main link between them is TriggerChecker, which enables the
 * HorrorTreeEffect components it lists. Chained tweens continue through method names passed as
 * oncomplete, which match the ops registered here. Handles to other objects can be empty, so they
 * are tested before use and the dependent work is skipped.
 */
#include "content/Scenery.h"

#include <cmath>

#include "flow/GlobalValues.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/math/random.h"
#include "platform/physics/physics.h"
#include "rider/MovementController.h"

NG_COMPONENT(TweenRotate) {
  t.field("targetValue", &TweenRotate::targetValue);
  t.field("_time", &TweenRotate::_time);
  t.field("effect", &TweenRotate::effect);
  t.field("initValue", &TweenRotate::initValue);
  t.field("tweenType", &TweenRotate::tweenType);
  t.field("toValue", &TweenRotate::toValue);
  t.field("returnValue", &TweenRotate::returnValue);
  t.field("pingPongEffect", &TweenRotate::pingPongEffect);
  // These names are repeated as strings in the oncomplete arguments further down, so renaming an
  // op means changing those strings as well; the compiler will not catch a mismatch.
  t.op("RotateForward", &TweenRotate::RotateForward);
  t.op("RotateBackward", &TweenRotate::RotateBackward);
  t.op("MoveForward", &TweenRotate::MoveForward);
  t.op("MoveBackward", &TweenRotate::MoveBackward);
}

NG_COMPONENT(StrobeLightMovement) { t.field("zAngle", &StrobeLightMovement::zAngle); }

NG_COMPONENT(DolphinJumpAnim) {
  t.field("dolphin", &DolphinJumpAnim::dolphin);
  t.field("startPoint", &DolphinJumpAnim::startPoint);
  t.field("highPoint", &DolphinJumpAnim::highPoint);
  t.field("landingPoint", &DolphinJumpAnim::landingPoint);
  t.field("jumpFlag", &DolphinJumpAnim::jumpFlag);
  t.field("jumpNow", &DolphinJumpAnim::jumpNow);
  t.field("countT", &DolphinJumpAnim::countT);
  t.field("jumpHeight", &DolphinJumpAnim::jumpHeight);
  t.field("jumpDist", &DolphinJumpAnim::jumpDist);
  t.field("clockWiseDirection", &DolphinJumpAnim::clockWiseDirection);
  t.field("antiClockWiseDirection", &DolphinJumpAnim::antiClockWiseDirection);
}

NG_COMPONENT(DolphinRotationJump) {
  t.field("target", &DolphinRotationJump::target);
  t.field("speed", &DolphinRotationJump::speed);
  t.field("delay", &DolphinRotationJump::delay);
  t.field("loopType", &DolphinRotationJump::loopType);
  t.field("EaseType", &DolphinRotationJump::EaseType);
  t.field("parentTarget", &DolphinRotationJump::parentTarget);
  t.field("parentSpeed", &DolphinRotationJump::parentSpeed);
  t.field("parentDelay", &DolphinRotationJump::parentDelay);
  t.field("sharkJumpAnimator", &DolphinRotationJump::sharkJumpAnimator);
  t.field("sharkAnim", &DolphinRotationJump::sharkAnim);
  // Named as oncomplete by the tween in onFirstFrame; both spellings have to stay the same.
  t.op("ResetRotation", &DolphinRotationJump::ResetRotation);
}

NG_COMPONENT(SharkLoopAnimation) {
  t.field("dolphin", &SharkLoopAnimation::dolphin);
  t.field("speed", &SharkLoopAnimation::speed);
  t.field("clockWiseDirection", &SharkLoopAnimation::clockWiseDirection);
  t.field("antiClockWiseDirection", &SharkLoopAnimation::antiClockWiseDirection);
}

NG_COMPONENT(BoatIdleAnimation) {
  t.field("vehicle", &BoatIdleAnimation::vehicle);
  t.field("oneSideRot", &BoatIdleAnimation::oneSideRot);
  t.field("otherSideRot", &BoatIdleAnimation::otherSideRot);
  t.field("speed", &BoatIdleAnimation::speed);
  t.field("time", &BoatIdleAnimation::time);
  t.field("XRot", &BoatIdleAnimation::XRot);
  t.field("YRot", &BoatIdleAnimation::YRot);
}

NG_COMPONENT(UpDown) {
  t.field("up", &UpDown::up);
  t.field("down", &UpDown::down);
}

NG_COMPONENT(HorrorTreeEffect) {
  t.field("yRange", &HorrorTreeEffect::yRange);
  t.field("endTime", &HorrorTreeEffect::endTime);
}

NG_COMPONENT(TriggerChecker) {
  t.field("horrorTrees", &TriggerChecker::horrorTrees);
  t.field("horrorTreeFlag", &TriggerChecker::horrorTreeFlag);
}

NG_COMPONENT(TweenEffect) {
  t.field("targetPos", &TweenEffect::targetPos);
  t.field("_time", &TweenEffect::_time);
  t.field("effect", &TweenEffect::effect);
  t.field("pingPongEffect", &TweenEffect::pingPongEffect);
}

NG_COMPONENT(LookAtScript) {
  t.field("mainCamera", &LookAtScript::mainCamera);
  t.field("Player", &LookAtScript::Player);
  t.field("turnScaling", &LookAtScript::turnScaling);
  t.field("OnlyLookAt", &LookAtScript::OnlyLookAt);
}

NG_COMPONENT(LightFollow) { t.field("player", &LightFollow::player); }

NG_COMPONENT(RockLarge) {
  t.field("mainCamera", &RockLarge::mainCamera);
  t.field("particle", &RockLarge::particle);
  t.field("rock_Large", &RockLarge::rock_Large);
}

NG_COMPONENT(SetRotationScript) {
  t.field("objToRotate", &SetRotationScript::objToRotate);
  t.field("angle", &SetRotationScript::angle);
}

NG_COMPONENT(PeacockFeathersEffect) {
  t.field("RotationSpeed", &PeacockFeathersEffect::RotationSpeed);
  t.field("cardObjects", &PeacockFeathersEffect::cardObjects);
  t.field("leftToRight", &PeacockFeathersEffect::leftToRight);
  t.field("rightToLeft", &PeacockFeathersEffect::rightToLeft);
  t.field("cardObjectsRot", &PeacockFeathersEffect::cardObjectsRot);
  t.field("toRotations", &PeacockFeathersEffect::toRotations);
  t.field("rotZ1", &PeacockFeathersEffect::rotZ1);
  t.field("rotZ2", &PeacockFeathersEffect::rotZ2);
  t.field("rotZ3", &PeacockFeathersEffect::rotZ3);
}

NG_COMPONENT(FanRotate) { t.field("wheelSpeed", &FanRotate::wheelSpeed); }

NG_COMPONENT(RotationScript) {
  t.field("rotateSpeed", &RotationScript::rotateSpeed);
  t.field("clockWiseDirection", &RotationScript::clockWiseDirection);
  t.field("antiClockWiseDirection", &RotationScript::antiClockWiseDirection);
  t.field("clockWiseRotation", &RotationScript::clockWiseRotation);
  t.field("antiClockWiseRotation", &RotationScript::antiClockWiseRotation);
}

NG_COMPONENT(AxisRotationScript) {
  t.field("rotateSpeed", &AxisRotationScript::rotateSpeed);
  t.field("rotateAngle", &AxisRotationScript::rotateAngle);
  t.field("clockWiseDirection", &AxisRotationScript::clockWiseDirection);
  t.field("antiClockWiseDirection", &AxisRotationScript::antiClockWiseDirection);
  t.field("rotateInX", &AxisRotationScript::rotateInX);
  t.field("rotateInY", &AxisRotationScript::rotateInY);
  t.field("rotateInZ", &AxisRotationScript::rotateInZ);
  t.field("clockWiseRotation", &AxisRotationScript::clockWiseRotation);
  t.field("antiClockWiseRotation", &AxisRotationScript::antiClockWiseRotation);
}

NG_COMPONENT(AeroplaneRotate) {
  t.field("point", &AeroplaneRotate::point);
  t.field("speed", &AeroplaneRotate::speed);
}

NG_COMPONENT(RotateAround) {
  t.field("target", &RotateAround::target);
  t.field("speed", &RotateAround::speed);
}

NG_COMPONENT(Floater) {
  t.field("degreesPerSecond", &Floater::degreesPerSecond);
  t.field("amplitude", &Floater::amplitude);
  t.field("frequency", &Floater::frequency);
  t.field("posOffset", &Floater::posOffset);
  t.field("temPos", &Floater::temPos);
}

namespace {
const ng::Vec3 kUp{0, 1, 0};
}  // namespace

// ---------------------------------------------------------------- TweenRotate

void TweenRotate::onFirstFrame() {
  // The tween type decides whether targetValue is an offset in position or in Euler degrees; the
  // rest of the setup is shared by both.
  const bool move = tweenType == TweenType::MoveTo;
  const ng::Vec3 start = move ? transform().localPosition() : transform().localEulerAngles();
  // The two ends lie on either side of the start. With a start of 10 and a targetValue of 30 they
  // are 40 and -20, so the first leg covers 30 and the later ones 60, each in the same _time.
  toValue = start + targetValue;
  returnValue = start - targetValue;
  if (move) initValue = start;
  if (pingPongEffect) {
    // One endless swing between the start and start + targetValue, taken as world values.
    const ng::Options o{{move ? "position" : "rotation", toValue},
                        {"time", _time},
                        {"easetype", static_cast<int>(effect)},
                        {"looptype", static_cast<int>(ng::LoopType::pingPong)}};
    if (move) ng::Tween::moveTo(&object(), o);
    else ng::Tween::rotateTo(&object(), o);
    // The looping tween needs no callbacks, so the chain of legs below must not be started on top
    // of it.
    return;
  }
  // Without pingPongEffect the first leg is started here, and each finished leg names the one that
  // follows it.
  if (move) MoveForward();
  else RotateForward();
}

// Runs one leg of the swing and hands over to `next` when it completes. Moves are in local space
// because their ends were computed from localPosition.
void TweenRotate::leg(bool move, ng::Vec3 to, const char* next) {
  if (move) {
    ng::Tween::moveTo(&object(), ng::Options{{"position", to},
                                             {"islocal", true},
                                             {"time", _time},
                                             {"easetype", static_cast<int>(effect)},
                                             {"oncomplete", next}});
  } else {
    ng::Tween::rotateTo(&object(), ng::Options{{"rotation", to},
                                               {"time", _time},
                                               {"easetype", static_cast<int>(effect)},
                                               {"oncomplete", next}});
  }
}

// Forward and backward name each other as successor, which keeps the swing going with no loop or
// per-frame code. returnValue is used only by this chain, not by the pingPong tween.
void TweenRotate::RotateForward() { leg(false, toValue, "RotateBackward"); }
void TweenRotate::RotateBackward() { leg(false, returnValue, "RotateForward"); }
void TweenRotate::MoveForward() { leg(true, toValue, "MoveBackward"); }
void TweenRotate::MoveBackward() { leg(true, returnValue, "MoveForward"); }

// ---------------------------------------------------------------- StrobeLightMovement

void StrobeLightMovement::onFirstFrame() {
  zAngle = -8.0f;
  startRoutine(changeAngle());
}

// Picks the angles the light heads for, while onAfterFrame does the turning. Targets alternate
// between positive and negative, and one round lasts between 7.5 and 9.5 seconds depending on the
// draws.
ng::Routine StrobeLightMovement::changeAngle() {
  ng::Random& r = ng::random();
  co_await ng::wait::seconds(1.5);
  zAngle = static_cast<float>(r.range(7, 11));
  co_await ng::wait::seconds(r.range(1.0f, 1.5f));
  zAngle = r.range(-8.0f, -6.5f);
  co_await ng::wait::seconds(r.range(0.75f, 1.25f));
  zAngle = static_cast<float>(r.range(7, 11));
  co_await ng::wait::seconds(1.0);
  zAngle = r.range(-8.0f, -6.5f);
  co_await ng::wait::seconds(r.range(1.0f, 1.5f));
  zAngle = static_cast<float>(r.range(7, 11));
  co_await ng::wait::seconds(r.range(0.75f, 1.25f));
  zAngle = r.range(-8.0f, -6.5f);
  co_await ng::wait::seconds(1.5);
  // A fresh routine replaces this one, which makes the sweep endless. The last negative angle is
  // held for 3 seconds in total: the 1.5 above plus the 1.5 that opens the next round.
  startRoutine(changeAngle());
}

void StrobeLightMovement::onAfterFrame() {
  ng::Transform& tr = transform();
  const ng::Vec3 e = tr.eulerAngles();
  // Only z is steered; x and y are read back from the current rotation. The step is a small share
  // of the remaining turn, 0.0025 at 60 frames a second, so the light drifts towards zAngle and
  // usually gets a new target before reaching it.
  tr.setRotation(ng::slerp(tr.rotation(), ng::Quat::euler({e.x, e.y, zAngle}), ng::Time::deltaTime() * 0.15f));
}

// ---------------------------------------------------------------- DolphinJumpAnim

void DolphinJumpAnim::onFirstFrame() {
  jumpFlag = false;
  jumpNow = false;
}

void DolphinJumpAnim::onTriggerEnter(ng::Collider& other) {
  // jumpFlag is set on the first contact with the player and is not cleared by the jump, so later
  // contacts do not restart the curve halfway.
  if (!other.compareTag("Player") || jumpFlag) return;
  jumpFlag = true;
  if (antiClockWiseDirection) startRoutine(delayJump(0.0f));
  if (clockWiseDirection) startRoutine(delayJumpClockWise(0.0f));
}

// Prepares the anticlockwise jump, which lands at the landingPoint already set on the component.
// The start is read after the delay, so the curve begins where the dolphin is at that moment.
ng::Routine DolphinJumpAnim::delayJump(float delay) {
  co_await ng::wait::seconds(delay);
  if (missing_.missing(static_cast<bool>(dolphin), *this, "DolphinJumpAnim", "dolphin")) co_return;
  startPoint = dolphin->transform().position();
  // The control point sits above the start in x and halfway along z: from z 100 to a landing at z
  // 180 it is at z 140.
  highPoint = {startPoint.x, startPoint.y + jumpHeight, startPoint.z + (landingPoint.z - startPoint.z) * 0.5f};
  jumpNow = true;
}

// Unlike delayJump, this one computes its landing point from the start: 124 units along x,
// jumpDist along z, and down at y -40.
ng::Routine DolphinJumpAnim::delayJumpClockWise(float delay) {
  co_await ng::wait::seconds(delay);
  if (missing_.missing(static_cast<bool>(dolphin), *this, "DolphinJumpAnim", "dolphin")) co_return;
  startPoint = dolphin->transform().position();
  landingPoint = {startPoint.x + 124.0f, -40.0f, startPoint.z + jumpDist};
  highPoint = {startPoint.x, startPoint.y + jumpHeight, startPoint.z + (landingPoint.z - startPoint.z) * 0.5f};
  // Set last, because onFrame begins moving the dolphin as soon as it sees this flag and needs all
  // three points.
  jumpNow = true;
}

// Advances the jump by one frame. Interpolating between two interpolated points gives a quadratic
// curve that starts at startPoint, bends towards highPoint without reaching it and ends at
// landingPoint. From y 0 with jumpHeight 60 and a landing at -40, the height halfway is 0 + 30 -
// 10 = 20.
void DolphinJumpAnim::curveStep(float yaw) {
  // At 0.47 per second the curve takes about 2.1 seconds, whatever the distance.
  countT += ng::Time::deltaTime() * 0.47f;
  const float t = countT;
  ng::Transform& d = dolphin->transform();
  const ng::Vec3 p1 = ng::lerp(startPoint, highPoint, t);
  const ng::Quat r1 = ng::nlerp(ng::Quat::euler({-30, yaw, 0}), ng::Quat::euler({-60, yaw, 0}), t);
  const ng::Vec3 p2 = ng::lerp(highPoint, landingPoint, t);
  // Starts from the rotation the dolphin has now, not from a fixed angle, so the nose dips
  // gradually into the 60 degree dive.
  const ng::Quat r2 = ng::nlerp(d.localRotation(), ng::Quat::euler({60, yaw, 0}), t);
  d.setPosition(ng::lerp(p1, p2, t));
  d.setLocalRotation(ng::nlerp(r1, r2, t));
}

void DolphinJumpAnim::onFrame() {
  // The dolphin can disappear during the jump, so its handle is tested every frame before
  // curveStep uses it.
  if (!jumpNow || !dolphin) return;
  // countT is not reset after a jump; once it reaches 1 the dolphin is left where the curve ended.
  if (antiClockWiseDirection && countT < 1.0f) curveStep(250.0f);
  if (clockWiseDirection && countT < 1.0f) {
    landingPoint.y = -40.0f;
    curveStep(95.0f);
  }
}

// ---------------------------------------------------------------- DolphinRotationJump

void DolphinRotationJump::onFirstFrame() {
  // Looked up on this object, replacing whatever the field held before. ResetRotation accepts an
  // empty result.
  sharkAnim = getComponent<ng::Animator>();
  if (missing_.missing(static_cast<bool>(target), *this, "DolphinRotationJump", "target")) return;
  // Half a turn about its own z at `speed` degrees per second.
  ng::Tween::rotateBy(target.get(), ng::Options{{"amount", ng::Vec3{0, 0, 0.5f}},
                                                {"time", speed > 0.0f ? 180.0f / speed : 0.0f},
                                                {"delay", delay},
                                                {"easetype", static_cast<int>(EaseType)},
                                                {"looptype", static_cast<int>(loopType)},
                                                {"oncomplete", "ResetRotation"}});
}

// Second stage of the jump, named as the follow-up of the half turn. The controller swap is
// optional: if the animator or the new controller is absent, the parent still makes its turn. With
// parentSpeed 45 that quarter turn takes 2 seconds, and a speed of 0 or less gives a time of 0
// instead of a division by zero.
void DolphinRotationJump::ResetRotation() {
  if (sharkAnim && sharkJumpAnimator) sharkAnim->setController(sharkJumpAnimator);
  if (missing_.missing(static_cast<bool>(parentTarget), *this, "DolphinRotationJump", "parentTarget")) return;
  // A quarter turn back about its own z at `parentSpeed` degrees per second.
  ng::Tween::rotateBy(parentTarget.get(), ng::Options{{"amount", ng::Vec3{0, 0, -0.25f}},
                                                      {"time", parentSpeed > 0.0f ? 90.0f / parentSpeed : 0.0f},
                                                      {"easetype", static_cast<int>(ng::EaseType::easeInCirc)},
                                                      {"looptype", static_cast<int>(loopType)}});
}

// ---------------------------------------------------------------- SharkLoopAnimation

void SharkLoopAnimation::onFirstFrame() { startRoutine(loop()); }

// Poses the dolphin once, then eases this object's own rotation towards a 65 degree roll and ends.
ng::Routine SharkLoopAnimation::loop() {
  co_await ng::wait::seconds(0.1);
  if (missing_.missing(static_cast<bool>(dolphin), *this, "SharkLoopAnimation", "dolphin")) co_return;
  dolphin->transform().setRotation(ng::Quat::euler({-15, -90, 0}));
  const ng::Quat roll = ng::Quat::euler({0, 0, 65});
  // `speed` is both the duration in seconds and the easing rate. With a value of 3 the loop runs
  // for 3 seconds and closes 5 percent of the remaining angle per frame at 60 frames a second;
  // with 0 the body does not run.
  for (float elapsed = 0.0f; elapsed < speed; elapsed += ng::Time::deltaTime()) {
    transform().setRotation(ng::nlerp(transform().rotation(), roll, speed * ng::Time::deltaTime()));
    co_await ng::wait::frame();
  }
}

// ---------------------------------------------------------------- BoatIdleAnimation

void BoatIdleAnimation::onFirstFrame() { startRoutine(rock()); }

// Rocks the vehicle between two roll angles for as long as it exists. Each side lasts `time`
// seconds and eases in, so a short time or a low speed turns the boat back before it reaches the
// full angle.
ng::Routine BoatIdleAnimation::rock() {
  if (missing_.missing(static_cast<bool>(vehicle), *this, "BoatIdleAnimation", "vehicle")) co_return;
  for (;;) {
    for (float side : {oneSideRot, otherSideRot}) {
      // Every side takes at least one frame, so a time of 0 still hands the frame back.
      float elapsed = 0.0f;
      do {
        // The vehicle may have been destroyed while the routine was waiting, so the handle is
        // tested again before each step and the transform is not kept across the wait.
        if (!vehicle) co_return;
        ng::Transform& v = vehicle->transform();
        const ng::Vec3 e = v.eulerAngles();
        v.setRotation(ng::nlerp(v.rotation(), ng::Quat::euler({e.x, e.y, side}), speed * ng::Time::deltaTime()));
        co_await ng::wait::frame();
        elapsed += ng::Time::deltaTime();
      } while (elapsed < time);
    }
  }
}

// ---------------------------------------------------------------- UpDown

void UpDown::onFirstFrame() {
  up = true;
  down = false;
  phaseStart_ = ng::Time::timeAsDouble();
}

void UpDown::onFrame() {
  // Two units a frame, not a second: the distance of a phase grows with the frame rate.
  ng::Transform& tr = transform();
  ng::Vec3 p = tr.position();
  p.y += up ? 2.0f : (down ? -2.0f : 0.0f);
  tr.setPosition(p);
  // The small tolerance absorbs rounding in the subtraction, so a phase that lands on 0.8 seconds
  // is not stretched by another frame. The move above comes first, so the frame that flips the
  // direction still moves the old way.
  if (ng::Time::timeAsDouble() - phaseStart_ >= 0.8 - 1e-6) {
    const bool wasUp = up;
    up = !wasUp;
    down = wasUp;
    // Counting starts one frame ahead, which gives the next phase one more step. At a steady 60
    // frames a second such a phase has 49 steps, or 98 units; at 30 it has 25 steps, or 50 units.
    phaseStart_ = ng::Time::timeAsDouble() + ng::Time::deltaTime();
  }
}

// ---------------------------------------------------------------- HorrorTreeEffect

void HorrorTreeEffect::onFirstFrame() {
  t0_ = ng::Time::timeAsDouble();
  const ng::Vec3 p = transform().position();
  // yRange is a world height to end at, not a distance to sink.
  goal_ = {p.x, yRange, p.z};
  sinking_ = true;
}

void HorrorTreeEffect::onFrame() {
  if (!sinking_) return;
  const double elapsed = ng::Time::timeAsDouble() - t0_;
  if (elapsed < endTime) {
    // Interpolates from the current position, not from the start, so the shares compound. The tree
    // barely moves at first, then drops quickly: with an endTime of 2, after one second each frame
    // already covers half of what is left.
    transform().setPosition(ng::lerp(transform().position(), goal_, static_cast<float>(elapsed / endTime)));
    return;
  }
  // Lands exactly on the goal, since the easing above only approaches it. An endTime of 0 comes
  // straight here without dividing by it.
  transform().setPosition(goal_);
  sinking_ = false;
}

// ---------------------------------------------------------------- TriggerChecker

void TriggerChecker::onTriggerEnter(ng::Collider& other) {
  // Works only on an object that itself carries the HorrorTree tag, and only for the first contact
  // with the player.
  if (!other.compareTag("Player") || !compareTag("HorrorTree") || horrorTreeFlag) return;
  horrorTreeFlag = true;
  for (size_t i = 0; i < horrorTrees.size(); ++i) {
    HorrorTreeEffect* e = horrorTrees[i] ? horrorTrees[i]->object().getComponent<HorrorTreeEffect>() : nullptr;
    if (!e) {
      ng::logf("TriggerChecker on '{}': horror tree {} has no HorrorTreeEffect, skipped", object().name(), i);
      // One bad entry costs only its own tree; the remaining ones are still started.
      continue;
    }
    // Enabling the component is what sets the tree sinking.
    e->setEnabled(true);
  }
}

// ---------------------------------------------------------------- TweenEffect

void TweenEffect::onFirstFrame() {
  // The field holds an offset until this point and the absolute world target afterwards, so this
  // must run once only.
  targetPos = transform().position() + targetPos;
  ng::Tween::moveTo(&object(),
                    ng::Options{{"position", targetPos},
                                {"time", _time},
                                {"easetype", static_cast<int>(effect)},
                                {"looptype", static_cast<int>(pingPongEffect ? ng::LoopType::pingPong : ng::LoopType::none)}});
}

// ---------------------------------------------------------------- LookAtScript

void LookAtScript::onFirstFrame() {
  // With OnlyLookAt set, the scene's main camera replaces the assigned one if it exists; otherwise
  // the assigned mainCamera stays in use.
  if (!OnlyLookAt) return;
  if (ng::Camera* cam = ng::Camera::main()) mainCamera = &cam->object();
}

void LookAtScript::onFrame() {
  if (!GlobalValues::gameStarted) return;
  // A missing Player skips only the scaling; turning towards the camera below still happens.
  if (turnScaling && !missing_.missing(static_cast<bool>(Player), *this, "LookAtScript", "Player")) {
    const float x = Player->transform().position().x;
    const ng::Vec3 s = transform().localScale();
    ng::Vec3 goal{0.1f, s.y, s.z};
    // The scale goal depends on how far the player is from the middle. At x 6 or -6 it is 0.115 by
    // 0.112, at x 10 it is 0.15 by 0.12, and near the centre only the width is steered, to 0.1.
    if ((x > -8.5f && x < -4.0f) || (x > 4.0f && x < 8.5f)) goal = {0.115f, 0.112f, s.z};
    else if (x < -8.6f || x > 8.6f) goal = {0.15f, 0.12f, s.z};
    // Eases by a share of the remaining difference, about 8 percent per frame at 60 frames a
    // second, so crossing a band edge does not make the size jump.
    transform().setLocalScale(ng::lerp(s, goal, ng::Time::deltaTime() * 5.0f));
  }
  if (missing_.missing(static_cast<bool>(mainCamera), *this, "LookAtScript", "mainCamera")) return;
  transform().lookAt(mainCamera->transform().position());
}

// ---------------------------------------------------------------- LightFollow

void LightFollow::onFirstFrame() {
  if (MovementController* rider = MovementController::instance.get()) player = &rider->object();
}

void LightFollow::onAfterFrame() {
  // Without the runner rider the light stays where it is.
  if (!player) return;
  const ng::Vec3 p = transform().position();
  // Only z follows the rider; the light keeps its own x and y, so side steps and jumps do not move
  // it.
  transform().setPosition({p.x, p.y, player->transform().position().z});
}

// ---------------------------------------------------------------- RockLarge

void RockLarge::onFrame() {
  if (missing_.missing(static_cast<bool>(mainCamera), *this, "RockLarge", "mainCamera")) return;
  if (missing_.missing(static_cast<bool>(rock_Large), *this, "RockLarge", "rock_Large")) return;
  mainCamera->transform().lookAt(rock_Large->transform().localPosition());
}

// ---------------------------------------------------------------- SetRotationScript

void SetRotationScript::onTriggerEnter(ng::Collider& other) {
  if (!other.compareTag("Eagle")) return;
  if (!missing_.missing(static_cast<bool>(objToRotate), *this, "SetRotationScript", "objToRotate"))
    objToRotate->transform().setLocalEulerAngles({angle, 0, 0});
  // The eagle is removed 3.5 seconds after contact, even when there was no object to rotate.
  ng::destroy(&other.object(), 3.5f);
}

// ---------------------------------------------------------------- PeacockFeathersEffect

void PeacockFeathersEffect::onFirstFrame() {
  // Both lists are rebuilt to run parallel to cardObjects, one entry per card, including cards
  // whose handle is empty.
  cardObjectsRot.assign(cardObjects.size(), 0.0f);
  toRotations.assign(cardObjects.size(), ng::Quat::identity());
  float z = 0.0f;
  // With both directions set the cards stand upright, with one they lean by rotZ1 to that side,
  // and with neither they keep their present rotation.
  if (leftToRight && rightToLeft) z = 0.0f;
  else if (leftToRight) z = rotZ1;
  else if (rightToLeft) z = -rotZ1;
  else return;
  for (const auto& card : cardObjects) {
    if (missing_.missing(static_cast<bool>(card), *this, "PeacockFeathersEffect", "cardObjects")) continue;
    card->transform().setRotation(ng::Quat::euler({0, 0, z}));
  }
}

// ---------------------------------------------------------------- rotators

void FanRotate::onFrame() { transform().rotate({0, 0, ng::Time::deltaTime() * wheelSpeed}); }

// Turns the direction flags into signed rates for onFrame. A rate whose flag is off keeps its
// earlier value but is not used there.
void RotationScript::onFirstFrame() {
  if (clockWiseDirection) clockWiseRotation = 90.0f;
  if (antiClockWiseDirection) antiClockWiseRotation = -90.0f;
}

void RotationScript::onFrame() {
  const float dt = ng::Time::deltaTime();
  // The rate is 90 degrees times rotateSpeed per second, so a rotateSpeed of 2 makes half a turn
  // each second. With both directions set, or neither, the object stands still.
  if (clockWiseDirection && !antiClockWiseDirection) transform().rotate({0, clockWiseRotation * dt * rotateSpeed, 0});
  else if (antiClockWiseDirection && !clockWiseDirection)
    transform().rotate({0, antiClockWiseRotation * dt * rotateSpeed, 0});
}

// As in RotationScript, but the base rate is rotateAngle: 30 with a rotateSpeed of 2 gives 60
// degrees per second.
void AxisRotationScript::onFirstFrame() {
  if (clockWiseDirection) clockWiseRotation = rotateAngle;
  if (antiClockWiseDirection) antiClockWiseRotation = -rotateAngle;
}

void AxisRotationScript::onFrame() {
  const float dt = ng::Time::deltaTime();
  const bool axes[3] = {rotateInX, rotateInY, rotateInZ};
  // Selected axes are applied one after the other in the order x, y, z, which is not the same as a
  // single turn about a combined axis.
  for (int a = 0; a < 3; ++a) {
    if (!axes[a]) continue;
    ng::Vec3 axis{};
    (a == 0 ? axis.x : a == 1 ? axis.y : axis.z) = 1.0f;
    if (clockWiseDirection) transform().rotate(axis * (clockWiseRotation * dt * rotateSpeed));
    // Not an else branch: with both directions set the two equal and opposite turns are both
    // applied and cancel out.
    if (antiClockWiseDirection) transform().rotate(axis * (antiClockWiseRotation * dt * rotateSpeed));
  }
}

void AeroplaneRotate::onFrame() {
  if (missing_.missing(static_cast<bool>(point), *this, "AeroplaneRotate", "point")) return;
  // The orbit axis is the world's vertical through `point`, read again each frame, so a moving
  // centre is followed.
  transform().rotateAround(point->transform().position(), kUp, ng::Time::deltaTime() * speed);
}

// The component woken last is the one the shared handle refers to.
void RotateAround::onWake() { instance = this; }

void RotateAround::onFrame() {
  if (!target) return;
  const ng::Vec3 p = target->transform().position();
  // Facing the target is set anew each frame before the orbit step, so the object keeps turning
  // towards a target that moves.
  transform().lookAt(p);
  transform().rotateAround(p, kUp, speed * ng::Time::deltaTime());
}

// Fixes the point the bob is measured from. onFrame writes the position from it each time, so a
// move made by other code after this is overwritten.
void Floater::onFirstFrame() { posOffset = transform().position(); }

void Floater::onFrame() {
  // One degree a frame about x and z, whatever the frame rate; the bob follows the physics clock.
  transform().rotate({1.0f, ng::Time::deltaTime() * degreesPerSecond, 1.0f}, true);
  temPos = posOffset;
  // One full bob takes 2 / frequency seconds. With frequency 1 and amplitude 0.5 the object is 0.5
  // above its anchor at 0.5 seconds, back level at 1 and 0.5 below at 1.5.
  temPos.y += std::sin(ng::Time::fixedTime() * static_cast<float>(M_PI) * frequency) * amplitude;
  transform().setPosition(temPos);
}
