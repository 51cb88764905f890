#pragma once
// Leans the rider back and up while the race bike accelerates, and eases back when it stops.
#include "platform/core/object.h"

class PickUpEffect : public ng::Component {
 public:
  float angleX = 5.0f;
  float backWardXValue = 0.15f;
  float upward = 0.25f;
  ng::Vec3 actualPos{};
  ng::Vec3 actualAngle{};
  bool effect = false;

  void onFirstFrame() override;
  void onFrame() override;
};
