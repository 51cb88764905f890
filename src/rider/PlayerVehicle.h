#pragma once
// The player's side of the race participants. Only the finishing place is here so far: the bike's
// finish trigger writes it and the race HUD and the standings read it.
class PlayerVehicle {
 public:
  // 0 until the player finishes; then 1..4.
  static inline int playerRank = 0;
};
