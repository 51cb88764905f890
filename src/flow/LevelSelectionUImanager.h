#pragma once
// The persistent overlay kept across scene loads: the splash (shutter) shown while scenes change, the
// result panel with its win and lose variants, the skip offer paid by a rewarded video, and the way back
// from a level to the hub scene "FirstScene".
#include <memory>
#include <string>

#include "platform/core/object.h"

namespace ng {
class Button;
class CanvasGroup;
class Template;
}  // namespace ng
class GameOver;

enum class CollectButtonClicked : int {
  none = 0,
  LC_collect_clicked = 1,
  LF_collect_clicked = 2,
  FT_collect_clicked = 3,
  OE_collect_clicked = 4,
};

class LevelSelectionUImanager : public ng::Component {
 public:
  static inline ng::Handle<LevelSelectionUImanager> instance;
  // Nothing in the game clears it; the level map reads it.
  static inline bool firstTimeCalled = true;
  static inline bool levelLoaded = false;

  ng::Handle<ng::SceneObject> splashScreen;
  bool isFaded = false;
  ng::Handle<ng::CanvasGroup> gameWin;
  ng::Handle<ng::SceneObject> gameWinning, gameLoose;
  ng::Handle<ng::Button> rewardButton;
  // The burst shown under the level map's camera when something is collected there.
  std::shared_ptr<ng::Template> collectEffect;
  CollectButtonClicked collectButtonClicked = CollectButtonClicked::none;
  int earnedAmt = 0;
  int rewardedVideoCallerID = 0;
  // The last distance text per row (0 the player, 1..3 the opponents), as also written to the panel.
  std::string milesAtWin[4];

  // The panel's result component (on the object of `gameWin`), or null.
  GameOver* panel() const;
  void SetMilesAtWin(int row, const std::string& text);

  void LevelComplete();
  void CheckForInterstitialAd();
  void FirstScreen();
  void SkipLevelReq();
  void OnSkipLevel();
  void shutterDown();
  ng::Routine fadeOut();
  void SetDeactiveHelpScreen();
  // The leave's last step, hosted by the level manager's object: one frame later, time scale 1,
  // `isFaded`, and "FirstScene" is loaded. The three arguments are not used.
  static ng::Routine transitionToFirstScene(int earnedAmt, float percentage, bool isBoosLevel);
  // A leave has started and its scene change has not happened yet.
  static bool leavePending() { return leaveRoutine.running(); }
  // The running leave, whichever component hosts it.
  static inline ng::RoutineHandle leaveRoutine;

  ng::Routine loadLevelFirstTime();
  ng::Routine loadCurrentLevel();
  ng::Routine resetLevelLoadFlag();
  void CheckNetConnection();
  void OnShowAd() {}
  void OnInterstitialClosed() { collectButtonClicked = CollectButtonClicked::none; }
  void rejectOfflineEarnings();
  // A rewarded video closed without a reward while it paid the offline earnings: they are given up.
  void OnRewarded();
  void collectBlast();
  // The splash fades out over 2 s at time scale 1, then hides.
  ng::Routine LerpSplashScreen();
  void SplashScreenFadeOut(float alpha);
  void FadeInBgInDur(float dur);
  void FadeImage_Text();
  void FadeInAlertImages(float) {}
  void OnFadeImage_Text(float) {}
  void FadeInBg() {}
  ng::Routine resetShutterPos();
  ng::Routine shutterUp();
  void setLevelCompleteUI() {}
  void setLevelFailUI() {}

  void onWake() override;
  void onFirstFrame() override;
  void onSceneLoaded() override;
  void onDestroy() override;

 private:
  void setSplashAlpha(float a);
  bool duplicate_ = false;
  bool subscribed_ = false;
};
