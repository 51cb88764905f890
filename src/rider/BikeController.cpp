/*
 * Moves the player's bike, scores its flips and handles its boost, crash and gun recoil.
 * onPhysicsStep casts rays from the wheels to set onGround and inAir, pulls the bodies toward
 * xVelocity and leans the frame; onFrame works out the particle rate, the boost timer, flips and
 * the crash. Both steps share accelerate, and flipFlag is 2 while a boost runs. onWake must come
 * before onFirstFrame, because InitConfig and SetCollisions use the wheel colliders and bodies it
 * looks up. Effect values leave through the position of GhostableTargets[0].
 */
#include "rider/BikeController.h"

#include "content/TextureContainer.h"

#include <algorithm>

#include "replay/Guns.h"
#include "replay/RecordingManager.h"
#include "replay/TrackTarget.h"

#include "flow/GameManagerN.h"
#include "flow/GamePlayUIManager.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "rider/VehicleEffect.h"
#include "rider/VehicleProperties.h"

// The compiler checks the member pointers but not the strings, so renaming a member leaves its
// registered name as it was.
NG_COMPONENT(BikeController) {
  t.field("body", &BikeController::body);
  t.field("particleSystem", &BikeController::particleSystem);
  t.field("frontFork", &BikeController::frontFork);
  t.field("frontWheel", &BikeController::frontWheel);
  t.field("rearFork", &BikeController::rearFork);
  t.field("rearWheel", &BikeController::rearWheel);
  t.field("boastPS", &BikeController::boastPS);
  t.field("GhostableTargets", &BikeController::GhostableTargets);
  t.field("winEffect", &BikeController::winEffect);
  t.field("speed", &BikeController::speed);
  t.field("inAirRotationSpeed", &BikeController::inAirRotationSpeed);
  t.field("heightForFlip", &BikeController::heightForFlip);
  t.field("gunTrigger", &BikeController::gunTrigger);
  t.field("gunBarrel", &BikeController::gunBarrel);
  t.field("gunSpawnPoint", &BikeController::gunSpawnPoint);
  t.field("gunTriggerMoveRate", &BikeController::gunTriggerMoveRate);
  t.field("gunBarrelMoveRate", &BikeController::gunBarrelMoveRate);
  t.field("reloadSpeed", &BikeController::reloadSpeed);
  t.field("barrelRotateSpeed", &BikeController::barrelRotateSpeed);
  t.field("_bullet", &BikeController::_bullet);
  t.field("muzzle", &BikeController::muzzle);
  t.field("gunfiringRate", &BikeController::gunfiringRate);
  t.op("EnableBoost", &BikeController::EnableBoost);
  t.op("SpeedUp", &BikeController::SpeedUp);
  t.op("StartAccelerate", &BikeController::StartAccelerate);
  t.op("ResumeGame", &BikeController::ResumeGame);
  t.op("LoadGameOver", &BikeController::LoadGameOver);
  t.op("MakeVehicleKinematic", &BikeController::MakeVehicleKinematic);
  t.op("CheckOnGround", &BikeController::CheckOnGround);
}

// ---------------------------------------------------------------- Rules

ng::Vec3 BikeController::pulledVelocity(ng::Vec3 v, float xTarget, float extraGravity, float dt, float c) {
  // The blend factor is dt * c: at dt 0.02 and c 50 it is 1, so x lands on xTarget, y loses all of
  // extraGravity and z becomes 0 in one step. At dt 0.01 each goes half the way. Pulling z to 0
  // keeps the bike in its plane.
  return ng::lerp(v, ng::Vec3{xTarget, v.y - extraGravity, 0.0f}, dt * c);
}

void BikeController::applyGroundHit(bool hitSomething, const std::string& hitTag) {
  if (hitSomething) {
    // Anything hit ends the airborne state, but only the "Ground" tag sets onGround, so on another
    // surface both flags are false and slope following stays off.
    onGround = hitTag == "Ground";
    inAir = false;
    if (onGround && flipFlag == 1) flipFlag = -2;
  } else {
    onGround = false;
    inAir = true;
  }
}

void BikeController::scoreFlip(float z) {
  // A flip counts in two stages: the angle must be seen between 210 and 230 to arm it, then above
  // 320 or below 30 to score. So 220 followed by 325 gives 200 points, while rocking between 10
  // and 340 gives none.
  if (z > 210.0f && z < 230.0f) flip = true;
  const bool over = z > 320.0f && flip;
  const bool back = z < 30.0f && flip;
  if (!over && !back) return;
  // Disarmed before scoring, or each further frame above 320 or below 30 would add 200 again.
  flip = false;
  GamePlayUIManager::score += 200;
  if (over) ng::log("FLIP");
  if (GamePlayUIManager* hud = GamePlayUIManager::instance.get()) startRoutine(hud->BoostUp());
}

float BikeController::slopeLean(float z, float targetAngleDeg, bool accelerating, float dt) {
  // Angles from 350 through 0 to 30 count as level enough and stay as they are. With the throttle
  // on, only 30 to 90 is corrected, but at twice the rate: z 60, target 90 and dt 0.02 give a
  // factor of 0.2 and a result of 66.
  if (!(z > 30.0f && z < 350.0f)) return z;
  if (accelerating && !(z < 90.0f)) return z;
  const float rate = accelerating ? 10.0f : 5.0f;
  return ng::mathf::lerp(z, targetAngleDeg, dt * rate);
}

// ---------------------------------------------------------------- Lifecycle

ng::Transform& BikeController::bodyTransform() { return body ? body->transform() : transform(); }

ng::Vec3 BikeController::frameVelocity() const { return body ? body->velocity() : ng::Vec3::zero(); }

std::vector<ng::Rigidbody*> BikeController::allBodies() const {
  std::vector<ng::Rigidbody*> out;
  // Missing parts are dropped here, so callers can use each pointer without a check.
  auto add = [&](ng::Rigidbody* rb) {
    if (rb) out.push_back(rb);
  };
  add(body.get());
  add(frontFork ? frontFork->getComponent<ng::Rigidbody>() : nullptr);
  add(frontWheel ? frontWheel->getComponent<ng::Rigidbody>() : nullptr);
  add(rearFork ? rearFork->getComponent<ng::Rigidbody>() : nullptr);
  add(rearWheel ? rearWheel->getComponent<ng::Rigidbody>() : nullptr);
  return out;
}

// Without a collider the height is 0, which leaves the rays only their fixed extra length.
float BikeController::boundsHeight(const ng::Handle<ng::Collider>& c) { return c ? c->bounds().size().y : 0.0f; }

void BikeController::onWake() {
  instance = this;
  if (rearWheel) {
    rearWheelCollider = rearWheel->getComponent<ng::Collider>();
    rearWheelRb = rearWheel->getComponent<ng::Rigidbody>();
  }
  if (frontWheel) {
    frontWheelCollider = frontWheel->getComponent<ng::Collider>();
    frontWheelRb = frontWheel->getComponent<ng::Rigidbody>();
  }
  isOnRamp = false;
  isBarrelRotating = false;
  barrelStartSpeed = barrelRotateSpeed;
  boostTime = actualBoostTime = 4.0f;
  helpScreenHandler_ = GamePlayUIManager::OnHelpScreenDeactive.add(this, &BikeController::OnHelpScreenDeactiveHandler);
  if (boastPS) boastPS->setActive(false);
  // -513 is ~512: as an unsigned mask it has each bit set except bit 9.
  layerMask = -513;
  actualSpeed = speed;
  if (!crashed) plrStartingPosition = transform().position();
  if (!GhostableTargets.empty() && GhostableTargets[0]) {
    // The effects channel is a world position of its own, so its carrier leaves the bike.
    GhostableTargets[0]->setParent(nullptr);
    GhostableTargets[0]->setPosition(ng::Vec3::zero());
  }
}

ng::Routine BikeController::setPlayerTexture() {
  while (!TextureContainer::instance) co_await ng::wait::frame();
}

void BikeController::onFirstFrame() {
  playerTextureWait = startRoutine("setPlayerTexture", setPlayerTexture());
  GamePlayUIManager* hud = GamePlayUIManager::instance.get();
  if (hud) hud->targetShootDur = gunfiringRate;
  gunTriggerStartPos.clear();
  // Rest positions are taken before any recoil moves the parts. An empty slot still stores a zero
  // vector, so index i means the same part in both lists.
  for (const auto& t : gunTrigger) gunTriggerStartPos.push_back(t ? t->localPosition() : ng::Vec3{});
  gunBarrelStartPos.clear();
  for (const auto& t : gunBarrel) gunBarrelStartPos.push_back(t ? t->localPosition() : ng::Vec3{});
  actualSpeed = speed;
  onGroundValue = 0;
  if (hud) {
    hud->OnPlayerFinishedLevelEvent.add(this, &BikeController::On_PlayerFinishedLevel);
    // Kept so that onDestroy unsubscribes from this same HUD, even if the instance has changed by
    // then.
    finishedHud_ = hud;
  }
  startRoutine(parkRoutine());
  if (TrackTarget* tt = TrackTarget::instance.get()) tt->SetPlayer(&bodyTransform(), false);
  InitConfig();
  if (RecordingManager* rm = RecordingManager::instance.get()) {
    // The list is rebuilt from this bike's targets and must be filled before StartPlayerRecording
    // below.
    rm->targets.clear();
    for (const auto& t : GhostableTargets)
      if (t)
        if (Ghostable* g = t->object().getComponent<Ghostable>()) rm->targets.push_back(g);
    if (GamePlayUIManager::isGameStart) rm->StartPlayerRecording();
  }
  startRoutine(crownEntryRoutine());
  isInPlayScene = false;
}

void BikeController::onDestroy() {
  // The event is static and outlives the bike, so a handler left on it would be called on a
  // destroyed object.
  GamePlayUIManager::OnHelpScreenDeactive.remove(this, &BikeController::OnHelpScreenDeactiveHandler);
  if (GamePlayUIManager* hud = finishedHud_.get()) hud->OnPlayerFinishedLevelEvent.removeOwner(this);
  // Another bike may have taken over instance in its onWake; only the current holder clears it.
  if (instance.get() == this) instance.reset();
}

ng::Routine BikeController::crownEntryRoutine() {
  co_await ng::wait::seconds(1.0);
  // The player's crown slot is the last one of the standings.
  TrackTarget::setCrown(3, &bodyTransform());
}

void BikeController::InitConfig() {
  ng::Input::setMultiTouchEnabled(true);
  crash = false;
  crashed = false;
  isControllable = true;
  SetCollisions();
  // Caps the rear wheel's spin at the value speed has now.
  if (rearWheelRb) rearWheelRb->setMaxAngularVelocity(speed);
}

void BikeController::SetCollisions() {
  ng::Collider* frame = body ? body->getComponent<ng::Collider>() : nullptr;
  if (frame) {
    // The frame and the wheels are parts of one bike, and contacts between them would push it
    // apart.
    if (frontWheelCollider) ng::Physics::ignoreCollision(*frontWheelCollider, *frame);
    if (rearWheelCollider) ng::Physics::ignoreCollision(*rearWheelCollider, *frame);
  }
  // Layer rules apply to the whole physics world, not just this bike. crashStep lifts this one,
  // and the next InitConfig sets it again.
  ng::Physics::ignoreLayerCollision("Motorcycle", "Ragdoll");
  ng::Physics::ignoreLayerCollision("Motorcycle", "Motorcycle");
  // The shoot target is seen only by the opponents' shooting zones.
  ng::Physics::ignoreLayerCollision("Motorcycle", "ShootZone");
}

ng::Routine BikeController::parkRoutine() {
  co_await ng::wait::seconds(1.0);
  // The bike waits still on the start line until the race starts.
  if (!GamePlayUIManager::isGameStart && body) body->setKinematic(true);
}

void BikeController::OnHelpScreenDeactiveHandler() {
  // Releases the frame that parkRoutine held.
  if (body) body->setKinematic(false);
  accelerateFlag = false;
}

// ---------------------------------------------------------------- Guns

ng::Routine BikeController::recoil(std::vector<ng::Handle<ng::Transform>> parts, std::vector<ng::Vec3> rest,
                                   float rate) {
  // Each recoil starts from the stored rest positions, so overlapping ones never drift.
  const size_t n = std::min(parts.size(), rest.size());
  // Only x is kicked back; y and z go to rest at once. n is the shorter of the two lists, so
  // neither is read past its end.
  for (size_t i = 0; i < n; ++i)
    if (ng::Transform* p = parts[i].get())
      p->setLocalPosition({recoilX(p->localPosition().x, rest[i].x, rate), rest[i].y, rest[i].z});
  // Both lists came in by value and live in the routine across the wait. The handles are asked
  // again afterwards, because a part may have been destroyed meanwhile.
  co_await ng::wait::seconds(reloadSpeed);
  for (size_t i = 0; i < n; ++i)
    if (ng::Transform* p = parts[i].get()) p->setLocalPosition(rest[i]);
}

void BikeController::ShakeGunTrigger() {
  if (!gunTrigger.empty()) startRoutine(recoil(gunTrigger, gunTriggerStartPos, gunTriggerMoveRate));
}

void BikeController::ShakeGunBarrelTrigger() {
  if (!gunBarrel.empty()) startRoutine(recoil(gunBarrel, gunBarrelStartPos, gunBarrelMoveRate));
}

void BikeController::spinBarrels(float dt) {
  if (!isBarrelRotating || barrelRotateSpeed == 0) return;
  // Scaled by dt so that the turn doesn't depend on the step length: a speed of 360 over 0.02 s
  // gives 7.2 along the forward axis.
  const ng::Vec3 angles = transform().forward() * barrelRotateSpeed * dt;
  for (const auto& b : gunBarrel)
    if (b) b->rotate(angles);
}

// ---------------------------------------------------------------- Physics step

void BikeController::onPhysicsStep() {
  if (!GamePlayUIManager::isGameStart) return;
  spinBarrels(ng::Time::deltaTime());
  physicsStepRays(ng::Time::deltaTime());
}

// The order matters: the ground ray sets onGround and inAir, the airborne test may clear inAir
// again, and the velocity factor and the slope lean build on the results.
void BikeController::physicsStepRays(float dt) {
  const uint32_t mask = static_cast<uint32_t>(layerMask);
  const float rearHeight = boundsHeight(rearWheelCollider);
  const float frontHeight = boundsHeight(frontWheelCollider);
  const ng::Vec3 rearPos = rearWheelRb ? rearWheelRb->position() : transform().position();
  const ng::Vec3 frontPos = frontWheelRb ? frontWheelRb->position() : transform().position();
  const ng::Vec3 rootDown = -transform().up();
  const ng::Vec3 frameDown = -bodyTransform().up();

  // Ground ray from the rear wheel.
  if (isControllable) {
    // Half the wheel's height reaches from its centre to the rim and the 2 is reach beyond it: a
    // height of 1 gives a ray of 2.5. Without control this is skipped and both flags keep their
    // last values.
    const bool hitSomething = ng::Physics::raycast(rearPos, rootDown, hit, rearHeight * 0.5f + 2.0f, mask);
    ng::Transform* t = hitSomething ? hit.transform() : nullptr;
    applyGroundHit(hitSomething, t ? t->object().tag() : std::string());
  }

  // Airborne test: still over ground within heightForFlip counts as landed.
  bool airborne = false;
  // One wheel near the ground is enough. The front ray is cast only if the rear one misses, so
  // hitN1 can hold an older hit.
  if (inAir) {
    const bool landed = ng::Physics::raycast(rearPos, frameDown, hit2, rearHeight * 0.5f + heightForFlip, mask) ||
                        ng::Physics::raycast(frontPos, frameDown, hitN1, frontHeight * 0.5f + heightForFlip, mask);
    if (landed) {
      inAir = false;
      left = false;
      leftORright = false;
    } else {
      airborne = true;
    }
  }
  const float c = airborne ? 60.0f : (accelerate ? 60.0f : 50.0f);

  // The velocity rule, rear wheel, front wheel, frame.
  const float extraGravity = VehicleProperties::instance ? VehicleProperties::instance->_gravity : 0.0f;
  for (ng::Rigidbody* rb : {rearWheelRb.get(), frontWheelRb.get(), body.get()}) {
    // A body held kinematic, as by parkRoutine or MakeVehicleKinematic, is moved by no velocity
    // and is left out.
    if (!rb || rb->isKinematic()) continue;
    rb->setVelocity(pulledVelocity(rb->velocity(), xVelocity, extraGravity, dt, c));
  }

  // Slope following.
  if (!onGround || !body) return;
  // The lean is only for a front wheel with nothing below it while the rear one still has ground:
  // a front hit ends the step here, and so does a rear miss on the next line.
  if (ng::Physics::raycast(frontPos, rootDown, hitN_New, frontHeight + 3.0f, mask)) return;
  if (!ng::Physics::raycast(rearPos, ng::Vec3::down(), hitTest1, rearHeight + 3.0f, mask)) return;
  // The direction of the surface normal, from radians to degrees: a flat surface with normal (0,
  // 1) gives 90, and (1, 1) gives 45.
  targetAngle = std::atan2(hitTest1.normal.y, hitTest1.normal.x) * 57.29578f;
  if (inAir) return;
  ng::Transform& frame = body->transform();
  const ng::Vec3 e = frame.localEulerAngles();
  // slopeLean compares against 0 to 360, so a negative angle is wrapped first: -30 becomes 330.
  const float z = ng::mathf::repeat(e.z, 360.0f);
  const float leaned = slopeLean(z, targetAngle, accelerate, dt);
  // Written only when slopeLean changed the angle; otherwise the rotation stays with the physics.
  if (leaned != z) frame.setLocalEulerAngles({e.x, e.y, leaned});
}

// ---------------------------------------------------------------- Frame step

void BikeController::onFrame() {
  const float dt = ng::Time::deltaTime();
  if (GamePlayUIManager::isGameStart) {
    // A running boost (flipFlag 2) shuts out the throttle case, but braking still counts. Moving
    // forward gives 10, standing or rolling back 2.
    if ((isControllable && accelerate && flipFlag != 2) || brake) {
      emissionRate = frameVelocity().x > 0.0f ? 10.0f : 2.0f;
    } else {
      // 100 is more than either rate set above, so the particles stop within one frame: 10 - 100
      // is -90, which becomes 0.
      if (emissionRate > 0.0f) emissionRate -= 100.0f;
      if (emissionRate < 0.0f) emissionRate = 0.0f;
    }
    // Holds the normal rate; the 25 shown during a boost isn't stored here, since y marks the
    // boost instead.
    extraRecordingValues.x = emissionRate;
  }
  float shownRate = emissionRate;
  if (flipFlag == 2) {
    _effTime += dt;
    shownRate = 25.0f;
    // The boost ends on the first frame past boostTime, 4 s as set in onWake. Clearing y, _effTime
    // and flipFlag together leaves everything ready for the next one.
    if (_effTime > boostTime) {
      if (boastPS) boastPS->setActive(false);
      speed = actualSpeed;
      extraRecordingValues.y = 0.0f;
      _effTime = 0.0f;
      flipFlag = 0;
    }
  }
  visibleEmissionRate = shownRate;
  if (particleSystem) particleSystem->emissionRate = visibleEmissionRate;

  if (isControllable) {
    scoreFlip(bodyTransform().eulerAngles().z);
  } else if (!crashed) {
    // Control can end without a crash; held inputs are then cleared each frame, so the bike
    // doesn't go on accelerating.
    accelerate = false;
    brake = false;
    inputXValue = 0.0f;
  }
  crashStep();

  // Comes last so that the target carries this frame's values: x the particle rate, y 1 during a
  // boost and 0 after it.
  if (GamePlayUIManager::isGameStart && !GhostableTargets.empty() && GhostableTargets[0])
    GhostableTargets[0]->setPosition(extraRecordingValues);
}

void BikeController::crashStep() {
  // crash is the request and crashed the latch: the steps below run once, until InitConfig clears
  // both.
  if (!crash || crashed) return;
  // Passing false lifts the rule from SetCollisions, so the ragdoll can now touch the bike's
  // layer.
  ng::Physics::ignoreLayerCollision("Motorcycle", "Ragdoll", false);
  for (ng::Transform* child : transform().children()) child->object().setActive(false);
  accelerate = false;
  accelerateFlag = false;
  startRoutine("LoadGameOver", LoadGameOver());
  isControllable = false;
  crashed = true;
}

ng::Routine BikeController::LoadGameOver() {
  co_await ng::wait::frame();
  ng::log("GameOver");
  if (GamePlayUIManager* hud = GamePlayUIManager::instance.get()) hud->startRoutine(hud->ShowGameLost());
}

// ---------------------------------------------------------------- Operations

void BikeController::EnableBoost() {
  extraRecordingValues.y = 1.0f;
  if (boastPS) boastPS->setActive(true);
  flipFlag = 2;
  GamePlayUIManager* hud = GamePlayUIManager::instance.get();
  if (hud) hud->boostValue = 5.0f;
  // Restarts the timer, so a boost started during another one runs its full time from here.
  _effTime = 0.0f;
  ng::logf("Boast************{}", ng::Time::realtimeSinceStartup());
  if (hud) startRoutine(hud->ReduceBoost(boostTime));
}

void BikeController::SpeedUp() {
  if (GamePlayUIManager* hud = GamePlayUIManager::instance.get()) {
    hud->flipCount = 3;
    hud->tweenOnUpdateCallBack(1.0f);
  }
  // Goes through instance rather than this, so the boost reaches the current player's bike
  // whichever object runs the operation.
  if (BikeController* bike = instance.get()) bike->EnableBoost();
}

void BikeController::StartAccelerate() {
  ng::log("StartAccelerate");
  accelerate = true;
  startRoutine(stopAccelerateRoutine());
}

ng::Routine BikeController::stopAccelerateRoutine() {
  // Logged before the wait, so the message marks the start of the 3 s and not their end.
  ng::log("StopAccelerate");
  co_await ng::wait::seconds(3.0);
  accelerate = false;
}

void BikeController::ChangeAttribute(VehicleEffect* vc) {
  if (!vc) return;
  if (body) {
    body->setAngularDrag(vc->angularDrag);
    body->setMass(vc->mass);
  }
  speed = vc->speed;
}

void BikeController::ResumeGame() {
  accelerateFlag = false;
  // The kick needs forward motion: a standing or backward-rolling bike only has accelerateFlag
  // cleared.
  if (!body || !(body->velocity().x > 0.0f)) return;
  if (rearWheelRb) rearWheelRb->addTorque({0.0f, 0.0f, speed * 6000.0f}, ng::ForceMode::Impulse);
  body->addForce({-115.0f, 0.0f, 0.0f}, ng::ForceMode::Acceleration);
}

void BikeController::VehicleJumpTrajectory(ng::Vec3 direction, float amountOfForce) {
  // The frame goes along the launch direction while the forks and wheels go straight up: a launch aimed
  // down and forward lifts the wheels as it drives the frame down, which turns the bike over.
  std::vector<ng::Rigidbody*> bodies = allBodies();
  for (ng::Rigidbody* rb : bodies) {
    // For direction (1, -1, 0) and force 10 the frame gets (10, -10, 0) and each fork and wheel
    // (0, 10, 0).
    const ng::Vec3 d = rb == body.get() ? direction : ng::Vec3{0.0f, 1.0f, 0.0f};
    rb->addForce(d * amountOfForce, ng::ForceMode::Acceleration);
  }
  if (GameManagerN* gm = GameManagerN::instance.get()) gm->isCastleJumpFinished = false;
}

void BikeController::MakeVehicleKinematic() {
  for (ng::Rigidbody* rb : allBodies()) rb->setKinematic(true);
  startRoutine(makeDynamicAgain());
}

ng::Routine BikeController::makeDynamicAgain() {
  co_await ng::wait::seconds(0.5);
  // The bodies are collected anew instead of being kept across the wait, since raw pointers could
  // be stale by then.
  for (ng::Rigidbody* rb : allBodies()) rb->setKinematic(false);
}

void BikeController::CheckOnGround() {
  const uint32_t mask = static_cast<uint32_t>(layerMask);
  const ng::Vec3 frameDown = -bodyTransform().up();
  // Stricter than the physics step's ray: only 0.2 beyond the rim, so a height of 1 gives 0.7. Any
  // collider in the mask counts, whatever its tag.
  const bool rear = rearWheelRb && ng::Physics::raycast(rearWheelRb->position(), frameDown, hit,
                                                        boundsHeight(rearWheelCollider) * 0.5f + 0.2f, mask);
  const bool front = rear && frontWheelRb &&
                     ng::Physics::raycast(frontWheelRb->position(), frameDown, hit2,
                                          boundsHeight(frontWheelCollider) * 0.5f + 0.2f, mask);
  // Both wheels must touch; one alone leaves onGroundValue at 0.
  if (rear && front) {
    onGroundValue = 1;
    // The replay control's level-completed hook comes with the replay control itself.
    cancelInvoke();
  } else {
    onGroundValue = 0;
  }
}
