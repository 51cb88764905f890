/*
 * Turns one riding value per frame into clip motion: the speed of the looping "RIDING" clip and
 * the playback position of the two lean clips. SetAnimation has to run first, since it fills anim
 * and the lean states that setRidingSpeed and applyLean use; both check for null, so a model
 * without the component or a clip is left alone. The player's rider eases its value toward the
 * bike's pedals, the replayed rider takes its values as given, and AnimationHandling does its own
 * set-up and reads the input axis.
 */
#include "rider/AnimationHandler.h"

#include <algorithm>

#include "platform/anim/animation.h"
#include "platform/core/platform.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/input/input.h"

NG_COMPONENT(PlayerAnimationHandler) {
  t.field("leftRightAnimation", &PlayerAnimationHandler::leftRightAnimation);
  t.field("ridingAnimation", &PlayerAnimationHandler::ridingAnimation);
  t.field("characterNumber", &PlayerAnimationHandler::characterNumber);
  t.field("steerFollowRate", &PlayerAnimationHandler::steerFollowRate);
}
// The last two fields are this rider's inputs: onFrame reads them and nothing in the class writes
// them.
NG_COMPONENT(ReplayPlayerAnimationHandler) {
  t.field("leftRightAnimation", &ReplayPlayerAnimationHandler::leftRightAnimation);
  t.field("ridingAnimation", &ReplayPlayerAnimationHandler::ridingAnimation);
  t.field("characterNumber", &ReplayPlayerAnimationHandler::characterNumber);
  t.field("leanFrontBackValues", &ReplayPlayerAnimationHandler::leanFrontBackValues);
  t.field("ridingAnimationValues", &ReplayPlayerAnimationHandler::ridingAnimationValues);
}
NG_COMPONENT(AnimationHandling) { t.field("leftRightAnimation", &AnimationHandling::leftRightAnimation); }

namespace {
// The lean states: additive, held on their last pose, weight 10 on the given layer.
void setUpLean(ng::AnimationState* s, int layer) {
  if (!s) return;
  s->layer = layer;
  s->blendMode = ng::AnimationBlendMode::additive;
  s->wrapMode = ng::WrapMode::clampForever;
  // Enabled and weighted by hand because no code here plays the lean clips; applyLean only moves
  // their time.
  s->enabled = true;
  s->weight = 10;
}
}  // namespace

void AnimationHandler::SetAnimation() {
  anim = getComponent<ng::Animation>();
  ng::Animation* a = anim.get();
  if (!a) return;
  if (leftRightAnimation) {
    leanLeft = a->state("LEFT");
    leanRight = a->state("RIGHT");
    setUpLean(leanLeft, 11);
    setUpLean(leanRight, 11);
  }
  MAX_ANIMATION_SPEED = 1;
  if (ng::AnimationState* riding = a->state("RIDING")) riding->wrapMode = ng::WrapMode::loop;
  // Only a pose for the start: the player's rider switches to "RIDING" in onFirstFrame.
  if (a->has("STANDING")) a->play("STANDING");
}

void AnimationHandler::setRidingSpeed(float speed) {
  if (ng::Animation* a = anim.get())
    if (ng::AnimationState* riding = a->state("RIDING")) riding->speed = speed;
}

void AnimationHandler::applyLean(float lean) {
  // The states belong to the animation component: gone with it.
  if (!anim) return;
  // The opposite signs leave at most one clip past its start: a lean of 0.4 puts "LEFT" at -0.4
  // and "RIGHT" at 0.4.
  if (leanLeft) leanLeft->setNormalizedTime(-lean);
  if (leanRight) leanRight->setNormalizedTime(lean);
}

// ---------------------------------------------------------------- The player's rider

float PlayerAnimationHandler::pedalTarget(bool accelerate, bool brake) {
  // The throttle wins when both pedals are down.
  if (accelerate) return 1.0f;
  if (brake) return -1.0f;
  return 0.0f;
}

void PlayerAnimationHandler::onFirstFrame() {
  if (ng::Animation* a = anim.get())
    if (a->has("RIDING")) a->play("RIDING");
}

void PlayerAnimationHandler::onFrame() {
  // Nothing else writes the player's riding value: the pedals of the bike this rider sits on drive it,
  // so the body leans forward with the throttle and back on the brake.
  bool accelerate = false, brake = false;
  // Without a bike above, the riding value stays where it was.
  if (bikePedalsAbove(*this, accelerate, brake)) {
    const float target = pedalTarget(accelerate, brake);
    const float step = steerFollowRate * ng::Time::deltaTime();
    // min and max stop the step at the target, so the value can't overshoot and swing around it.
    // At rate 3 and a 0.02 s frame the step is 0.06: 0.5 goes to 0.56, but 0.98 goes to 1, not
    // 1.04.
    inputSteer = inputSteer < target ? std::min(target, inputSteer + step) : std::max(target, inputSteer - step);
  }
  if (ridingAnimation) setRidingSpeed(inputSteer);
  if (leftRightAnimation) applyLean(inputSteer);
}

// ---------------------------------------------------------------- A replayed rider

void ReplayPlayerAnimationHandler::onFrame() {
  if (ridingAnimation) setRidingSpeed(ridingAnimationValues);
  if (leftRightAnimation) {
    inputSteer = leanFrontBackValues;
    applyLean(inputSteer);
  }
}

// ---------------------------------------------------------------- On the input axis

void AnimationHandling::onFirstFrame() {
  anim = getComponent<ng::Animation>();
  ng::Animation* a = anim.get();
  initialAnimSpeed = 0.25f;
  animationSpeed = 0.25f;
  MAX_ANIMATION_SPEED = 1;
  isMobile = ng::Platform::isMobile();
  if (!a) return;
  if (leftRightAnimation) {
    leanLeft = a->state("LEFT");
    leanRight = a->state("RIGHT");
    setUpLean(leanLeft, 10);
    setUpLean(leanRight, 10);
  }
  if (ng::AnimationState* riding = a->state("RIDING")) {
    riding->speed = initialAnimSpeed;
    riding->wrapMode = ng::WrapMode::loop;
    a->play("RIDING");
  }
}

void AnimationHandling::onFrame() {
  // Read ahead of the null check, so inputSteer follows the axis even on a model without an
  // animation.
  inputSteer = std::clamp(ng::Input::getAxis("Horizontal"), -1.0f, 1.0f);
  if (!anim) return;
  if (leanLeft) leanLeft->setNormalizedTime(-inputSteer);
  if (leanRight) leanRight->setNormalizedTime(inputSteer);
}
