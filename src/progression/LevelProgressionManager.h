#pragma once
// The level map's controller of "FirstScene". Only the class-wide flags that the race reads and writes
// live here so far; the map itself comes with its own component.
#include "platform/core/object.h"

class LevelProgressionManager : public ng::Component {
 public:
  static inline ng::Handle<LevelProgressionManager> instance;
  // Set whenever a race HUD wakes: the map then skips its extra waits after a failed level.
  static inline bool firstTimeFlag = false;
  // Cleared when a race HUD starts; set by a loss by place and by the home button.
  static inline bool isHomeButtonPressed = false;
};
