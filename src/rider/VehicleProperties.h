#pragma once
// The race tuning of a level: the HUD copies the ramp values when it starts, the bike reads the extra
// gravity every physics step.
#include "platform/core/object.h"

class VehicleProperties : public ng::Component {
 public:
  static inline ng::Handle<VehicleProperties> instance;

  float _accel = 5.0f;
  float _MaxSpeed = 50.0f;
  float _slowDownSpd = 0.75f;
  float _gravity = 2.0f;
  float actualAccel = 0.0f;

  // One second after the race starts, restores the ramp step stored at wake. The HUD copied the step
  // when it started and does not read it again.
  ng::Routine SetActaulPickUp();

  void onWake() override;
};
