/*
 * Turns button presses into bike input, pause state and scene changes. Buttons that leave through
 * goTo share one routine, which plays the click, shows the loading image, waits for part of the
 * clip and then loads the scene for the given target; a restart and GoToTargetLevel load directly.
 * Pause, level choice and the reason for leaving live in static fields of other classes, so they
 * outlast the scene. The bike, race HUD and sound manager are looked up at each press and skipped
 * when absent. Because waits run on scaled time, a paused clock matters to the order of calls.
 */
#include "flow/ButtonHandler.h"

#include "flow/GamePlayUIManager.h"
#include "flow/UIManager.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/prefs/prefs.h"
#include "progression/LevelOrder.h"
#include "progression/LevelProgressionManager.h"
#include "progression/ScrollLevel.h"
#include "rider/BikeController.h"
#include "services/SoundManager.h"

NG_COMPONENT(ButtonHandler) {
  t.field("MAX_LEVEL", &ButtonHandler::MAX_LEVEL);
  t.field("loadingImage", &ButtonHandler::loadingImage);
  t.field("nextLevelLoadingImage", &ButtonHandler::nextLevelLoadingImage);
  t.field("buttonSound", &ButtonHandler::buttonSound);
  t.op("rightButtonDown", &ButtonHandler::rightButtonDown);
  t.op("rightButtonUp", &ButtonHandler::rightButtonUp);
  t.op("leftButtonDown", &ButtonHandler::leftButtonDown);
  t.op("leftButtonUp", &ButtonHandler::leftButtonUp);
  t.op("LoadFirstScene", &ButtonHandler::LoadFirstScene);
  t.op("loadUpgradeScene", &ButtonHandler::loadUpgradeScene);
  t.op("LoadHelpScene", &ButtonHandler::LoadHelpScene);
  t.op("LoadAreaScene", &ButtonHandler::LoadAreaScene);
  t.op("unlockNextLevel", &ButtonHandler::unlockNextLevel);
  t.op("LoadBikeSelectionScene", &ButtonHandler::LoadBikeSelectionScene);
  t.op("loadNextLevel", &ButtonHandler::loadNextLevel);
  t.op("GoToTargetLevel", &ButtonHandler::GoToTargetLevel);
  t.op("PauseTheGame", &ButtonHandler::PauseTheGame);
  t.op("ResumeTheGame", &ButtonHandler::ResumeTheGame);
  t.op("RestartGameNormal", &ButtonHandler::RestartGameNormal);
  t.op("LoadFirstSceneWithAlert", &ButtonHandler::LoadFirstSceneWithAlert);
  t.op("AlertCancel", &ButtonHandler::AlertCancel);
  t.op("AfterFinishedAlllevelStartNew", &ButtonHandler::AfterFinishedAlllevelStartNew);
  t.op("playButtonSound", &ButtonHandler::playButtonSound);
  t.op("onSelectBikeAfterDeath", &ButtonHandler::onSelectBikeAfterDeath);
}

namespace {
void uiClick() {
  if (SoundManager* s = SoundManager::instance.get()) s->ButtonSound();
}
// The second sound switch of the sound settings, saved as "SOUND" ("ON"/"OFF", on by default).
bool secondSoundSwitchOn() { return ng::Prefs::getString("SOUND", "ON") != "OFF"; }
}  // namespace

void ButtonHandler::onWake() {
  instance = this;
  // Replaces an authored value, so changing the field in a scene has no effect after waking.
  MAX_LEVEL = 40;
  if (ng::SceneObject* i = loadingImage.get()) i->setActive(false);
  if (ng::SceneObject* i = nextLevelLoadingImage.get()) i->setActive(false);
}

void ButtonHandler::onFirstFrame() {
  // Without a source on this object the handle keeps its earlier value, and the playback code
  // tests it before use.
  if (ng::AudioSource* s = object().getComponent<ng::AudioSource>()) audio = s;
}

void ButtonHandler::showLoadingImage() {
  if (ng::SceneObject* i = loadingImage.get()) i->setActive(true);
}

std::string ButtonHandler::levelScene(const char* prefix, int index) {
  // Levels count from 1, so slot 0 of the order is refused, and the last valid index is the list's
  // size minus one. A refused index gives an empty name, which the callers here take as a sign to
  // load nothing.
  if (index < 1 || static_cast<size_t>(index) >= LevelOrder::levelOrders.size()) {
    ng::logf("ButtonHandler: level {} is not in the level order", index);
    return "";
  }
  // If slot 3 of the order holds 7, index 3 with the prefix "level" gives "level7".
  return prefix + std::to_string(LevelOrder::levelOrders[static_cast<size_t>(index)]);
}

void ButtonHandler::rightButtonDown() {
  if (BikeController* b = BikeController::instance.get()) b->accelerate = true;
  xVal = 1;
}

void ButtonHandler::rightButtonUp() {
  if (BikeController* b = BikeController::instance.get()) {
    // Letting go clears the steering values along with the throttle, so no input from the press
    // lingers on the bike.
    b->accelerate = false;
    b->leftORright = false;
    b->inputXValue = 0.0f;
  }
}

void ButtonHandler::leftButtonDown() {
  if (BikeController* b = BikeController::instance.get()) b->brake = true;
}

void ButtonHandler::leftButtonUp() {
  if (BikeController* b = BikeController::instance.get()) b->brake = false;
}

void ButtonHandler::goTo(LoadScene target) { startRoutine("loadTargetScene", loadTargetScene(target)); }

ng::Routine ButtonHandler::loadTargetScene(LoadScene target) {
  ng::AudioSource* src = audio.get();
  if (src && buttonSound) src->playOneShot(buttonSound);
  showLoadingImage();
  // No click clip: the button goes at once.
  const float wait = buttonSound ? 0.75f * buttonSound->length() : 0.0f;
  // A clip of 0.4 s delays the load by 0.3 s, so most of the click is heard before the scene goes.
  // The time scale is set to 1 in some cases below, which is too late to shorten this wait.
  if (wait > 0.0f) co_await ng::wait::seconds(wait);
  switch (target) {
    case LoadScene::helpScene:
      if (isPressedable) {
        showLoadingImage();
        ng::engine().loadScene("HelpScene");
      }
      break;
    case LoadScene::firstScene:
      ng::Time::setTimeScale(1.0f);
      ng::engine().loadScene("FirstScene");
      break;
    case LoadScene::upgradeScene:
      ng::Time::setTimeScale(1.0f);
      ng::engine().loadScene("BikeSelection");
      break;
    case LoadScene::areaScene:
      showLoadingImage();
      ng::engine().loadScene("AreaScene");
      break;
    case LoadScene::nextLevel: {
      ng::Time::setTimeScale(1.0f);
      // The level advances here, after the wait, not when the button is pressed.
      ScrollLevel::selectedLevel += 1;
      // Leaving level 39 loads level 40. Leaving level 40 gives 41, which is past the limit, so
      // the number returns to 40 and the area scene opens instead.
      if (ScrollLevel::selectedLevel > MAX_LEVEL) {
        ScrollLevel::selectedLevel = 40;
        ng::engine().loadScene("AreaScene");
      } else if (std::string scene = levelScene("level", ScrollLevel::selectedLevel); !scene.empty()) {
        ng::engine().loadScene(scene);
      }
      break;
    }
    case LoadScene::bikeSelectionScene:
      showLoadingImage();
      ng::engine().loadScene("BikeSelection");
      break;
    // Other targets still get the click, the loading image and the wait, but load no scene.
    default:
      break;
  }
}

ng::Routine ButtonHandler::resetTimeScaleAfterDelay(float tm) {
  co_await ng::wait::seconds(tm);
  ng::Time::setTimeScale(1.0f);
}

void ButtonHandler::LoadFirstScene() {
  GamePlayUIManager::isMainMenuBtnPressed = true;
  // A paused game's time scale would stretch the click's wait without end.
  ng::Time::setTimeScale(1.0f);
  showLoadingImage();
  uiClick();
  // Like the flag at the top, this is static and survives the load, so code in the next scene can
  // still read it. The HUD must be told before goTo, while it still exists.
  LevelProgressionManager::isHomeButtonPressed = true;
  if (GamePlayUIManager* hud = GamePlayUIManager::instance.get()) hud->LoadedFirstScene();
  else ng::log("ButtonHandler: no race HUD to tell of the leave");
  goTo(LoadScene::firstScene);
}

void ButtonHandler::loadNextLevel() {
  ScrollLevel::isComingFromAreaScene = true;
  if (GamePlayUIManager* hud = GamePlayUIManager::instance.get()) hud->LoadedNextLevel();
  goTo(LoadScene::nextLevel);
}

void ButtonHandler::GoToTargetLevel() {
  // Zero, negative numbers and 1 all become level 1, the lowest index levelScene accepts.
  const int index = ScrollLevel::selectedLevel < 2 ? 1 : ScrollLevel::selectedLevel;
  if (std::string scene = levelScene("Level", index); !scene.empty()) ng::engine().loadScene(scene);
}

void ButtonHandler::PauseTheGame() {
  // A crash blocks the pause before any state changes, so the flag, HUD, bike and clock stay in
  // step.
  if (BikeController::crashed) return;
  uiClick();
  UIManager::isPausedGame = true;
  if (GamePlayUIManager* hud = GamePlayUIManager::instance.get()) hud->PauseTheGame();
  if (BikeController* b = BikeController::instance.get()) b->isInPlayScene = false;
  // Slowed to a millionth rather than stopped: one second of scaled waiting would take about 11.6
  // days. Code that must run a timed wait from the pause menu has to set the scale back first, as
  // LoadFirstScene does.
  ng::Time::setTimeScale(1e-6f);
}

// Undoes the flag and the bike's state but does not set the time scale itself, so code added here
// must not assume the clock is back at 1.
void ButtonHandler::ResumeTheGame() {
  UIManager::isPausedGame = false;
  playButtonSound();
  if (BikeController* b = BikeController::instance.get()) b->isInPlayScene = true;
  if (GamePlayUIManager* hud = GamePlayUIManager::instance.get()) hud->ResumeGame();
  uiClick();
}

void ButtonHandler::RestartGameNormal() {
  playButtonSound();
  // Undoes both parts of a pause that a scene load does not undo by itself: the clock's scale and
  // the static flag.
  ng::Time::setTimeScale(1.0f);
  UIManager::isPausedGame = false;
  if (GamePlayUIManager* hud = GamePlayUIManager::instance.get()) hud->GameRestarted();
  uiClick();
  showLoadingImage();
  const ng::SceneInfo& scene = ng::engine().activeScene();
  // A negative build index cannot be used to load, so such a scene is reloaded by its name.
  if (scene.buildIndex >= 0) ng::engine().loadScene(scene.buildIndex);
  else ng::engine().loadScene(scene.name);
}

void ButtonHandler::LoadFirstSceneWithAlert() {
  playButtonSound();
  showLoadingImage();
}

void ButtonHandler::AlertCancel() {
  playButtonSound();
  if (GamePlayUIManager* hud = GamePlayUIManager::instance.get()) hud->DisableResponseAlerts();
}

void ButtonHandler::playButtonSound() {
  ng::AudioSource* src = audio.get();
  // The saved switch is read at each click, so a change in the settings takes effect with the next
  // press. This sound is separate from uiClick, which goes through the sound manager.
  if (src && buttonSound && secondSoundSwitchOn()) src->playOneShot(buttonSound);
}
