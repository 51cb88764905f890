#pragma once
// On each rider template: the parts of the rider and bike model that the runner-mode rider takes over on
// its first frame.
#include "platform/core/object.h"

class BikeRefHolder : public ng::Component {
 public:
  static inline ng::Handle<BikeRefHolder> instance;
  ng::Handle<ng::SceneObject> BikeRotate, PlayerMainBody, character_Mesh, Dummy, bike_Chain, motorCycleRef,
      motorCycle_frontWheel, motorCycle_rearWheel, chainParticles;

  void onWake() override { instance = this; }
  void onDestroy() override {
    if (instance.get() == this) instance.reset();
  }
};
