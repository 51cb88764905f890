#pragma once
// The persistent level-selection overlay (result panel, splash, the way back to the map). It comes with
// the scene flow; until then no scene holds one, so `instance` reads empty and every call into it is
// skipped by its callers.
#include "platform/core/object.h"

class LevelSelectionUImanager : public ng::Component {
 public:
  static inline ng::Handle<LevelSelectionUImanager> instance;
  ng::Handle<ng::SceneObject> splashScreen;
  void LevelComplete() {}
  void FirstScreen() {}
};
