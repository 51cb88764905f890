#pragma once
// The buttons of the level scenes and the older menus: pause, resume, restart, home, the garage, help and
// level-grid screens, next level, and the drive buttons. Scene changes wait for most of the click first.
#include <memory>

#include "platform/core/object.h"

namespace ng {
class AudioClip;
class AudioSource;
}  // namespace ng

class ButtonHandler : public ng::Component {
 public:
  enum class LoadScene : int {
    none = 0,
    helpScene = 1,
    firstScene = 2,
    upgradeScene = 3,
    areaScene = 4,
    nextLevel = 5,
    bikeSelectionScene = 6,
  };

  static inline ng::Handle<ButtonHandler> instance;
  static inline bool isPressedable = false;
  int MAX_LEVEL = 40;
  ng::Handle<ng::SceneObject> loadingImage, nextLevelLoadingImage;
  std::shared_ptr<ng::AudioClip> buttonSound;
  ng::Handle<ng::AudioSource> audio;
  int xVal = 0;

  void rightButtonDown();
  void rightButtonUp();
  void leftButtonDown();
  void leftButtonUp();
  void LoadFirstScene();
  void loadUpgradeScene() { goTo(LoadScene::upgradeScene); }
  void LoadHelpScene() { goTo(LoadScene::helpScene); }
  void LoadAreaScene() { goTo(LoadScene::areaScene); }
  void unlockNextLevel() { goTo(LoadScene::areaScene); }
  void LoadBikeSelectionScene() { goTo(LoadScene::bikeSelectionScene); }
  void loadNextLevel();
  void GoToTargetLevel();
  void PauseTheGame();
  void ResumeTheGame();
  void RestartGameNormal();
  void LoadFirstSceneWithAlert();
  void AlertCancel();
  void AfterFinishedAlllevelStartNew() { AlertCancel(); }
  void playButtonSound();
  void onSelectBikeAfterDeath() {}

  // The scene a level-order entry plays, or "" (with a log line) for an index past the table.
  static std::string levelScene(const char* prefix, int index);
  ng::Routine loadTargetScene(LoadScene target);
  ng::Routine resetTimeScaleAfterDelay(float tm);

  void onWake() override;
  void onFirstFrame() override;

 private:
  void goTo(LoadScene target);
  void showLoadingImage();
};
