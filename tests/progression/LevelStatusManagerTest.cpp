/*
 * Checks how a table of mission states travels between a static array and one colon-separated
 * string in the prefs store, and how finishing or failing a mission changes it. The first fixture
 * feeds the parser absent, full, damaged and overlong strings. The second starts with only mission
 * index 0 open and runs the completion and failure calls, which act on selectedLevelIndex, so that
 * has to be set first. Table, index and store outlive a single test, so the fixtures reset what
 * their tests touch.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/prefs/prefs.h"
#include "progression/LevelStatusManager.h"

namespace {

class LevelStatusManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ng::Prefs::deleteAll();
    // No test here expects a 9, so an entry the parser fails to write stands out instead of
    // passing for a locked 0.
    LevelStatusManager::levelUnlockStatus.fill(9);
  }
  void TearDown() override { ng::Prefs::deleteAll(); }
  static int at(int i) { return LevelStatusManager::levelUnlockStatus[static_cast<size_t>(i)]; }
};

TEST_F(LevelStatusManagerTest, NothingSavedOpensTheFirstMissionAndWritesNothing) {
  LevelStatusManager::fillLevelUnlockStatusArray();
  EXPECT_EQ(at(0), 1);
  for (int i = 1; i < 30; ++i) EXPECT_EQ(at(i), 0) << i;
  EXPECT_FALSE(ng::Prefs::hasKey("levelUnlockStatus"));
}

TEST_F(LevelStatusManagerTest, FullSavedString) {
  std::string s = "2:2:1:";
  // Three parts above and 27 here make 30 entries, each closed by a colon, the last one too.
  for (int i = 0; i < 27; ++i) s += "0:";
  ng::Prefs::setString("levelUnlockStatus", s);
  LevelStatusManager::fillLevelUnlockStatusArray();
  EXPECT_EQ(at(0), 2);
  EXPECT_EQ(at(1), 2);
  EXPECT_EQ(at(2), 1);
  for (int i = 3; i < 30; ++i) EXPECT_EQ(at(i), 0) << i;
}

// Short or damaged strings: missing and unreadable parts are locked missions, never leftovers.
TEST_F(LevelStatusManagerTest, ShortAndDamagedStrings) {
  // Spaces around the 2 and the plus sign are accepted, and -1 keeps its sign. 99999999999 doesn't
  // fit an int and gives 0, and 1.5 gives 0 too rather than being cut down to 1.
  ng::Prefs::setString("levelUnlockStatus", "3:x: 2 :+1:-1:99999999999:1.5");
  LevelStatusManager::fillLevelUnlockStatusArray();
  const int expected[] = {3, 0, 2, 1, -1, 0, 0};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(at(i), expected[i]) << i;
  for (int i = 7; i < 30; ++i) EXPECT_EQ(at(i), 0) << i;
}

TEST_F(LevelStatusManagerTest, ExtraPartsAreIgnored) {
  std::string s;
  for (int i = 0; i < 35; ++i) s += "2:";
  ng::Prefs::setString("levelUnlockStatus", s);
  LevelStatusManager::fillLevelUnlockStatusArray();
  for (int i = 0; i < 30; ++i) EXPECT_EQ(at(i), 2) << i;
}

}  // namespace

namespace {

class MissionCompletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ng::Prefs::deleteAll();
    LevelStatusManager::levelUnlockStatus.fill(0);
    LevelStatusManager::levelUnlockStatus[0] = 1;
  }
  void TearDown() override {
    ng::Prefs::deleteAll();
    // The index is static, so a mission picked here would still be picked in the next test.
    LevelStatusManager::selectedLevelIndex = 0;
  }
  static int at(int i) { return LevelStatusManager::levelUnlockStatus[static_cast<size_t>(i)]; }
};

// Mission 1 (index 0) opens the next and the one three on; mission 2 only the next.
TEST_F(MissionCompletionTest, CompletionOpensTheNextAndEveryThirdOpensThreeOn) {
  LevelStatusManager::selectedLevelIndex = 0;
  LevelStatusManager::increment_completedMission_Count();
  EXPECT_EQ(at(0), 2);
  EXPECT_EQ(at(1), 1);
  EXPECT_EQ(at(2), 0);
  EXPECT_EQ(at(3), 1);
  std::string saved = ng::Prefs::getString("levelUnlockStatus");
  EXPECT_EQ(saved.substr(0, 8), "2:1:0:1:");
  // Completion saves by itself: no test code writes the key, yet the store already matches the
  // table.
  EXPECT_EQ(saved, LevelStatusManager::getLevelStatusString());

  LevelStatusManager::selectedLevelIndex = 1;
  LevelStatusManager::increment_completedMission_Count();
  EXPECT_EQ(at(1), 2);
  EXPECT_EQ(at(2), 1);
  EXPECT_EQ(at(4), 0);

  // The saved string reads back into the same table.
  LevelStatusManager::levelUnlockStatus.fill(7);
  // The 7s are wiped by the read, so the expected states can only have come from the store.
  LevelStatusManager::fillLevelUnlockStatusArray();
  EXPECT_EQ(LevelStatusManager::getLevelStatusString().substr(0, 10), "2:2:1:1:0:");
}

TEST_F(MissionCompletionTest, FailureMarksOnlyANewMissionAndCompletionMendsIt) {
  LevelStatusManager::selectedLevelIndex = 0;
  LevelStatusManager::updateMissionStatus_Fail();
  // Failing turns a new mission (1) into 3. Index 5 is still locked (0), and failing it leaves it
  // so.
  EXPECT_EQ(at(0), 3);
  LevelStatusManager::selectedLevelIndex = 5;
  LevelStatusManager::updateMissionStatus_Fail();
  EXPECT_EQ(at(5), 0);
  LevelStatusManager::selectedLevelIndex = 0;
  LevelStatusManager::increment_completedMission_Count();
  EXPECT_EQ(at(0), 2);
  // Completing it again changes nothing.
  LevelStatusManager::levelUnlockStatus[1] = 0;
  // Index 0 is already 2. Index 1 was set back to 0 by hand, so a second unlocking would show as a
  // 1.
  LevelStatusManager::increment_completedMission_Count();
  EXPECT_EQ(at(1), 0);
}

}  // namespace
