#include "rider/BikeController.h"

#include "flow/GamePlayUIManager.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "rider/VehicleEffect.h"
#include "rider/VehicleProperties.h"

NG_COMPONENT(BikeController) {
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
  t.field("gunSpawnPoint", &BikeController::gunSpawnPoint);
  t.field("_bullet", &BikeController::_bullet);
  t.field("muzzle", &BikeController::muzzle);
  t.field("barrelStartSpeed", &BikeController::barrelStartSpeed);
  t.field("gunfiringRate", &BikeController::gunfiringRate);
  t.op("EnableBoost", &BikeController::EnableBoost);
  t.op("SpeedUp", &BikeController::SpeedUp);
  t.op("StartAccelerate", &BikeController::StartAccelerate);
  t.op("ResumeGame", &BikeController::ResumeGame);
  t.op("LoadGameOver", &BikeController::LoadGameOver);
}

// ---------------------------------------------------------------- Rules

ng::Vec3 BikeController::pulledVelocity(ng::Vec3 v, float xTarget, float extraGravity, float dt, float c) {
  return ng::lerp(v, ng::Vec3{xTarget, v.y - extraGravity, 0.0f}, dt * c);
}

void BikeController::applyGroundHit(bool hitSomething, const std::string& hitTag) {
  if (hitSomething) {
    onGround = hitTag == "Ground";
    inAir = false;
    if (onGround && flipFlag == 1) flipFlag = -2;
  } else {
    onGround = false;
    inAir = true;
  }
}

void BikeController::scoreFlip(float z) {
  if (z > 210.0f && z < 230.0f) flip = true;
  const bool over = z > 320.0f && flip;
  const bool back = z < 30.0f && flip;
  if (!over && !back) return;
  flip = false;
  GamePlayUIManager::score += 200;
  if (over) ng::log("FLIP");
  if (GamePlayUIManager* hud = GamePlayUIManager::instance.get()) startRoutine(hud->BoostUp());
}

float BikeController::slopeLean(float z, float targetAngleDeg, bool accelerating, float dt) {
  if (!(z > 30.0f && z < 350.0f)) return z;
  if (accelerating && !(z < 90.0f)) return z;
  const float rate = accelerating ? 10.0f : 5.0f;
  return ng::mathf::lerp(z, targetAngleDeg, dt * rate);
}

// ---------------------------------------------------------------- Lifecycle

ng::Transform& BikeController::bodyTransform() { return transform(); }

void BikeController::onWake() {
  instance = this;
  isOnRamp = false;
  boostTime = actualBoostTime = 4.0f;
  helpScreenHandler_ = GamePlayUIManager::OnHelpScreenDeactive.add(this, &BikeController::OnHelpScreenDeactiveHandler);
  if (boastPS) boastPS->setActive(false);
  layerMask = -513;
  actualSpeed = speed;
  if (!crashed) plrStartingPosition = transform().position();
  if (!GhostableTargets.empty() && GhostableTargets[0]) {
    // The effects channel is a world position of its own, so its carrier leaves the bike.
    GhostableTargets[0]->setParent(nullptr);
    GhostableTargets[0]->setPosition(ng::Vec3::zero());
  }
}

void BikeController::onFirstFrame() {
  GamePlayUIManager* hud = GamePlayUIManager::instance.get();
  if (hud) hud->targetShootDur = gunfiringRate;
  actualSpeed = speed;
  onGroundValue = 0;
  if (hud) {
    hud->OnPlayerFinishedLevelEvent.add(this, &BikeController::On_PlayerFinishedLevel);
    finishedHud_ = hud;
  }
  startRoutine(parkRoutine());
  InitConfig();
  isInPlayScene = false;
}

void BikeController::onDestroy() {
  GamePlayUIManager::OnHelpScreenDeactive.remove(this, &BikeController::OnHelpScreenDeactiveHandler);
  if (GamePlayUIManager* hud = finishedHud_.get()) hud->OnPlayerFinishedLevelEvent.removeOwner(this);
  if (instance.get() == this) instance.reset();
}

void BikeController::InitConfig() {
  crash = false;
  crashed = false;
  isControllable = true;
  SetCollisions();
}

void BikeController::SetCollisions() {}

ng::Routine BikeController::parkRoutine() {
  co_await ng::wait::seconds(1.0);
}

void BikeController::OnHelpScreenDeactiveHandler() { accelerateFlag = false; }

// ---------------------------------------------------------------- Physics step

void BikeController::onPhysicsStep() {
  if (!GamePlayUIManager::isGameStart) return;
}

// ---------------------------------------------------------------- Frame step

void BikeController::onFrame() {
  const float dt = ng::Time::deltaTime();
  if (GamePlayUIManager::isGameStart) {
    if ((isControllable && accelerate && flipFlag != 2) || brake) {
      emissionRate = frameVelocity().x > 0.0f ? 10.0f : 2.0f;
    } else {
      if (emissionRate > 0.0f) emissionRate -= 100.0f;
      if (emissionRate < 0.0f) emissionRate = 0.0f;
    }
    extraRecordingValues.x = emissionRate;
  }
  float shownRate = emissionRate;
  if (flipFlag == 2) {
    _effTime += dt;
    shownRate = 25.0f;
    if (_effTime > boostTime) {
      if (boastPS) boastPS->setActive(false);
      speed = actualSpeed;
      extraRecordingValues.y = 0.0f;
      _effTime = 0.0f;
      flipFlag = 0;
    }
  }
  visibleEmissionRate = shownRate;

  if (isControllable) {
    scoreFlip(bodyTransform().eulerAngles().z);
  } else if (!crashed) {
    accelerate = false;
    brake = false;
    inputXValue = 0.0f;
  }
  crashStep();

  if (GamePlayUIManager::isGameStart && !GhostableTargets.empty() && GhostableTargets[0])
    GhostableTargets[0]->setPosition(extraRecordingValues);
}

void BikeController::crashStep() {
  if (!crash || crashed) return;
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
}

// ---------------------------------------------------------------- Operations

void BikeController::EnableBoost() {
  extraRecordingValues.y = 1.0f;
  if (boastPS) boastPS->setActive(true);
  flipFlag = 2;
  GamePlayUIManager* hud = GamePlayUIManager::instance.get();
  if (hud) hud->boostValue = 5.0f;
  _effTime = 0.0f;
  ng::logf("Boast************{}", ng::Time::realtimeSinceStartup());
  if (hud) startRoutine(hud->ReduceBoost(boostTime));
}

void BikeController::SpeedUp() {
  if (GamePlayUIManager* hud = GamePlayUIManager::instance.get()) {
    hud->flipCount = 3;
    hud->tweenOnUpdateCallBack(1.0f);
  }
  if (BikeController* bike = instance.get()) bike->EnableBoost();
}

void BikeController::StartAccelerate() {
  ng::log("StartAccelerate");
  accelerate = true;
  startRoutine(stopAccelerateRoutine());
}

ng::Routine BikeController::stopAccelerateRoutine() {
  ng::log("StopAccelerate");
  co_await ng::wait::seconds(3.0);
  accelerate = false;
}

void BikeController::ChangeAttribute(VehicleEffect* vc) {
  if (!vc) return;
  speed = vc->speed;
}

void BikeController::ResumeGame() { accelerateFlag = false; }

ng::Vec3 BikeController::frameVelocity() const { return ng::Vec3::zero(); }
