/*
 * Places this object at its target's world position plus a fixed offset on each frame and, if
 * asked, copies the target's local angles.
 */
#include "replay/FollowBodyInReplay.h"

#include "platform/core/registry.h"

NG_COMPONENT(FollowBodyInReplay) {
  t.field("target", &FollowBodyInReplay::target);
  t.field("_xVel", &FollowBodyInReplay::_xVel);
  t.field("_yVel", &FollowBodyInReplay::_yVel);
  t.field("_zVel", &FollowBodyInReplay::_zVel);
  t.field("followRotation", &FollowBodyInReplay::followRotation);
  t.field("yAngle", &FollowBodyInReplay::yAngle);
  t.field("animationCharacter", &FollowBodyInReplay::animationCharacter);
  t.field("characterMeshes", &FollowBodyInReplay::characterMeshes);
  t.field("helmetRenderer", &FollowBodyInReplay::helmetRenderer);
}

void FollowBodyInReplay::onFrame() {
  ng::Transform* t = target.get();
  // With no target the object is parked at the world origin and keeps its angles.
  if (!t) {
    transform().setPosition(ng::Vec3::zero());
    return;
  }
  // The offset is added along the world axes, so it does not turn with the target.
  transform().setPosition(t->position() + ng::Vec3{_xVel, _yVel, _zVel});
  if (followRotation) transform().setLocalEulerAngles(t->localEulerAngles());
}
