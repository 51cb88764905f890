#pragma once
// A door panel that widens to `scaleX` and narrows back along its local x scale, for ever.
#include "platform/core/object.h"

class SlidingDoorEffect : public ng::Component {
 public:
  // Local x scale at the wide end.
  float scaleX = 0.0f;
  // Each of the two phases, seconds.
  float endTime = 1.0f;
  // The local x scale before the first frame.
  float originalScaleX = 0.0f;

  // ScaleBig and ScaleSmall in turn.
  ng::Routine ScaleBig();

  void onFirstFrame() override;
};
