#pragma once
// The runner-mode rider. Until it is built, only the class-wide values the race and the main screen
// write and read are here; no scene holds one, so `instance` reads empty.
#include "platform/core/object.h"

class MovementController : public ng::Component {
 public:
  static inline ng::Handle<MovementController> instance;
  static inline bool isInPlayScene = false;
  float airTime = 0.0f;
};
