#include <gtest/gtest.h>

#include <string>

#include "platform/prefs/prefs.h"
#include "progression/LevelStatusManager.h"

namespace {

class LevelStatusManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ng::Prefs::deleteAll();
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
