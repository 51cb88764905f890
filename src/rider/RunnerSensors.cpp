/*
 * Turns contacts with tagged objects into static hit flags and runs what follows a fall: the
 * effect on the rider, the death camera and the game over. The flags are shared by all instances
 * and outlive a scene, which is why clearHitFlags exists. WhirloCollision also watches for level
 * completion to show the win effect.
 */
#include "rider/RunnerSensors.h"

#include "flow/AllEssentialReferences.h"
#include "flow/GameManager.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"
#include "rider/CamController.h"
#include "rider/MovementController.h"

NG_COMPONENT(WheelCollision) {}
NG_COMPONENT(CharacterCollision) {}
NG_COMPONENT(WhirloCollision) {
  t.field("playerFalseFlag", &WhirloCollision::playerFalseFlag);
  t.field("timerActiveFlag", &WhirloCollision::timerActiveFlag);
  t.field("timerActiveFlag2", &WhirloCollision::timerActiveFlag2);
  t.field("winEffectFlag", &WhirloCollision::winEffectFlag);
}
NG_COMPONENT(PlayerFallEffect) {
  t.field("playerMainCollider", &PlayerFallEffect::playerMainCollider);
  t.field("FrontWheelCollider", &PlayerFallEffect::FrontWheelCollider);
  t.field("triggerFlag", &PlayerFallEffect::triggerFlag);
}

void runner::clearHitFlags() {
  WheelCollision::isWheelHit = false;
  CharacterCollision::isCharacterHit = false;
  WhirloCollision::isWhirloHit = false;
}

void WheelCollision::onTriggerEnter(ng::Collider& other) {
  if (other.compareTag("dead")) isWheelHit = true;
}
// Repeats the check during an overlap, so a flag cleared while still touching is raised again.
void WheelCollision::onTriggerStay(ng::Collider& other) { onTriggerEnter(other); }

void CharacterCollision::onTriggerEnter(ng::Collider& other) {
  if (!other.compareTag("dead") && !other.compareTag("ground")) return;
  isCharacterHit = true;
  // Also blocks WhirloCollision from starting its fall routine, since that begins only while this
  // flag is down.
  WhirloCollision::isWhirloHit = true;
  ng::log("Collided with : " + other.object().name());
}

// Raises the same flags as the entry but without the log line, which would otherwise repeat
// throughout the contact.
void CharacterCollision::onTriggerStay(ng::Collider& other) {
  if (!other.compareTag("dead") && !other.compareTag("ground")) return;
  isCharacterHit = true;
  WhirloCollision::isWhirloHit = true;
}

void WhirloCollision::onFirstFrame() {
  isWhirloHit = false;
  timerActiveFlag = timerActiveFlag2 = false;
  if (AllEssentialReferences* r = AllEssentialReferences::instance.get())
    if (ng::SceneObject* w = r->winEffectPrefab.get()) w->setActive(false);
  winEffectFlag = false;
}

void WhirloCollision::onFrame() {
  MovementController* rider = MovementController::instance.get();
  if (winEffectFlag || !rider || !rider->isLevelComplete) return;
  // Set before the references are checked, so there is a single attempt per level completion even
  // if the effect or the camera is missing.
  winEffectFlag = true;
  AllEssentialReferences* r = AllEssentialReferences::instance.get();
  if (!r || !r->winEffectPrefab || !r->mainCamera) return;
  ng::Transform& camT = *r->mainCamera;
  // The offset is 4 along world z, not along the camera's view direction.
  r->winEffectPrefab->transform().setPositionAndRotation(camT.position() + ng::Vec3{0, 0, 4}, camT.rotation());
  r->winEffectPrefab->setActive(true);
}

void WhirloCollision::onCollisionEnter(const ng::Collision& c) {
  // The raised flag keeps further contacts from starting a second routine and a second game over.
  if (!c.collider || !c.collider->compareTag("dead") || isWhirloHit) return;
  isWhirloHit = true;
  startRoutine(fallRoutine());
}

void WhirloCollision::onCollisionStay(const ng::Collision& c) {
  if (c.collider && c.collider->compareTag("dead")) isWhirloHit = true;
}

// The effect comes at once, the camera and the stop after 0.2 seconds, the game over at 0.95. Each
// instance is looked up again after a wait because it may be gone by then.
ng::Routine WhirloCollision::fallRoutine() {
  if (MovementController* m = MovementController::instance.get()) m->playerFallEffect(1);
  co_await ng::wait::seconds(0.2);
  if (CamController* c = CamController::instance.get()) c->dieCamEffect();
  if (MovementController* m = MovementController::instance.get()) {
    if (ng::Rigidbody* rb = m->playerRig.get()) rb->setVelocity({});
    m->addForceFlag = true;
  }
  co_await ng::wait::seconds(0.75);
  if (GameManager* g = GameManager::instance.get()) g->GameOver();
}

void PlayerFallEffect::onTriggerEnter(ng::Collider& other) {
  // Acts once, and only on the object that itself carries the front collider tag.
  if (!other.compareTag("fallingDown") || !compareTag("PlayerFrontCollider") || triggerFlag) return;
  triggerFlag = true;
  MovementController* m = MovementController::instance.get();
  if (m) m->playerFallEffect(1);
  // With these three colliders off, the rider no longer rests on them and can drop. Each is
  // optional, so a missing one does not stop the others.
  if (auto* s = getComponent<ng::SphereCollider>()) s->setEnabled(false);
  if (playerMainCollider)
    if (auto* b = playerMainCollider->getComponent<ng::BoxCollider>()) b->setEnabled(false);
  if (FrontWheelCollider)
    if (auto* s = FrontWheelCollider->getComponent<ng::SphereCollider>()) s->setEnabled(false);
  if (m && m->smokeParticle) m->smokeParticle->setActive(false);
}
