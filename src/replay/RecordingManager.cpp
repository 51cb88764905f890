/*
 * Runs the ghosts of a race: it loads the opponents' recordings, holds them until the start,
 * records the player's run and plays it back afterwards. On waking it clears what an earlier race
 * left, derives the level and the file names from the scene, and on the first frame subscribes to
 * the HUD and loads the ghosts. Vesperine does the actual recording, saving and replaying, and
 * this class drives it by file name for recordings and by unique id for replays. The delays
 * between load, start, pause, resume, stop and save set the order of those calls. A replay
 * requested while the player's run is still being saved is held back until the save is reported.
 */
#include "replay/RecordingManager.h"

#include <algorithm>
#include <cctype>

#include "flow/GamePlayUIManager.h"
#include "flow/LevelSelectionUImanager.h"
#include "flow/SceneLoaders.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/platform.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/math/random.h"
#include "platform/prefs/prefs.h"
#include "progression/LevelOrder.h"
#include "replay/GhostRecord.h"
#include "replay/GhostReplay.h"
#include "replay/StreamFileReader.h"
#include "replay/Vesperine.h"
#include "rider/SmoothFollow.h"

NG_COMPONENT(RecordingManager) {
  t.field("targets", &RecordingManager::targets);
  t.field("isOpponentRecording", &RecordingManager::isOpponentRecording);
  t.field("showOpponentReplay", &RecordingManager::showOpponentReplay);
  t.field("opponentRecordingNum", &RecordingManager::opponentRecordingNum);
  t.field("opponentRecordingTail", &RecordingManager::opponentRecordingTail);
  t.field("TestingReplay", &RecordingManager::TestingReplay);
  t.field("opponentReplayFileNum", &RecordingManager::opponentReplayFileNum);
  t.field("loadPlr", &RecordingManager::loadPlr);
  t.op("HelpScreenDeactived", &RecordingManager::HelpScreenDeactived);
  t.op("OnEnemyLoaded", &RecordingManager::OnEnemyLoaded);
  t.op("ShowPlayerReplay", &RecordingManager::ShowPlayerReplay);
  t.op("CancelPlayerReplay", &RecordingManager::CancelPlayerReplay);
}

namespace {
constexpr int kSlow[3] = {1, 2, 3};
bool isSecondKind(int level) {
  static const int rows[] = {4, 11, 13, 15, 18, 19, 21, 22, 23, 24, 25, 26, 29, 30, 33, 36, 38, 39, 40, 44, 46, 48};
  return std::find(std::begin(rows), std::end(rows), level) != std::end(rows);
}
}  // namespace

// clang-format off
const int RecordingManager::OpponentsOrder[50][3] = {
#define ROW(L) {L == 1 ? 3 : isSecondKindC(L) ? 2 : 1, L == 1 ? 2 : isSecondKindC(L) ? 1 : 2, L == 1 ? 1 : 3}
#define isSecondKindC(L) (L == 4 || L == 11 || L == 13 || L == 15 || L == 18 || L == 19 || L == 21 || L == 22 || \
  L == 23 || L == 24 || L == 25 || L == 26 || L == 29 || L == 30 || L == 33 || L == 36 || L == 38 || L == 39 || \
  L == 40 || L == 44 || L == 46 || L == 48)
  ROW(1), ROW(2), ROW(3), ROW(4), ROW(5), ROW(6), ROW(7), ROW(8), ROW(9), ROW(10),
  ROW(11), ROW(12), ROW(13), ROW(14), ROW(15), ROW(16), ROW(17), ROW(18), ROW(19), ROW(20),
  ROW(21), ROW(22), ROW(23), ROW(24), ROW(25), ROW(26), ROW(27), ROW(28), ROW(29), ROW(30),
  ROW(31), ROW(32), ROW(33), ROW(34), ROW(35), ROW(36), ROW(37), ROW(38), ROW(39), ROW(40),
  ROW(41), ROW(42), ROW(43), ROW(44), ROW(45), ROW(46), ROW(47), ROW(48), ROW(49), ROW(50),
#undef ROW
#undef isSecondKindC
};
// clang-format on

std::array<int, 3> RecordingManager::orderRow(int level) {
  // Levels outside the table fall back to the order 1, 2, 3, so callers can index the result
  // without checking the level.
  if (level < 1 || level > 50) return {kSlow[0], kSlow[1], kSlow[2]};
  (void)isSecondKind;
  // The table starts at level 1, so level 4 reads index 3 and gets 2, 1, 3.
  const int* r = OpponentsOrder[level - 1];
  return {r[0], r[1], r[2]};
}

int RecordingManager::levelOfSceneName(const std::string& sceneName) {
  const int n = GamePlayUIManager::levelNumberOf(sceneName);
  // A scene name that yields no positive level number counts as level 1.
  return n <= 0 ? 1 : n;
}

std::string RecordingManager::opponentFileName(int k) const {
  // The stored name wins. For a k outside 1 to 3 or an empty slot the name is built from the
  // level, so level 7 with k = 2 gives "Level_7_2".
  if (k >= 1 && k <= 3 && !_opponents_FileName[k - 1].empty()) return _opponents_FileName[k - 1];
  return "Level_" + std::to_string(selectedLevel) + "_" + std::to_string(k);
}

// ---------------------------------------------------------------- Lifecycle

void RecordingManager::onWake() {
  // The newest manager takes over the role, and onDestroy clears it only if it still belongs to
  // the one being destroyed.
  instance = this;
  ghostlinks::recordingManager = handle();
  isPlayerReplaying = false;
  // Outside the editor these switches are forced, whatever the scene data holds, so a level saved
  // in a recording or testing setup still plays as a normal race.
  if (!ng::Platform::isEditor()) {
    isOpponentRecording = false;
    showOpponentReplay = true;
    TestingReplay = false;
  }
  MAX_RECORDS = 3;
  _opponents_FileName = {};
  _opponents_UniqId = {};
  oppOrderOfCurrentLvl.assign(3, 0);

  // What an earlier race left behind (a loss keeps the player's recording and the replays alive) must
  // not time or move this one: stop it all and forget where the earlier ghosts ended.
  for (const auto& r : GhostReplayHandler::recordedObjects)
    if (r) r->destroyGhosts();
  // The lists are emptied only after destroyGhosts has run on their entries, since afterwards
  // nothing here could reach those ghosts.
  GhostReplayHandler::recordedObjects.clear();
  GhostReplayHandler::deletePositions.clear();
  GhostRecordHandler::trackedObjects.clear();
  GhostRecordStruct::plrDistCoveredAfterReplaying = 0;
  GhostRecordStruct::opp1_DistCoveredAfterReplaying = 0;
  GhostRecordStruct::opp2_DistCoveredAfterReplaying = 0;
  GhostRecordStruct::opp3_DistCoveredAfterReplaying = 0;

  const std::string sceneName = ng::engine().activeScene().name;
  selectedLevel = levelOfSceneName(sceneName);
  if (selectedLevel > 50)
    ng::logf("RecordingManager: level {} has no row in the opponent order table; opponents finish in the order 1, 2, 3",
             selectedLevel);
  const std::array<int, 3> row = orderRow(selectedLevel);

  if (!isOpponentRecording && !TestingReplay && showOpponentReplay) {
    // The stored choice is an index into the level's order row, not an opponent number: on level
    // 1, whose row is 3, 2, 1, a stored 0 picks opponent 3. Negative values count as 0. A value
    // above 2 asks for a random opponent, drawn only while none has been chosen.
    const int v = ng::Prefs::getInt("Level_" + std::to_string(selectedLevel) + "ChallengeWith", 0);
    if (v <= 2) {
      challengeWith = std::max(v, 0);
      opponentNum = row[static_cast<size_t>(challengeWith)];
    } else if (opponentNum == 0) {
      opponentNum = ng::random().range(1, 4);
    }
  }
  // Testing overrides the choice above, and the check further down turns a zero or negative number
  // into opponent 1.
  if (TestingReplay) opponentNum = opponentReplayFileNum;
  for (int k = 1; k <= 3; ++k) {
    _opponents_FileName[k - 1] = "Level_" + std::to_string(selectedLevel) + "_" + std::to_string(k);
    ng::log("File " + _opponents_FileName[k - 1]);
  }
  if (opponentNum <= 0) opponentNum = 1;
  prevOpponentNum = opponentNum;
}

void RecordingManager::onFirstFrame() { startRoutine(firstFrameRoutine()); }

ng::Routine RecordingManager::firstFrameRoutine() {
  // The race HUD lives in the additively loaded gameplay scene, which can arrive a frame after the
  // level's own objects (a level loaded from another scene); everything below subscribes to it, so give
  // it those frames to wake.
  for (int i = 0; i < 3 && !GamePlayUIManager::instance; ++i) co_await ng::wait::frame();
  StreamFileReader::OnCompletedFileStream().add(this, &RecordingManager::LoadFile);
  if (Vesperine* v = Vesperine::instance.get()) v->OnSaved.add(this, &RecordingManager::Vesperine_instance_OnSaved);
  if (GamePlayUIManager* hud = GamePlayUIManager::instance.get()) {
    // The handle is kept so that onDestroy unsubscribes from this same HUD, even if another one
    // has become the instance by then.
    hud_ = hud;
    hud->OnRestartGame.add(this, &RecordingManager::On_Game_Restarted);
    hud->OnLevelCompleted.add(this, &RecordingManager::On_Level_Completed);
    hud->OnLoadedFirstScene.add(this, &RecordingManager::On_Loaded_FirstScene);
    hud->OnLoadedNextLevel.add(this, &RecordingManager::On_Loaded_NextLevel);
    hud->OnRestartGameAfterPause.add(this, &RecordingManager::On_Game_Restarted_AfterPause);
  } else {
    ng::log("RecordingManager: no race HUD woke; restart and completion are not followed");
  }
  subscribed_ = true;

  if (opponentReplayMode()) {
    // The ghosts are loaded before finishTimePass, which looks for their finish times among the
    // recorded objects.
    loadOpponents(3);
    opponentsFinishedTime.assign(3, 0.0f);
    dec_OpponentFinishedTime.assign(3, 0.0f);
    finishTimePass(3, true);
    prevOpponentNum = 2;
  } else if (isOpponentRecording && opponentRecordingNum >= 2) {
    // Recording opponent n loads the n - 1 opponents before it as company: for opponent 3, ghosts
    // 1 and 2 are loaded. A number above 3 is treated as 3.
    const int n = std::min(opponentRecordingNum, 3);
    loadOpponents(n - 1);
    opponentsFinishedTime.assign(3, 0.0f);
    dec_OpponentFinishedTime.assign(static_cast<size_t>(n), 0.0f);
    finishTimePass(n, true);
  }
}

void RecordingManager::loadOpponents(int count) {
  for (int i = 0; i < count; ++i) {
    prevOpponentNum = i;
    LoadReplaying(_opponents_FileName[static_cast<size_t>(i)]);
    // The id is read after LoadReplaying because storeId fills it during a direct load. On Android
    // the file arrives later, and LoadFile then starts the ghost with the id it receives.
    startRoutine(StartReplayingAfterDelay(_opponents_UniqId[static_cast<size_t>(i)]));
  }
}

void RecordingManager::onDestroy() {
  // Each subscription made on the first frame is dropped here, so that no event calls into a
  // destroyed manager.
  StreamFileReader::OnCompletedFileStream().removeOwner(this);
  if (Vesperine* v = Vesperine::instance.get()) v->OnSaved.removeOwner(this);
  if (GamePlayUIManager* hud = hud_.get()) {
    hud->OnRestartGame.removeOwner(this);
    hud->OnLevelCompleted.removeOwner(this);
    hud->OnLoadedFirstScene.removeOwner(this);
    hud->OnLoadedNextLevel.removeOwner(this);
    hud->OnRestartGameAfterPause.removeOwner(this);
  }
  if (instance.get() == this) instance.reset();
  if (ghostlinks::recordingManager.get() == this) ghostlinks::recordingManager.reset();
}

// ---------------------------------------------------------------- Loading

void RecordingManager::storeId(const std::string& name, const std::string& id) {
  // The file name decides where the id goes. On level 7 "Level_7_2" fills the second opponent
  // slot, while a name that matches none of the three is taken as the player's. A failed load
  // stores an empty id, replacing the id of an earlier load.
  for (int k = 1; k <= 3; ++k)
    if (name == _opponents_FileName[static_cast<size_t>(k - 1)]) {
      _opponents_UniqId[static_cast<size_t>(k - 1)] = id;
      return;
    }
  _playerUniqId = id;
}

void RecordingManager::LoadReplaying(const std::string& name) {
  ng::log(ng::Platform::name());
  // On Android the file is read by a routine, and the work continues in LoadFile when the stream
  // reports completion. On other platforms the load finishes within this call.
  if (ng::Platform::kind() == ng::Platform::Kind::Android) {
    startRoutine(StreamFileReader::ReadInfo(name));
    return;
  }
  // Failed loads are counted too, so a missing ghost cannot keep the count from reaching three and
  // the loading screen from closing.
  ++countOpponent;
  Vesperine* v = Vesperine::instance.get();
  const std::string id = v ? v->loadReplay(name) : std::string();
  // A missing or unreadable ghost leaves its opponent parked; the level still starts.
  if (id.empty() || !isHeld(id)) ng::log("RecordingManager: the ghost " + name + " could not be loaded");
  else if (auto r = std::find_if(GhostReplayHandler::recordedObjects.begin(), GhostReplayHandler::recordedObjects.end(),
                                 [&](const auto& c) { return c->uniqueID == id; });
           r != GhostReplayHandler::recordedObjects.end() && (*r)->replayCollection.empty())
    ng::log("RecordingManager: the ghost " + name + " holds nothing to replay");
  storeId(name, id);
  // The count is not reset here, so loads after the third, such as those for the replay, schedule
  // OnEnemyLoaded again.
  if (countOpponent >= 3) ng::engine().invoke(*this, "OnEnemyLoaded", 0.35f, 0.0f, false);
}

void RecordingManager::LoadFile(const std::string& name) {
  Vesperine* v = Vesperine::instance.get();
  const std::string id = v ? v->loadReplay(name) : std::string();
  if (id.empty()) ng::log("RecordingManager: the ghost " + name + " could not be loaded");
  storeId(name, id);
  startRoutine(StartReplayingAfterDelay(id));
  // The files are deleted only after loadReplay has had its turn with this one.
  StreamFileReader::DeleteAllFiles();
  ++countOpponent;
  if (countOpponent < 3) return;
  // The lists are grown rather than reassigned, so times already stored in them survive.
  if (opponentsFinishedTime.size() < 3) opponentsFinishedTime.resize(3, 0.0f);
  if (dec_OpponentFinishedTime.size() < 3) dec_OpponentFinishedTime.resize(3, 0.0f);
  finishTimePass(3, false);
  ng::engine().invoke(*this, "OnEnemyLoaded", 0.35f, 0.0f, false);
}

void RecordingManager::finishTimePass(int m, bool correction) {
  const std::array<int, 3> row = orderRow(selectedLevel);
  for (int i = 0; i < m; ++i) {
    // Walks the row from its last entry to its first. On level 4 with m = 3 the row 2, 1, 3 is
    // visited as 3, 1, 2, so dec_OpponentFinishedTime holds the times in that order while
    // opponentsFinishedTime stays indexed by opponent number.
    const int k = row[static_cast<size_t>(m - 1 - i)];
    const std::string& name = _opponents_FileName[static_cast<size_t>(k - 1)];
    for (const auto& r : GhostReplayHandler::recordedObjects) {
      if (!r || r->name != name) continue;
      // With the correction a recorded finish of 31.5 is stored as 29.5. An opponent with no
      // matching recording keeps the value already in the lists.
      const float t = r->finishedTime - (correction ? 2.0f : 0.0f);
      if (static_cast<size_t>(k - 1) < opponentsFinishedTime.size()) opponentsFinishedTime[static_cast<size_t>(k - 1)] = t;
      if (static_cast<size_t>(i) < dec_OpponentFinishedTime.size()) dec_OpponentFinishedTime[static_cast<size_t>(i)] = t;
      break;
    }
  }
}

void RecordingManager::OnEnemyLoaded() {
  ng::log("OnEnemyLoaded :");
  // The splash screen, the loading helper and the HUD may each be absent, so each is looked up and
  // told separately.
  if (LevelSelectionUImanager* ls = LevelSelectionUImanager::instance.get())
    if (ls->splashScreen) ls->splashScreen->setActive(false);
  if (LoadingHelper* lh = LoadingHelper::instance.get()) lh->EnemyLoaded();
  if (GamePlayUIManager* hud = GamePlayUIManager::instance.get()) hud->DisableResponseAlerts();
}

ng::Routine RecordingManager::StartReplayingAfterDelay(std::string id) {
  // The id is taken by value because the routine outlives the call that started it. The ghost
  // plays for 0.05 seconds and is then paused, which leaves it standing near its start until
  // HelpScreenDeactived resumes it.
  co_await ng::wait::seconds(0.01);
  if (Vesperine* v = Vesperine::instance.get()) v->startReplaying(id);
  co_await ng::wait::seconds(0.05);
  PauseReplaying(id);
}

ng::Routine RecordingManager::ResumeReplayingAfterDelay(std::string id) {
  co_await ng::wait::seconds(0.1);
  if (Vesperine* v = Vesperine::instance.get()) v->resumeReplaying(id);
}

ng::Routine RecordingManager::SaveRecordingAfterDelay(std::string name1, bool status, std::string name2) {
  // The names are copies for the same reason: the caller's strings may be gone once the wait is
  // over.
  co_await ng::wait::seconds(0.2);
  if (Vesperine* v = Vesperine::instance.get()) v->saveRecordingFromCache(name1, status, name2);
}

void RecordingManager::StartReplaying(const std::string& id) { startRoutine(StartReplayingAfterDelay(id)); }
void RecordingManager::PauseReplaying(const std::string& id) {
  if (Vesperine* v = Vesperine::instance.get()) v->pauseReplaying(id);
}
void RecordingManager::ResumeReplaying(const std::string& id) { startRoutine(ResumeReplayingAfterDelay(id)); }
void RecordingManager::StopReplaying(const std::string& id) {
  if (Vesperine* v = Vesperine::instance.get()) v->stopReplaying(id);
}
void RecordingManager::StopReplaying(int num) {
  // Opponent numbers run from 1 to 3, and anything else is ignored.
  if (num >= 1 && num <= 3) StopReplaying(_opponents_UniqId[static_cast<size_t>(num - 1)]);
}

// ---------------------------------------------------------------- Recording and the race

bool RecordingManager::playerRecordingLive() const {
  // A recording counts as live while an entry with the player's file name is tracked. The callers
  // rely on this to avoid starting a second one under the same name.
  for (const auto& r : GhostRecordHandler::trackedObjects)
    if (r && r->name == _playerFileName) return true;
  return false;
}

void RecordingManager::StartRecording(const std::string& name) {
  std::vector<Ghostable*> list;
  // Targets that no longer exist are left out. An empty list is still passed on, and the log then
  // says that nothing was assigned.
  for (const auto& h : targets)
    if (h) list.push_back(h.get());
  if (Vesperine* v = Vesperine::instance.get()) v->startRecording(list, name);
  ng::logf("{} is STARTED RECORDING {}", name, ng::Time::time());
  ng::logf("Recording starts at frame {}", ng::Time::frameCount());
  if (list.empty()) ng::log("There is none Ghostable to record please assign it");
}

void RecordingManager::StopRecording(const std::string& name) {
  if (Vesperine* v = Vesperine::instance.get()) v->stopRecording(name);
}

void RecordingManager::SaveRecording(const std::string& name1, bool status, const std::string& name2) {
  startRoutine(SaveRecordingAfterDelay(name1, status, name2));
}

void RecordingManager::StartPlayerRecording() {
  if (isOpponentRecording) {
    // The clamp keeps the number within the three opponent files, so 0 records as opponent 1 and 5
    // as opponent 3.
    StartRecording(opponentFileName(std::clamp(opponentRecordingNum, 1, 3)));
  } else if (!playerRecordingLive()) {
    StartRecording(_playerFileName);
  }
}

void RecordingManager::HelpScreenDeactived() {
  if (opponentReplayMode()) {
    // The ghosts have been paused since loading, and their resumes are started together with equal
    // delays so that they leave at the same time.
    for (const auto& id : _opponents_UniqId) startRoutine(ResumeReplayingAfterDelay(id));
  } else if (isOpponentRecording) {
    const int n = std::clamp(opponentRecordingNum, 1, 3);
    StartRecording(opponentFileName(n));
    // The ghosts loaded as company are resumed: for n = 3 indices 0 and 1, for n = 1 none.
    for (int i = 0; i <= n - 2; ++i) {
      ng::logf("Resume {}", i);
      startRoutine(ResumeReplayingAfterDelay(_opponents_UniqId[static_cast<size_t>(i)]));
    }
  }
  // The player's run is recorded from the race start (the bike starts before the race, so its own
  // request never comes), unless a recording under the player's name is live already.
  if (!isOpponentRecording && !playerRecordingLive()) StartRecording(_playerFileName);
}

void RecordingManager::On_Level_Completed() { startRoutine(stopRecordingWithDelay()); }

ng::Routine RecordingManager::stopRecordingWithDelay() {
  if (isOpponentRecording) {
    // The completion comes one frame after the crossing, so a tail counted from the crossing waits
    // that frame less.
    const float wait = opponentRecordingTail >= 0 ? std::max(0.0f, opponentRecordingTail - ng::Time::deltaTime()) : 0.25f;
    // With a tail of 1.0 and a frame of 0.02 seconds this waits 0.98. A negative tail means the
    // default of 0.25, and a tail shorter than the frame waits 0.
    co_await ng::wait::seconds(wait);
    const std::string name = opponentFileName(std::clamp(opponentRecordingNum, 1, 3));
    StopRecording(name);
    // The save waits another 0.2 seconds by itself, so the stop comes well before the write.
    startRoutine(SaveRecordingAfterDelay(name, false, name));
    ng::log("Saveddddddddd");
  } else {
    ng::log("playerFileName " + _playerFileName);
    // The player's run becomes the replay's "playerFile": stopped and written with the timed save, as
    // the recording mode does for its own file. Without a live run there is nothing to wait for.
    if (!playerRecordingLive()) co_return;
    // Raised before the wait, so a replay requested at any point between here and the finished
    // save is held back by ShowPlayerReplay.
    playerSavePending_ = true;
    co_await ng::wait::seconds(0.25);
    StopRecording(_playerFileName);
    startRoutine(SaveRecordingAfterDelay(_playerFileName, false, _playerFileName));
  }
}

void RecordingManager::Vesperine_instance_OnSaved(const std::string& name) {
  ng::log(name + " is saved");
  // Saves of other files, and saves of the player's file that were not started by a completed
  // level, do not release a waiting replay.
  if (name != _playerFileName || !playerSavePending_) return;
  playerSavePending_ = false;
  if (replayWaitsForSave_) {
    replayWaitsForSave_ = false;
    showPlayerReplayNow();
  }
}

// ---------------------------------------------------------------- The player's replay

void RecordingManager::ShowPlayerReplay() {
  if (playerSavePending_) {
    ng::log("RecordingManager: the replay waits for the player's run to be saved");
    // The request is only remembered. Vesperine_instance_OnSaved starts the replay, since loading
    // the player's file any earlier could pick up a missing or older run.
    replayWaitsForSave_ = true;
    return;
  }
  showPlayerReplayNow();
}

void RecordingManager::showPlayerReplayNow() {
  // From here on onFrame keeps the race camera switched on.
  isPlayerReplaying = true;
  PlayerReplayStarted();
  // The race's ghosts are stopped before loading, because the loads overwrite the stored ids and
  // the old ghosts could then no longer be stopped through them.
  for (const auto& id : _opponents_UniqId)
    if (isHeld(id)) StopReplaying(id);
  stopHeldPlayer();
  if (isOpponentRecording) {
    LoadReplaying(opponentFileName(std::clamp(opponentRecordingNum, 1, 3)));
  } else {
    if (showOpponentReplay)
      for (int k = 0; k < 3; ++k) LoadReplaying(_opponents_FileName[static_cast<size_t>(k)]);
    // A missing or damaged run is logged by the load; the opponents then replay alone.
    LoadReplaying(_playerFileName);
  }
  // Starting is left to a routine that waits first, which gives the loads time to store their ids.
  startRoutine(showPlayerReplayAfterDelay());
}

ng::Routine RecordingManager::showPlayerReplayAfterDelay() {
  co_await ng::wait::seconds(0.5);
  Vesperine* v = Vesperine::instance.get();
  if (!v) co_return;
  // Everything is started and paused at once and resumed together half a second later, so the
  // player and the opponents run in step. Ids left empty by failed loads are skipped.
  if (!_playerUniqId.empty()) v->startReplaying(_playerUniqId);
  for (const auto& id : _opponents_UniqId)
    if (!id.empty()) v->startReplaying(id);
  for (const auto& id : _opponents_UniqId)
    if (!id.empty()) v->pauseReplaying(id);
  if (!_playerUniqId.empty()) v->pauseReplaying(_playerUniqId);
  co_await ng::wait::seconds(0.5);
  // Looked up again after the wait, because the instance may have been destroyed in the meantime.
  if (!(v = Vesperine::instance.get())) co_return;
  if (!_playerUniqId.empty()) v->resumeReplaying(_playerUniqId);
  for (const auto& id : _opponents_UniqId)
    if (!id.empty()) v->resumeReplaying(id);
  ng::logf("Player replay runs from frame {} at {}", ng::Time::frameCount(), ng::Time::time());
}

void RecordingManager::CancelPlayerReplay() {
  if (!OnCancelReplay.empty()) OnCancelReplay.raise();
  // Without this, a save that finishes after the cancel would still open the replay.
  replayWaitsForSave_ = false;
  for (const auto& id : _opponents_UniqId) StopReplaying(id);
  StopReplaying(_playerUniqId);
}

void RecordingManager::onFrame() {
  // The finish switches the race camera off; the replay is watched through it, so it stays on while
  // the replay runs.
  if (isPlayerReplaying)
    if (SmoothFollow* follow = SmoothFollow::instance.get())
      if (!follow->enabled()) follow->setEnabled(true);
  if (!loadPlr) return;
  // Cleared before acting, so setting the switch once starts one replay rather than one in every
  // frame.
  loadPlr = false;
  ShowPlayerReplay();
  LoadReplaying("Level_1_1");
}

// ---------------------------------------------------------------- Leaving

bool RecordingManager::isHeld(const std::string& id) const {
  Vesperine* v = Vesperine::instance.get();
  // Without a Vesperine or with an empty id nothing is held, so callers can pass the id of a ghost
  // that never loaded.
  return v && !id.empty() && v->isReplaying(id);
}

void RecordingManager::stopHeldOpponents() {
  for (const auto& id : _opponents_UniqId)
    if (isHeld(id)) StopReplaying(id);
}

void RecordingManager::stopHeldPlayer() {
  if (isHeld(_playerUniqId)) StopReplaying(_playerUniqId);
}

void RecordingManager::On_Game_Restarted() {
  if (isOpponentRecording) {
    // All three names are stopped, not just the one being recorded. Nothing is saved on this path,
    // so an unfinished run is not written from here.
    for (int k = 1; k <= 3; ++k) StopRecording(opponentFileName(k));
    return;
  }
  stopHeldOpponents();
  // The run is stopped without a save, since a restarted race has no finished run to keep.
  StopRecording(_playerFileName);
  stopHeldPlayer();
}

void RecordingManager::On_Loaded_FirstScene() {
  if (isOpponentRecording) {
    for (int k = 1; k <= 3; ++k) StopRecording(opponentFileName(k));
    return;
  }
  // Leaving for the first scene ends the same things as a restart: the player's recording, the
  // opponents' ghosts and the player's own replay.
  StopRecording(_playerFileName);
  stopHeldOpponents();
  stopHeldPlayer();
}

void RecordingManager::On_Loaded_NextLevel() {
  // Only replays are stopped here. The player's recording has its own stop in the routine started
  // by On_Level_Completed.
  stopHeldOpponents();
  stopHeldPlayer();
}

void RecordingManager::On_Game_Restarted_AfterPause() {
  On_Game_Restarted();
  // The clamp keeps the lookup inside the table, so a level past its end reads the last entry.
  const int idx = std::clamp(selectedLevel, 0, static_cast<int>(std::size(LevelOrder::levelOrders)) - 1);
  const int level = LevelOrder::levelOrders[static_cast<size_t>(idx)];
  // Unlike on waking, the random opponent is drawn again even if one was already chosen, so a
  // restart from the pause can bring a different rival.
  if (ng::Prefs::getInt("Level_" + std::to_string(level) + "ChallengeWith", 0) > 2) opponentNum = ng::random().range(1, 4);
}
