#pragma once
// Developer switches that mark every level and bike as open in the store.
#include "platform/core/object.h"

class ExtraFeatures : public ng::Component {
 public:
  int MAX_LEVEL = 0;
  int MAX_PLAYERS = 0;
  bool unlockAllLevels = false;
  bool unlockVehicles = false;
  bool deleteAllPrefs = false;

  void onFirstFrame() override;
};
