#pragma once
// The race ghost control of one level: names the level's three shipped opponent ghosts, loads them,
// starts each and freezes it on its first poses while the help screen waits, lets all three run when the
// race starts, records the player's run, works out the opponents' finish times from the opponent order
// table and stops ghosts and recordings when the level is restarted or left. A developer mode records an
// opponent ghost instead of racing one (editor only).
//
//   Names and table      levelOfSceneName, orderRow, OpponentsOrder
//   Lifecycle            onWake (mode, names, challenged opponent), onFirstFrame (loads), onDestroy
//   Loading              LoadReplaying (direct path), LoadFile (phone copier path), OnEnemyLoaded
//   Race                 HelpScreenDeactived, StartRecording, StartPlayerRecording, On_Level_Completed
//   Leaving              On_Game_Restarted, On_Loaded_FirstScene, On_Loaded_NextLevel
#include <array>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/object.h"
#include "replay/GhostLinks.h"
#include "replay/Ghostable.h"

class GamePlayUIManager;

class RecordingManager : public ng::Component, public RecordingManagerLink {
 public:
  static inline ng::Handle<RecordingManager> instance;

  // The level's opponents from the slowest to the fastest finisher, row L - 1 for level L.
  static const int OpponentsOrder[50][3];
  // Row of level L; a level outside 1..50 reads (1, 2, 3).
  static std::array<int, 3> orderRow(int level);
  // All digits of the scene name in order; none, or digits reading 0, give 1.
  static int levelOfSceneName(const std::string& sceneName);

  // ---- Fields, in the order the scenes know them.
  std::vector<ng::Handle<Ghostable>> targets;
  std::string _playerFileName = "playerFile";
  std::array<std::string, 3> _opponents_UniqId{};
  std::string _playerUniqId;
  std::array<std::string, 3> _opponents_FileName{};
  int selectedLevel = 1;
  ng::Event<> OnPlayerReplayFinished;
  ng::Event<> OnPlayerReplayStarted;
  ng::Event<> OnCancelReplay;
  ng::Event<const std::string&> OnOpponentReplayFinished;
  std::vector<float> opponentsFinishedTime;
  float playerFinishedTime = 0;
  bool isOpponentRecording = false;
  bool showOpponentReplay = true;
  int opponentRecordingNum = 1;
  // Developer knob of opponent recording: when 0 or more, the recording stops this many seconds after
  // the finish crossing instead of 0.25 s after the completion (tools/record-ghosts sets 2.0, so a race's
  // 2.0 s correction of the stored time lands on the crossing). Below 0 (the default): the usual wait.
  float opponentRecordingTail = -1.0f;
  int MAX_RECORDS = 3;
  bool TestingReplay = false;
  int opponentReplayFileNum = 1;
  static inline int opponentNum = 0;
  static inline int prevOpponentNum = 0;
  int challengeWith = 0;
  bool isPlayerReplaying = false;
  static inline std::vector<int> oppOrderOfCurrentLvl;
  bool loadPlr = false;
  std::vector<float> dec_OpponentFinishedTime;
  int countOpponent = 0;

  bool opponentReplayMode() const { return !isOpponentRecording && showOpponentReplay; }

  // ---- Operations.
  void LoadReplaying(const std::string& name);
  void LoadFile(const std::string& name);
  void StartReplaying(const std::string& id);
  void PauseReplaying(const std::string& id);
  void ResumeReplaying(const std::string& id);
  void StopReplaying(const std::string& id);
  void StopReplaying(int num);
  void StartRecording(const std::string& name);
  void StopRecording(const std::string& name);
  void SaveRecording(const std::string& name1, bool status, const std::string& name2);
  void StartPlayerRecording();
  void HelpScreenDeactived();
  void On_Level_Completed();
  void On_Game_Restarted();
  void On_Loaded_FirstScene();
  void On_Loaded_NextLevel();
  void On_Game_Restarted_AfterPause();
  void OnEnemyLoaded();
  void Vesperine_instance_OnSaved(const std::string& name);
  void SaveOpponentsFinishedTimes() {}
  void OppReplayFinished(const std::string& name) {
    if (!OnOpponentReplayFinished.empty()) OnOpponentReplayFinished.raise(name);
  }

  // ---- The player's replay after the race: the run just ridden beside the three opponents.
  void ShowPlayerReplay();
  void CancelPlayerReplay();
  void PlayerReplayStarted() {
    if (!OnPlayerReplayStarted.empty()) OnPlayerReplayStarted.raise();
  }
  // True from the completion until the player's run is written under its name.
  bool playerRunSavePending() const { return playerSavePending_; }

  // ---- What the ghost engine asks.
  std::string playerFileName() const override { return _playerFileName; }
  std::string opponentFileName(int k) const override;
  bool recordsOpponent() const override { return isOpponentRecording; }
  void PlrReplayFinished() override {
    if (!OnPlayerReplayFinished.empty()) OnPlayerReplayFinished.raise();
  }
  std::string opponentUniqId(int k) const { return k >= 1 && k <= 3 ? _opponents_UniqId[k - 1] : ""; }

  // True while a live recording holds the player's name.
  bool playerRecordingLive() const;

  void onWake() override;
  void onFirstFrame() override;
  void onDestroy() override;
  void onFrame() override;

  ng::Routine StartReplayingAfterDelay(std::string id);
  ng::Routine ResumeReplayingAfterDelay(std::string id);
  ng::Routine SaveRecordingAfterDelay(std::string name1, bool status, std::string name2);

 private:
  ng::Routine firstFrameRoutine();
  ng::Routine stopRecordingWithDelay();
  void loadOpponents(int count);
  void finishTimePass(int m, bool correction);
  void storeId(const std::string& name, const std::string& id);
  bool isHeld(const std::string& id) const;
  void stopHeldOpponents();
  void stopHeldPlayer();
  ng::Routine showPlayerReplayAfterDelay();
  void showPlayerReplayNow();
  // The player's run is being written; a replay asked for meanwhile waits for it.
  bool playerSavePending_ = false;
  bool replayWaitsForSave_ = false;
  ng::Handle<GamePlayUIManager> hud_;
  bool subscribed_ = false;
};
