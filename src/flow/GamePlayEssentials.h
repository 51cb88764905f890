#pragma once
// Load the shared gameplay scenes into a race level when they wake.
#include "platform/core/object.h"

class GamePlayEssentials : public ng::Component {
 public:
  void onWake() override;
};

class GamePlayEssentials1 : public ng::Component {
 public:
  void onWake() override;
};
