#pragma once
// The record on a "changeAttribute" pick-up: what the bike's frame and rear wheel take when it is
// picked up.
#include "platform/core/object.h"

class VehicleEffect : public ng::Component {
 public:
  float angularDrag = 1.0f;
  float mass = 1.0f;
  float speed = 52.0f;
};
