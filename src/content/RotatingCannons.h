#pragma once
// Cannon mounts that swivel about the vertical on a timetable.
//
//   RotatingCannonsCoroutine  a quarter turn to one side, back to rest, a quarter turn to the other, back
//   NewRotatingCannons        half a turn, a pause, the second half back to rest, a pause
#include "platform/core/object.h"

class RotatingCannonsCoroutine : public ng::Component {
 public:
  // The last one woken in the loaded scenes, disabled ones included; never cleared.
  static inline ng::Handle<RotatingCannonsCoroutine> instance;

  bool RightRotation = false;
  // Wins over RightRotation.
  bool LeftRotation = false;
  // Each of the four quarter turns, seconds.
  float endTime = 1.0f;
  float clockwiseAngle = 0.0f;
  float AntiClockwiseAngle = 0.0f;
  // Rest yaw: 180, 360, or 0 when neither flag is set.
  float StartRotation = 0.0f;
  // Read by the activation trigger, which then enables this component every frame.
  bool camTransitionTrigger = false;

  // The four phases run in turn, for ever.
  ng::Routine FirstTransition();

  void onWake() override;
  void onFirstFrame() override;
};

class NewRotatingCannons : public ng::Component {
 public:
  // Share of the remaining turn per second.
  float rotateSpeed = 3.0f;
  bool clockWiseDirection = false;
  // Wins over clockWiseDirection.
  bool antiClockWiseDirection = false;
  // Yaw of the half turn: -180 clockwise, 180 anticlockwise, 0 standing still.
  float clockRotation = 0.0f;

  // Rotate180 and ResetRotation in turn, for ever.
  ng::Routine Rotate180();

  void onFirstFrame() override;
};
