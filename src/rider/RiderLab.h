#pragma once
// The developer scene "RiderLab": a runner rider that drifts a rolling body left and right on a fixed
// beat, with a short airborne stretch each round, so the lean components can be watched at work.
#include "platform/core/object.h"
#include "platform/physics/rigidbody.h"

class MovementController;

class RiderLabDrift : public ng::Component {
 public:
  ng::Handle<ng::Rigidbody> body;
  ng::Handle<MovementController> runner;
  // Peak sideways speed, the length of one left-right round and of the airborne stretch at its end.
  float amplitude = 2;
  float period = 6;
  float airTime = 1;

  void onFrame() override;
  // The sideways speed and the ground flag `t` seconds into the run.
  static float drift(float t, float amplitude, float period);
  static bool grounded(float t, float period, float airTime);
  // Raises the body-hit flag the wheelie prototype turns into a crash.
  void HitRider();
};
