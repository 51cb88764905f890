#pragma once
// Holds the runner-mode started flag that the runner rider reads when it starts; the attract loop
// writes it together with GlobalValues::gameStarted.
#include "platform/core/handle.h"
#include "platform/core/object.h"

class GameplayOn : public ng::Component {
 public:
  static inline bool gameStarted = false;

  ng::Handle<ng::SceneObject> roadToStart;
};
