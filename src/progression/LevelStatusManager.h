#pragma once
// The mission list's status table: 30 missions, each 0 locked, 1 new, 2 completed or 3 failed, saved as
// one string "levelUnlockStatus" of the states each followed by ":". Only the table and its fill live
// here so far; the mission list screen itself comes with the level grid.
#include <array>
#include <string_view>

#include "platform/core/object.h"

class LevelStatusManager : public ng::Component {
 public:
  static constexpr int kMissionCount = 30;

  static inline int selectedLevelIndex = 0;
  static inline std::array<int, kMissionCount> levelUnlockStatus{};

  // Loads the table from the saved string; with nothing saved, mission 1 is new and the rest locked,
  // and nothing is written. Entries without a part in the string, or whose part is not a whole number,
  // become 0 (locked).
  static void fillLevelUnlockStatusArray();

  // One part of the saved string as a state; 0 when it is not a whole number.
  static int parseStatus(std::string_view part);
};
