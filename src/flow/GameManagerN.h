#pragma once
// Prepares every race level: frame rate 60 and time scale 0.8 when it wakes, then spawns the bike at
// the placeholder on its first frame.
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/scene.h"

class GameManagerN : public ng::Component {
 public:
  static inline ng::Handle<GameManagerN> instance;
  static inline float actualCameraFOV = 0.0f;

  // Its position is the spawn point.
  ng::Handle<ng::SceneObject> oldBike;
  // Bike templates; only the first is used.
  std::vector<std::shared_ptr<ng::Template>> Bike;
  bool isCastleJumpFinished = false;

  void GenrateNewBike();

  void onWake() override;
  void onFirstFrame() override;
};
