#pragma once
// A replayed rider's follower: sits on its target at a fixed offset (the fields keep their velocity
// names), copying the target's local angles when asked.
#include "platform/core/object.h"

class FollowBodyInReplay : public ng::Component {
 public:
  ng::Handle<ng::Transform> target;
  // A position offset, whatever the names say.
  float _xVel = -1.0f, _yVel = 1.7f, _zVel = 1.0f;
  ng::Vec3 myRotation{};
  bool followPosition = true;
  bool followRotation = false;
  float yAngle = 0;
  // Scene data that nothing reads.
  ng::Handle<ng::SceneObject> animationCharacter, characterMeshes, helmetRenderer;

  void onFirstFrame() override { myRotation = transform().localEulerAngles(); }
  void onFrame() override;
};
