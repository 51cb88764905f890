/*
 * Writes a sine sideways speed and a periodic ground flag into the rolling body and the rider each
 * frame, both computed from the game clock alone.
 */
#include "rider/RiderLab.h"

#include <cmath>

#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "rider/MovementController.h"
#include "rider/RunnerSensors.h"

NG_COMPONENT(RiderLabDrift) {
  t.field("body", &RiderLabDrift::body);
  t.field("runner", &RiderLabDrift::runner);
  t.field("amplitude", &RiderLabDrift::amplitude);
  t.field("period", &RiderLabDrift::period);
  t.field("airTime", &RiderLabDrift::airTime);
  t.op("HitRider", &RiderLabDrift::HitRider);
}

float RiderLabDrift::drift(float t, float amplitude, float period) {
  return amplitude * std::sin(6.2831853f * t / period);
}

bool RiderLabDrift::grounded(float t, float period, float airTime) {
  // With period 6 and airTime 1, t = 4.9 is grounded (4.9 < 5) and t = 5.5 is airborne.
  return std::fmod(t, period) < period - airTime;
}

void RiderLabDrift::onFrame() {
  const float t = ng::Time::time();
  if (MovementController* m = runner.get()) m->isGrounded = grounded(t, period, airTime);
  if (ng::Rigidbody* r = body.get()) {
    ng::Vec3 v = r->velocity();
    // Only x is replaced, so falling and forward speed stay with the physics.
    v.x = drift(t, amplitude, period);
    r->setVelocity(v);
  }
}

void RiderLabDrift::HitRider() { CharacterCollision::isCharacterHit = true; }
