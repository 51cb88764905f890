#pragma once
// The finish marker, the pass-through check point, the 2D terrain's coin and the inert finish line.
#include "platform/core/object.h"

class FinishPoint : public ng::Component {
 public:
  static inline float finishPos = 0.0f;
  // The bike is inside the area before the finish line.
  static inline bool FinishArea = false;
  static float FinishPos() { return finishPos; }
  void onFirstFrame() override;
};

class CheckPointManager : public ng::Component {
 public:
  ng::Handle<ng::SceneObject> fuelStationStand;
  int count = 0;
  void onTriggerExit(ng::Collider& other) override;
};

class CoinPickup : public ng::Component {
 public:
  void onTriggerEnter(ng::Collider& other) override;
};

class FinishLine : public ng::Component {
 public:
  void onTriggerEnter(ng::Collider& other) override;
};
