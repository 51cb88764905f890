// The race ghost control in small level scenes of the test's own shipped folder: level numbers from
// scene names, the challenged opponent and the finish times by the opponent order table, the start and
// freeze delays, the race start, the phone copier path, restarts and missing ghosts.
#include <gtest/gtest.h>

#include <filesystem>

#include "flow/GamePlayUIManager.h"
#include "ghost_fixture.h"
#include "platform/core/platform.h"
#include "platform/core/time.h"
#include "platform/prefs/prefs.h"
#include "replay/GhostRecord.h"
#include "replay/GhostReplay.h"
#include "replay/RecordingManager.h"
#include "replay/StreamFileReader.h"

namespace {

// Writes small level scenes and ghost files with known finish times, loads a scene through the
// engine and checks which opponents RecordingManager picks, times, plays and records. A test
// writes the level and its ghosts first, calls load() and then steps until the ghosts have been
// counted in. The chosen opponent number and the replay and recording lists are static and outlive
// a scene, so the fixture clears the numbers and some tests check the clearing of the lists. The
// two name tests call static functions only and need no scene.
class RaceGhostControlTest : public ngtest::GhostTest {
 protected:
  void SetUp() override {
    ngtest::GhostTest::SetUp();
    RecordingManager::opponentNum = 0;
    RecordingManager::prevOpponentNum = 0;
    GamePlayUIManager::isGameStart = false;
    // Shipped files of this test, with a scenes folder of its own for the little level scenes.
    std::string real = ng::paths::shippedFilesPath();
    // The real path has to be read before setShippedFilesPath replaces it, as the links below
    // point there.
    root_ = shipped_.path();
    // A real directory and not a link, so the levels written by the tests never land in the
    // shipped scenes.
    std::filesystem::create_directory(root_ + "/scenes");
    for (const auto& n : ng::files::list(real))
      if (n != "Zu_Replays" && n != "scenes") std::filesystem::create_symlink(real + "/" + n, root_ + "/" + n);
    ng::paths::setShippedFilesPath(root_);
  }
  void TearDown() override {
    RecordingManager::opponentNum = 0;
    RecordingManager::prevOpponentNum = 0;
    ngtest::GhostTest::TearDown();
  }

  // A level scene with the ghost engine and the race ghost control (the additive HUD is left out).
  void writeLevel(const std::string& scene, const std::string& controlFields = "") {
    // The caller gives bare JSON fields without a leading comma. The comma is added here only when
    // there are fields, since a trailing one would make the scene invalid.
    std::string extra = controlFields.empty() ? "" : ", " + controlFields;
    ASSERT_TRUE(ng::files::writeText(root_ + "/scenes/" + scene + ".json", R"({"objects": [
      {"name": "GhostEngine", "components": [{"type": "Vesperine"}, {"type": "GhostRecordHandler"},
        {"type": "GhostReplayHandler"}], "children": [{"name": "Ghosts"}]},
      {"name": "Rider", "components": [{"type": "Ghostable", "id": "BikeFrame", "ObjectID": "frame"}]},
      {"name": "RecordingManager", "components": [{"type": "RecordingManager",
        "targets": [{"ref": "Rider"}])" + extra + R"(}]}]})"));
  }
  // The file gets 40 samples whatever its finish time, because finishedTime is set by hand
  // afterwards. A test can therefore choose times without caring about the length of the track.
  void writeShippedGhost(int level, int k, float finishedTime) {
    ghostfile::File f = bikeFile("Level_" + std::to_string(level) + "_" + std::to_string(k), 40);
    f.finishedTime = finishedTime;
    writeGhost(shippedFile(f.name), f);
  }
  // The pointer belongs to the scene just loaded, so after another load the tests take the new
  // return value.
  RecordingManager* load(const std::string& scene) {
    EXPECT_TRUE(engine().loadSceneNow(scene));
    return RecordingManager::instance.get();
  }
  // Returns null when no replay has this id, so callers check it before use.
  std::shared_ptr<GhostReplayContainer> replayOf(const std::string& id) {
    for (const auto& r : GhostReplayHandler::recordedObjects)
      if (r->uniqueID == id) return r;
    return nullptr;
  }

  std::string root_;
};

TEST(RaceGhostControlNames, LevelNumbersComeFromAllDigitsOfTheSceneName) {
  // Both digits count; taking the last one alone would give 2. A name without digits, or with 0,
  // falls back to level 1.
  EXPECT_EQ(RecordingManager::levelOfSceneName("Level12"), 12);
  EXPECT_EQ(RecordingManager::levelOfSceneName("Level"), 1);
  EXPECT_EQ(RecordingManager::levelOfSceneName("Level0"), 1);
  EXPECT_EQ(RecordingManager::levelOfSceneName("Drift_Mission_3"), 3);
}

TEST(RaceGhostControlNames, TheOrderTableRows) {
  using Row = std::array<int, 3>;
  // A row lists opponent numbers, and its first column is the one picked when there is no
  // challenge setting.
  EXPECT_EQ(RecordingManager::orderRow(1), (Row{3, 2, 1}));
  for (int l : {4, 11, 26, 48}) EXPECT_EQ(RecordingManager::orderRow(l), (Row{2, 1, 3})) << l;
  for (int l : {2, 3, 5, 12, 42, 50}) EXPECT_EQ(RecordingManager::orderRow(l), (Row{1, 2, 3})) << l;
  // One past the last row the table covers, which reads the default order.
  EXPECT_EQ(RecordingManager::orderRow(51), (Row{1, 2, 3}));
}

TEST_F(RaceGhostControlTest, OrderAndFinishTimesOnTheDirectPath) {
  struct Case {
    int level;
    int opponentNum;
    std::vector<float> dec;  // times of the opponents in the row read from its last column back
  };
  // Each opponent k finishes at 10 k + 1.5 s stored; the desktop takes 2.0 s off.
  for (const Case& c : {Case{1, 3, {9.5f, 19.5f, 29.5f}}, Case{4, 2, {29.5f, 9.5f, 19.5f}}}) {
    SCOPED_TRACE(c.level);
    // The number is static and would otherwise carry the first case's 3 into level 4.
    RecordingManager::opponentNum = 0;
    const std::string scene = "Level" + std::to_string(c.level);
    writeLevel(scene);
    for (int k = 1; k <= 3; ++k) writeShippedGhost(c.level, k, 10.0f * k + 1.5f);
    RecordingManager* rm = load(scene);
    ASSERT_NE(rm, nullptr);
    step(5);
    EXPECT_EQ(rm->selectedLevel, c.level);
    EXPECT_EQ(RecordingManager::opponentNum, c.opponentNum);
    EXPECT_EQ(RecordingManager::prevOpponentNum, 2) << "left at the last loaded index";
    // Level 4 has the row 2, 1, 3. Read from the back that is opponents 3, 1, 2, whose stored
    // 31.5, 11.5 and 21.5 become 29.5, 9.5 and 19.5.
    EXPECT_EQ(rm->dec_OpponentFinishedTime, c.dec);
    // This list goes by opponent number and not by row, so its first entry is opponent 1's 11.5 -
    // 2.0 in both cases.
    EXPECT_FLOAT_EQ(rm->opponentsFinishedTime[0], 9.5f);
    EXPECT_EQ(rm->countOpponent, 3);
    for (int k = 1; k <= 3; ++k) EXPECT_FALSE(rm->opponentUniqId(k).empty());
  }
}

TEST_F(RaceGhostControlTest, StoredTimeOf61_5IsCorrectedOnTheDesktopButNotOnAPhone) {
  writeLevel("Level2");
  for (int k = 1; k <= 3; ++k) writeShippedGhost(2, k, 61.5f);
  {
    RecordingManager* rm = load("Level2");
    step(5);
    EXPECT_FLOAT_EQ(rm->opponentsFinishedTime[0], 59.5f);
  }
  // The platform stays Android until the end of the test, so the desktop load has to come first,
  // in a block of its own.
  ng::Platform::ScopedKind phone(ng::Platform::Kind::Android);
  engine().createObject("Copier")->addComponent<StreamFileReader>();
  RecordingManager* rm = load("Level2");
  // The copies take several frames. The loop ends as soon as the third ghost is counted, and the
  // limit of 60 keeps a stuck copy from hanging the test.
  for (int i = 0; i < 60 && rm->countOpponent < 3; ++i) step();
  ASSERT_EQ(rm->countOpponent, 3) << "the three copies completed one after the other";
  EXPECT_EQ(rm->opponentsFinishedTime, (std::vector<float>{61.5f, 61.5f, 61.5f}));
}

TEST_F(RaceGhostControlTest, AMissingOrUnknownSettingPicksTheSlowestAndALevelPast50ReadsTheDefaultRow) {
  writeLevel("Level60");
  ng::LogCapture log;
  RecordingManager* rm = load("Level60");
  step(5);
  EXPECT_EQ(rm->selectedLevel, 60);
  EXPECT_EQ(RecordingManager::opponentNum, 1);
  EXPECT_EQ(log.count("has no row in the opponent order table"), 1);
  // No ghosts are shipped: every time stays 0, each load is logged and the loading screens still go.
  EXPECT_EQ(rm->opponentsFinishedTime, (std::vector<float>{0, 0, 0}));
  // A missing ghost may be reported by either message, so it is their sum that must come to one
  // line for each of the three loads.
  EXPECT_EQ(log.count("could not be loaded") + log.count("holds nothing to replay"), 3);
  stepSeconds(0.5f);
  EXPECT_TRUE(log.contains("OnEnemyLoaded :"));
}

TEST_F(RaceGhostControlTest, TheChallengeSettingChoosesTheColumn) {
  writeLevel("Level4");
  // The setting is a zero-based column: level 4 has the row 2, 1, 3, so column 2 holds opponent 3.
  ng::Prefs::setInt("Level_4ChallengeWith", 2);
  load("Level4");
  EXPECT_EQ(RecordingManager::opponentNum, 3);
  // Read before any step, because the ghost loads use this static as their index and leave it at 2
  // in the order test.
  EXPECT_EQ(RecordingManager::prevOpponentNum, 3);
}

TEST_F(RaceGhostControlTest, StartFreezeEnemyLoadedAndResumeDelaysAtScale0_8) {
  writeLevel("Level1");
  for (int k = 1; k <= 3; ++k) writeShippedGhost(1, k, 20.0f);
  ng::Time::setTimeScale(0.8f);
  ng::LogCapture log;
  RecordingManager* rm = load("Level1");
  for (int i = 0; i < 10 && rm->countOpponent < 3; ++i) step();
  auto r1 = replayOf(rm->opponentUniqId(1));
  ASSERT_TRUE(r1);
  const float t0 = ng::Time::time();
  // Each time is counted from t0 and is not an extra wait: at(0.09f) after at(0.03f) steps only
  // about 0.06 s more.
  auto at = [&](float s) {
    while (ng::Time::time() - t0 < s) step();
  };
  EXPECT_FALSE(r1->replay);
  // The replay runs from 0.01 s to 0.06 s after the load, so 0.03 falls inside that window and
  // 0.09 after it.
  at(0.03f);
  EXPECT_TRUE(r1->replay) << "started 0.01 s after the load";
  at(0.09f);
  EXPECT_FALSE(r1->replay) << "frozen 0.05 s after its start";
  at(0.3f);
  EXPECT_FALSE(log.contains("OnEnemyLoaded :"));
  at(0.4f);
  EXPECT_EQ(log.count("OnEnemyLoaded :"), 1);

  rm->HelpScreenDeactived();
  const float t1 = ng::Time::time();
  while (ng::Time::time() - t1 < 0.07f) step();
  // The resume after the help screen is due between the two waits: nothing plays yet at 0.07 s,
  // and all three replays do by 0.12 s.
  EXPECT_FALSE(r1->replay);
  while (ng::Time::time() - t1 < 0.12f) step();
  for (int k = 1; k <= 3; ++k) EXPECT_TRUE(replayOf(rm->opponentUniqId(k))->replay) << k;
  EXPECT_TRUE(rm->playerRecordingLive()) << "the player's run is recorded from the race start";
  // The time scale is global and would slow down later tests.
  ng::Time::setTimeScale(1.0f);
}

TEST_F(RaceGhostControlTest, TheDesktopForcesTheRaceModeAndTheEditorKeepsTheScenes) {
  // Each flag is the opposite of what the desktop should end with, so all three checks need an
  // actual change.
  writeLevel("Level3", R"("isOpponentRecording": true, "showOpponentReplay": false, "TestingReplay": true, "opponentReplayFileNum": 2)");
  {
    RecordingManager* rm = load("Level3");
    EXPECT_FALSE(rm->isOpponentRecording);
    EXPECT_TRUE(rm->showOpponentReplay);
    EXPECT_FALSE(rm->TestingReplay);
  }
  ng::Platform::ScopedKind editor(ng::Platform::Kind::Editor);
  RecordingManager* rm = load("Level3");
  EXPECT_TRUE(rm->isOpponentRecording);
  // The order table would give 1 for level 3, so the 2 can only come from opponentReplayFileNum.
  EXPECT_EQ(RecordingManager::opponentNum, 2) << "the testing number";
}

TEST_F(RaceGhostControlTest, ARestartAndANewLevelLeaveNoReplayAndNoLivePlayerRecording) {
  writeLevel("Level1");
  for (int k = 1; k <= 3; ++k) writeShippedGhost(1, k, 20.0f);
  RecordingManager* rm = load("Level1");
  step(5);
  rm->HelpScreenDeactived();
  step(5);
  ASSERT_TRUE(rm->playerRecordingLive());
  ASSERT_EQ(GhostReplayHandler::recordedObjects.size(), 3u);
  rm->On_Game_Restarted();
  EXPECT_TRUE(GhostReplayHandler::recordedObjects.empty());
  EXPECT_FALSE(rm->playerRecordingLive());

  // A loss leaves everything alive and no restart handler runs: the next level's control clears it.
  rm->HelpScreenDeactived();
  // A distance left over from a race; the new control has to set it back to 0 while loading, as no
  // step comes before the check.
  GhostRecordStruct::opp1_DistCoveredAfterReplaying = 700;
  // The same scene stands in for the next level: what matters is that a new control wakes while
  // the old run's static lists are still filled.
  rm = load("Level1");
  EXPECT_FALSE(rm->playerRecordingLive());
  EXPECT_EQ(GhostRecordStruct::opp1_DistCoveredAfterReplaying, 0);
  step(5);
  EXPECT_EQ(GhostReplayHandler::recordedObjects.size(), 3u) << "only this level's three";
}

TEST_F(RaceGhostControlTest, TheBikeRequestStartsThePlayerRecordingOnlyOnce) {
  writeLevel("Level1");
  RecordingManager* rm = load("Level1");
  step(5);
  rm->StartPlayerRecording();
  rm->StartPlayerRecording();
  // The race start is a third request, after the two direct ones, and must not add another
  // recording either.
  rm->HelpScreenDeactived();
  int live = 0;
  for (const auto& r : GhostRecordHandler::trackedObjects) live += r->name == "playerFile";
  EXPECT_EQ(live, 1);
}

}  // namespace
