#pragma once
// The level's main-screen component: the player's name field, the music and sound switches, the runner
// mode's collect, restart and home buttons, and the bridge from the outcome sequence to the result panel.
#include <memory>
#include <string>

#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace ng {
class InputField;
class Texture;
}  // namespace ng

class UIManager : public ng::Component {
 public:
  static inline ng::Handle<UIManager> instance;
  // True while a pause menu or the crash lose menu is up.
  static inline bool isPausedGame = false;

  ng::Handle<ng::SceneObject> mainScreenCanvas;
  ng::Handle<ng::InputField> playerNameField;
  int hitsToIncrementMul = 1;
  float inAirTime = 0.0f;
  ng::Handle<ng::SceneObject> soundOnButton, musicOnButton;
  std::shared_ptr<ng::Texture> soundOn, soundOff, musicOn, musicOff;
  // The runner mode's blast template.
  std::shared_ptr<ng::Template> blastPieces;
  bool isContinue = false;
  bool collecting = false;
  int milesCount = 0, achievementCount = 0;

  int HitsToIncrementMul() const { return hitsToIncrementMul; }
  void HitsToIncrementMul(int v) { hitsToIncrementMul = v; }

  void LevelCompleteUI();
  void HelpSceneDeActive();
  void mainScreenUI();
  void gameScreenUI();
  void SoundSwitchButtonClicked();
  void MusicSwitchButtonClicked();
  void homeButtonPressed();
  void restartButtonClicked();
  void nextLevelButtonClicked();
  void continueAfterPause();
  void collectMoneyAndReturn();
  void collectMoneyAndContinue();
  void collectDoubleAndRestart();
  void collectDoubleAndContinue();
  std::string FirstLetterUpperCase(const std::string& name) const;

  // Hooks with empty bodies that the runner and the pick-ups call.
  static void UpdateScoreText() {}
  static void showAirTime(bool) {}
  static void showBonus(int) {}
  static void fillMultiplierBar() {}
  static void resetFillBar() {}
  static void GameOverUI() {}
  void pauseGame() {}
  void CheckVideoStats() {}
  void StopCameraMovement() {}

  // The two switch images from the sound manager's saved preferences.
  void refreshSwitches();

  void onWake() override;
  void onFirstFrame() override;
  void onFrame() override;
  void onDestroy() override;

 private:
  ng::Routine delayedContinue();
  ng::Routine firstFrameWait();
};
