#pragma once
// Which level scene each map slot plays: slot s (1..42) plays the scene "Level" followed by
// levelOrders[s]. Entry 0 is no slot. Every scene 1..42 appears once, in runs of three consecutive scenes.
#include <array>

struct LevelOrder {
  static constexpr std::array<int, 43> levelOrders{
      0,                                          //
      1,  2,  3,  7,  8,  9,  28, 29, 30, 10, 11, 12, 34, 35, 36,  //
      16, 17, 18, 13, 14, 15, 25, 26, 27, 22, 23, 24, 19, 20, 21,  //
      31, 32, 33, 4,  5,  6,  37, 38, 39, 40, 41, 42};
};
