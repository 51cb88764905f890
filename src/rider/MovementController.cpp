#include "rider/MovementController.h"

#include "content/Effects.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"

NG_COMPONENT(MovementController) { t.field("isGrounded", &MovementController::isGrounded); }

namespace {
bool onGroundTag(const ng::Collision& c) { return c.collider && c.collider->compareTag("ground"); }
}  // namespace

void MovementController::onWake() { instance = this; }

void MovementController::onDestroy() {
  if (instance.get() == this) instance.reset();
}

void MovementController::onCollisionEnter(const ng::Collision& c) {
  if (onGroundTag(c)) isGrounded = true;
  // A slow-boost pad asks the road for one flash.
  if (c.object && c.object->compareTag("slowboost")) MatColorChangeScript::jumpFlag = true;
}

void MovementController::onCollisionStay(const ng::Collision& c) {
  if (onGroundTag(c)) isGrounded = true;
}

void MovementController::onCollisionExit(const ng::Collision& c) {
  if (onGroundTag(c)) isGrounded = false;
}
