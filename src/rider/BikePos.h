#pragma once
// A marker that follows the race bike's frame every physics step, offset by adjustPos.
#include "platform/core/object.h"

class BikePos : public ng::Component {
 public:
  static inline ng::Handle<BikePos> instance;

  ng::Handle<ng::Transform> bike;
  ng::Vec3 adjustPos{};

  void onWake() override;
  void onPhysicsStep() override;
};
