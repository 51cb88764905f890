#pragma once
// The state of one rider, saved under "PlayerStats_" + the rider number.

struct PlayerStatsEnum {
  enum PlayerStats : int {
    locked = -1,
    unlockedFromPlayerSelection = 0,
    unlockedFromGamePlay = 1,
    displayedUnlockedAlert = 2,
    playedWithNewCharcter = 3,
    playerReadyToUnlock = 4,
  };
};
