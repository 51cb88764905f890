#pragma once
// The main activation trigger. On a "Player" entry it acts by its own tag: drops a hurdle ("Hurdles"),
// wakes a cannon or hammer component on its target ("RotatingCannons", "CustomizedRotatingCannons",
// "180RC", "HammerCannons"), or slides or swings its target ("MovingCylinders", "RollingGuage").
#include "content/PhaseClock.h"
#include "platform/core/object.h"
#include "platform/tween/ease.h"

class MoveCubeTrigger : public ng::Component {
 public:
  // The hazard to tween, slide, swing or wake.
  ng::Handle<ng::Transform> droppingCube;
  // Never read.
  float heightToDropFrom = 5.0f;
  // Target coordinates of the drop and the slides; -999 keeps the target's own (drop only).
  float xRange = -999.0f, yRange = -999.0f, zRange = -999.0f;
  float fallingTime = 1.0f;
  // The target's local position before the first frame.
  ng::Vec3 oldPosition{};
  bool didMoved = false;
  // The drop moves in local space to yRange instead of to the world (x, y, z).
  bool newArrangement = false;
  ng::EaseType effectType = ng::EaseType::easeInQuad;
  bool usePingPong = false;
  // A slide, and each leg of a swing, seconds.
  float cylinderEndTime = 0.5f;
  // Share of the remaining distance per second in a swing.
  float motionSpeed = 2.0f;
  bool cylinderMotion = false;
  float xRangeLeft = 8.5f;
  float xRangeRight = -8.5f;
  bool cannonMotion = false;
  // The drop's three-second lock.
  bool triggered = false;

  // Puts the target back where it stood before the first frame.
  void resetOnCrash();

  void onFirstFrame() override;
  void onFrame() override;
  void onTriggerEnter(ng::Collider& other) override;

 private:
  void drop();
  // Wakes the component of type T on the target.
  template <typename T>
  void enableOnTarget(const char* typeName);
  ng::Routine slide();
  ng::Routine swing();
  ng::Routine unlock();
  ng::RoutineHandle swing_;
  content::MissingReferences missing_;
};
