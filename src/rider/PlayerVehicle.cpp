/*
 * Places this object on its target after the frame's updates, or parks it far away while there is
 * no target.
 */
#include "rider/PlayerVehicle.h"

#include "platform/core/registry.h"
#include "rider/AnimationHandler.h"

NG_COMPONENT(PlayerVehicle) {
  t.field("characterName", &PlayerVehicle::characterName);
  t.field("followRotation", &PlayerVehicle::followRotation);
  t.field("animationCharacter", &PlayerVehicle::animationCharacter);
  t.field("_xVel", &PlayerVehicle::_xVel);
  t.field("_yVel", &PlayerVehicle::_yVel);
  t.field("_zVel", &PlayerVehicle::_zVel);
}

void PlayerVehicle::onFirstFrame() {
  if (ng::SceneObject* c = animationCharacter.get()) playerAnimChar = c->getComponent<ReplayPlayerAnimationHandler>();
}

void PlayerVehicle::onAfterFrame() {
  ng::Transform* t = target.get();
  if (!t) {
    transform().setPosition({-500, -500, -500});
    return;
  }
  // Despite their names, these three are a fixed offset, not scaled by time: a _yVel of 2 holds
  // the object 2 units above the target.
  transform().setPosition(t->position() + ng::Vec3{_xVel, _yVel, _zVel});
  if (followRotation) transform().setLocalEulerAngles(t->localEulerAngles());
}
