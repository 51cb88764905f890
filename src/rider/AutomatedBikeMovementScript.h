#pragma once
// The home screen's autopilot: 4 s after its first frame it weaves the rider left to x = -10 and right to
// x = 12 and back, moving the tutorial hand with it. The attract loop switches it on and off.
#include "platform/core/object.h"
#include "platform/physics/rigidbody.h"

class AutomatedBikeMovementScript : public ng::Component {
 public:
  static inline ng::Handle<AutomatedBikeMovementScript> instance;
  ng::Handle<ng::Rigidbody> playerRig;
  bool leftAllowed = false;
  bool rightAllowed = false;
  ng::Handle<ng::Transform> helpHand;
  bool move = false;
  int r = 1;
  // Fixed in the class: the scene does not set them.
  float negX_Velocity = -13;
  float posX_Velocity = 13;
  float negX_end = -265;
  float posX_end = 265;

  void onWake() override { instance = this; }
  void onDestroy() override {
    if (instance.get() == this) instance.reset();
  }
  void onFirstFrame() override;
  void onFrame() override;

 private:
  void movement(int frame);
  void leg(float vx, float handX);
  ng::Routine startMoving();
  ng::Routine allowLeft(float delay);
  ng::Routine allowRight(float delay);
};

// Moves its character controller sideways from the "Horizontal" input axis; faster in the air.
class InputFollowerScript : public ng::Component {
 public:
  ng::Handle<ng::Component> pointerControl;
  float pointerSpeed = 20;

  void onFirstFrame() override;
  void onFrame() override;
};
