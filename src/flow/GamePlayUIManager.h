#pragma once
// The race HUD and the hub of a race: its class-wide statics are the race status every other part reads,
// and its events tell the replay control, the standings and the bike when the race starts, ends,
// restarts or leaves the level.
//
//   Race statics and events     WIN_STATUS, isGameStart, ..., OnHelpScreenDeactive, OnRestartGame, ...
//   Start-up                    onWake, onFirstFrame (level number, labels, nitro token, help screen)
//   Controls                    Accelerate, Brake, Shoot, FireOff, the button images, the arrow keys
//   Every frame                 labels, held trigger, automatic fire, keys, speed ramp
//   Nitro meter                 BoostUp, ReduceBoost
//   Pause, restart, navigation  PauseTheGame, ResumeGame, GameRestarted, LoadedFirstScene, ...
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/engine_sound.h"
#include "platform/core/event.h"
#include "platform/core/object.h"

namespace ng {
class Material;
class Template;
class Text;
class Texture;
class UiImage;
class UiBoolAnimator;
}  // namespace ng

// The values of GamePlayUIManager::WIN_STATUS (2 is never used; a crash leaves 1).
enum WinStatus : int { Racing = 0, Ended = 1, Won = 3, Lost = 4 };

using RestartGameEH = ng::Event<>;
using LevelCompletedEH = ng::Event<>;
using LoadedFirstSceneEH = ng::Event<>;
using LoadedNextLevelEH = ng::Event<>;
using PlayerFinishedLevelEH = ng::Event<>;
using PlayerDeadEH = ng::Event<>;
using RestartFromCheckPointEH = ng::Event<>;
using RestartGameAfterPauseEH = ng::Event<>;
using RestartFromCP_GamePlay = ng::Event<>;
using ResumeGameEH = ng::Event<>;

class GamePlayUIManager : public ng::Component {
 public:
  // ---- Race statics.
  static inline ng::Handle<GamePlayUIManager> instance;
  static inline int WIN_STATUS = Racing;
  static inline bool isGameStart = false;
  static inline bool isGameOver = false;
  static inline int selectedLevel = 0;
  // Consecutive non-wins, in memory only: survives scene loads, not the application.
  static inline int plrConsqDeadCount = 0;
  static inline int score = 0;
  static inline int coinsCollected = 0;
  static inline int prevScore = 0;
  static inline int prevCoins = 0;
  static inline bool isMainMenuBtnPressed = false;
  static inline std::string TOTAL_COINS;
  // Raised when the help screen closes and the race starts. Seeded with one empty handler.
  static ng::Event<> OnHelpScreenDeactive;

  static int PlrConsqDeadCount() { return plrConsqDeadCount; }
  static void SetPlrConsqDeadCount(int v) { plrConsqDeadCount = v; }
  // Consecutive non-wins from which the skip-level offer shows.
  static constexpr int SkipLvlButtonValue = 2;
  static constexpr int PlayerWinRank = 1;

  // ---- Events of this level's HUD.
  RestartGameEH OnRestartGame;
  LevelCompletedEH OnLevelCompleted;
  LoadedFirstSceneEH OnLoadedFirstScene;
  LoadedNextLevelEH OnLoadedNextLevel;
  PlayerFinishedLevelEH OnPlayerFinishedLevelEvent;
  PlayerDeadEH OnPlayerDead;
  RestartFromCheckPointEH OnRestartFromCheckPoint;
  RestartGameAfterPauseEH OnRestartGameAfterPause;
  RestartFromCP_GamePlay OnRestartFromCPEvent_GamePlay;
  ResumeGameEH OnGameResumeEvent;

  // ---- Tuning and state.
  float accel = 0.6f;
  float MaxSpeed = 35.0f;
  float slowDownSpd = 5.0f;
  float _gravity = 1.0f;
  float holdingDetectionTime = 0.5f;
  std::vector<std::string> dotArray{"", ".", "..", "..."};
  bool isFrameHorizontal = true;
  float vValue = 0.0f;
  float boostValue = 0.0f;
  float accelerateVal = 0.0f;
  bool accelerateForSomeDur = false;
  bool accelerateButtonDown = false;
  bool brakeButtonDown = false;
  bool shootButtonDown = false;
  bool shootButtonUp = false;
  float timer = 0.0f;
  bool isHolding = false;
  float shootingTime = 0.0f;
  float targetShootDur = 0.2f;
  float barrelStartSpeed = 0.0f;
  float finalBarrelRot = 0.0f;
  int flipCount = 0;
  float Max_Flip = 3.0f;
  float prevBoostValue = 0.0f;
  bool boostInProgress = false;
  ng::Vec3 nitroFillUpActualPos{};
  ng::Vec3 nitroFillUpActualScale{1, 1, 1};
  int STAR_CONSTANT_VAL = 500;
  int playerRank = 0;
  bool isPlayerReplayStarted = false;
  std::string levelName;
  bool isEndless = false;

  // ---- Authored references.
  ng::Handle<ng::SceneObject> helpScreen, loadingBg, blackBg, gameplayInterface, pauseMenu, gameLooseMenu,
      gameStartButton, playerHitText, playerCrashedText, pauseButton, NitroObj, _helpText, winEffect;
  ng::Handle<ng::Transform> nitroFillUp;
  // The crash blast: the pieces' template, the copy made at a crash and the two materials whose textures
  // the level's texture container may swap.
  std::shared_ptr<ng::Template> blastPieces;
  ng::Handle<ng::SceneObject> blastRefHolder;
  std::shared_ptr<ng::Material> blastMaterial_1, blastMaterial_2;
  ng::Handle<ng::Text> scoreText, levelText, coinText, resumeText;
  // The nitro meter: an image cut by its fill amount.
  ng::Handle<ng::UiImage> boostImage;
  // The shoot button's look, with its bool "isShooting".
  ng::Handle<ng::UiBoolAnimator> shootButton;
  std::shared_ptr<ng::Texture> accelerateImgPressed, accelerateImgRelease, brakeImgPressed, brakeImgRelease;
  std::vector<int> COINS_PER_LEVEL, MIN_SCORE_PER_LEVEL, rewardCoins;

  // ---- Controls (bound in the HUD).
  void Accelerate(bool stats);
  void Brake(bool stats);
  void Shoot(bool stats);
  void FireOff();
  void ShootTheBullets();
  // A volley when one is due and the button was clicked or is held; the wait restarts when one is due.
  void CheckShootBullet(bool isButtonClicked);
  void OnPlayClicked();
  // The accelerate (right) and brake (left) buttons' images while pressed and released.
  void OnRightButtonPressed(ng::Handle<ng::SceneObject> button);
  void OnRightButtonRelease(ng::Handle<ng::SceneObject> button);
  void OnLeftButtonPressed(ng::Handle<ng::SceneObject> button);
  void OnLeftButtonRelease(ng::Handle<ng::SceneObject> button);

  // ---- Called by other parts.
  void setDeactiveHelpScreen();
  void SetActiveGamePlayInterface(bool status);
  void OnGameStart();
  void DisableResponseAlerts();
  void OnPauseButton();
  void OnNitroInPlayScene();
  ng::Routine startGameAfterDelay(float dur);
  ng::Routine BoostUp();
  ng::Routine ReduceBoost(float boostTime);
  void PauseTheGame();
  void ResumeGame();
  void GameRestarted();
  void LoadedFirstScene();
  void LoadedNextLevel();
  void StopAccelerate();
  void ShakeCameraPos(ng::Vec3 amount, float dur);

  // ---- Older buttons' operations (bound in scenes, called by no code).
  void restartFromCheckPoint();
  void GoToLevels();
  void GoToBikeSelection();
  void ShowGameWinALertWithStar(int gotstars);
  ng::Routine ShowGameWinALertDelay();
  ng::Routine PlayEffect();
  ng::Routine WaitToRegenerateBike();
  // The stars a score earns over a level's minimum: 0 up to m, then one per STAR_CONSTANT_VAL, at most 3.
  int starsFor(int score, int level) const;

  // ---- The outcome: the finish (place 1..4) and the crash.
  void ShowGameWin(int rankNew);
  ng::Routine ShowGameWinALert(int rankNew);
  void logRaceResult(int place);
  ng::Routine DelayEffect(int rank);
  ng::Routine ShowGameLost();
  // A copy of the blast template at a point with the template's own rotation, every direct child pushed
  // by an explosion of force 500 and radius 10 centred at that child's own position.
  static ng::SceneObject* blast(const std::shared_ptr<ng::Template>& pieces, ng::Vec3 at);

  // The nitro meter's fill amount, 0..1 (larger values show a full meter).
  float meterFill() const { return meterFill_; }
  void tweenOnUpdateCallBack(float value);

  // The level number of a scene name: its decimal digits in order, read as one number; 0 without any.
  static int levelNumberOf(const std::string& sceneName);
  // The coin label for a count on a level, guarded against levels the per-level table does not hold.
  std::string coinLabel(int coins, int level) const;

  // ---- Per-frame steps, in the order onFrame runs them.
  void updateLabels();
  void updateHeldTrigger(float dt);
  void updateAutomaticFire(float dt);
  void updateSpeedRamp();
  // The desktop keys: Up accelerates, Right shoots, once the bike is in play.
  void updateKeys();

  void onWake() override;
  void onFirstFrame() override;
  void onFrame() override;

  // What the labels show (the label components take these).
  std::string scoreLabelText, coinLabelText, levelLabelText;

  // ---- The player's replay after the race (the replay buttons).
  // Shown once the level is completed: the replay and cancel buttons, outside the gameplay interface
  // and the menus that the replay's start hides.
  ng::Handle<ng::SceneObject> replayButtons;
  int loadingTxtIndex = 0;
  void ShowPlayerReply();
  void CancelPlayerReply();
  void On_PlayerReplay_Started();
  void On_PlayerReplay_Finished() {}
  ng::Routine loadingTxtEffect();
  void subscribeReplayEvents();

 private:
  void startRace();
  void tweenMeter(float from, float to, float time);
  ng::EngineSound* findEngineSound();
  void setShooting(bool on);
  ng::Handle<ng::EngineSound> engineSound_;
  float meterFill_ = 0.0f;
};
