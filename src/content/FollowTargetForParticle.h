#pragma once
// The boost particle of the race: it rides along with the main camera and is shown while the nitro meter
// drains.
#include "platform/core/object.h"

class FollowTargetForParticle : public ng::Component {
 public:
  // The follower that most recently reached its first frame.
  static inline ng::Handle<FollowTargetForParticle> instance;

  ng::Handle<ng::Transform> target;
  ng::Vec3 offset{0.0f, 7.5f, 0.0f};
  ng::Handle<ng::Transform> particleEff;

  // Shows the particle at once and hides it after delay scaled seconds. The caller hosts the routine,
  // so it ends early only with the caller.
  ng::Routine EnableEffect(float delay);

  void onFirstFrame() override;
  void onAfterFrame() override;
};
