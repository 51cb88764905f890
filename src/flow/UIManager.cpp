/*
 * Handles the buttons and the main canvas of a runner level, from the sound switches to collecting
 * the reward. State that has to survive a scene load travels through preferences and static flags:
 * a button stores "home", and SceneViewManager reads it when the next scene wakes. The two collect
 * methods credit the score first, ask for an ad and then leave the level through the same methods
 * as the plain buttons.
 */
#include "flow/UIManager.h"

#include <cctype>

#include "flow/FirstScreenManager.h"
#include "flow/GamePlayUIManager.h"
#include "flow/GameStatistics.h"
#include "flow/GlobalValues.h"
#include "flow/LevelManager.h"
#include "flow/LevelSelectionUImanager.h"
#include "flow/ScoreManager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/prefs/prefs.h"
#include "platform/render/texture.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "rider/MovementController.h"
#include "services/QmBridge.h"
#include "services/SoundManager.h"

NG_COMPONENT(UIManager) {
  t.field("mainScreenCanvas", &UIManager::mainScreenCanvas);
  t.field("playerNameField", &UIManager::playerNameField);
  t.field("soundOnButton", &UIManager::soundOnButton);
  t.field("musicOnButton", &UIManager::musicOnButton);
  t.field("soundOn", &UIManager::soundOn);
  t.field("soundOff", &UIManager::soundOff);
  t.field("musicOn", &UIManager::musicOn);
  t.field("musicOff", &UIManager::musicOff);
  t.field("blastPieces", &UIManager::blastPieces);
  t.op("SoundSwitchButtonClicked", &UIManager::SoundSwitchButtonClicked);
  t.op("MusicSwitchButtonClicked", &UIManager::MusicSwitchButtonClicked);
  t.op("homeButtonPressed", &UIManager::homeButtonPressed);
  t.op("restartButtonClicked", &UIManager::restartButtonClicked);
  t.op("nextLevelButtonClicked", &UIManager::nextLevelButtonClicked);
  t.op("continueAfterPause", &UIManager::continueAfterPause);
  t.op("collectMoneyAndReturn", &UIManager::collectMoneyAndReturn);
  t.op("collectMoneyAndContinue", &UIManager::collectMoneyAndContinue);
  t.op("collectDoubleAndRestart", &UIManager::collectDoubleAndRestart);
  t.op("collectDoubleAndContinue", &UIManager::collectDoubleAndContinue);
  t.op("HelpSceneDeActive", &UIManager::HelpSceneDeActive);
  t.op("mainScreenUI", &UIManager::mainScreenUI);
  t.op("gameScreenUI", &UIManager::gameScreenUI);
}

namespace {
void buttonSound() {
  if (SoundManager* s = SoundManager::instance.get()) s->ButtonSound();
}
// A RawImage takes precedence when the button has both kinds; a button with neither stays
// unchanged.
void setImage(const ng::Handle<ng::SceneObject>& button, const std::shared_ptr<ng::Texture>& tex) {
  if (!button) return;
  if (ng::RawImage* raw = button->getComponent<ng::RawImage>()) raw->texture = tex;
  else if (ng::UiImage* img = button->getComponent<ng::UiImage>()) img->sprite = tex;
}
}  // namespace

void UIManager::onWake() {
  instance = this;
  const std::string saved = ng::Prefs::getString("PlayerName", "");
  // "You" is what `onDestroy` stores for an empty field, so it is treated as no name and the
  // placeholder stays visible.
  if (!saved.empty() && saved != "You")
    if (ng::InputField* field = playerNameField.get()) {
      field->setText(saved);
      if (field->placeholder) field->placeholder->object().setActive(false);
    }
}

void UIManager::onFirstFrame() {
  refreshSwitches();
  startRoutine(firstFrameWait());
}

ng::Routine UIManager::firstFrameWait() { co_await ng::wait::seconds(0.1); }

// The icons come from the saved settings rather than from the click, so this has to run after a
// toggle.
void UIManager::refreshSwitches() {
  setImage(soundOnButton, SoundManager::IsSoundOffPrefs() ? soundOff : soundOn);
  setImage(musicOnButton, SoundManager::IsMusicOffPrefs() ? musicOff : musicOn);
}

void UIManager::onFrame() {
  // Copied only during play; afterwards `inAirTime` keeps its last value.
  if (GlobalValues::gameStarted)
    if (MovementController* m = MovementController::instance.get()) inAirTime = m->airTime;
}

void UIManager::onDestroy() {
  // Without a name field there is no name to keep: the saved one stays as it is.
  if (ng::InputField* field = playerNameField.get())
    ng::Prefs::setString("PlayerName", field->text().empty() ? "You" : field->text());
  if (instance.get() == this) instance.reset();
}

void UIManager::SoundSwitchButtonClicked() {
  // The click sound is requested before the toggle, so it falls under the setting that held when
  // the button was pressed.
  buttonSound();
  SoundManager::ToggleSound();
  refreshSwitches();
}

void UIManager::MusicSwitchButtonClicked() {
  buttonSound();
  SoundManager::ToggleMusic();
  refreshSwitches();
}

void UIManager::LevelCompleteUI() {
  if (LevelSelectionUImanager* overlay = LevelSelectionUImanager::instance.get()) overlay->LevelComplete();
}

void UIManager::HelpSceneDeActive() {
  if (mainScreenCanvas) mainScreenCanvas->setActive(false);
  if (GamePlayUIManager* hud = GamePlayUIManager::instance.get()) {
    hud->OnPauseButton();
    hud->OnNitroInPlayScene();
  }
}

void UIManager::mainScreenUI() {
  if (mainScreenCanvas) mainScreenCanvas->setActive(true);
}
void UIManager::gameScreenUI() {
  if (mainScreenCanvas) mainScreenCanvas->setActive(false);
}

void UIManager::homeButtonPressed() {
  // Pause state and time scale are global and would carry over into the loaded scene.
  GlobalValues::isPaused = false;
  ng::Time::setTimeScale(1.0f);
  ng::Prefs::setInt("home", 1);
  buttonSound();
  ng::log("Loaded from Here");
  // The slot names the scene directly, without the level order table.
  const int slot = ng::Prefs::getInt("targetLevelIndex", ng::engine().activeScene().buildIndex - 3);
  ng::engine().loadScene("Level" + std::to_string(slot));
}

void UIManager::restartButtonClicked() {
  GlobalValues::isPaused = false;
  // The reloaded scene opens on its home screen because of this value. `restartFlag` is static, so
  // it survives the reload and stays set until the boost in SceneViewManager ends.
  ng::Prefs::setInt("home", 1);
  FirstScreenManager::restartFlag = true;
  ng::engine().loadScene(ng::engine().activeScene().buildIndex);
}

void UIManager::nextLevelButtonClicked() {
  if (LevelManager* lm = LevelManager::instance.get()) lm->advanceToNextLevel();
}

void UIManager::continueAfterPause() {
  buttonSound();
  GlobalValues::isPaused = false;
  ng::Time::setTimeScale(1.0f);
}

void UIManager::collectMoneyAndReturn() {
  // Without this guard a second press before the scene changes would ask for another ad and run
  // the exit again. The flag is not lowered here, so it also blocks the other collect button.
  if (collecting) return;
  collecting = true;
  ng::Time::setTimeScale(1.0f);
  if (ScoreManager* s = ScoreManager::instance.get()) {
    s->creditEarnings(s->finalScore);
    // Zeroed after crediting so that the same result cannot be paid out twice.
    s->finalScore = 0;
  }
  // Requested before `homeButtonPressed`, which starts the scene load.
  QmBridge::LaunchAdInterstitial();
  homeButtonPressed();
}

void UIManager::collectMoneyAndContinue() {
  if (collecting) return;
  collecting = true;
  ng::Time::setTimeScale(1.0f);
  if (ScoreManager* s = ScoreManager::instance.get()) {
    s->creditEarnings(s->finalScore);
    s->finalScore = 0;
  }
  // Stored before the delayed step, so that a runner level loaded next opens on its home screen.
  ng::Prefs::setInt("home", 1);
  GameStatistics::Perfect_Levels_X_Times += 1;
  QmBridge::LaunchAdInterstitial();
  // Unlike the return path, this leaves half a second between the ad request and the move to the
  // next level.
  startRoutine(delayedContinue());
}

ng::Routine UIManager::delayedContinue() {
  co_await ng::wait::seconds(0.5);
  nextLevelButtonClicked();
}

void UIManager::collectDoubleAndRestart() {
  // Set before the ad is requested, so it already tells restart from continue while the ad runs.
  // Nothing is credited in this method.
  isContinue = false;
  QmBridge::LaunchRewardVideoAd();
}

void UIManager::collectDoubleAndContinue() {
  // The counterpart of `collectDoubleAndRestart`: the same ad, with the opposite value telling
  // which button was used.
  isContinue = true;
  QmBridge::LaunchRewardVideoAd();
}

std::string UIManager::FirstLetterUpperCase(const std::string& name) const {
  if (name.empty()) return name;
  std::string out = name;
  // The cast to unsigned char is needed because `toupper` is undefined for negative values, which
  // a plain char can hold for letters outside ASCII. Only the first byte changes: "rider" becomes
  // "Rider".
  out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}
