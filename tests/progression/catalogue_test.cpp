// The rider catalogue: the unlock rule on every state and counter, the mission texts, the shipped six.
#include <gtest/gtest.h>

#include <string>

#include "flow/GameStatistics.h"
#include "flow/PlayerPresfManager.h"
#include "flow/PrefsTable.h"
#include "platform/core/assets.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "progression/PlayerData.h"
#include "support/engine_fixture.h"

namespace {

// Tries states -1 to 3 against counters just below, at and just above a value of 50. State 0 with
// counter 50 is ready, as the limit itself counts. State 1 with counter 51 isn't, as only states
// below 1 can still be unlocked.
TEST(UnlockRule, StatesBelowOneOpenWhenTheCounterReachesTheValue) {
  struct Counter {
    const char* name;
    int counter;
    bool reached;
  };
  for (int state = -1; state <= 3; ++state)
    for (const Counter c : {Counter{"below", 49, false}, Counter{"at", 50, true}, Counter{"above", 51, true}}) {
      SCOPED_TRACE(std::string("state ") + std::to_string(state) + ", counter " + c.name);
      EXPECT_EQ(PlayerData::readyToUnlock(state, c.counter, 50), state < 1 && c.reached);
    }
}

class DayCounter : public ngtest::EngineTest {};

TEST_F(DayCounter, TheDayTypeReadsTheSavedDayCountWhileTheRiderWaits) {
  int counter = 0;
  PrefsTable::consecutiveDay.setInt(2);
  // counterOf hands the number back through its last argument and returns whether the type has a
  // counter at all. Here 2 of 3 days are saved, so the rider isn't ready yet.
  ASSERT_TRUE(PlayerData::counterOf(PlayerData::Unlock_with_X_consecutive_days, -1, 3, counter));
  EXPECT_EQ(counter, 2);
  EXPECT_FALSE(PlayerData::readyToUnlock(-1, counter, 3));
  PrefsTable::consecutiveDay.setInt(3);
  PlayerData::counterOf(PlayerData::Unlock_with_X_consecutive_days, -1, 3, counter);
  EXPECT_TRUE(PlayerData::readyToUnlock(-1, counter, 3)) << "ready on the day the count reaches 3";
  // An opened rider reads its own value, and is never ready again.
  PlayerData::counterOf(PlayerData::Unlock_with_X_consecutive_days, 1, 3, counter);
  EXPECT_EQ(counter, 3);
  EXPECT_FALSE(PlayerData::readyToUnlock(1, counter, 3));

  // The jump counter is static, unlike the saved day count. It is set to -1 again below so that
  // the 50 doesn't reach other tests.
  GameStatistics::Jump_X_times = 50;
  ASSERT_TRUE(PlayerData::counterOf(PlayerData::Jump_X_times, -1, 50, counter));
  EXPECT_TRUE(PlayerData::readyToUnlock(-1, counter, 50));
  GameStatistics::Jump_X_times = -1;
  EXPECT_FALSE(PlayerData::counterOf(11, -1, 3, counter)) << "a type outside 0..10 has no counter";
  EXPECT_FALSE(PlayerData::counterOf(-1, -1, 3, counter));
}

TEST(MissionTexts, ElevenTypesLockedAndOpen) {
  struct Row {
    int type;
    int n;
    const char* locked;
    const char* open;
  };
  // The trailing spaces belong to the texts and are compared exactly. Type 5 is the one row whose
  // locked and open texts differ, by a second space at the end.
  const Row rows[] = {
      {0, 10, "Jump 10 times ", "Jump 10 times "},
      {1, 3, "Die 3 times ", "Die 3 times "},
      {2, 5, "Pass 5 Levels ", "Pass 5 Levels "},
      {3, 20, "Hit 20 Obstacles ", "Hit 20 Obstacles "},
      {4, 600, "Hit 600 Opponents ", "Hit 600 Opponents "},
      {5, 5, "Do 5 Perfect Runs  ", "Do 5 Perfect Runs "},
      {6, 2, "Reach X3 Speed 2 Times", "Reach X3 Speed 2 Times"},
      {7, 4, "Reach X5 Speed 4 Times", "Reach X5 Speed 4 Times"},
      {8, 6, "Reach X7 Speed 6 Times", "Reach X7 Speed 6 Times"},
      {9, 1000, "Earn 1000 Coins", "Earn 1000 Coins"},
      {10, 3, "Play 3 Consecutive days", "Play 3 Consecutive days"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    EXPECT_EQ(UnlockDiscription::GetUnlockDis(true, r.type, r.n), r.locked);
    // The text is also left in the static targetStr, which is what an unknown type falls back on
    // further down.
    EXPECT_EQ(UnlockDiscription::targetStr, r.locked);
    EXPECT_EQ(UnlockDiscription::GetUnlockDis(false, r.type, r.n), r.open);
  }
  // Puts a known text in place first. Types 11 and -3 then both return it, and their 99 appears
  // nowhere.
  UnlockDiscription::GetUnlockDis(true, 0, 10);
  EXPECT_EQ(UnlockDiscription::GetUnlockDis(true, 11, 99), "Jump 10 times ") << "an unknown type keeps the last text";
  EXPECT_EQ(UnlockDiscription::GetUnlockDis(false, -3, 99), "Jump 10 times ");
}

class ShippedRiders : public ngtest::EngineTest {};

TEST_F(ShippedRiders, SixRidersInOrderRiderOneOpenOneByDaysOneByCoinsEarned) {
  std::vector<PlayerData*> riders;
  for (int n = 1; n <= 6; ++n) {
    // The templates are found by file name, so the riders must be numbered from 1 to 6 without a
    // gap.
    auto tpl = ng::Assets::load<ng::Template>("templates/Rider" + std::to_string(n) + ".json");
    ASSERT_NE(tpl, nullptr);
    ng::SceneObject* o = ng::instantiate(tpl);
    PlayerData* p = o->getComponent<PlayerData>();
    ASSERT_NE(p, nullptr) << n;
    EXPECT_FALSE(p->playerName.empty());
    EXPECT_NE(p->characterTexture, nullptr);
    EXPECT_GE(p->valueToUnlock, 1) << "a value is also a price";
    riders.push_back(p);
  }
  // The vector counts from 0, so riders[2] is Rider3 and riders[4] is Rider5.
  EXPECT_EQ(riders[2]->_unlockType, PlayerData::Unlock_with_X_consecutive_days);
  EXPECT_EQ(riders[2]->valueToUnlock, 3);
  EXPECT_EQ(riders[4]->_unlockType, PlayerData::Earn_Money_X_Times);
  EXPECT_EQ(riders[3]->valueToUnlock, 600);

  // A fresh install: rider 1 reads 2, the others -1.
  PlayerPresfManager::Init(6);
  // This array is indexed by the rider's own number, so rider 1 sits at 1, unlike in the vector
  // above.
  EXPECT_EQ(PlayerPresfManager::playersStatsValue[1], 2);
  for (int n = 2; n <= 6; ++n) EXPECT_EQ(PlayerPresfManager::playersStatsValue[static_cast<size_t>(n)], -1);
}

TEST_F(ShippedRiders, TheFirstCatalogueStaysPublishedUntilItIsGone) {
  // The handle is static, and a catalogue is published only while it is empty, so one left by an
  // earlier test would keep A out.
  PlayerList::instance = {};
  auto* a = ng::SceneObject::create("A")->addComponent<PlayerList>();
  auto* b = ng::SceneObject::create("B")->addComponent<PlayerList>();
  EXPECT_EQ(PlayerList::instance.get(), a);
  ng::destroy(&a->object());
  // The frame lets the destroyed A go before C is added, since C is published only once the first
  // is gone. B has been alive all along but isn't moved up: the place goes to the next one
  // created.
  step();
  auto* c = ng::SceneObject::create("C")->addComponent<PlayerList>();
  EXPECT_EQ(PlayerList::instance.get(), c) << "a later copy is published once the first is gone";
  (void)b;
  PlayerList::instance = {};
}

}  // namespace
