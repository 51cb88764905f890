/*
 * Moves rider, day and reward settings between the saved store and static in-memory copies, with
 * keys taken from PrefsTable. Init fills the copies and sizes the state vector, and until it has
 * run the bounds check finds no rider in the cache. The selected rider, day and reward accessors
 * go straight to the store, so their copies keep the values of the last Init. The two PlayerStats
 * functions also refresh the rider's vector entry.
 */
#include "flow/PlayerPresfManager.h"

#include "flow/PrefsTable.h"
#include "platform/core/log.h"
#include "progression/PlayerStatsEnum.h"

void PlayerPresfManager::Init(int numberOfPlayers) {
  if (numberOfPlayers < 1) {
    // There is no rider 1 to fill; the cache keeps only its unused entry 0.
    ng::logf("PlayerPresfManager.Init: no riders ({}), the rider cache is empty", numberOfPlayers);
    numberOfPlayers = 0;
  }
  const int saved = PrefsTable::selectedPlayer.getInt();
  selectedPlayerNum = UsableRiderNum(saved, numberOfPlayers);
  if (selectedPlayerNum != saved)
    ng::logf("PlayerPresfManager.Init: saved rider {} is not one of {} riders, rider {} is used", saved,
             numberOfPlayers, selectedPlayerNum);
  consecutiveDay = PrefsTable::consecutiveDay.getInt();

  // One entry more than there are riders, so rider numbers index directly: 5 riders give 6
  // entries. The assign also drops the states of an earlier, larger catalogue.
  playersStatsValue.assign(static_cast<size_t>(numberOfPlayers) + 1, 0);
  // The first rider is open from the start.
  if (numberOfPlayers >= 1)
    playersStatsValue[1] = PrefsTable::PlayerStats_.at(1).getInt(PlayerStatsEnum::displayedUnlockedAlert);
  receivedRewardDayNum = PrefsTable::receivedRewardDayNum.getInt();
  // A rider with nothing saved starts as locked here, not with the table's own default.
  for (int r = 2; r <= numberOfPlayers; ++r)
    playersStatsValue[static_cast<size_t>(r)] = PrefsTable::PlayerStats_.at(r).getInt(PlayerStatsEnum::locked);
}

int PlayerPresfManager::Prefs_Selected_Player_Num() { return PrefsTable::selectedPlayer.getInt(); }
void PlayerPresfManager::Prefs_Selected_Player_Num(int value) { PrefsTable::selectedPlayer.setInt(value); }
int PlayerPresfManager::Prefs_ConsecutiveDay() { return PrefsTable::consecutiveDay.getInt(); }
void PlayerPresfManager::Prefs_ConsecutiveDay(int value) { PrefsTable::consecutiveDay.setInt(value); }
int PlayerPresfManager::Prefs_ReceivedRewardDayNum() { return PrefsTable::receivedRewardDayNum.getInt(); }
void PlayerPresfManager::Prefs_ReceivedRewardDayNum(int value) { PrefsTable::receivedRewardDayNum.setInt(value); }

void PlayerPresfManager::Prefs_SetPlayerStats(int i, int stats) {
  PrefKey key = PrefsTable::PlayerStats_.at(i);
  key.setInt(stats);
  if (cached(i)) {
    // Read back instead of copying stats, so the cache holds what the store returns.
    playersStatsValue[static_cast<size_t>(i)] = key.getInt(0);
  } else {
    // Saved all the same: the next Init with a catalogue that holds rider i picks it up.
    ng::logf("PlayerPresfManager.Prefs_SetPlayerStats: rider {} is not in the cache of {} riders", i,
             static_cast<int>(playersStatsValue.size()) - 1);
  }
  ng::logf("set {} = {}", i, stats);
}

int PlayerPresfManager::Prefs_GetPlayerStats(int i) {
  // With nothing saved this yields 0, which also replaces the default Init had cached.
  const int v = PrefsTable::PlayerStats_.at(i).getInt(0);
  if (cached(i)) playersStatsValue[static_cast<size_t>(i)] = v;
  return v;
}

int PlayerPresfManager::UsableRiderNum(int riderNum, int numberOfPlayers) {
  // Of 5 riders, 3 stays 3, while 0 and 7 become 1. With no riders the answer is still 1.
  return riderNum >= 1 && riderNum <= numberOfPlayers ? riderNum : 1;
}
