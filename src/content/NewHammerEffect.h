#pragma once
// A pendulum hammer that swings its own object on a fixed timetable: a left chain, a mirrored right
// chain, or an alternating ping-pong chain. Rotations are written as world rotations.
#include "platform/core/object.h"

class NewHammerEffect : public ng::Component {
 public:
  bool rotateLeft = false;
  bool rotateRight = false;
  // Runs only when neither side flag is set.
  bool pingPong = false;
  // Hold and return time of the ping-pong chain, seconds.
  float timeSpeed = 0.3f;
  // End angles about z, written by the set-up step; the chains read them.
  float rotateAngleLeft = 0.0f;
  float rotateAngleRight = 0.0f;
  float pingRotateAngleRight = 0.0f;

  ng::Routine HammerDownLeft();
  ng::Routine HammerDownRight();
  ng::Routine PingHammerDownLeft();

  void onFirstFrame() override;
};
