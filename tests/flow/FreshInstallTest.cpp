// What a first start of the game sees, before anything was saved.
#include <functional>
#include <string>

#include "flow/GameStatistics.h"
#include "flow/GlobalValues.h"
#include "flow/PlayerPresfManager.h"
#include "flow/PrefsTable.h"
#include "flow_fixture.h"
#include "progression/PlayerStatsEnum.h"
#include "services/SoundManager.h"

namespace {

using flowtest::FlowTest;

// The value is fetched through a function, so plain fields, overloaded getters and bools cast to
// int fit one table and are read only when the row is checked.
struct FreshCase {
  const char* what;
  std::function<int()> actual;
  int expected;
};

TEST_F(FlowTest, FreshInstallValues) {
  constexpr int kRiders = 5;
  // Init fills the rider caches and addStatistics loads the counters. Both must run before the
  // table is read, or the cached rows would show class defaults instead of what loading from an
  // empty store gives.
  PlayerPresfManager::Init(kRiders);
  addStatistics();

  // Several values appear twice, as saved and as cache: the getter reads the store with its
  // default, the cache is what Init made of it, and the two must agree on a first start.
  const FreshCase cases[] = {
      {"saved map slot", [] { return PrefsTable::targetLevelIndex.getInt(); }, 1},
      {"saved level count", [] { return PrefsTable::currentLevelNumber.getInt(); }, 1},
      {"selected rider (saved)", [] { return PlayerPresfManager::Prefs_Selected_Player_Num(); }, 1},
      {"selected rider (cache)", [] { return PlayerPresfManager::selectedPlayerNum; }, 1},
      {"rider 1 state", [] { return PlayerPresfManager::playersStatsValue[1]; }, PlayerStatsEnum::displayedUnlockedAlert},
      {"consecutive day (saved)", [] { return PlayerPresfManager::Prefs_ConsecutiveDay(); }, 1},
      {"consecutive day (cache)", [] { return PlayerPresfManager::consecutiveDay; }, 1},
      {"received reward day", [] { return PlayerPresfManager::receivedRewardDayNum; }, 0},
      {"music off by choice", [] { return int(SoundManager::IsMusicOffPrefs()); }, 0},
      {"sound off by choice", [] { return int(SoundManager::IsSoundOffPrefs()); }, 0},
      {"Jump_X_times", [] { return GameStatistics::Jump_X_times; }, 0},
      {"Die_X_Times", [] { return GameStatistics::Die_X_Times; }, 0},
      {"Five_Levels_Passed", [] { return GameStatistics::Five_Levels_Passed; }, 0},
      {"Hit_Obstacles_X_Times", [] { return GameStatistics::Hit_Obstacles_X_Times; }, 0},
      {"Hit_Opponents_X_Times", [] { return GameStatistics::Hit_Opponents_X_Times; }, 0},
      {"Perfect_Levels_X_Times", [] { return GameStatistics::Perfect_Levels_X_Times; }, 0},
      {"Reach_X3_Speed_X_Times", [] { return GameStatistics::Reach_X3_Speed_X_Times; }, 0},
      {"Reach_X5_Speed_X_Times", [] { return GameStatistics::Reach_X5_Speed_X_Times; }, 0},
      {"Reach_X7_Speed_X_Times", [] { return GameStatistics::Reach_X7_Speed_X_Times; }, 0},
      {"Earn_Money_X_Times", [] { return GameStatistics::Earn_Money_X_Times; }, 0},
      {"endless highest score", [] { return GameStatistics::endlessHighestScore; }, 0},
  };
  for (const FreshCase& c : cases) EXPECT_EQ(c.actual(), c.expected) << c.what;

  // Starts at 2 because rider 1 has its own row above and is open from the start; riders 2 to 5
  // must be locked.
  for (int r = 2; r <= kRiders; ++r)
    EXPECT_EQ(PlayerPresfManager::playersStatsValue[static_cast<size_t>(r)], PlayerStatsEnum::locked) << "rider " << r;
}

// The class defaults of the shared state, which the first level starts from.
TEST(GlobalValuesTest, ClassDefaultsAndKeyTexts) {
  // This test has no fixture and resets nothing, so any test in the same process that changes
  // these statics must put them back.
  EXPECT_EQ(GlobalValues::targetLevelIndex, 1);
  EXPECT_EQ(GlobalValues::currentLevelNumber, 1);
  EXPECT_FALSE(GlobalValues::gameStarted);
  EXPECT_FALSE(GlobalValues::isPaused);
  EXPECT_FLOAT_EQ(GlobalValues::musicValue, 0.25f);
  EXPECT_FLOAT_EQ(GlobalValues::audioValue, 1.0f);
  // These texts are the keys of saved values; changing one would leave existing saves unread.
  EXPECT_EQ(GlobalValues::TargetLevelIndex(), "targetLevelIndex");
  EXPECT_EQ(GlobalValues::CurrentLevelNumber(), "currentLevelNumber");
}

}  // namespace
