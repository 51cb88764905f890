#pragma once
// Keeps an object at an offset from a target (an opponent's tyre marks).
#include "platform/core/object.h"

class FollowTyrePosition : public ng::Component {
 public:
  static inline ng::Handle<FollowTyrePosition> instance;
  ng::Handle<ng::Transform> target;
  float xVal = 0, yVal = 0, zVal = 0;
  ng::Handle<ng::SceneObject> _renderer;
  bool applyingTargetRenderer = false;
  ng::Handle<ng::SceneObject> cameraTarget;
  void onFirstFrame() override;
  void onAfterFrame() override;
};
