#pragma once
// The persistent level-selection overlay (result panel, splash, the way back to the map). It comes with
// the scene flow; until then no scene holds one, so `instance` reads empty and every call into it is
// skipped by its callers.
#include <string>

#include "platform/core/object.h"

class LevelSelectionUImanager : public ng::Component {
 public:
  static inline ng::Handle<LevelSelectionUImanager> instance;
  ng::Handle<ng::SceneObject> splashScreen;
  // The result panel's distance labels by row (0 the player, 1..3 the opponents); its panel comes with
  // the result screen.
  std::string milesAtWin[4];
  void SetMilesAtWin(int row, const std::string& text) {
    if (row >= 0 && row < 4) milesAtWin[row] = text;
  }
  void LevelComplete() {}
  void FirstScreen() {}

  // What the level map uses of the overlay: the shutter it drops before a level loads, and the flags of
  // the way back to the map.
  bool isFaded = false;
  static inline bool firstTimeCalled = true;
  void shutterDown() {
    if (ng::SceneObject* s = splashScreen.get()) s->setActive(true);
  }
};
