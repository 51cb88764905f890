#pragma once
// Spawns the rider template that the saved rider choice ("selectedPlayer", 1-based) names, under
// `bikeParent`; the copy is `player`. The spawner's own object goes 2 s after its first frame.
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/scene.h"

class SelectedPlayerInitializer : public ng::Component {
 public:
  static inline ng::Handle<SelectedPlayerInitializer> instance;
  static inline bool restartFlag = false;
  std::vector<std::shared_ptr<ng::Template>> playerPrefabs;
  ng::Handle<ng::Transform> bikeParent;
  ng::Handle<ng::SceneObject> player;

  void onWake() override;
  void onFirstFrame() override;
  void onDestroy() override;
};
