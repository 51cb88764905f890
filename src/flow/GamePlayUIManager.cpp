#include "flow/GamePlayUIManager.h"

#include <algorithm>
#include <cctype>

#include "content/FollowTargetForParticle.h"
#include "flow/GlobalValues.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/prefs/prefs.h"
#include "platform/tween/tween.h"
#include "progression/LevelProgressionManager.h"
#include "progression/ScrollLevel.h"
#include "rider/BikeController.h"
#include "rider/CameraShake.h"
#include "rider/SmoothFollow.h"
#include "rider/VehicleProperties.h"
#include "services/AlertPopupManager.h"
#include "services/SoundManager.h"

ng::Event<> GamePlayUIManager::OnHelpScreenDeactive = [] {
  ng::Event<> e;
  e.add([] {});
  return e;
}();

NG_COMPONENT(GamePlayUIManager) {
  t.field("accel", &GamePlayUIManager::accel);
  t.field("MaxSpeed", &GamePlayUIManager::MaxSpeed);
  t.field("slowDownSpd", &GamePlayUIManager::slowDownSpd);
  t.field("holdingDetectionTime", &GamePlayUIManager::holdingDetectionTime);
  t.field("targetShootDur", &GamePlayUIManager::targetShootDur);
  t.field("barrelStartSpeed", &GamePlayUIManager::barrelStartSpeed);
  t.field("helpScreen", &GamePlayUIManager::helpScreen);
  t.field("loadingBg", &GamePlayUIManager::loadingBg);
  t.field("blackBg", &GamePlayUIManager::blackBg);
  t.field("gameplayInterface", &GamePlayUIManager::gameplayInterface);
  t.field("pauseMenu", &GamePlayUIManager::pauseMenu);
  t.field("gameLooseMenu", &GamePlayUIManager::gameLooseMenu);
  t.field("gameStartButton", &GamePlayUIManager::gameStartButton);
  t.field("playerHitText", &GamePlayUIManager::playerHitText);
  t.field("playerCrashedText", &GamePlayUIManager::playerCrashedText);
  t.field("pauseButton", &GamePlayUIManager::pauseButton);
  t.field("NitroObj", &GamePlayUIManager::NitroObj);
  t.field("_helpText", &GamePlayUIManager::_helpText);
  t.field("nitroFillUp", &GamePlayUIManager::nitroFillUp);
  t.field("COINS_PER_LEVEL", &GamePlayUIManager::COINS_PER_LEVEL);
  t.field("MIN_SCORE_PER_LEVEL", &GamePlayUIManager::MIN_SCORE_PER_LEVEL);
  t.field("rewardCoins", &GamePlayUIManager::rewardCoins);
  t.op("Accelerate", &GamePlayUIManager::Accelerate);
  t.op("Brake", &GamePlayUIManager::Brake);
  t.op("Shoot", &GamePlayUIManager::Shoot);
  t.op("OnPlayClicked", &GamePlayUIManager::OnPlayClicked);
  t.op("PauseTheGame", &GamePlayUIManager::PauseTheGame);
  t.op("ResumeGame", &GamePlayUIManager::ResumeGame);
  t.op("GameRestarted", &GamePlayUIManager::GameRestarted);
  t.op("LoadedFirstScene", &GamePlayUIManager::LoadedFirstScene);
  t.op("LoadedNextLevel", &GamePlayUIManager::LoadedNextLevel);
  t.op("DisableResponseAlerts", &GamePlayUIManager::DisableResponseAlerts);
  t.op("StopAccelerate", &GamePlayUIManager::StopAccelerate);
  t.op("OnPauseButton", &GamePlayUIManager::OnPauseButton);
  t.op("OnNitroInPlayScene", &GamePlayUIManager::OnNitroInPlayScene);
  t.op("setDeactiveHelpScreen", &GamePlayUIManager::setDeactiveHelpScreen);
  t.op("startGameAfterDelay", &GamePlayUIManager::startGameAfterDelay);
}

namespace {
void setActive(const ng::Handle<ng::SceneObject>& o, bool on) {
  if (o) o->setActive(on);
}
}  // namespace

// ---------------------------------------------------------------- Start-up

int GamePlayUIManager::levelNumberOf(const std::string& sceneName) {
  // Digits are gathered across the whole name, so "Level12" gives 12; the value saturates rather than
  // overflowing on an absurd name.
  long long n = 0;
  bool any = false;
  for (char c : sceneName) {
    if (!std::isdigit(static_cast<unsigned char>(c))) continue;
    any = true;
    n = std::min<long long>(n * 10 + (c - '0'), 1000000000LL);
  }
  return any ? static_cast<int>(n) : 0;
}

void GamePlayUIManager::onWake() { LevelProgressionManager::firstTimeFlag = true; }

ng::EngineSound* GamePlayUIManager::findEngineSound() {
  if (!engineSound_) engineSound_ = ng::findObjectOfType<ng::EngineSound>(true);
  return engineSound_.get();
}

void GamePlayUIManager::onFirstFrame() {
  if (ng::EngineSound* sound = findEngineSound()) sound->setEnabled(true);
  if (VehicleProperties* vp = VehicleProperties::instance.get()) {
    accel = vp->_accel;
    MaxSpeed = vp->_MaxSpeed;
    slowDownSpd = vp->_slowDownSpd;
  }
  isGameStart = false;
  isGameOver = false;
  boostValue = 0.0f;
  if (slowDownSpd <= 0.0f) slowDownSpd = 2.0f;
  LevelProgressionManager::isHomeButtonPressed = false;

  Max_Flip = 3.0f;
  tweenOnUpdateCallBack(0.0f);
  if (nitroFillUp) nitroFillUp->object().setActive(false);

  TOTAL_COINS = "totalCoins";
  instance = this;
  STAR_CONSTANT_VAL = 500;

  const int n = levelNumberOf(ng::engine().activeScene().name);
  levelLabelText = "Level " + std::to_string(n);
  ScrollLevel::selectedLevel = n;
  selectedLevel = n;

  if (!BikeController::crashed) {
    score = 0;
    coinsCollected = 0;
  }
  levelName.clear();
  isEndless = false;

  WIN_STATUS = Racing;
  isGameStart = false;
  SetActiveGamePlayInterface(false);
  setActive(helpScreen, true);
  ScrollLevel::selectedLevel = selectedLevel;

  setActive(_helpText, false);
  setActive(pauseButton, false);
  setActive(NitroObj, false);
  isMainMenuBtnPressed = false;

  if (nitroFillUp) {
    nitroFillUpActualPos = nitroFillUp->localPosition();
    nitroFillUpActualScale = nitroFillUp->localScale();
  }
  if (SmoothFollow* follow = SmoothFollow::instance.get()) winEffect = follow->winEffect;
  setActive(winEffect, false);

  timer = 0.0f;
  isHolding = false;

  setActive(gameplayInterface, true);
  OnGameStart();
  // The labels are written on the first frame too, whatever the values left by the last race.
  prevScore = score - 1;
  prevCoins = coinsCollected - 1;
}

// ---------------------------------------------------------------- Starting the race

void GamePlayUIManager::startRace() {
  isGameStart = true;
  // The level's main screen, when the level has one, dismisses itself and closes the help screen;
  // without it the HUD closes the help screen itself.
  if (BikeController* bike = BikeController::instance.get()) bike->isInPlayScene = true;
  setDeactiveHelpScreen();
}

void GamePlayUIManager::OnPlayClicked() {
  ng::log("playClicked");
  ng::Prefs::setInt("help", 1);
  if (BikeController* bike = BikeController::instance.get()) bike->isInPlayScene = true;
  setDeactiveHelpScreen();
  OnGameStart();
}

void GamePlayUIManager::setDeactiveHelpScreen() {
  setActive(helpScreen, false);
  setActive(gameplayInterface, true);
  isGameStart = true;
  if (GamePlayUIManager* hud = instance.get()) setActive(hud->_helpText, true);
  OnHelpScreenDeactive.raise();
  if (VehicleProperties* vp = VehicleProperties::instance.get()) startRoutine(vp->SetActaulPickUp());
}

void GamePlayUIManager::SetActiveGamePlayInterface(bool status) {
  setActive(blackBg, false);
  setActive(pauseMenu, false);
  setActive(gameLooseMenu, false);
  setActive(gameplayInterface, status);
}

void GamePlayUIManager::OnGameStart() { setActive(gameStartButton, false); }

void GamePlayUIManager::DisableResponseAlerts() {
  setActive(blackBg, false);
  setActive(loadingBg, false);
}

void GamePlayUIManager::OnPauseButton() { setActive(pauseButton, true); }
void GamePlayUIManager::OnNitroInPlayScene() { setActive(NitroObj, true); }

ng::Routine GamePlayUIManager::startGameAfterDelay(float dur) {
  co_await ng::wait::seconds(dur + 0.1f);
  if (selectedLevel != 1) SetActiveGamePlayInterface(true);
}

// ---------------------------------------------------------------- Controls

void GamePlayUIManager::Accelerate(bool stats) {
  if (!BikeController::crashed) {
    BikeController* bike = BikeController::instance.get();
    if (bike) {
      bike->accelerate = stats;
      bike->brake = false;
    }
    accelerateButtonDown = stats;
    if (brakeButtonDown && !accelerateButtonDown && bike) {
      bike->accelerate = false;
      bike->brake = true;
    }
  }
  if (stats && !isGameStart) startRace();
}

void GamePlayUIManager::Brake(bool stats) {
  BikeController* bike = BikeController::instance.get();
  if (bike) {
    bike->brake = stats;
    bike->accelerate = false;
  }
  brakeButtonDown = stats;
  if (!stats && accelerateButtonDown && bike) {
    bike->accelerate = true;
    bike->brake = false;
  }
}

void GamePlayUIManager::Shoot(bool stats) {
  shootButtonDown = stats;
  shootButtonUp = !stats;
  if (!stats) {
    FireOff();
    // Each hold is timed on its own: a timer carried over from an earlier hold would spin the barrel up
    // at once on every later press.
    timer = 0.0f;
  } else if (shootingTime >= targetShootDur) {
    shootingTime = 0.0f;
    ShootTheBullets();
  }
  if (stats && !isGameStart) startRace();
}

void GamePlayUIManager::FireOff() {
  isHolding = false;
  if (BikeController* bike = BikeController::instance.get()) {
    bike->isBarrelRotating = false;
    bike->barrelRotateSpeed = barrelStartSpeed;
  }
}

void GamePlayUIManager::ShootTheBullets() {
  if (WIN_STATUS != Racing) {
    FireOff();
    return;
  }
  BikeController* bike = BikeController::instance.get();
  if (!bike) return;
  if (bike->_bullet) {
    const ng::Vec3 along = bike->bodyTransform().right();
    for (const auto& point : bike->gunSpawnPoint) {
      if (!point) continue;
      ng::instantiate(bike->_bullet, point->position(), ng::Quat::lookRotation(along));
    }
  }
  if (bike->muzzle) {
    bike->muzzle->setActive(false);
    bike->muzzle->setActive(true);
  }
  bike->ShakeGunTrigger();
  bike->ShakeGunBarrelTrigger();
  bike->isBarrelRotating = true;
  bike->barrelRotateSpeed = bike->barrelStartSpeed;
  finalBarrelRot = bike->barrelStartSpeed;
  bike->barrelRotateSpeed = finalBarrelRot * 0.5f;
  if (CameraShake* shake = CameraShake::instance.get()) shake->CameraShakeEffect(0.5f, 0.4f);
}

// ---------------------------------------------------------------- Every frame

std::string GamePlayUIManager::coinLabel(int coins, int level) const {
  // A level the table does not hold (a scene name without digits gives 0) shows the count alone rather
  // than reading outside the table.
  const int index = level - 1;
  if (index < 0 || index >= static_cast<int>(COINS_PER_LEVEL.size())) return std::to_string(coins);
  return std::to_string(coins) + "/" + std::to_string(COINS_PER_LEVEL[static_cast<size_t>(index)]);
}

void GamePlayUIManager::updateLabels() {
  if (score != prevScore) {
    scoreLabelText = "Score :" + std::to_string(score);
    prevScore = score;
  }
  if (coinsCollected != prevCoins) {
    coinLabelText = coinLabel(coinsCollected, selectedLevel);
    prevCoins = coinsCollected;
  }
}

void GamePlayUIManager::updateHeldTrigger(float dt) {
  if (!shootButtonDown) return;
  timer += dt;
  if (timer > holdingDetectionTime) {
    isHolding = true;
    BikeController* bike = BikeController::instance.get();
    if (bike && bike->isBarrelRotating)
      bike->barrelRotateSpeed = ng::mathf::lerp(bike->barrelRotateSpeed, finalBarrelRot, dt * 20.0f);
  }
}

void GamePlayUIManager::updateAutomaticFire(float dt) {
  shootingTime += dt;
  if (shootingTime >= targetShootDur && shootButtonDown) {
    shootingTime = 0.0f;
    ShootTheBullets();
  }
}

void GamePlayUIManager::updateSpeedRamp() {
  BikeController* bike = BikeController::instance.get();
  if (WIN_STATUS == Racing) {
    if (accelerateButtonDown) {
      vValue = std::min(vValue + accel, MaxSpeed);
      accelerateVal = (bike ? bike->xVelocity : 0.0f) + boostValue;
    } else {
      accelerateVal = 0.0f;
      const bool inAir = bike && bike->inAir;
      if (brakeButtonDown) {
        vValue = std::max(vValue - 0.5f * accel, -MaxSpeed);
      } else if (vValue > 0.0f && !inAir) {
        vValue -= accel / slowDownSpd;
        if (vValue <= 0.0f) vValue = 0.0f;
      } else if (vValue < 0.0f) {
        vValue += accel / slowDownSpd;
        if (vValue >= 0.0f) vValue = 0.0f;
      }
    }
  } else if (WIN_STATUS == Ended && !accelerateForSomeDur) {
    accelerateForSomeDur = true;
    vValue = MaxSpeed;
    invoke("StopAccelerate", 2.0f);
  }
  if (BikeController::crashed) {
    vValue = 0.0f;
    boostValue = 0.0f;
    if (bike) bike->xVelocity = 0.0f;
    accelerateVal = 0.0f;
  }
  if (bike) bike->xVelocity = vValue + boostValue;
}

void GamePlayUIManager::StopAccelerate() {
  vValue = 0.0f;
  boostValue = 0.0f;
}

void GamePlayUIManager::onFrame() {
  const float dt = ng::Time::deltaTime();
  updateLabels();
  updateHeldTrigger(dt);
  updateAutomaticFire(dt);
  updateSpeedRamp();
  if (ng::EngineSound* sound = engineSound_.get()) sound->gasPedal = accelerateVal > 0.0f;
}

// ---------------------------------------------------------------- Nitro meter

void GamePlayUIManager::tweenOnUpdateCallBack(float value) { meterFill_ = ng::mathf::clamp01(value); }

ng::Routine GamePlayUIManager::BoostUp() {
  while (boostInProgress) co_await ng::wait::frame();
  boostInProgress = true;
  ++flipCount;
  ng::Handle<ng::Transform> token = nitroFillUp;
  if (token) {
    token->setLocalPosition(nitroFillUpActualPos);
    token->setLocalScale(nitroFillUpActualScale);
    token->object().setActive(true);
    ng::Tween::moveTo(&token->object(), {{"position", ng::Vec3{-480.0f, 230.0f, 0.0f}},
                                         {"time", 0.25f},
                                         {"easetype", "easeInBack"},
                                         {"islocal", true}});
  }
  co_await ng::wait::seconds(0.25);
  if (token)
    ng::Tween::scaleTo(&token->object(), {{"scale", ng::Vec3::zero()},
                                          {"time", 0.35f},
                                          {"easetype", "easeOutSine"},
                                          {"islocal", true}});
  co_await ng::wait::seconds(0.2);

  const float target = static_cast<float>(flipCount) / Max_Flip;
  tweenMeter(prevBoostValue, target, 0.5f);
  co_await ng::wait::seconds(0.5);

  // A flip finishing its animation while a boost runs must not end the boost's phase: the boost would
  // never hide its effect, restore the speed or clear the recorded boost flag.
  if (BikeController* bike = BikeController::instance.get())
    if (bike->flipFlag != 2) bike->flipFlag = 1;
  prevBoostValue = target;
  if (token) token->object().setActive(false);
  boostInProgress = false;
}

void GamePlayUIManager::tweenMeter(float from, float to, float time) {
  ng::Tween::valueTo(&object(), {{"from", from},
                                 {"to", to},
                                 {"time", time},
                                 {"easetype", "linear"},
                                 {"onupdate", ng::TweenArg::FloatFn([this](float v) { tweenOnUpdateCallBack(v); })}});
}

ng::Routine GamePlayUIManager::ReduceBoost(float) {
  ng::logf("flipCount {}", flipCount);
  BikeController* bike = BikeController::instance.get();
  const float t = static_cast<float>(flipCount) / Max_Flip * (bike ? bike->actualBoostTime : 4.0f);
  if (bike) bike->boostTime = t;
  if (FollowTargetForParticle* particle = FollowTargetForParticle::instance.get())
    startRoutine(particle->EnableEffect(2.0f * t));
  ng::logf("boostTime : {}", t);
  co_await ng::wait::frame();

  tweenMeter(meterFill_, 0.0f, t);
  co_await ng::wait::seconds(t);
  tweenOnUpdateCallBack(0.0f);
  flipCount = 0;
  prevBoostValue = 0.0f;
  if (GamePlayUIManager* hud = instance.get()) hud->boostValue = 0.0f;
}

// ---------------------------------------------------------------- Pause, restart, navigation

void GamePlayUIManager::PauseTheGame() {
  setActive(blackBg, true);
  setActive(gameplayInterface, false);
  setActive(pauseMenu, true);
  setActive(gameLooseMenu, false);
  ng::Time::setTimeScale(1e-5f);
  SoundManager::BgMusicVolume(0.0f);
}

void GamePlayUIManager::ResumeGame() {
  SetActiveGamePlayInterface(true);
  if (BikeController* bike = BikeController::instance.get()) bike->ResumeGame();
  ng::Time::setTimeScale(1.0f);
  if (!SoundManager::IsMusicOffPrefs()) SoundManager::BgMusicVolume(GlobalValues::musicValue);
}

void GamePlayUIManager::GameRestarted() {
  if (AlertPopupManager* alert = AlertPopupManager::instance.get()) alert->DeActiveAlert();
  isMainMenuBtnPressed = true;
  DisableResponseAlerts();
  OnRestartGame.raise();
}

void GamePlayUIManager::LoadedFirstScene() {
  isMainMenuBtnPressed = true;
  OnLoadedFirstScene.raise();
}

void GamePlayUIManager::LoadedNextLevel() { OnLoadedNextLevel.raise(); }

void GamePlayUIManager::ShakeCameraPos(ng::Vec3 amount, float dur) {
  ng::SceneObject* cam = CameraShake::instance ? &CameraShake::instance->object() : nullptr;
  if (!cam) return;
  ng::Tween::shakePosition(cam, {{"amount", amount}, {"time", dur}, {"islocal", true}, {"easetype", "linear"}});
}
