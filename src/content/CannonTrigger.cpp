/*
 * Enables the CannonShoot on cannonObj when the player first enters, which lets that component's
 * first frame run and fire the ball.
 */
#include "content/CannonTrigger.h"

#include "content/CannonShoot.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"

NG_COMPONENT(CannonTrigger) {
  t.field("cannonObj", &CannonTrigger::cannonObj);
  t.field("moveFlag", &CannonTrigger::moveFlag);
}

void CannonTrigger::onTriggerEnter(ng::Collider& other) {
  if (moveFlag || !other.compareTag("Player")) return;
  // Set before the lookup, so an entry with no usable cannonObj also uses up the trigger.
  moveFlag = true;
  CannonShoot* shoot = cannonObj ? cannonObj->object().getComponent<CannonShoot>() : nullptr;
  if (missing_.missing(shoot != nullptr, *this, "CannonTrigger", "cannonObj")) return;
  shoot->setEnabled(true);
}
