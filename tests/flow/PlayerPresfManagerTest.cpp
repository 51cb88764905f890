#include <gtest/gtest.h>

#include "flow/PlayerPresfManager.h"
#include "flow/PrefsTable.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "progression/PlayerStatsEnum.h"

namespace {

class PlayerPresfManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ng::Prefs::deleteAll();
    ng::logging::setQuiet(true);
  }
  void TearDown() override {
    ng::logging::setQuiet(false);
    ng::Prefs::deleteAll();
  }
};

TEST_F(PlayerPresfManagerTest, InitBuildsOneEntryPerRiderPlusTheUnusedFirst) {
  PlayerPresfManager::Init(5);
  ASSERT_EQ(PlayerPresfManager::playersStatsValue.size(), 6u);
  EXPECT_EQ(PlayerPresfManager::playersStatsValue[0], 0);
  // Init reads only: nothing of the defaults it used is written back.
  EXPECT_FALSE(ng::Prefs::hasKey("PlayerStats_1"));
  EXPECT_FALSE(ng::Prefs::hasKey("PlayerStats_2"));

  // A later Init replaces the whole cache.
  PlayerPresfManager::Init(2);
  EXPECT_EQ(PlayerPresfManager::playersStatsValue.size(), 3u);
}

TEST_F(PlayerPresfManagerTest, RiderStatesRoundTripThroughStoreAndCache) {
  PlayerPresfManager::Init(4);
  ng::LogCapture log;
  PlayerPresfManager::Prefs_SetPlayerStats(3, PlayerStatsEnum::playerReadyToUnlock);
  EXPECT_EQ(PlayerPresfManager::playersStatsValue[3], PlayerStatsEnum::playerReadyToUnlock);
  EXPECT_EQ(ng::Prefs::getInt("PlayerStats_3", -9), PlayerStatsEnum::playerReadyToUnlock);
  EXPECT_TRUE(log.contains("set 3 = 4"));

  // A saved "locked" rider 1 is not replaced by the open-from-the-start default.
  PlayerPresfManager::Prefs_SetPlayerStats(1, PlayerStatsEnum::locked);
  PlayerPresfManager::Init(4);
  EXPECT_EQ(PlayerPresfManager::playersStatsValue[1], PlayerStatsEnum::locked);
  EXPECT_EQ(PlayerPresfManager::playersStatsValue[3], PlayerStatsEnum::playerReadyToUnlock);
  EXPECT_EQ(PlayerPresfManager::playersStatsValue[4], PlayerStatsEnum::locked);

  // A state written behind the cache's back shows after a reload of that entry only.
  ng::Prefs::setInt("PlayerStats_2", PlayerStatsEnum::unlockedFromGamePlay);
  ng::Prefs::setInt("PlayerStats_4", PlayerStatsEnum::unlockedFromGamePlay);
  EXPECT_EQ(PlayerPresfManager::Prefs_GetPlayerStats(2), PlayerStatsEnum::unlockedFromGamePlay);
  EXPECT_EQ(PlayerPresfManager::playersStatsValue[2], PlayerStatsEnum::unlockedFromGamePlay);
  EXPECT_EQ(PlayerPresfManager::playersStatsValue[4], PlayerStatsEnum::locked);
}

TEST_F(PlayerPresfManagerTest, SavedSettingsAccessors) {
  PlayerPresfManager::Init(3);
  PlayerPresfManager::Prefs_Selected_Player_Num(3);
  EXPECT_EQ(PlayerPresfManager::Prefs_Selected_Player_Num(), 3);
  // The cache follows at the next Init, not at the write.
  EXPECT_EQ(PlayerPresfManager::selectedPlayerNum, 1);
  PlayerPresfManager::Init(3);
  EXPECT_EQ(PlayerPresfManager::selectedPlayerNum, 3);

  PlayerPresfManager::Prefs_ConsecutiveDay(6);
  PlayerPresfManager::Prefs_ReceivedRewardDayNum(5);
  PlayerPresfManager::Init(3);
  EXPECT_EQ(PlayerPresfManager::consecutiveDay, 6);
  EXPECT_EQ(PlayerPresfManager::receivedRewardDayNum, 5);
  EXPECT_EQ(PlayerPresfManager::Prefs_ConsecutiveDay(), 6);
  EXPECT_EQ(PlayerPresfManager::Prefs_ReceivedRewardDayNum(), 5);
}

// A saved rider outside the catalogue falls back to rider 1; the saved value itself is left alone.
TEST_F(PlayerPresfManagerTest, OutOfRangeSavedRiderUsesRiderOne) {
  struct Case {
    int saved;
    int riders;
    int used;
  };
  const Case cases[] = {{5, 5, 5}, {2, 5, 2}, {6, 5, 1}, {0, 5, 1}, {-3, 5, 1}, {3, 0, 1}};
  for (const Case& c : cases) {
    PlayerPresfManager::Prefs_Selected_Player_Num(c.saved);
    PlayerPresfManager::Init(c.riders);
    EXPECT_EQ(PlayerPresfManager::selectedPlayerNum, c.used) << c.saved << " of " << c.riders;
    EXPECT_EQ(PlayerPresfManager::UsableRiderNum(c.saved, c.riders), c.used) << c.saved << " of " << c.riders;
    EXPECT_EQ(PlayerPresfManager::Prefs_Selected_Player_Num(), c.saved);
  }
}

// No riders: nothing to cache and nothing to index past the end of.
TEST_F(PlayerPresfManagerTest, NoRidersGiveAnEmptyCacheAndWritesStillSave) {
  ng::LogCapture log;
  PlayerPresfManager::Init(0);
  EXPECT_EQ(PlayerPresfManager::playersStatsValue.size(), 1u);
  PlayerPresfManager::Init(-2);
  EXPECT_EQ(PlayerPresfManager::playersStatsValue.size(), 1u);
  EXPECT_TRUE(log.contains("PlayerPresfManager.Init: no riders (-2)"));

  PlayerPresfManager::Prefs_SetPlayerStats(2, PlayerStatsEnum::unlockedFromGamePlay);
  EXPECT_EQ(ng::Prefs::getInt("PlayerStats_2"), PlayerStatsEnum::unlockedFromGamePlay);
  EXPECT_EQ(PlayerPresfManager::Prefs_GetPlayerStats(2), PlayerStatsEnum::unlockedFromGamePlay);
  EXPECT_EQ(PlayerPresfManager::playersStatsValue.size(), 1u);
  EXPECT_TRUE(log.contains("rider 2 is not in the cache of 0 riders"));

  // The next Init with a catalogue that holds rider 2 picks the state up.
  PlayerPresfManager::Init(2);
  EXPECT_EQ(PlayerPresfManager::playersStatsValue[2], PlayerStatsEnum::unlockedFromGamePlay);
}

}  // namespace
