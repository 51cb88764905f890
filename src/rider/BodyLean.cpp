/*
 * Turns vehicle parts toward fixed angles according to the player's sideways speed, and runs a
 * separate key-driven prototype that pitches a bike about two pivots. LeanBody::onFrame makes the
 * choice and calls leanLeft, leanRight or straighten, which each variant fills in with its own
 * targets; makeTargets has to run before them. BodyController shares only the grounded state of
 * the MovementController: it pitches the pivots while keys are held, settles them afterwards, and
 * on a hit swaps the character for a dummy and shuts itself down.
 */
#include "rider/BodyLean.h"

#include "platform/core/registry.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/tween/tween.h"
#include "rider/MovementController.h"
#include "rider/RunnerSensors.h"

namespace {
// Registers the two fields that the five lean variants have in common, so their names stay the
// same in each.
template <typename T>
void leanFields(ng::TypeBuilder<T>& t) {
  t.field("player", &T::player);
  t.field("tiltAmount", &T::tiltAmount);
}
}  // namespace

NG_COMPONENT(BikeBodyMovement) {
  leanFields(t);
  t.field("frontTyre", &BikeBodyMovement::frontTyre);
  t.field("frontHandle", &BikeBodyMovement::frontHandle);
  t.field("left", &BikeBodyMovement::left);
  t.field("right", &BikeBodyMovement::right);
  t.field("stablePoint", &BikeBodyMovement::stablePoint);
  t.field("frontWheel", &BikeBodyMovement::frontWheel);
  t.field("handle", &BikeBodyMovement::handle);
  t.field("handleStablePoint", &BikeBodyMovement::handleStablePoint);
}
NG_COMPONENT(TriBikeBodyMovement) {
  leanFields(t);
  t.field("frontTyre", &TriBikeBodyMovement::frontTyre);
  t.field("frontHandle", &TriBikeBodyMovement::frontHandle);
  t.field("frontWheel", &TriBikeBodyMovement::frontWheel);
  t.field("handle", &TriBikeBodyMovement::handle);
  t.field("stablePoint", &TriBikeBodyMovement::stablePoint);
  t.field("handleStablePoint", &TriBikeBodyMovement::handleStablePoint);
}
NG_COMPONENT(CarBodyMovement) {
  leanFields(t);
  t.field("FLTyre", &CarBodyMovement::FLTyre);
  t.field("FRTyre", &CarBodyMovement::FRTyre);
  t.field("tyreLeft", &CarBodyMovement::tyreLeft);
  t.field("tyreRight", &CarBodyMovement::tyreRight);
  t.field("tyreStablePoint", &CarBodyMovement::tyreStablePoint);
}
NG_COMPONENT(bodyController2) {
  leanFields(t);
  t.field("left", &bodyController2::left);
  t.field("right", &bodyController2::right);
  t.field("stablePoint", &bodyController2::stablePoint);
}
NG_COMPONENT(Bodymovement) {
  leanFields(t);
  t.field("left", &Bodymovement::left);
  t.field("right", &Bodymovement::right);
  t.field("stablePoint", &Bodymovement::stablePoint);
}
NG_COMPONENT(BodyController) {
  t.field("character", &BodyController::character);
  t.field("dummy", &BodyController::dummy);
  t.field("bike", &BodyController::bike);
  t.field("frontPivot", &BodyController::frontPivot);
  t.field("rearPivot", &BodyController::rearPivot);
  t.field("rotateSpeed", &BodyController::rotateSpeed);
  t.field("movingRig", &BodyController::movingRig);
  t.field("doingWheelie", &BodyController::doingWheelie);
  t.field("doingStoppie", &BodyController::doingStoppie);
  t.field("charHit", &BodyController::charHit);
  t.field("bikeOn", &BodyController::bikeOn);
  t.field("recorded", &BodyController::recorded);
  t.field("hitForce", &BodyController::hitForce);
  t.field("forwardVel", &BodyController::forwardVel);
  t.op("getHitForce", &BodyController::getHitForce);
  t.op("killCharacter", &BodyController::killCharacter);
}

// ---------------------------------------------------------------- The shared lean step

bool LeanBody::riderGrounded() {
  // No runner counts as not grounded, so nothing leans without one.
  MovementController* m = MovementController::instance.get();
  return m && m->isGrounded;
}

void LeanBody::turn(const ng::Handle<ng::SceneObject>& o, ng::Vec3 euler, float time) {
  if (ng::SceneObject* p = o.get()) ng::Tween::rotateTo(p, euler, time);
}

void LeanBody::turnSelf(ng::Vec3 euler, float time) { ng::Tween::rotateTo(&object(), euler, time); }

// Decides anew each frame from the x velocity: above 0.5 leans left, below -0.5 leans right, and
// the band between, both limits included, straightens. lastDecision records 1, -1, 0, or 2 for
// airborne or no player body.
void LeanBody::onFrame() {
  ng::Rigidbody* body = player.get();
  if (!riderGrounded() || !body) {
    // In the air the lean never carries on: whatever was turning stops where it is.
    ng::Tween::stop(&object());
    lastDecision = 2;
    return;
  }
  const float vx = body->velocity().x;
  if (vx > 0.5f) {
    lastDecision = 1;
    leanLeft();
  } else if (vx < -0.5f) {
    lastDecision = -1;
    leanRight();
  } else {
    lastDecision = 0;
    startRoutine(stabelize());
  }
}

ng::Routine LeanBody::stabelize() {
  // The ground is checked again after the wait, because the bike may have taken off since the
  // routine was started.
  co_await ng::wait::seconds(0);
  if (riderGrounded()) straighten();
}

// ---------------------------------------------------------------- The runner bike

void BikeBodyMovement::makeTargets() {
  // Targets are worked out from tiltAmount once, so a later change needs another call. With 20 the
  // root leans to (20, -90, 0) or (-20, -90, 0), and the wheel and handle steer to y 20, negated
  // for the right. The root's yaw of -90 is repeated in each target so that leaning does not turn
  // the model.
  const float t = tiltAmount;
  left = {t, -90, 0};
  right = {-t, -90, 0};
  stablePoint = {0, -90, 0};
  frontWheel = {0, t, 0};
  handle = {0, t, 0};
  handleStablePoint = {0, 0, 0};
}
void BikeBodyMovement::leanLeft() {
  turnSelf(left, kLeanTime);
  turn(frontTyre, frontWheel, kLeanTime);
  turn(frontHandle, handle, kLeanTime);
}
void BikeBodyMovement::leanRight() {
  turnSelf(right, kLeanTime);
  turn(frontTyre, -frontWheel, kLeanTime);
  turn(frontHandle, -handle, kLeanTime);
}
void BikeBodyMovement::straighten() {
  turnSelf(stablePoint, kStraightenTime);
  turn(frontTyre, handleStablePoint, kStraightenTime);
  turn(frontHandle, handleStablePoint, kStraightenTime);
}

// ---------------------------------------------------------------- Variants

void TriBikeBodyMovement::makeTargets() {
  const float t = tiltAmount;
  frontWheel = {0, t, 0};
  handle = {0, t, 0};
  stablePoint = {0, -90, 0};
  handleStablePoint = {0, 0, 0};
}
void TriBikeBodyMovement::leanLeft() {
  // Only the front wheel and handle steer in this variant; the root is turned by straighten alone.
  turn(frontTyre, frontWheel, kLeanTime);
  turn(frontHandle, handle, kLeanTime);
}
void TriBikeBodyMovement::leanRight() {
  turn(frontTyre, -frontWheel, kLeanTime);
  turn(frontHandle, -handle, kLeanTime);
}
void TriBikeBodyMovement::straighten() {
  turnSelf(stablePoint, kStraightenTime);
  turn(frontTyre, handleStablePoint, kStraightenTime);
  turn(frontHandle, handleStablePoint, kStraightenTime);
}

void CarBodyMovement::makeTargets() {
  // Both front tyres share one target per direction and the body itself does not lean.
  const float t = tiltAmount;
  tyreLeft = {0, t, 0};
  tyreRight = {0, -t, 0};
  tyreStablePoint = {0, 0, 0};
}
void CarBodyMovement::leanLeft() {
  turn(FLTyre, tyreLeft, kLeanTime);
  turn(FRTyre, tyreLeft, kLeanTime);
}
void CarBodyMovement::leanRight() {
  turn(FLTyre, tyreRight, kLeanTime);
  turn(FRTyre, tyreRight, kLeanTime);
}
void CarBodyMovement::straighten() {
  turn(FLTyre, tyreStablePoint, kStraightenTime);
  turn(FRTyre, tyreStablePoint, kStraightenTime);
}

void bodyController2::makeTargets() {
  // This one leans about z, with left negative, and its targets carry no yaw of -90.
  const float t = tiltAmount;
  left = {0, 0, -t};
  right = {0, 0, t};
  stablePoint = {0, 0, 0};
}
void bodyController2::leanLeft() { turnSelf(left, kLeanTime); }
void bodyController2::leanRight() { turnSelf(right, kLeanTime); }
void bodyController2::straighten() { turnSelf(stablePoint, kStraightenTime); }

void Bodymovement::makeTargets() {
  // The same root targets as the runner bike, without a wheel or handle to steer.
  const float t = tiltAmount;
  left = {t, -90, 0};
  right = {-t, -90, 0};
  stablePoint = {0, -90, 0};
}
void Bodymovement::leanLeft() { turnSelf(left, kLeanTime); }
void Bodymovement::leanRight() { turnSelf(right, kLeanTime); }
void Bodymovement::straighten() { turnSelf(stablePoint, kStraightenTime); }

// ---------------------------------------------------------------- Wheelie and stoppie prototype

namespace {
bool runnerGrounded() {
  MovementController* m = MovementController::instance.get();
  return m && m->isGrounded;
}
float localPitch(const ng::Handle<ng::SceneObject>& o) {
  ng::SceneObject* p = o.get();
  return p ? p->transform().localEulerAngles().x : 0.0f;
}
void pitchBy(const ng::Handle<ng::SceneObject>& o, float degrees) {
  if (ng::SceneObject* p = o.get()) p->transform().rotate({degrees, 0, 0});
}
void stopTweens(const ng::Handle<ng::SceneObject>& o) {
  if (ng::SceneObject* p = o.get()) ng::Tween::stop(p);
}
}  // namespace

void BodyController::onFirstFrame() {
  bikeOn = true;
  charHit = false;
  recorded = false;
  movingRig = getComponent<ng::Rigidbody>();
}

// Holding a key stops the pivot's settling tween first, so the tween does not pull against the
// pitch added each frame. The doing flags keep the settling from starting again until the key is
// released.
void BodyController::onFrame() {
  if (!bikeOn) return;
  if (ng::Input::getKey(ng::KeyCode::Left)) {
    stopTweens(rearPivot);
    backFlip(rotateSpeed);
    doingWheelie = true;
  }
  if (ng::Input::getKeyUp(ng::KeyCode::Left)) doingWheelie = false;
  if (ng::Input::getKey(ng::KeyCode::Right)) {
    stopTweens(frontPivot);
    frontFlip(rotateSpeed);
    doingStoppie = true;
  }
  if (ng::Input::getKeyUp(ng::KeyCode::Right)) doingStoppie = false;

  // Local angles are read as 0 to 360, so a rear pivot tipped back by 30 degrees reads 330 and
  // passes this test, while a level one reads 0 and does not.
  if (localPitch(rearPivot) > 280 && !doingWheelie) startRoutine(backFlipStablizer());
  const float front = localPitch(frontPivot);
  if (front > 0 && front < 85 && !doingStoppie) startRoutine(frontFlipStablizer());

  if (CharacterCollision::isCharacterHit) charHit = true;
  if (charHit) {
    // The velocity has to be taken before killCharacter, which uses it for the dummy and destroys
    // the rigidbody.
    getHitForce();
    killCharacter();
  }
}

void BodyController::backFlip(float speed) {
  // The lift scales with forward speed: at 20 along z the factor is 0.5, so a speed of 2
  // contributes 1 degree per call. At or below 0.1 it is 0. Once the factor reaches 1, at 40 or
  // more, it is no longer recomputed.
  if (forwardVel < 1) {
    const float vz = movingRig ? movingRig->velocity().z : 0.0f;
    forwardVel = vz / 40;
    if (vz <= 0.1f) forwardVel = 0;
  }
  const float qz = transform().localRotation().z;
  const float front = localPitch(frontPivot);
  // The rear pivot lifts only while the front one is level or tipped back; a front pivot still
  // pitched forward is brought back first, at a rate that ignores forward speed.
  if (front == 0 || front > 260) pitchBy(rearPivot, -(forwardVel * speed) - qz);
  else pitchBy(frontPivot, -speed - qz);
}

void BodyController::frontFlip(float speed) {
  const float qz = transform().localRotation().z;
  // A raised rear pivot is lowered first. Otherwise the front pivot pitches, and only while off
  // the ground.
  if (localPitch(rearPivot) >= 260) pitchBy(rearPivot, speed - qz);
  else if (!runnerGrounded()) pitchBy(frontPivot, speed - qz);
}

ng::Routine BodyController::settle(ng::Handle<ng::SceneObject> pivot) {
  co_await ng::wait::seconds(0.1f);
  // The pivot is looked up after the wait, as it may be gone by then. The ground state is also
  // read now, and picks a bounce on the ground or an even turn in the air.
  ng::SceneObject* p = pivot.get();
  if (!p) co_return;
  const bool grounded = runnerGrounded();
  ng::Tween::rotateTo(p, ng::Options{{"x", 0.0f}, {"islocal", true}, {"time", 1.5f},
                                     {"easetype", grounded ? "easeOutBounce" : "linear"}});
}
ng::Routine BodyController::backFlipStablizer() { return settle(rearPivot); }
ng::Routine BodyController::frontFlipStablizer() { return settle(frontPivot); }

void BodyController::getHitForce() {
  // Only the first hit counts; later calls keep the recorded velocity.
  if (recorded) return;
  recorded = true;
  if (ng::Rigidbody* r = movingRig.get()) hitForce = r->velocity();
}

void BodyController::killCharacter() {
  if (ng::SceneObject* c = character.get()) c->setActive(false);
  if (ng::SceneObject* d = dummy.get()) d->setActive(true);
  // Comes after the dummy is switched on, because the impulse goes to a rigidbody inside it.
  killEffect();
  bikeOn = false;
  // The flag is class-wide, so leaving it set would make the next controller react to this hit on
  // its first frame.
  CharacterCollision::isCharacterHit = false;
  charHit = false;
}

void BodyController::killEffect() {
  if (ng::SceneObject* d = dummy.get()) {
    // Five times the recorded velocity: a hit at 10 along z pushes with an impulse of 50.
    if (ng::Rigidbody* rag = d->getComponentInChildren<ng::Rigidbody>(true)) rag->addForce(hitForce * 5.0f, ng::ForceMode::Impulse);
  }
  if (auto* m = getComponent<MovementController>()) m->setEnabled(false);
  ng::SceneObject* b = bike.get();
  // The bike takes over its own physics: its mesh collider goes on while this object's sphere
  // collider and rigidbody go away, and it gets a rigidbody only if it has none.
  if (b)
    if (auto* mc = b->getComponent<ng::MeshCollider>()) mc->setEnabled(true);
  if (auto* s = getComponent<ng::SphereCollider>()) s->setEnabled(false);
  if (ng::Rigidbody* r = getComponent<ng::Rigidbody>()) ng::destroy(r);
  if (b && !b->getComponent<ng::Rigidbody>()) b->addComponent<ng::Rigidbody>();
}
