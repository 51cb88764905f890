#pragma once
// The opponents' vehicles. Only the flag the player's contacts write is here until the opponents come:
// set when an opponent knocks the player down, so the lose menu shows its hit text.
class OpponentVehicle {
 public:
  static inline bool isPlayerGotHit = false;
};
