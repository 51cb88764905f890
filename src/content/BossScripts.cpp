/*
 * Runs the boss-level effects as routines that take one step per frame and often start the next
 * routine as they end. Most steps are a lerp whose factor is deltaTime times a rate, so a value
 * closes in on its target ever more slowly and is not expected to land on it exactly. Durations
 * are measured from a start time taken at the top of the routine. Handles are fetched again after
 * each wait, because their objects may be gone by then.
 */
#include "content/BossScripts.h"

#include "flow/GameManager.h"
#include "flow/GlobalValues.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/math/color.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/ui/graphic.h"
#include "rider/CamController.h"
#include "rider/RunnerSensors.h"

NG_COMPONENT(BossLevelTextEffect) {
  t.field("instructionText", &BossLevelTextEffect::instructionText);
  t.field("isLevelStart", &BossLevelTextEffect::isLevelStart);
  t.field("istextEffectCompPresent", &BossLevelTextEffect::istextEffectCompPresent);
}
NG_COMPONENT(BossRotateCoroutine) {
  t.field("rotateY", &BossRotateCoroutine::rotateY);
  t.field("SecondFlag", &BossRotateCoroutine::SecondFlag);
}
NG_COMPONENT(BossNaughtyAnim) {
  t.field("boss", &BossNaughtyAnim::boss);
  t.field("targetPos", &BossNaughtyAnim::targetPos);
  t.field("PortalParticleObj", &BossNaughtyAnim::PortalParticleObj);
  t.field("facialObj", &BossNaughtyAnim::facialObj);
  t.field("resetFacialPos", &BossNaughtyAnim::resetFacialPos);
  t.field("endTime", &BossNaughtyAnim::endTime);
  t.field("lerpSpeed", &BossNaughtyAnim::lerpSpeed);
  t.field("movementFlag", &BossNaughtyAnim::movementFlag);
  t.field("objCount", &BossNaughtyAnim::objCount);
  t.op("ResetFacialExpBoss", &BossNaughtyAnim::ResetFacialExpBoss);
}
NG_COMPONENT(MissedBossDashEffect) {
  t.field("Player", &MissedBossDashEffect::Player);
  t.field("cam", &MissedBossDashEffect::cam);
  t.field("tempPlayerVelocity", &MissedBossDashEffect::tempPlayerVelocity);
  t.field("missedFlag", &MissedBossDashEffect::missedFlag);
  t.field("CamParent", &MissedBossDashEffect::CamParent);
  t.field("bossDashFlag", &MissedBossDashEffect::bossDashFlag);
  t.field("rollOffFlag", &MissedBossDashEffect::rollOffFlag);
  t.field("playerAddRgFlag", &MissedBossDashEffect::playerAddRgFlag);
  t.field("playerNearFlag", &MissedBossDashEffect::playerNearFlag);
  t.field("playerForceFlag", &MissedBossDashEffect::playerForceFlag);
  t.field("playerX", &MissedBossDashEffect::playerX);
  t.field("toRotationTemp", &MissedBossDashEffect::toRotationTemp);
  t.field("assignedMat", &MissedBossDashEffect::assignedMat);
  t.op("bossDashEffectCoroutine", &MissedBossDashEffect::bossDashEffectCoroutine);
  t.op("ReverseCamAnimation", &MissedBossDashEffect::ReverseCamAnimation);
}

namespace {
// Keeps the colour and replaces its alpha by a, so the same helper gives the faded-in target (1)
// and the faded-out one (0).
ng::Color opaque(ng::Color c, float a) { return {c.r, c.g, c.b, a}; }
// Covers the fraction k of the remaining distance to the wanted scale.
void scaleToward(ng::Text& text, ng::Vec3 to, float k) {
  ng::Transform& t = text.transform();
  t.setLocalScale(ng::lerp(t.localScale(), to, k));
}
}  // namespace

// ---- BossLevelTextEffect

void BossLevelTextEffect::onFirstFrame() {
  // Only the first two entries are used by the routines. Further ones are made transparent below
  // and stay so.
  texts_ = instructionText.size() >= 2 && instructionText[0] && instructionText[1];
  for (auto& h : instructionText)
    if (ng::Text* t = h.get()) t->color = {1, 1, 1, 0};
  isLevelStart = false;
  istextEffectCompPresent = getComponent<BossLevelTextEffect>() != nullptr;
  if (!texts_) ng::log("BossLevelTextEffect on \"" + object().name() + "\" needs two instruction texts: it shows nothing");
}

void BossLevelTextEffect::onFrame() {
  // Polls until the game has started; isLevelStart then keeps the chain from starting a second
  // time.
  if (!texts_ || !GlobalValues::gameStarted || isLevelStart || !istextEffectCompPresent) return;
  isLevelStart = true;
  startRoutine(FirstTextLerp(0.75f));
}

ng::Routine BossLevelTextEffect::FirstTextLerp(float time) {
  const float t0 = ng::Time::time();
  ng::Text* text = instructionText[0].get();
  if (!text) co_return;
  const ng::Color target = opaque(text->color, 1);
  co_await ng::wait::seconds(time);
  while (ng::Time::time() < t0 + 1.75f) {
    // At 60 frames a second the factor is about 0.047, so alpha goes 0, 0.047, 0.091 and reaches
    // about 0.94 after one second.
    if (ng::Text* t = instructionText[0].get()) t->color = ng::lerp(t->color, target, ng::Time::deltaTime() * 2.8f);
    co_await ng::wait::frame();
  }
  startRoutine(SecondTextLerp());
}

// Has no initial wait, so the second text fades in and scales toward 0.8 for the full two seconds.
ng::Routine BossLevelTextEffect::SecondTextLerp() {
  const float t1 = ng::Time::time();
  ng::Text* text = instructionText[1].get();
  if (!text) co_return;
  const ng::Color target = opaque(text->color, 1);
  while (ng::Time::time() < t1 + 2) {
    if (ng::Text* t = instructionText[1].get()) {
      const float k = ng::Time::deltaTime() * 3;
      t->color = ng::lerp(t->color, target, k);
      scaleToward(*t, {0.8f, 0.8f, 0.8f}, k);
    }
    co_await ng::wait::frame();
  }
  startRoutine(FadeOutFirstTextLerp(0.2f));
}

// With a time of 0.2 the fade gets the remaining 1.55 seconds. The target keeps the text's present
// colour and only lowers alpha.
ng::Routine BossLevelTextEffect::FadeOutFirstTextLerp(float time) {
  const float t2 = ng::Time::time();
  ng::Text* text = instructionText[0].get();
  if (!text) co_return;
  const ng::Color target = opaque(text->color, 0);
  co_await ng::wait::seconds(time);
  while (ng::Time::time() < t2 + 1.75f) {
    if (ng::Text* t = instructionText[0].get()) t->color = ng::lerp(t->color, target, ng::Time::deltaTime() * 2.8f);
    co_await ng::wait::frame();
  }
  startRoutine(FadeOutSecondTextLerp(0.1f));
}

// The last link of the chain: it starts nothing more, and isLevelStart stays set. The text shrinks
// toward half size while it fades.
ng::Routine BossLevelTextEffect::FadeOutSecondTextLerp(float time) {
  const float t3 = ng::Time::time();
  ng::Text* text = instructionText[1].get();
  if (!text) co_return;
  const ng::Color target = opaque(text->color, 0);
  co_await ng::wait::seconds(time);
  while (ng::Time::time() < t3 + 1.75f) {
    if (ng::Text* t = instructionText[1].get()) {
      t->color = ng::lerp(t->color, target, ng::Time::deltaTime() * 2.8f);
      scaleToward(*t, {0.5f, 0.5f, 0.5f}, ng::Time::deltaTime() * 3);
    }
    co_await ng::wait::frame();
  }
}

// ---- BossRotateCoroutine

void BossRotateCoroutine::onFirstFrame() {
  startRoutine(BossTurnAnim());
  // Clearing the flag after the start is harmless, because the routine's first pass does not test
  // or set it.
  SecondFlag = false;
}

ng::Routine BossRotateCoroutine::BossTurnAnim() {
  // Turns toward rotateY for six seconds from its own start. Started at time 2, it launches phase
  // II just after 3 and both then write the same rotation; phase II pulls back at rate 3 against
  // 1.1 here, so it dominates. Phase II ends at about 5.5, and this routine turns the boss toward
  // rotateY again until 8.
  const float t0 = ng::Time::time();
  const ng::Quat target = ng::Quat::euler({0, rotateY, 0});
  for (bool first = true;; first = false) {
    // Phase II waits for the application's third second, not this routine's.
    if (!first && ng::Time::time() > 3 && !SecondFlag) {
      SecondFlag = true;
      startRoutine(BossTurnAnimPhaseII());
    }
    if (ng::Time::time() >= t0 + 6) co_return;
    transform().setLocalRotation(ng::nlerp(transform().localRotation(), target, ng::Time::deltaTime() * 1.1f));
    co_await ng::wait::frame();
  }
}

ng::Routine BossRotateCoroutine::BossTurnAnimPhaseII() {
  const float t1 = ng::Time::time();
  while (ng::Time::time() < t1 + 2.5f) {
    transform().setLocalRotation(ng::nlerp(transform().localRotation(), ng::Quat::identity(), ng::Time::deltaTime() * 3));
    co_await ng::wait::frame();
  }
  // The easing only gets close, so the exact rotation is set at the end. BossTurnAnim may still be
  // running and then turns on from here.
  transform().setLocalRotation(ng::Quat::identity());
}

// ---- BossNaughtyAnim

int BossNaughtyAnim::countActive(const ng::Transform& t) {
  // An inactive object ends the descent, since nothing below it can be active in the hierarchy. A
  // root with one active child and one inactive child that has three children of its own counts as
  // 2.
  if (!t.object().activeInHierarchy()) return 0;
  int n = 1;
  for (ng::Transform* c : t.children()) n += countActive(*c);
  return n;
}

void BossNaughtyAnim::onFirstFrame() {
  movementFlag = false;
  objCount = 0;
}

void BossNaughtyAnim::onTriggerEnter(ng::Collider& other) {
  // Both sides are checked: the entering collider must be tagged "Boss" and this portal
  // "TinyMovement".
  if (!other.object().compareTag("Boss") || movementFlag || !object().compareTag("TinyMovement")) return;
  if (!boss || !targetPos) {
    // The message is logged once, however many times the boss enters.
    if (!warned_) ng::log("BossNaughtyAnim on \"" + object().name() + "\" has no boss or targetPos: the portal moves nothing");
    warned_ = true;
    return;
  }
  ng::log("PortalMovement");
  // Counted before the move and again after it, so objCount reflects objects switched on or off
  // meanwhile.
  objCount = countActive(*boss);
  // The two routines run side by side: the particles go off after 0.2 seconds while the boss moves
  // for endTime seconds.
  startRoutine(OffPortalParticleCoroutine(0.2f));
  startRoutine(MoveAtTargetPos());
}

ng::Routine BossNaughtyAnim::OffPortalParticleCoroutine(float time) {
  co_await ng::wait::seconds(time);
  if (ng::Transform* p = PortalParticleObj.get()) p->object().setActive(false);
}

ng::Routine BossNaughtyAnim::MoveAtTargetPos() {
  const float t0 = ng::Time::time();
  ng::Transform* to = targetPos.get();
  if (!to) co_return;
  // The target's world position is what the boss's local position approaches.
  const ng::Vec3 target = to->position();
  while (ng::Time::time() < t0 + endTime) {
    // With the default speed of 3 at 60 frames a second, each step covers 0.05 of the remaining
    // distance. Over the default half second that adds up to about 79 percent, so the boss stops
    // short of the target.
    if (ng::Transform* b = boss.get())
      b->setLocalPosition(ng::lerp(b->localPosition(), target, lerpSpeed * ng::Time::deltaTime()));
    co_await ng::wait::frame();
  }
  ResetFacialExpBoss();
  if (ng::Transform* b = boss.get()) objCount = countActive(*b);
}

void BossNaughtyAnim::ResetFacialExpBoss() {
  if (ng::Transform* f = facialObj.get()) f->setLocalPosition(resetFacialPos);
}

// ---- MissedBossDashEffect

void MissedBossDashEffect::onWake() {
  // The component that woke last is the one others find. The game-over flag is static and survives
  // a level change, so it has to be cleared here.
  instance = this;
  missGameOverFlag = false;
}

void MissedBossDashEffect::onDestroy() {
  // Another instance may have registered since; its entry must not be cleared by this one's end.
  if (instance.get() == this) instance.reset();
}

void MissedBossDashEffect::onFirstFrame() {
  // A level without the rider's sensor or the camera rig leaves these empty; the dash then has no one
  // to reach and changes nothing.
  if (WhirloCollision* w = WhirloCollision::instance.get()) Player = &w->transform();
  else ng::log("MissedBossDashEffect: no WhirloCollision in the scene, the dash has no player");
  if (CamController* c = CamController::instance.get()) cam = &c->transform();
  missedFlag = bossDashFlag = rollOffFlag = playerAddRgFlag = playerNearFlag = false;
}

void MissedBossDashEffect::onFrame() {
  ng::Transform* p = Player.get();
  if (!p) return;
  // While the flag is up, the impulse is added again on every frame. It pushes the player away
  // from the centre line, to the side it is already on; at exactly x = 0 the last playerX is kept.
  if (playerForceFlag) {
    const float x = p->position().x;
    if (x < 0) playerX = -100;
    else if (x > 0) playerX = 100;
    if (ng::Rigidbody* rb = p->object().getComponent<ng::Rigidbody>())
      rb->addForce({playerX, 0, 500}, ng::ForceMode::Impulse);
  }
  // Tested after the push, so the force starts one frame later. With the player at z = 10, it is
  // raised once this object passes z = 9.5.
  if (playerNearFlag && transform().position().z > p->position().z - 0.5f) playerForceFlag = true;
}

ng::Routine MissedBossDashEffect::CamAnimation(ng::Quat toRotation) {
  // Turns the camera parent for 1.3 seconds, pauses briefly and then launches the dash, which in
  // turn starts the camera's way back.
  const float start = ng::Time::time();
  while (ng::Time::time() < start + 1.3f) {
    if (ng::SceneObject* c = CamParent.get())
      c->transform().setRotation(ng::nlerp(c->transform().rotation(), toRotation, ng::Time::deltaTime() * 3));
    co_await ng::wait::frame();
  }
  co_await ng::wait::seconds(0.1);
  startRoutine(bossDashEffectCoroutine());
}

ng::Routine MissedBossDashEffect::bossDashEffectCoroutine() {
  ng::Transform* p = Player.get();
  if (!p) co_return;
  const float px = p->position().x;
  // The tilt leans according to the player's side; at x = 0 the rotation is left as it is.
  if (px < 0) transform().setEulerAngles({30, 0, 20});
  else if (px > 0) transform().setEulerAngles({30, 0, -20});
  // The dash aims at where the player was when it began, while the stop test below uses where the
  // player is now.
  const ng::Vec3 goal = p->position();
  const float start = ng::Time::time();
  while (ng::Time::time() < start + 0.4f) {
    // Lets onFrame start its own distance test while the dash is under way.
    playerNearFlag = true;
    transform().setPosition(ng::lerp(transform().position(), goal, ng::Time::deltaTime() * 8));
    ng::Transform* now = Player.get();
    if (!now || transform().position().z > now->position().z - 0.5f) break;
    co_await ng::wait::frame();
  }
  // Runs alongside the steps that follow, which do not wait for the camera.
  startRoutine(ReverseCamAnimation());
  // Fetched again, since the player may have been destroyed during the waits; the steps on its
  // body are then skipped.
  p = Player.get();
  ng::Rigidbody* rb = p ? p->object().getComponent<ng::Rigidbody>() : nullptr;
  // This replaces the velocity, and the impulses from onFrame add to it afterwards.
  if (rb) rb->setVelocity(tempPlayerVelocity);
  playerForceFlag = true;
  transform().setRotation(ng::Quat::identity());
  // Frees every axis, so the body can also tumble.
  if (rb) rb->setConstraints(ng::RigidbodyConstraints::None);
  // Index 3 is the fourth child, so at least four are needed.
  if (transform().childCount() > 3) transform().child(3)->rotate({0, 180, 0});
  if (GameManager* g = GameManager::instance.get()) g->GameOver();
}

ng::Routine MissedBossDashEffect::ReverseCamAnimation() {
  if (ng::SceneObject* c = CamParent.get()) {
    const ng::Vec3 at = c->transform().position();
    // The position jumps at once, to 17 units beyond this object in z and a height of 10, keeping
    // x; only the rotation is eased.
    c->transform().setPosition({at.x, 10, transform().position().z + 17});
  }
  const ng::Quat to = ng::Quat::euler({20, 0, 0});
  const float start = ng::Time::time();
  while (ng::Time::time() < start + 0.5f) {
    if (ng::SceneObject* c = CamParent.get())
      c->transform().setRotation(ng::nlerp(c->transform().rotation(), to, ng::Time::deltaTime() * 8));
    co_await ng::wait::frame();
  }
  co_await ng::wait::seconds(0.1);
}
