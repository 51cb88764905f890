#pragma once
// A pendulum hammer on a handle, woken by its activation trigger: left and right chains swing for ever,
// the forward chain swings down once and comes back to rest. Rotations are world rotations of `handle`.
#include "content/PhaseClock.h"
#include "platform/core/object.h"

class HammerEffect : public ng::Component {
 public:
  ng::Handle<ng::Transform> handle;
  // Down swing and return swing, seconds.
  float endTime = 1.0f;
  float ReverseEndTime = 0.5f;
  bool rotateLeft = false;
  bool rotateRight = false;
  bool rotateForward = false;
  // Written by the set-up step: 88 and -88 about z, -82 about x.
  float rotateAngleLeft = 0.0f;
  float rotateAngleRight = 0.0f;
  float rotateAngleForward = 0.0f;

  ng::Routine HammerDownLeft() { return sideChain(rotateAngleLeft); }
  ng::Routine HammerDownRight() { return sideChain(rotateAngleRight); }
  ng::Routine HammerDownRightForward();

  void onFirstFrame() override;
  void onFrame() override;

 private:
  // A side chain swinging to `angle` about z and back, for ever.
  ng::Routine sideChain(float angle);
  content::MissingReferences missing_;
};
