#pragma once
// The saved rider, day and reward settings, with an in-memory cache of every rider's state. Used only
// through its statics; the caches are valid after the first Init.
#include <string>
#include <vector>

#include "flow/PrefsTable.h"

class PlayerPresfManager {
 public:
  static inline const std::string selectedPlayer{PrefsTable::selectedPlayer.key};
  static inline const std::string key_PlayerStats{PrefsTable::PlayerStats_.key};

  // Selected rider, 1-based; always a rider of the last Init's catalogue (see UsableRiderNum).
  static inline int selectedPlayerNum = 0;
  static inline int consecutiveDay = 0;
  static inline int receivedRewardDayNum = 0;
  // Rider r (1..N) is entry r; entry 0 holds nothing. Values are PlayerStatsEnum::PlayerStats.
  static inline std::vector<int> playersStatsValue;
  static inline bool isInit = false;

  // Rebuilds every cache from the store for a catalogue of numberOfPlayers riders. Writes nothing.
  static void Init(int numberOfPlayers);

  // The saved "selectedPlayer" (default 1), not checked against any catalogue; writing does not touch
  // selectedPlayerNum.
  static int Prefs_Selected_Player_Num();
  static void Prefs_Selected_Player_Num(int value);
  static int Prefs_ConsecutiveDay();
  static void Prefs_ConsecutiveDay(int value);
  static int Prefs_ReceivedRewardDayNum();
  static void Prefs_ReceivedRewardDayNum(int value);

  // Saves rider i's state and reloads its cache entry from the store.
  static void Prefs_SetPlayerStats(int i, int stats);
  // Reloads rider i's cache entry from the store and returns it.
  static int Prefs_GetPlayerStats(int i);

  // The rider to use for a saved rider number: itself when it names a rider of a catalogue of
  // numberOfPlayers, otherwise rider 1, as the rider set-up does for a missing choice. A saved number
  // can fall outside the catalogue when the catalogue shrinks or the setting is damaged, and indexing
  // the catalogue with it would run off its end.
  static int UsableRiderNum(int riderNum, int numberOfPlayers);

 private:
  static bool cached(int i) { return i >= 1 && i < static_cast<int>(playersStatsValue.size()); }
};
