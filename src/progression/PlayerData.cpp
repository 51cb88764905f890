/*
 * Looks up the play counter behind a rider's unlock type and builds the mission line for that
 * type, beside the field registration of the catalogue components. Both lookups switch on the same
 * UnlockType values, so a new type needs a case in each. The counters are read live from
 * GameStatistics, or from the saved day count. The texts pass through one shared static string,
 * which keeps the latest one until another is built.
 */
#include "progression/PlayerData.h"

#include "flow/GameStatistics.h"
#include "flow/PlayerPresfManager.h"
#include "platform/core/registry.h"
#include "platform/render/texture.h"

NG_COMPONENT(PlayerData) {
  t.field("_unlockType", &PlayerData::_unlockType);
  t.field("playerName", &PlayerData::playerName);
  t.field("valueToUnlock", &PlayerData::valueToUnlock);
  t.field("characterTexture", &PlayerData::characterTexture);
}

NG_COMPONENT(PlayerList) { t.field("players", &PlayerList::players); }

// Registers no field, since the class keeps its two values in static members.
NG_COMPONENT(UnlockDiscription) {}

NG_COMPONENT(PlayerDataContainer) {
  t.field("_unlockType", &PlayerDataContainer::_unlockType);
  t.field("playerName", &PlayerDataContainer::playerName);
  t.field("valueToUnlock", &PlayerDataContainer::valueToUnlock);
}

NG_COMPONENT(PlayerDataList) { t.field("playersData", &PlayerDataList::playersData); }

// Copies the matching static counter into out and returns true. For an unknown type it returns
// false and leaves out as it was, so the caller must set a starting value or test the result.
bool PlayerData::counterOf(int type, int state, int valueToUnlock, int& out) {
  switch (type) {
    case Jump_X_times: out = GameStatistics::Jump_X_times; return true;
    case Die_X_Times: out = GameStatistics::Die_X_Times; return true;
    case Five_Levels_Passed: out = GameStatistics::Five_Levels_Passed; return true;
    case Hit_Obstacles_X_Times: out = GameStatistics::Hit_Obstacles_X_Times; return true;
    case Hit_Opponents_X_Times: out = GameStatistics::Hit_Opponents_X_Times; return true;
    case Perfect_Levels_X_Times: out = GameStatistics::Perfect_Levels_X_Times; return true;
    case Reach_X3_Speed_X_Times: out = GameStatistics::Reach_X3_Speed_X_Times; return true;
    case Reach_X5_Speed_X_Times: out = GameStatistics::Reach_X5_Speed_X_Times; return true;
    case Reach_X7_Speed_X_Times: out = GameStatistics::Reach_X7_Speed_X_Times; return true;
    case Earn_Money_X_Times: out = GameStatistics::Earn_Money_X_Times; return true;
    case Unlock_with_X_consecutive_days:
      // The day count can matter only before the rider opens; afterwards the rider's own value
      // stands in, so progress reads as complete. With a value of 5 and a day count of 2, state 0
      // gives 2 and state 1 gives 5.
      out = state < 1 ? PlayerPresfManager::Prefs_ConsecutiveDay() : valueToUnlock;
      return true;
    default: return false;
  }
}

PlayerData* PlayerList::at(int i) const {
  // The test for a negative index must come before the cast, which would turn -1 into a huge
  // size_t.
  if (i < 0 || i >= count()) return nullptr;
  return players[static_cast<size_t>(i)].get();
}

void PlayerList::onWake() {
  // A second list that wakes while the first is alive leaves instance alone, so users of the
  // shared handle stay on one catalogue.
  if (!instance) instance = this;
}

// Stores the text first and then returns a copy, so the caller's string stays the same when the
// next mission overwrites targetStr.
std::string UnlockDiscription::set(std::string s) {
  targetStr = std::move(s);
  hasTarget = true;
  return targetStr;
}

// Each case hands over to the builder of the same name, which stores its result through set().
// Type 0 with a count of 20 gives "Jump 20 times ", trailing blank included.
std::string UnlockDiscription::GetUnlockDis(bool isLocked, int unlockType, int xTimes) {
  switch (unlockType) {
    case PlayerData::Jump_X_times: return Jump_X_times(isLocked, xTimes);
    case PlayerData::Die_X_Times: return Die_X_Times(isLocked, xTimes);
    case PlayerData::Five_Levels_Passed: return Five_Levels_Passed(isLocked, xTimes);
    case PlayerData::Hit_Obstacles_X_Times: return Hit_Obstacles_X_Times(isLocked, xTimes);
    case PlayerData::Hit_Opponents_X_Times: return Hit_Opponents_X_Times(isLocked, xTimes);
    case PlayerData::Perfect_Levels_X_Times: return Perfect_Levels_X_Times(isLocked, xTimes);
    case PlayerData::Reach_X3_Speed_X_Times: return Reach_X3_Speed_X_Times(isLocked, xTimes);
    case PlayerData::Reach_X5_Speed_X_Times: return Reach_X5_Speed_X_Times(isLocked, xTimes);
    case PlayerData::Reach_X7_Speed_X_Times: return Reach_X7_Speed_X_Times(isLocked, xTimes);
    case PlayerData::Earn_Money_X_Times: return Earn_Money_X_Times(isLocked, xTimes);
    case PlayerData::Unlock_with_X_consecutive_days: return Unlock_with_X_consecutive_days(isLocked, xTimes);
    default: return targetStr;
  }
}

std::string UnlockDiscription::Jump_X_times(bool, int n) { return set("Jump " + std::to_string(n) + " times "); }
std::string UnlockDiscription::Die_X_Times(bool, int n) { return set("Die " + std::to_string(n) + " times "); }
std::string UnlockDiscription::Five_Levels_Passed(bool, int n) { return set("Pass " + std::to_string(n) + " Levels "); }
std::string UnlockDiscription::Hit_Obstacles_X_Times(bool, int n) {
  return set("Hit " + std::to_string(n) + " Obstacles ");
}
std::string UnlockDiscription::Hit_Opponents_X_Times(bool, int n) {
  return set("Hit " + std::to_string(n) + " Opponents ");
}
// The one builder whose wording depends on isLocked; the others ignore that argument.
std::string UnlockDiscription::Perfect_Levels_X_Times(bool isLocked, int n) {
  // The card of a locked rider has always carried a second blank here.
  return set("Do " + std::to_string(n) + (isLocked ? " Perfect Runs  " : " Perfect Runs "));
}
std::string UnlockDiscription::Reach_X3_Speed_X_Times(bool, int n) {
  return set("Reach X3 Speed " + std::to_string(n) + " Times");
}
std::string UnlockDiscription::Reach_X5_Speed_X_Times(bool, int n) {
  return set("Reach X5 Speed " + std::to_string(n) + " Times");
}
std::string UnlockDiscription::Reach_X7_Speed_X_Times(bool, int n) {
  return set("Reach X7 Speed " + std::to_string(n) + " Times");
}
std::string UnlockDiscription::Earn_Money_X_Times(bool, int n) { return set("Earn " + std::to_string(n) + " Coins"); }
std::string UnlockDiscription::Unlock_with_X_consecutive_days(bool, int n) {
  return set("Play " + std::to_string(n) + " Consecutive days");
}
