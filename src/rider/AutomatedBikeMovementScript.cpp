/*
 * Steers the rider without input by setting its velocity, and in a second component moves a
 * character controller from the input axis. Once startMoving has set move, onFrame calls movement
 * each frame, and leftAllowed remembers the direction between the two turning points. leg then
 * pulls the body and the tutorial hand toward the values for that direction.
 */
#include "rider/AutomatedBikeMovementScript.h"

#include "platform/core/registry.h"
#include "platform/input/input.h"
#include "platform/physics/character_controller.h"
#include "rider/MovementController.h"

NG_COMPONENT(AutomatedBikeMovementScript) {
  t.field("playerRig", &AutomatedBikeMovementScript::playerRig);
  t.field("leftAllowed", &AutomatedBikeMovementScript::leftAllowed);
  t.field("rightAllowed", &AutomatedBikeMovementScript::rightAllowed);
  t.field("helpHand", &AutomatedBikeMovementScript::helpHand);
  t.field("move", &AutomatedBikeMovementScript::move);
  t.field("r", &AutomatedBikeMovementScript::r);
}

NG_COMPONENT(InputFollowerScript) { t.field("pointerSpeed", &InputFollowerScript::pointerSpeed); }

void AutomatedBikeMovementScript::onFirstFrame() {
  playerRig = getComponent<ng::Rigidbody>();
  leftAllowed = rightAllowed = true;
  move = false;
  startRoutine(startMoving());
}

ng::Routine AutomatedBikeMovementScript::startMoving() {
  co_await ng::wait::seconds(4.0);
  move = true;
}

void AutomatedBikeMovementScript::onFrame() {
  if (!move) return;
  movement(r);
  r += 1;
}

void AutomatedBikeMovementScript::movement(int) {
  const float x = transform().position().x;
  if (x > -10.0f && leftAllowed) {
    leg(negX_Velocity, negX_end);
    return;
  }
  // Cleared at x = -10 so that the rider keeps going right all the way to 12; with the position
  // test alone, -9.9 would already turn him left again. At 12, allowLeft sets it back after 0.1 s.
  leftAllowed = false;
  if (x < 12.0f && rightAllowed) leg(posX_Velocity, posX_end);
  else startRoutine(allowLeft(0.1f));
}

void AutomatedBikeMovementScript::leg(float vx, float handX) {
  if (ng::Rigidbody* rb = playerRig.get()) {
    const ng::Vec3 v = rb->velocity();
    // Halves the gap to vx each frame (0, -6.5, -9.75 on the way to -13) and keeps y and z, so a
    // fall goes on undisturbed.
    rb->setVelocity(ng::lerp(v, ng::Vec3{vx, v.y, v.z}, 0.5f));
  }
  if (ng::Transform* h = helpHand.get()) {
    const ng::Vec3 p = h->localPosition();
    h->setLocalPosition(ng::lerp(p, ng::Vec3{handX, p.y, p.z}, 0.02f));
  }
}

ng::Routine AutomatedBikeMovementScript::allowLeft(float delay) { return ng::setAfter(delay, leftAllowed, true); }

ng::Routine AutomatedBikeMovementScript::allowRight(float delay) { return ng::setAfter(delay, rightAllowed, true); }

void InputFollowerScript::onFirstFrame() {
  pointerSpeed = 20;
  pointerControl = getComponent<ng::CharacterController>();
}

void InputFollowerScript::onFrame() {
  MovementController* m = MovementController::instance.get();
  // No MovementController counts as airborne and gives 25.
  pointerSpeed = m && m->isGrounded ? 15.0f : 25.0f;
  // The cast is unchecked, so pointerControl may hold nothing but a CharacterController, as
  // onFirstFrame assigns it.
  if (auto* cc = static_cast<ng::CharacterController*>(pointerControl.get()))
    cc->simpleMove(transform().right() * pointerSpeed * ng::Input::getAxis("Horizontal"));
  if (m) m->moveonTouch();
}
