/*
 * Runs one level's race from the player's side: button and key presses become bike speed and gun
 * volleys, and the labels, nitro meter and menus follow the race. onFirstFrame resets the shared
 * race statics and publishes instance, which other methods here go through. The input handlers
 * mainly record held flags, and onFrame turns those into a speed and repeated fire. WIN_STATUS
 * decides the outcome: the finish routine and the crash routine go on only while it is Racing, and
 * the first to pass sets it to Ended. The longer sequences are routines that wait across frames,
 * so state can change between their steps.
 */
#include "flow/GamePlayUIManager.h"

#include "rider/Bullet.h"
#include "rider/ProjectileMoveScript.h"
#include "replay/RecordingManager.h"

#include <algorithm>
#include <cctype>

#include "content/FollowTargetForParticle.h"
#include "content/TextureContainer.h"
#include "flow/FirstScreenManager.h"
#include "flow/GameManager.h"
#include "flow/UIManager.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "replay/GhostLinks.h"
#include "replay/GhostRecord.h"
#include "replay/OpponentVehicle.h"
#include "rider/PlayerVehicle.h"
#include "flow/GlobalValues.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/render_system.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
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
#include "services/QmBridge.h"
#include "services/SoundManager.h"

ng::Event<> GamePlayUIManager::OnHelpScreenDeactive = [] {
  ng::Event<> e;
  e.add([] {});
  return e;
}();

// The registered names are plain text that must match their users: updateSpeedRamp passes
// "StopAccelerate" to invoke, so renaming that operation means changing both places. Some values
// set through these fields do not last: onFirstFrame overwrites accel, MaxSpeed and slowDownSpd
// when a VehicleProperties exists, and winEffect when a SmoothFollow exists.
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
  t.field("scoreText", &GamePlayUIManager::scoreText);
  t.field("levelText", &GamePlayUIManager::levelText);
  t.field("coinText", &GamePlayUIManager::coinText);
  t.field("resumeText", &GamePlayUIManager::resumeText);
  t.field("boostImage", &GamePlayUIManager::boostImage);
  t.field("shootButton", &GamePlayUIManager::shootButton);
  t.field("accelerateImgPressed", &GamePlayUIManager::accelerateImgPressed);
  t.field("accelerateImgRelease", &GamePlayUIManager::accelerateImgRelease);
  t.field("brakeImgPressed", &GamePlayUIManager::brakeImgPressed);
  t.field("brakeImgRelease", &GamePlayUIManager::brakeImgRelease);
  t.field("COINS_PER_LEVEL", &GamePlayUIManager::COINS_PER_LEVEL);
  t.field("MIN_SCORE_PER_LEVEL", &GamePlayUIManager::MIN_SCORE_PER_LEVEL);
  t.field("rewardCoins", &GamePlayUIManager::rewardCoins);
  t.field("blastPieces", &GamePlayUIManager::blastPieces);
  t.field("blastMaterial_1", &GamePlayUIManager::blastMaterial_1);
  t.field("blastMaterial_2", &GamePlayUIManager::blastMaterial_2);
  t.field("winEffect", &GamePlayUIManager::winEffect);
  t.op("ShowGameWin", &GamePlayUIManager::ShowGameWin);
  t.op("Accelerate", &GamePlayUIManager::Accelerate);
  t.op("Brake", &GamePlayUIManager::Brake);
  t.op("Shoot", &GamePlayUIManager::Shoot);
  t.op("CheckShootBullet", &GamePlayUIManager::CheckShootBullet);
  t.op("OnPlayClicked", &GamePlayUIManager::OnPlayClicked);
  t.op("OnRightButtonPressed", &GamePlayUIManager::OnRightButtonPressed);
  t.op("OnRightButtonRelease", &GamePlayUIManager::OnRightButtonRelease);
  t.op("OnLeftButtonPressed", &GamePlayUIManager::OnLeftButtonPressed);
  t.op("OnLeftButtonRelease", &GamePlayUIManager::OnLeftButtonRelease);
  t.op("FireOff", &GamePlayUIManager::FireOff);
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
// Empty references are skipped, so callers can switch panels that a given level does not have
// without testing each one.
void setActive(const ng::Handle<ng::SceneObject>& o, bool on) {
  if (o) o->setActive(on);
}

// Handles both image kinds a button may carry, trying UiImage first. An empty button is ignored
// silently, while a button with neither kind is logged under the name of the calling operation.
void setButtonImage(const ng::Handle<ng::SceneObject>& button, const std::shared_ptr<ng::Texture>& image,
                    const char* call) {
  if (!button) return;
  if (ng::UiImage* img = button->getComponent<ng::UiImage>()) img->sprite = image;
  else if (ng::RawImage* raw = button->getComponent<ng::RawImage>()) raw->texture = image;
  else ng::logf("GamePlayUIManager.{}: {} has no image to change", call, button->name());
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
    // The cap is applied after each digit, so n never exceeds 1000000000 before the next
    // multiplication and the result fits an int. For "Level12", n goes 0, 1, 12; a name with
    // separate digit groups such as "Level2_1" gives 21.
    n = std::min<long long>(n * 10 + (c - '0'), 1000000000LL);
  }
  return any ? static_cast<int>(n) : 0;
}

void GamePlayUIManager::onWake() { LevelProgressionManager::firstTimeFlag = true; }

// Searches the scene until it finds a sound, then answers from the cached handle. onFrame and
// DelayEffect read engineSound_ directly, so they depend on the call made in onFirstFrame.
ng::EngineSound* GamePlayUIManager::findEngineSound() {
  if (!engineSound_) engineSound_ = ng::findObjectOfType<ng::EngineSound>(true);
  return engineSound_.get();
}

// Puts the HUD and the race statics into their pre-race state. The statics outlive a scene, so
// whatever the last race left in them has to be reset here. instance is also assigned here and not
// in onWake, so code that goes through it reaches this HUD only from that point on.
void GamePlayUIManager::onFirstFrame() {
  if (ng::EngineSound* sound = findEngineSound()) sound->setEnabled(true);
  if (VehicleProperties* vp = VehicleProperties::instance.get()) {
    accel = vp->_accel;
    MaxSpeed = vp->_MaxSpeed;
    slowDownSpd = vp->_slowDownSpd;
  }
  isGameStart = false;
  isGameOver = false;
  UIManager::isPausedGame = false;
  boostValue = 0.0f;
  // slowDownSpd is a divisor in updateSpeedRamp. Zero would break the division and a negative
  // value would make coasting speed the bike up, so both are replaced by 2.
  if (slowDownSpd <= 0.0f) slowDownSpd = 2.0f;
  LevelProgressionManager::isHomeButtonPressed = false;

  Max_Flip = 3.0f;
  // Empties both the stored fill and the meter image, so a boost left from before does not show.
  tweenOnUpdateCallBack(0.0f);
  if (nitroFillUp) nitroFillUp->object().setActive(false);

  TOTAL_COINS = "totalCoins";
  instance = this;
  STAR_CONSTANT_VAL = 500;

  const int n = levelNumberOf(ng::engine().activeScene().name);
  levelLabelText = "Level " + std::to_string(n);
  if (levelText) levelText->setText(levelLabelText);
  // Levels count from 1 here, and coinLabel subtracts 1 to index its table. A scene name without
  // digits makes the level 0.
  ScrollLevel::selectedLevel = n;
  selectedLevel = n;

  // The score and coins are statics, so when the crashed flag is still set at this point they
  // carry over from the previous run instead of starting at zero.
  if (!BikeController::crashed) {
    score = 0;
    coinsCollected = 0;
  }
  levelName.clear();
  isEndless = false;

  WIN_STATUS = Racing;
  isGameStart = false;
  // Called for its side effect of hiding the dark background, the pause menu and the lose menu.
  // The gameplay interface it hides as well is shown again further down.
  SetActiveGamePlayInterface(false);
  setActive(helpScreen, true);
  ScrollLevel::selectedLevel = selectedLevel;

  setActive(_helpText, false);
  setActive(pauseButton, false);
  setActive(NitroObj, false);
  isMainMenuBtnPressed = false;

  // BoostUp moves and shrinks this token, so its authored place and scale must be saved before the
  // first flip. Each later animation starts from these saved values.
  if (nitroFillUp) {
    nitroFillUpActualPos = nitroFillUp->localPosition();
    nitroFillUpActualScale = nitroFillUp->localScale();
  }
  if (SmoothFollow* follow = SmoothFollow::instance.get()) winEffect = follow->winEffect;
  setActive(winEffect, false);

  if (resumeText) resumeText->setEnabled(false);
  if (ng::RenderSystem* render = ng::RenderSystem::current()) render->shadowDistance = 150.0f;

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
  // The level's main screen starts the race as its play button does: it stores the name and the help
  // flag, hides itself and closes the help screen.
  if (FirstScreenManager* first = FirstScreenManager::instance.get()) {
    first->onPlayClicked();
    return;
  }
  isGameStart = true;
  // The level's main screen, when the level has one, dismisses itself and closes the help screen;
  // without it the HUD closes the help screen itself.
  if (BikeController* bike = BikeController::instance.get()) bike->isInPlayScene = true;
  // Dismissing the main screen is what shows the pause button and the nitro meter.
  OnPauseButton();
  OnNitroInPlayScene();
  setDeactiveHelpScreen();
}

// Closes the help screen and starts the race without going through startRace, so this path does
// not itself show the pause button or the nitro meter.
void GamePlayUIManager::OnPlayClicked() {
  ng::log("playClicked");
  ng::Prefs::setInt("help", 1);
  if (BikeController* bike = BikeController::instance.get()) bike->isInPlayScene = true;
  setDeactiveHelpScreen();
  OnGameStart();
}

// The common end of the start paths in this class: it swaps the help screen for the HUD and marks
// the race as started. Once isGameStart is true, further presses of accelerate or shoot no longer
// call startRace.
void GamePlayUIManager::setDeactiveHelpScreen() {
  setActive(helpScreen, false);
  setActive(gameplayInterface, true);
  isGameStart = true;
  if (GamePlayUIManager* hud = instance.get()) setActive(hud->_helpText, true);
  // Raised after isGameStart is set, so handlers already see a started race. The recording manager
  // is told only after the handlers have been called.
  OnHelpScreenDeactive.raise();
  if (RecordingManager* rm = RecordingManager::instance.get()) rm->HelpScreenDeactived();
  if (VehicleProperties* vp = VehicleProperties::instance.get()) startRoutine(vp->SetActaulPickUp());
}

// The status applies to the gameplay interface alone; the three overlays are hidden either way.
// True therefore leaves just the race HUD of these four, and false leaves none of them.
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
  // Level 1 is left out, so its panels stay as they are. The level is read after the wait, not
  // when the routine was started.
  if (selectedLevel != 1) SetActiveGamePlayInterface(true);
}

// ---------------------------------------------------------------- Controls

void GamePlayUIManager::Accelerate(bool stats) {
  // While the bike is crashed, neither a press nor a release changes the bike's flags or
  // accelerateButtonDown. The check for starting the race below still runs.
  if (!BikeController::crashed) {
    BikeController* bike = BikeController::instance.get();
    if (bike) {
      bike->accelerate = stats;
      bike->brake = false;
    }
    accelerateButtonDown = stats;
    // Hands control back to a brake that is still held. With both buttons down, releasing
    // accelerate first clears both bike flags above, and this then sets brake again.
    if (brakeButtonDown && !accelerateButtonDown && bike) {
      bike->accelerate = false;
      bike->brake = true;
    }
  }
  if (stats && !isGameStart) startRace();
}

// The counterpart of Accelerate: releasing the brake while accelerate is held resumes
// accelerating. It differs in two ways, as it has no crash check and never starts the race.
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
  // Stored before FireOff is called, because FireOff passes this flag on to the button's look and
  // would otherwise leave it shooting after a release.
  shootButtonDown = stats;
  shootButtonUp = !stats;
  if (!stats) {
    FireOff();
  } else if (shootingTime >= targetShootDur) {
    // A press fires at once only when targetShootDur has passed since the last volley. An earlier
    // press is not lost: the flag stays set and updateAutomaticFire fires as soon as the wait is
    // over, so fast tapping cannot beat the fire rate.
    shootingTime = 0.0f;
    ShootTheBullets();
  }
  if (stats && !isGameStart) startRace();
}

void GamePlayUIManager::CheckShootBullet(bool isButtonClicked) {
  if (shootingTime < targetShootDur) return;
  shootingTime = 0.0f;
  if (isButtonClicked || shootButtonDown) ShootTheBullets();
}

void GamePlayUIManager::FireOff() {
  isHolding = false;
  if (BikeController* bike = BikeController::instance.get()) {
    bike->isBarrelRotating = false;
    // This is the HUD's own barrelStartSpeed. ShootTheBullets takes the bike's field of the same
    // name, so the two are tuned separately.
    bike->barrelRotateSpeed = barrelStartSpeed;
  }
  // Follows the button instead of always switching off, because ShootTheBullets also calls FireOff
  // after the race, when the button may still be held.
  setShooting(shootButtonDown);
}

void GamePlayUIManager::setShooting(bool on) {
  if (ng::UiBoolAnimator* anim = shootButton.get()) anim->setBool("isShooting", on);
}

void GamePlayUIManager::OnRightButtonPressed(ng::Handle<ng::SceneObject> button) {
  setButtonImage(button, accelerateImgPressed, "OnRightButtonPressed");
}
void GamePlayUIManager::OnRightButtonRelease(ng::Handle<ng::SceneObject> button) {
  setButtonImage(button, accelerateImgRelease, "OnRightButtonRelease");
}
void GamePlayUIManager::OnLeftButtonPressed(ng::Handle<ng::SceneObject> button) {
  setButtonImage(button, brakeImgPressed, "OnLeftButtonPressed");
}
void GamePlayUIManager::OnLeftButtonRelease(ng::Handle<ng::SceneObject> button) {
  setButtonImage(button, brakeImgRelease, "OnLeftButtonRelease");
}

// Fires one volley, meaning one bullet from each filled spawn point, and then plays the gun
// effects. It does not check the fire rate: each caller tests shootingTime and resets it first.
// Once the race is decided, it stops the gun instead.
void GamePlayUIManager::ShootTheBullets() {
  if (WIN_STATUS != Racing) {
    FireOff();
    return;
  }
  BikeController* bike = BikeController::instance.get();
  if (!bike) return;
  if (bike->_bullet) {
    // The body's right axis is its forward direction in this side-on game, so the shots are turned
    // to look along it and follow the bike's tilt.
    const ng::Vec3 along = bike->bodyTransform().right();
    for (const auto& point : bike->gunSpawnPoint) {
      if (!point) continue;
      ng::SceneObject* shot = ng::instantiate(bike->_bullet, point->position(), ng::Quat::lookRotation(along));
      if (!shot) continue;
      if (Bullet* record = shot->getComponent<Bullet>()) record->shootedFromPlayer = true;
      // Holding accelerate doubles the speed of this one shot, so a bullet with a speed of 20
      // leaves at 40. The held button decides this, not the bike's actual speed.
      if (accelerateButtonDown)
        if (ProjectileMoveScript* mover = shot->getComponent<ProjectileMoveScript>()) mover->speed *= 2.0f;
    }
  }
  if (bike->muzzle) {
    // The muzzle object is left active after a volley, so it has to be switched off first for the
    // next activation to be a real change.
    bike->muzzle->setActive(false);
    bike->muzzle->setActive(true);
  }
  bike->ShakeGunTrigger();
  bike->ShakeGunBarrelTrigger();
  bike->isBarrelRotating = true;
  bike->barrelRotateSpeed = bike->barrelStartSpeed;
  // Keeps the full speed as the target and starts the barrel at half of it. With a
  // barrelStartSpeed of 100 the barrel begins at 50, and updateHeldTrigger eases it towards 100
  // while the trigger is held. Each new volley drops it to half again.
  finalBarrelRot = bike->barrelStartSpeed;
  bike->barrelRotateSpeed = finalBarrelRot * 0.5f;
  if (CameraShake* shake = CameraShake::instance.get()) shake->CameraShakeEffect(0.5f, 0.4f);
  setShooting(true);
}

// ---------------------------------------------------------------- Every frame

std::string GamePlayUIManager::coinLabel(int coins, int level) const {
  // A level the table does not hold (a scene name without digits gives 0) shows the count alone rather
  // than reading outside the table.
  const int index = level - 1;
  // With a table of 10 and 20 coins, 7 coins on level 2 give "7/20", while on level 3 they give
  // "7".
  if (index < 0 || index >= static_cast<int>(COINS_PER_LEVEL.size())) return std::to_string(coins);
  return std::to_string(coins) + "/" + std::to_string(COINS_PER_LEVEL[static_cast<size_t>(index)]);
}

// Text is rebuilt only when a value differs from the one last written, so an unchanged score costs
// no string work. Code that changes score or coinsCollected needs no further call to refresh the
// labels.
void GamePlayUIManager::updateLabels() {
  if (score != prevScore) {
    scoreLabelText = "Score :" + std::to_string(score);
    if (scoreText) scoreText->setText(scoreLabelText);
    prevScore = score;
  }
  if (coinsCollected != prevCoins) {
    coinLabelText = coinLabel(coinsCollected, selectedLevel);
    if (coinText) coinText->setText(coinLabelText);
    prevCoins = coinsCollected;
  }
}

void GamePlayUIManager::updateKeys() {
  BikeController* bike = BikeController::instance.get();
  // The finish and crash routines clear isInPlayScene, after which key releases are ignored too. A
  // held flag may then stay set, but updateSpeedRamp reads those flags only while the race is
  // Racing.
  if (!bike || !bike->isInPlayScene) return;
  if (ng::Input::getKeyDown(ng::KeyCode::Up)) Accelerate(true);
  if (ng::Input::getKeyUp(ng::KeyCode::Up)) Accelerate(false);
  if (ng::Input::getKeyDown(ng::KeyCode::Right)) Shoot(true);
  if (ng::Input::getKeyUp(ng::KeyCode::Right)) Shoot(false);
}

void GamePlayUIManager::updateHeldTrigger(float dt) {
  if (!shootButtonDown) return;
  timer += dt;
  // Past the holding time, the barrel closes a share of dt * 20 of its remaining gap per frame. At
  // dt 0.02 the share is 0.4, so a barrel at 50 with a target of 100 goes to 70, then 82.
  if (timer > holdingDetectionTime) {
    isHolding = true;
    BikeController* bike = BikeController::instance.get();
    if (bike && bike->isBarrelRotating)
      bike->barrelRotateSpeed = ng::mathf::lerp(bike->barrelRotateSpeed, finalBarrelRot, dt * 20.0f);
  }
}

void GamePlayUIManager::updateAutomaticFire(float dt) {
  // Counts whether or not the button is held, so after a pause in shooting the next press fires
  // immediately.
  shootingTime += dt;
  if (shootingTime >= targetShootDur && shootButtonDown) {
    // Reset to zero without carrying the excess over, so the gap is rounded up to whole frames.
    // With a wait of 0.2 and frames of 0.03, a volley comes every seventh frame, at 0.21.
    shootingTime = 0.0f;
    ShootTheBullets();
  }
}

// Works out the bike's speed for this frame. vValue is the part driven by the buttons, and
// boostValue is added on top only at the end, so MaxSpeed limits the first part and not the total.
void GamePlayUIManager::updateSpeedRamp() {
  BikeController* bike = BikeController::instance.get();
  if (WIN_STATUS == Racing) {
    if (accelerateButtonDown) {
      // Accelerate is tested before brake, so it wins here when both are held. With accel 0.6 and
      // MaxSpeed 35, a standing start reaches the limit on the 59th call, where 35.4 is cut to 35.
      vValue = std::min(vValue + accel, MaxSpeed);
      // Uses the velocity written by the previous frame, since the new one is stored only at the
      // end. onFrame needs just its sign, to tell the engine sound whether the gas is on.
      accelerateVal = (bike ? bike->xVelocity : 0.0f) + boostValue;
    } else {
      accelerateVal = 0.0f;
      const bool inAir = bike && bike->inAir;
      if (brakeButtonDown) {
        // Braking takes off half of accel per call and continues through zero into reverse, down
        // to -MaxSpeed. It also works in the air.
        vValue = std::max(vValue - 0.5f * accel, -MaxSpeed);
      } else if (vValue > 0.0f && !inAir) {
        // Coasting loses accel / slowDownSpd per call, so a larger slowDownSpd means a longer
        // roll: 0.6 / 5 is 0.12. Forward speed is kept while the bike is in the air. The clamp
        // stops the last step from passing zero and turning into reverse.
        vValue -= accel / slowDownSpd;
        if (vValue <= 0.0f) vValue = 0.0f;
      } else if (vValue < 0.0f) {
        // The same coasting for reverse speed, moving up to zero. Unlike the forward case it does
        // not depend on inAir.
        vValue += accel / slowDownSpd;
        if (vValue >= 0.0f) vValue = 0.0f;
      }
    }
  } else if (WIN_STATUS == Ended && !accelerateForSomeDur) {
    // The flag makes this run once. After the finish the bike is carried on at full speed, and
    // StopAccelerate ends the run two seconds later.
    accelerateForSomeDur = true;
    vValue = MaxSpeed;
    invoke("StopAccelerate", 2.0f);
  }
  // Comes after the ramp so that a crash overrides whichever branch ran, including the run-out
  // after the finish. With both parts zeroed, the velocity written below is zero as well.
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

// The order matters: keys are read before the speed ramp, so a press of Up changes the speed in
// the same frame, and the engine sound comes last because the ramp sets accelerateVal.
void GamePlayUIManager::onFrame() {
  const float dt = ng::Time::deltaTime();
  updateLabels();
  updateHeldTrigger(dt);
  updateAutomaticFire(dt);
  updateKeys();
  updateSpeedRamp();
  if (ng::EngineSound* sound = engineSound_.get()) sound->gasPedal = accelerateVal > 0.0f;
}

// ---------------------------------------------------------------- Nitro meter

void GamePlayUIManager::tweenOnUpdateCallBack(float value) {
  // The stored fill is limited to 0..1 while the image receives the raw value. A fourth flip gives
  // 4/3, and ReduceBoost then still drains from 1.
  meterFill_ = ng::mathf::clamp01(value);
  if (boostImage) boostImage->setFillAmount(value);
}

// Plays one flip's reward: the token flies to the meter, shrinks, and the meter rises. A call made
// while another is playing waits its turn, so flips are counted and animated one after the other.
ng::Routine GamePlayUIManager::BoostUp() {
  while (boostInProgress) co_await ng::wait::frame();
  boostInProgress = true;
  ++flipCount;
  // Kept as a handle and tested again after the waits, since the token may be gone by then. Its
  // place and scale are restored first because the previous run left it at the meter with scale
  // zero.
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
  // Shorter than the 0.35 second shrink, so the meter starts to rise while the token is still
  // disappearing.
  co_await ng::wait::seconds(0.2);

  // With Max_Flip 3, the second flip raises the meter from 1/3 to 2/3. prevBoostValue, set at the
  // end of each run, is where the next one starts.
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

// The callback holds a bare pointer to this HUD, so the tween must not outlive it. It is attached
// to the HUD's own object.
void GamePlayUIManager::tweenMeter(float from, float to, float time) {
  ng::Tween::valueTo(&object(), {{"from", from},
                                 {"to", to},
                                 {"time", time},
                                 {"easetype", "linear"},
                                 {"onupdate", ng::TweenArg::FloatFn([this](float v) { tweenOnUpdateCallBack(v); })}});
}

// Spends the collected flips. The argument is not used: the duration comes from flipCount, so two
// flips of three with an actualBoostTime of 4 last about 2.67 seconds. The bike gets the same
// duration, and the particle effect is given twice that.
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
  // Sets the meter to exactly empty whatever value the tween last reported. The count and starting
  // value are cleared with it, so the next flip fills from zero.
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
  // Nearly stops the game without making the scale zero: one real second advances game time by
  // 0.00001 seconds. ResumeGame, DelayEffect and ShowGameLost set it back to 1.
  ng::Time::setTimeScale(1e-5f);
  SoundManager::BgMusicVolume(0.0f);
}

void GamePlayUIManager::ResumeGame() {
  SetActiveGamePlayInterface(true);
  if (BikeController* bike = BikeController::instance.get()) bike->ResumeGame();
  ng::Time::setTimeScale(1.0f);
  // The volume returns only if the player has not turned music off, because pausing silenced it
  // without regard to that setting.
  if (!SoundManager::IsMusicOffPrefs()) SoundManager::BgMusicVolume(GlobalValues::musicValue);
}

void GamePlayUIManager::GameRestarted() {
  if (AlertPopupManager* alert = AlertPopupManager::instance.get()) alert->DeActiveAlert();
  isMainMenuBtnPressed = true;
  DisableResponseAlerts();
  // The HUD only announces the restart; carrying it out is left to the handlers of this event.
  // LoadedFirstScene and LoadedNextLevel work the same way.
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

// ---------------------------------------------------------------- The outcome

ng::SceneObject* GamePlayUIManager::blast(const std::shared_ptr<ng::Template>& pieces, ng::Vec3 at) {
  // No template or a failed copy gives null, which ShowGameLost stores as an empty blastRefHolder
  // while the rest of the crash sequence continues.
  if (!pieces) return nullptr;
  ng::SceneObject* copy = ng::instantiate(pieces);
  if (!copy) return nullptr;
  // The template's local rotation stays; only the place changes.
  copy->transform().setPosition(at);
  for (ng::Transform* child : copy->transform().children()) {
    ng::Rigidbody* rb = child->object().getComponent<ng::Rigidbody>();
    if (rb) rb->addExplosionForce(500.0f, child->position(), 10.0f);
  }
  return copy;
}

void GamePlayUIManager::ShowGameWin(int rankNew) { startRoutine(ShowGameWinALert(rankNew)); }

// Handles a finish in any place, not just a win. Checking the status after a one-frame wait gives
// a crash in the same frame precedence over the finish.
ng::Routine GamePlayUIManager::ShowGameWinALert(int rankNew) {
  co_await ng::wait::frame();
  // A crash or an earlier finish decided the race first.
  if (WIN_STATUS != Racing) co_return;
  if (rankNew == 1)
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayLevelCompleteSound();
  // No wait lies between the status check and this line, so when two finishes are reported
  // together only the first gets through and the events are raised once.
  WIN_STATUS = Ended;
  playerRank = rankNew;
  BikeController* bike = BikeController::instance.get();
  if (bike) bike->isInPlayScene = false;
  OnPlayerFinishedLevelEvent.raise();
  if (bike) ng::logf("LENGTH = {}", bike->bodyTransform().position().x - BikeController::plrStartingPosition.x);
  // The finish time, for every place: the player's live recording, when the race ghost control runs and
  // is not recording an opponent. Its own copy of the time comes with that control.
  RecordingManagerLink* recording = ghostlinks::recording();
  if (recording && !recording->recordsOpponent()) {
    const std::string name = recording->playerFileName();
    for (const auto& rec : GhostRecordHandler::trackedObjects)
      if (rec && rec->name == name) {
        // Seconds since this record's own start: started at 12.0 and finished at 57.5 gives 45.5.
        // The search stops at the first record with the player's file name.
        rec->finishedTime = ng::Time::time() - rec->startedTime;
        if (RecordingManager* rm = RecordingManager::instance.get()) rm->playerFinishedTime = rec->finishedTime;
        break;
      }
  }
  if (SoundManager::instance && !(recording && recording->recordsOpponent())) {
    setActive(gameplayInterface, false);
    setActive(pauseMenu, false);
    setActive(gameLooseMenu, false);
  }
  OnLevelCompleted.raise();
  // When an opponent is being recorded the routine ends here, so DelayEffect does not run and this
  // finish leads to neither LevelComplete nor GameOver.
  if (recording && recording->recordsOpponent()) {
    ng::log("Try CheckOnGround");
    co_return;
  }
  startRoutine(DelayEffect(playerRank));
}

// Shows the win effect and then settles the result. The waits add up to 4 - rank seconds, so first
// place waits 3 seconds, second 2 and third 1.
ng::Routine GamePlayUIManager::DelayEffect(int rank) {
  co_await ng::wait::frame();
  ng::Time::setTimeScale(1.0f);
  const float delay = 4.0f - static_cast<float>(rank);
  co_await ng::wait::seconds(0.5);
  if (rank <= 1) setActive(winEffect, true);
  co_await ng::wait::seconds(0.5);
  co_await ng::wait::seconds(delay - 1.0f);
  // PlayerWinRank is 1, so second place already counts as lost and adds to the run of non-wins.
  // Only a first place sets that count back to zero.
  if (rank > PlayerWinRank) {
    ++plrConsqDeadCount;
    WIN_STATUS = Lost;
    // The two preferences are written as an opposite pair, and WIN_STATUS is final before GameOver
    // or LevelComplete is called, so both run with the result already in place.
    ng::Prefs::setInt("isLevelComplete", 0);
    ng::Prefs::setInt("isLevelFailed", 1);
    LevelProgressionManager::isHomeButtonPressed = true;
    if (GameManager* gm = GameManager::instance.get()) gm->GameOver();
  } else {
    plrConsqDeadCount = 0;
    ng::Prefs::setInt("isLevelComplete", 1);
    ng::Prefs::setInt("isLevelFailed", 0);
    WIN_STATUS = Won;
    ng::Time::setTimeScale(1.0f);
    if (GameManager* gm = GameManager::instance.get()) gm->LevelComplete();
  }
  // Silenced only after the result is settled; the next onFirstFrame enables the sound again.
  if (ng::EngineSound* sound = engineSound_.get()) sound->setEnabled(false);
}

// Plays the crash: blast, shake and slow motion first, the lose menu after the waits. The bike
// pointer is used only before the first wait, since the bike may be gone afterwards.
ng::Routine GamePlayUIManager::ShowGameLost() {
  // A finish decided the race first.
  if (WIN_STATUS != Racing) co_return;
  if (SoundManager* sound = SoundManager::instance.get()) sound->PlayerCarBlastSound();
  // Counted here because DelayEffect will not run for this race: with the status no longer Racing,
  // a later finish returns early.
  ++plrConsqDeadCount;
  UIManager::isPausedGame = true;
  isGameOver = true;
  BikeController* bike = BikeController::instance.get();
  if (bike) bike->isInPlayScene = false;
  if (bike) blastRefHolder = blast(blastPieces, bike->bodyTransform().position());
  if (CameraShake* shake = CameraShake::instance.get()) shake->CameraShakeEffect();
  if (TextureContainer* tc = TextureContainer::instance.get())
    if (tc->playerBlastTexture_1) {
      // Both swaps depend on the first texture: without it the second material keeps its texture
      // too, even when a second one is supplied.
      if (blastMaterial_1) blastMaterial_1->setMainTexture(tc->playerBlastTexture_1);
      if (blastMaterial_2 && tc->playerBlastTexture_2) blastMaterial_2->setMainTexture(tc->playerBlastTexture_2);
    }
  ng::Time::setTimeScale(0.5f);
  // Set before the first wait, so a finish reported during the slow motion cannot also decide the
  // race.
  WIN_STATUS = Ended;
  co_await ng::wait::seconds(1.0);
  ng::Time::setTimeScale(1.0f);
  co_await ng::wait::seconds(2.0);
  // Read after the waits, so a hit flagged during the blast still counts. Exactly one of the two
  // texts is chosen.
  const bool hit = OpponentVehicle::isPlayerGotHit;
  setActive(playerHitText, hit);
  setActive(playerCrashedText, !hit);
  setActive(blackBg, true);
  setActive(gameLooseMenu, true);
  setActive(gameplayInterface, false);
  setActive(pauseMenu, false);
  isGameStart = false;
  SoundManager::BgMusicVolume(0.0f);
  QmBridge::LaunchAdInterstitial();
  ng::log("......Crashed");
}
