/*
 * Registers the rider's fields and named operations with the component registry, and holds the
 * small routines that touch its clip player and its animator. Two separate systems are driven
 * here: the end clips run through the Animation component found on playermain_body, while the
 * bike's states run through bikeAnimator. setupEndClips has to run before playEndClip if the end
 * clips are to get their speed and wrap mode, and it also points playermain_anim at the body's
 * clip player. Each of the four routines does nothing when the component it needs is absent.
 */
#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/core/registry.h"
#include "rider/BikeRefHolder.h"
#include "rider/MovementController.h"

// The camera component (`cameraComp`) is taken from `cam` on the first frame and is not an authored field.
NG_COMPONENT(MovementController) {
  // Each string is the name its field is registered under and matches the member's spelling
  // exactly, odd ones such as accelleration included. Changing a string changes the registered
  // name, so anything that refers to the field by the old one would no longer match.
  t.field("bike_Rotate", &MovementController::bike_Rotate);
  t.field("pc6_forWheelie", &MovementController::pc6_forWheelie);
  t.field("count", &MovementController::count);
  t.field("check_Once", &MovementController::check_Once);
  t.field("count1", &MovementController::count1);
  t.field("playermain_body", &MovementController::playermain_body);
  t.field("playermain_anim", &MovementController::playermain_anim);
  t.field("character", &MovementController::character);
  t.field("dummy", &MovementController::dummy);
  t.field("bike", &MovementController::bike);
  t.field("bike_Chain", &MovementController::bike_Chain);
  t.field("motorCycle_Bike", &MovementController::motorCycle_Bike);
  t.field("smokeParticle", &MovementController::smokeParticle);
  t.field("hitForce", &MovementController::hitForce);
  t.field("scoreEffect", &MovementController::scoreEffect);
  t.field("topSpeed", &MovementController::topSpeed);
  t.field("accelleration", &MovementController::accelleration);
  t.field("brakePower", &MovementController::brakePower);
  t.field("normalBrakePower", &MovementController::normalBrakePower);
  t.field("brakeStartPoint", &MovementController::brakeStartPoint);
  t.field("moveDirection", &MovementController::moveDirection);
  t.field("playerRig", &MovementController::playerRig);
  t.field("screenWidth", &MovementController::screenWidth);
  t.field("gameOver", &MovementController::gameOver);
  // targetRotaion is declared just before this field but is not registered, so it starts from its
  // identity initializer.
  t.field("triggerFlag", &MovementController::triggerFlag);
  t.field("heightFlag", &MovementController::heightFlag);
  t.field("angle", &MovementController::angle);
  t.field("degrees", &MovementController::degrees);
  t.field("isGrounded", &MovementController::isGrounded);
  t.field("isLevelComplete", &MovementController::isLevelComplete);
  t.field("isDead", &MovementController::isDead);
  t.field("reverseEnabled", &MovementController::reverseEnabled);
  t.field("charHit", &MovementController::charHit);
  t.field("airTime", &MovementController::airTime);
  t.field("distanceCovered", &MovementController::distanceCovered);
  t.field("pointsGiven", &MovementController::pointsGiven);
  t.field("bonusShown", &MovementController::bonusShown);
  t.field("airTimePoints", &MovementController::airTimePoints);
  t.field("bikeAnimator", &MovementController::bikeAnimator);
  t.field("namePosPlane", &MovementController::namePosPlane);
  t.field("GrayScaleCamera", &MovementController::GrayScaleCamera);
  t.field("landParticlePrefab", &MovementController::landParticlePrefab);
  t.field("cam", &MovementController::cam);
  t.field("bloomLerpFlag", &MovementController::bloomLerpFlag);
  t.field("addForceFlag", &MovementController::addForceFlag);
  t.field("anim", &MovementController::anim);
  t.field("anim2", &MovementController::anim2);
  t.field("worriedFlag", &MovementController::worriedFlag);
  t.field("timerStart", &MovementController::timerStart);
  t.field("timer", &MovementController::timer);
  t.field("rotateFlag", &MovementController::rotateFlag);
  t.field("bossTemp", &MovementController::bossTemp);
  t.field("oldMask", &MovementController::oldMask);
  t.field("BossFocusAnimLayerMask", &MovementController::BossFocusAnimLayerMask);
  t.field("bossTurnFlag", &MovementController::bossTurnFlag);
  t.field("playerBoostJump", &MovementController::playerBoostJump);
  t.field("motorCycleRig", &MovementController::motorCycleRig);
  t.field("motorCycleFallingFlag", &MovementController::motorCycleFallingFlag);
  t.field("prop3Flag", &MovementController::prop3Flag);
  t.field("selectedPlayerRef", &MovementController::selectedPlayerRef);
  t.field("character_Mesh", &MovementController::character_Mesh);
  t.field("motorCycle_frontWheel", &MovementController::motorCycle_frontWheel);
  t.field("motorCycle_rearWheel", &MovementController::motorCycle_rearWheel);
  t.field("startPoint", &MovementController::startPoint);
  t.field("levelFinishEffectFlag", &MovementController::levelFinishEffectFlag);
  t.field("startEngineFlag", &MovementController::startEngineFlag);
  t.field("initialX", &MovementController::initialX);
  t.field("boosting", &MovementController::boosting);
  t.field("groundY", &MovementController::groundY);
  t.field("isTouched", &MovementController::isTouched);
  t.field("braking", &MovementController::braking);
  t.field("objectCount", &MovementController::objectCount);
  t.field("trigger", &MovementController::trigger);
  t.field("recorded", &MovementController::recorded);
  // Operations are registered by name as well. performWheelie takes a float and the two fall
  // effects take an int, so a call by name has to bring a matching argument. moveonTouch has an
  // empty body in the header, so calling it changes nothing.
  t.op("performWheelie", &MovementController::performWheelie);
  t.op("killCharacter", &MovementController::killCharacter);
  t.op("playerFallEffect", &MovementController::playerFallEffect);
  t.op("BikeFallEffect", &MovementController::BikeFallEffect);
  t.op("playerFinishAnim", &MovementController::playerFinishAnim);
  t.op("moveonTouch", &MovementController::moveonTouch);
}


// Takes the clip player from playermain_body and prepares its end clips. If the body or its
// Animation is missing, it returns early and leaves playermain_anim as it was, so a handle set
// earlier survives.
void MovementController::setupEndClips() {
  if (!playermain_body) return;
  ng::Animation* a = playermain_body->getComponent<ng::Animation>();
  if (!a) return;
  playermain_anim = a;
  for (const auto& s : a->states()) {
    // The match is case-sensitive and accepts "End" anywhere in the name, so a new clip containing
    // it gets these settings too. At speed 4.5 a clip 9 s long plays in 2 s, and wrap mode once
    // keeps it from looping.
    if (s->name().find("End") == std::string::npos) continue;
    s->wrapMode = ng::WrapMode::once;
    s->speed = 4.5f;
  }
}

// The state name is passed on unchecked, with the fade argument fixed at 1.0. Only the handle is
// tested, not whether switchOffBikeAnimator has already disabled the animator.
void MovementController::crossFadeBike(const char* state) {
  if (ng::Animator* a = bikeAnimator.get()) a->crossFade(state, 1.0f);
}

// Builds the clip name from the number: 3 plays "End_anim3". That name contains "End", which is
// how setupEndClips finds the clip and sets it up.
void MovementController::playEndClip(int n) {
  if (ng::Animation* a = playermain_anim.get()) a->play("End_anim" + std::to_string(n));
}

// Disables the component but keeps the handle, so bikeAnimator still resolves afterwards. None of
// the routines here enables it again.
void MovementController::switchOffBikeAnimator() {
  if (ng::Animator* a = bikeAnimator.get()) a->setEnabled(false);
}
