#pragma once
// Fires its cannon ball once, at the first entry of a collider tagged "Player".
#include "content/PhaseClock.h"
#include "platform/core/object.h"

class CannonTrigger : public ng::Component {
 public:
  // The ball that carries CannonShoot.
  ng::Handle<ng::Transform> cannonObj;
  bool moveFlag = false;

  void onTriggerEnter(ng::Collider& other) override;

 private:
  content::MissingReferences missing_;
};
