/*
 * Replaces an enemy's normal model with its ragdoll, throws it ahead, shows a boom and removes the
 * ragdoll again. hitEffect is the entry: it raises oppRollOnFlag, starts BlowBoomParticle, gives
 * the ragdoll an impulse and starts handleEnemyRagPos, which keeps it near the rider until count2
 * runs out. onFirstFrame prepares for this by choosing which model shows and zeroing count2.
 * oppRollOnFlag and boomParticleLaunchedFlag are shared by all knock-offs, while hitEffectCalled
 * belongs to one component.
 */
#include "content/RollOn.h"

#include "content/RunnerEnemies.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/math/random.h"
#include "platform/physics/rigidbody.h"
#include "rider/MovementController.h"
#include "rider/PlayerAnimation.h"

NG_COMPONENT(RollOn) {
  t.field("moveSpeed", &RollOn::moveSpeed);
  t.field("sparkParticle", &RollOn::sparkParticle);
  t.field("enemyRag", &RollOn::enemyRag);
  t.field("mainEnemy", &RollOn::mainEnemy);
  t.field("enemyParent", &RollOn::enemyParent);
  t.field("enemyHitParticlePrefab", &RollOn::enemyHitParticlePrefab);
  t.field("prevPosition", &RollOn::prevPosition);
  t.field("rollFlag", &RollOn::rollFlag);
  t.field("collisionPosition", &RollOn::collisionPosition);
  t.field("sideDirectionRight", &RollOn::sideDirectionRight);
  t.field("sideDirectionLeft", &RollOn::sideDirectionLeft);
  t.field("forwardDirection", &RollOn::forwardDirection);
  t.field("dirLeftFlag", &RollOn::dirLeftFlag);
  t.field("dirRightFlag", &RollOn::dirRightFlag);
  t.field("particlePosAdjuster", &RollOn::particlePosAdjuster);
  t.field("count1", &RollOn::count1);
  t.field("count", &RollOn::count);
  t.field("count2", &RollOn::count2);
  t.field("oppMovComp", &RollOn::oppMovComp);
  t.field("triggerFlag", &RollOn::triggerFlag);
  t.field("hitEffectCalled", &RollOn::hitEffectCalled);
  // Scene bindings reach these by their string, so a renamed method has to keep the old string.
  // BlowBoomParticle and handleEnemyRagPos are not listed: only hitEffect starts them.
  t.op("hitEffect", &RollOn::hitEffect);
  t.op("enemyRagdol", &RollOn::enemyRagdol);
  t.op("wait_hereNow", &RollOn::wait_hereNow);
  t.op("please_Wait", &RollOn::please_Wait);
  t.op("DisableSparkParticle", &RollOn::DisableSparkParticle);
  t.op("ResetRollOnCollisionFlag", &RollOn::ResetRollOnCollisionFlag);
}

namespace {
// The ragdoll's throw, before the random sideways share: 4 x (5r, 220, 500).
constexpr float kThrowScale = 4.0f;
constexpr float kChaseTime = 1.4f;
constexpr float kChaseAhead = 30.0f;
}  // namespace

void RollOn::onWake() {
  instance = this;
  oppRollOnFlag = false;
  boomParticleLaunchedFlag = false;
  hitEffectCalled = false;
}

void RollOn::onDestroy() {
  // A knock-off that woke later may hold the handle by now, so only the current holder clears it.
  if (instance.get() == this) instance.reset();
}

void RollOn::onFirstFrame() {
  rollFlag = false;
  triggerFlag = false;
  sideDirectionRight = {1, 0, 0};
  sideDirectionLeft = {-1, 0, 0};
  forwardDirection = {0, 0, 3};
  if (ng::Transform* s = sparkParticle.get()) s->object().setActive(false);
  if (ng::SceneObject* m = mainEnemy.get()) m->setActive(true);
  if (ng::SceneObject* r = enemyRag.get()) r->setActive(false);
  // Looks on the direct parent only; the handle stays as it was when there is no parent.
  if (ng::Transform* p = transform().parent()) oppMovComp = p->object().getComponent<OpponentMovement>();
  count2 = 0;
}

void RollOn::hitEffect() {
  if (hitEffectCalled) return;
  hitEffectCalled = true;
  // The knock-off is what ends a level's slow-motion hint.
  oppRollOnFlag = true;
  if (ng::SceneObject* m = mainEnemy.get()) m->setActive(false);
  ng::SceneObject* rag = enemyRag.get();
  if (!rag) {
    if (!warned_) ng::log("RollOn on \"" + object().name() + "\" has no enemyRag: nothing is thrown");
    warned_ = true;
  } else {
    // The ragdoll moves under the rider's parent before it is switched on, so the enemy's own
    // hierarchy no longer carries it. Without a rider the parent passed is null.
    ng::Transform* riderParent = nullptr;
    if (MovementController* rider = MovementController::instance.get()) riderParent = rider->transform().parent();
    rag->transform().setParent(riderParent);
    rag->setActive(true);
    rag->setTag("dead");
  }
  startRoutine(BlowBoomParticle());
  if (rag) {
    if (ng::Rigidbody* body = rag->getComponent<ng::Rigidbody>()) {
      // The sideways share leans to positive x: r = 0.5 gives an impulse of (10, 880, 2000), and x
      // runs from -10 to 20 overall.
      const float r = ng::random().range(-0.5f, 1.0f);
      body->addForce(ng::Vec3{5 * r, 220, 500} * kThrowScale, ng::ForceMode::Impulse);
    }
    startRoutine(handleEnemyRagPos());
  }
}

ng::Routine RollOn::BlowBoomParticle() {
  co_await ng::wait::frame();
  // Checked after the wait, so of two knock-offs in the same frame the first to resume shows its
  // boom and the second finds the flag up.
  if (boomParticleLaunchedFlag || enemyHitParticlePrefab.empty()) co_return;
  // The pick is used directly as an index, which relies on the upper bound being exclusive.
  const int pick = ng::random().range(0, static_cast<int>(enemyHitParticlePrefab.size()));
  const std::shared_ptr<ng::Template>& tpl = enemyHitParticlePrefab[pick];
  if (!tpl) co_return;
  ng::SceneObject* boom = ng::instantiate(tpl, transform().position(), ng::Quat::identity());
  if (!boom) co_return;
  boom->transform().translate({0, 5, 20}, true);
  // Raised only once a boom exists, so an empty slot or a failed spawn leaves the turn to the next
  // knock-off.
  boomParticleLaunchedFlag = true;
  ng::destroy(boom, 1.0f);
}

ng::Routine RollOn::handleEnemyRagPos() {
  while (true) {
    // Looked up again on every pass, because the ragdoll can disappear between frames.
    ng::SceneObject* rag = enemyRag.get();
    if (!rag) co_return;
    if (count2 >= kChaseTime) {
      count2 = 0;
      ng::destroy(rag, 1.0f);
      co_return;
    }
    const float dt = ng::Time::deltaTime();
    count2 += dt;
    ng::Vec3 p = rag->transform().position();
    float aheadZ = p.z;
    if (MovementController* rider = MovementController::instance.get())
      aheadZ = rider->transform().position().z + kChaseAhead;
    // Closes a share of the z gap each frame and leaves x and y to the throw. With the rider at z
    // 100 the goal is 130; a ragdoll at 110 with dt 0.02 moves a tenth of the gap, to 112.
    rag->transform().setPosition(ng::lerp(p, {p.x, p.y, aheadZ}, 5 * dt));
    co_await ng::wait::frame();
  }
}

ng::Routine RollOn::enemyRagdol() {
  co_await ng::wait::seconds(0.15);
  (void)ng::random().range(1, 3);
  hitEffect();
}

// The side the rider's celebration leans to; either lets the celebration play again.
ng::Routine RollOn::wait_hereNow() {
  co_await ng::wait::seconds(0.25);
  dirLeftFlag = true;
  PlayerAnimation::only_Once = false;
}

ng::Routine RollOn::please_Wait() {
  co_await ng::wait::seconds(0.25);
  dirRightFlag = true;
  PlayerAnimation::only_Once = false;
}

ng::Routine RollOn::DisableSparkParticle(float delay) {
  co_await ng::wait::seconds(delay);
  if (ng::Transform* s = sparkParticle.get()) s->object().setActive(false);
}

ng::Routine RollOn::ResetRollOnCollisionFlag(float delay) {
  co_await ng::wait::seconds(delay);
  oppRollOnFlag = false;
  boomParticleLaunchedFlag = false;
}
