#pragma once
// A cannon ball that is fired once: it disables itself when it wakes, and the first enable (by its
// CannonTrigger) switches its gravity on and gives its rigid body one push.
#include "content/PhaseClock.h"
#include "platform/core/object.h"
#include "platform/physics/physics.h"

class CannonShoot : public ng::Component {
 public:
  float force = 200.0f;
  // Never read.
  ng::Handle<ng::Transform> spawnPoint;
  // The first flag set, in this order, gives the push direction.
  bool right = false;
  bool left = false;
  bool forward = false;
  bool backward = false;
  ng::Handle<ng::Rigidbody> ballRig;
  ng::Vec3 direction{};

  // Adds direction x force to the ball as a force over the next physics step.
  void Shoot();

  void onWake() override;
  void onFirstFrame() override;

 private:
  content::MissingReferences missing_;
};
