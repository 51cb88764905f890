#pragma once
// The older level grid. Only its class-wide values are here so far; the race HUD and the level buttons
// write them.
#include "platform/core/object.h"

class ScrollLevel : public ng::Component {
 public:
  // The level chosen on the grid; the race HUD overwrites it with the level being raced.
  static inline int selectedLevel = 1;
  static inline bool isStars = false;
  static inline bool isComingFromAreaScene = false;
};
