#pragma once
// Hazards that move a little every frame, at a rate times the frame time, while they are enabled.
//
//   HammerCannons         turns `cannonHandle` about its local z (woken by the "180RC" trigger)
//   RotatingHammer        turns `cannonHandle` about its local x
//   RotatingCannons       turns `rotatingCube` about local x and `cannonHandle` about local y (woken by
//                         the "RotatingCannons" trigger)
//   RotatingRollingGuage  turns its own object about local x
//   SideRolling           rolls its own object from side to side between two world x limits
//
// The left flag turns by +90 degrees per second, the right flag by -90, each times the speed factor;
// with both set the turns cancel.
#include "content/PhaseClock.h"
#include "platform/core/object.h"

class HammerCannons : public ng::Component {
 public:
  ng::Handle<ng::Transform> cannonHandle;
  float speedToRotate = 2.0f;
  bool rotateLeft = false;
  bool rotateRight = false;
  float rotateAngleLeft = 0.0f;
  float rotateAngleRight = 0.0f;

  void onFirstFrame() override;
  void onFrame() override;

 private:
  content::MissingReferences missing_;
};

class RotatingHammer : public ng::Component {
 public:
  ng::Handle<ng::Transform> cannonHandle;
  float rotateSpeed = 2.0f;
  bool rotateLeft = false;
  bool rotateRight = false;
  float rotateAngleLeft = 0.0f;
  float rotateAngleRight = 0.0f;

  void onFirstFrame() override;
  void onFrame() override;

 private:
  content::MissingReferences missing_;
};

class RotatingCannons : public ng::Component {
 public:
  ng::Handle<ng::Transform> rotatingCube;
  ng::Handle<ng::Transform> cannonHandle;
  // Applies to cannonHandle only; rotatingCube turns at 90 degrees per second.
  float rotateSpeed = 2.0f;
  bool rotateLeft = false;
  bool rotateRight = false;
  float rotateAngleLeft = 0.0f;
  float rotateAngleRight = 0.0f;

  void onFirstFrame() override;
  void onFrame() override;

 private:
  content::MissingReferences missing_;
};

class RotatingRollingGuage : public ng::Component {
 public:
  float rotateSpeed = 2.0f;
  bool rotateLeft = false;
  bool rotateRight = false;
  float rotateAngleLeft = 0.0f;
  float rotateAngleRight = 0.0f;

  void onFirstFrame() override;
  void onFrame() override;
};

class SideRolling : public ng::Component {
 public:
  float leftRange = -5.0f;
  float rightRange = 5.0f;
  float speed = 8.0f;
  // Spin about local z: 45 degrees per second per unit.
  float rotateSpeed = 3.0f;
  ng::Vec3 direction{1, 0, 0};
  bool goneRight = false;
  bool goneLeft = false;

  void onFrame() override;
};
