/*
 * Turns input, collisions and elapsed time into forces, velocities and poses for a set of
 * independent components. Collision callbacks leave state behind, such as a ground flag or the
 * slope under the body, and the frame callbacks read it later. PlayerMovement also writes global
 * gravity, time scale and frame rate, so its effect reaches beyond its own object. Height stages
 * and thrust bands come from MovementController, so a change there also changes the behaviour
 * here.
 */
#include "rider/RiderPrototypes.h"

#include <cmath>
#include <numbers>

#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "rider/MovementController.h"

NG_COMPONENT(PlayerMovement) {
  t.field("speed", &PlayerMovement::speed);
  t.field("jumpSpeed", &PlayerMovement::jumpSpeed);
  t.field("gravity", &PlayerMovement::gravity);
  t.field("playerCamera", &PlayerMovement::playerCamera);
  t.field("heightFlag", &PlayerMovement::heightFlag);
  t.field("isTouched", &PlayerMovement::isTouched);
  t.field("targetRotaion", &PlayerMovement::targetRotaion);
  t.field("gameOver", &PlayerMovement::gameOver);
  t.field("angle", &PlayerMovement::angle);
  t.field("degrees", &PlayerMovement::degrees);
}

NG_COMPONENT(BikeMovement) {
  t.field("accelleration", &BikeMovement::accelleration);
  t.field("topSpeed", &BikeMovement::topSpeed);
  t.field("brakeStartPoint", &BikeMovement::brakeStartPoint);
  t.field("isGrounded", &BikeMovement::isGrounded);
}

NG_COMPONENT(PlayerController) {
  t.field("speed", &PlayerController::speed);
  t.field("rb", &PlayerController::rb);
}

NG_COMPONENT(StickManController) {
  t.field("Forward", &StickManController::Forward);
  t.field("Backward", &StickManController::Backward);
  t.field("Left", &StickManController::Left);
  t.field("Right", &StickManController::Right);
  t.field("Slow", &StickManController::Slow);
  t.field("TurnSpeed", &StickManController::TurnSpeed);
  t.field("MoveSpeed", &StickManController::MoveSpeed);
  t.field("Physic", &StickManController::Physic);
  t.field("Animation", &StickManController::Animation);
}

NG_COMPONENT(RagdollTest) {
  t.field("hips", &RagdollTest::hips);
  t.field("rightHand", &RagdollTest::rightHand);
  t.field("rightFoot", &RagdollTest::rightFoot);
  t.field("leftHand", &RagdollTest::leftHand);
  t.field("leftFoot", &RagdollTest::leftFoot);
  t.field("hipsPos", &RagdollTest::hipsPos);
  t.field("rightHandPos", &RagdollTest::rightHandPos);
  t.field("rightFootPos", &RagdollTest::rightFootPos);
  t.field("leftHandPos", &RagdollTest::leftHandPos);
  t.field("leftFootPos", &RagdollTest::leftFootPos);
}

NG_COMPONENT(TouchpadVertical) {
  t.field("speed", &TouchpadVertical::speed);
  t.field("isPressed", &TouchpadVertical::isPressed);
  t.field("verticalValue", &TouchpadVertical::verticalValue);
  t.field("isDragged", &TouchpadVertical::isDragged);
}

namespace {
// The collider's tag is consulted only when the collision carries no object. An object with
// another tag is a plain no, with no second try on the collider.
bool tagged(const ng::Collision& c, std::string_view tag) {
  if (c.object) return c.object->compareTag(tag);
  return c.collider && c.collider->compareTag(tag);
}

// One line per component and missing piece, so a lab scene without it stays readable.
void warnOnce(bool& warned, const ng::Component& who, const char* type, const char* what) {
  // The flag lives in the calling component, so each instance gets its own single line although
  // body() is called every frame.
  if (warned) return;
  warned = true;
  ng::logf("{} on '{}': no {}, it does nothing", type, who.name(), what);
}
}  // namespace

// ---- PlayerMovement

float PlayerMovement::cameraSizeAt(float y) { return ng::mathf::clamp((y - 30.0f) * 0.5f + 100.0f, 100.0f, 420.0f); }

ng::Rigidbody* PlayerMovement::body() {
  ng::Rigidbody* rb = getComponent<ng::Rigidbody>();
  if (!rb) warnOnce(warnedNoBody_, *this, "PlayerMovement", "Rigidbody");
  return rb;
}

void PlayerMovement::onWake() {
  ng::Time::setTargetFrameRate(60);
  ng::Time::setTimeScale(1.0f);
  ng::Physics::setGravity({0.0f, -9.8f, 0.0f});
  // Any value below 1 makes onFrame tilt toward the stored ground rotation. The first collision
  // turns this -1 into 0.
  heightFlag = -1;
}

void PlayerMovement::onFrame() {
  ng::Rigidbody* rb = body();
  ng::Vec3 p = transform().position();
  // Runs before the early return, so the object is held in the plane z = 2 even after a crash or
  // without a body.
  if (p.z != 2.0f) transform().setPosition({p.x, p.y, 2.0f});
  if (gameOver != 0 || !rb) return;
  if (ng::Input::getButton("Fire1")) rb->addForce({0.0f, -1000.0f, 0.0f});
  // At y = 100 the pull is 0.65 * 100 + 9.8 = 74.8. At or below y = 0 nothing is written, so the
  // last gravity set stays in force.
  if (p.y > 0.0f) ng::Physics::setGravity({0.0f, -0.65f * p.y - 9.8f, 0.0f});
  // The same height stages as the runner rider: 80, 400, 500 and 700.
  heightFlag = MovementController::nextHeightBand(heightFlag, p.y);

  // Tilt about z: along the flight while high up, back to the last ground's slope below the first stage.
  const ng::Vec3 v = rb->velocity();
  // Avoids dividing by zero: with no sideways speed the last angle is kept. A velocity of (1, -1)
  // gives -45 degrees, stored as 315.
  if (v.x != 0.0f) {
    angle = std::atan(v.y / v.x);
    degrees = angle * 180.0f / std::numbers::pi_v<float>;
    if (degrees < 0) degrees += 360.0f;
  }
  const ng::Quat target = heightFlag < 1 ? targetRotaion : ng::Quat::euler({0.0f, 0.0f, degrees});
  // At 60 frames per second the factor is 10 / 60, so about a sixth of the remaining turn is made
  // each frame.
  transform().setRotation(ng::slerp(transform().rotation(), target, 10.0f * ng::Time::deltaTime()));

  if (ng::Camera* cam = playerCamera.get()) {
    // The size grows by half a unit per unit of height above 30: y = 130 gives 150, and from y =
    // 670 on it stays at 420. The same size is the camera's lead in x, so the lead widens with the
    // view.
    const float size = cameraSizeAt(p.y);
    cam->orthographicSize = size;
    ng::Transform& ct = cam->transform();
    ct.setPosition({p.x + size, 0.5f * p.y + 50.0f, ct.position().z});
  }
}

void PlayerMovement::onCollisionEnter(const ng::Collision& c) {
  isTouched = 1;
  // Without contact points there is no normal to use, so the rotation from the previous contact is
  // kept.
  if (!c.contacts.empty()) targetRotaion = ng::Quat::fromToRotation(ng::Vec3::up(), c.contacts.front().normal);
  // A landing restarts the height stages from 0, which also switches the tilt back to the ground's
  // slope.
  if (heightFlag != 0) heightFlag = 0;
  if (gameOver != 0) return;
  const float impulse = c.impulse.length();
  // Steep: the ground's normal leans more than 45 degrees from straight up.
  const float slope = c.contacts.empty() ? 0.0f : ng::angle(c.contacts.front().normal, ng::Vec3::up());
  // A crash needs both a hard hit and a steep surface: impulse 400 on a 60 degree slope crashes,
  // while 400 on 45 degrees or 250 on 60 does not. A collision without contacts has slope 0 and so
  // cannot crash.
  if (impulse <= 300.0f || slope <= 45.0f) return;
  ng::logf("dying: {} {}", impulse, slope);
  // This flag makes onFrame return early, so the stronger gravity set below is not overwritten by
  // the height formula on the next frame.
  gameOver = 1;
  if (ng::Rigidbody* rb = body()) rb->setVelocity({});
  ng::Physics::setGravity({0.0f, -150.0f, 0.0f});
  if (ng::Camera* cam = playerCamera.get()) cam->transform().translate({0.0f, -20.0f, 0.0f}, true);
}

void PlayerMovement::onCollisionStay(const ng::Collision& c) {
  if (!c.contacts.empty()) targetRotaion = ng::Quat::fromToRotation(ng::Vec3::up(), c.contacts.front().normal);
}

void PlayerMovement::walkWithController(ng::CharacterController& controller) {
  // Direction is renewed only on the ground. In the air walkDirection_ carries over between calls,
  // so a jump keeps its heading and its accumulated fall speed.
  if (controller.isGrounded()) {
    walkDirection_ = transform().transformDirection({0.0f, 0.0f, ng::Input::getAxis("Vertical")}) * speed;
    if (ng::Input::getButton("Jump") || ng::Input::touchCount() > 0) walkDirection_.y = jumpSpeed;
  }
  // The time step enters twice on purpose: here it turns gravity into speed, and in the move below
  // it turns speed into distance.
  walkDirection_.y -= gravity * ng::Time::deltaTime();
  controller.move(walkDirection_ * ng::Time::deltaTime());
}

// ---- BikeMovement

int BikeMovement::thrustFactor(float vz, int top) { return MovementController::thrustFactor(vz, top); }

ng::Rigidbody* BikeMovement::body() {
  ng::Rigidbody* rb = getComponent<ng::Rigidbody>();
  if (!rb) warnOnce(warnedNoBody_, *this, "BikeMovement", "Rigidbody");
  return rb;
}

// Replaces whatever value the field held before the first frame.
void BikeMovement::onFirstFrame() { brakeStartPoint = 100; }

void BikeMovement::onFrame() {
  ng::Rigidbody* rb = body();
  if (!rb) return;
  const bool jump = ng::Input::getButton("Jump");
  const ng::Vec3 v = rb->velocity();
  if (isGrounded) {
    // Every frame with the button held starts another delayed thrust, so at 60 frames per second
    // about six can be waiting at once. Each pushes separately.
    if (jump && v.z < static_cast<float>(topSpeed)) startRoutine(thrust());
  } else {
    rb->addForce({0.0f, -30.0f, 0.0f});
    // The impulse is a tenth of the whole velocity, reversed, so it damps vertical speed too. At
    // v.z = 120 its z part is -12.
    if (v.z > brakeStartPoint) rb->addForce(v * -0.1f, ng::ForceMode::Impulse);
  }
  if (jump) {
    ng::logf("velocity : ({}, {}, {})", v.x, v.y, v.z);
    ng::logf("isGrounded : {}", isGrounded);
  }
}

ng::Routine BikeMovement::thrust() {
  co_await ng::wait::seconds(0.1);
  // Body and speed are read after the wait because both may have changed since the button was
  // seen. The factor therefore fits the speed at the moment of the push.
  ng::Rigidbody* rb = getComponent<ng::Rigidbody>();
  if (!rb) co_return;
  const int k = thrustFactor(rb->velocity().z, topSpeed);
  if (k > 0) rb->addForce(ng::Vec3::forward() * (accelleration * static_cast<float>(k)), ng::ForceMode::Acceleration);
}

void BikeMovement::onCollisionEnter(const ng::Collision& c) {
  if (tagged(c, "ground")) isGrounded = true;
}
// Raises the flag again when one ground collider is left while another is still touched, since the
// exit callback lowers it without counting contacts.
void BikeMovement::onCollisionStay(const ng::Collision& c) {
  if (tagged(c, "ground")) isGrounded = true;
}
void BikeMovement::onCollisionExit(const ng::Collision& c) {
  if (tagged(c, "ground")) isGrounded = false;
}

// ---- PlayerController

void PlayerController::onFirstFrame() {
  if (!rb) ng::logf("PlayerController on '{}': no rigid body set in 'rb', it does nothing", name());
}

// The push is added once per physics step, so its strength does not depend on the frame rate.
void PlayerController::onPhysicsStep() {
  if (ng::Rigidbody* body = rb.get())
    body->addForce(ng::Vec3{ng::Input::getAxis("Horizontal"), 0.0f, ng::Input::getAxis("Vertical")} * speed);
}

// ---- StickManController

void StickManController::onFirstFrame() {
  if (!Physic) ng::logf("StickManController on '{}': no rigid body set in 'Physic', it does not walk", name());
}

void StickManController::onFrame() {
  const float dt = ng::Time::deltaTime();
  // Holding both turn keys cancels out. At 360 degrees per second and 60 frames per second one key
  // turns 6 degrees a frame.
  if (ng::Input::getKey(Left)) transform().rotate({0.0f, -TurnSpeed * dt, 0.0f});
  if (ng::Input::getKey(Right)) transform().rotate({0.0f, TurnSpeed * dt, 0.0f});
  float s = MoveSpeed;
  if (ng::Input::getKey(Slow)) s /= 3.0f;
  float signedSpeed = 0.0f;
  // Forward wins when both keys are held. With the slow key a MoveSpeed of 10 becomes about 3.3
  // either way.
  if (ng::Input::getKey(Forward))
    signedSpeed = s;
  else if (ng::Input::getKey(Backward))
    signedSpeed = -s;
  if (ng::Rigidbody* rb = Physic.get()) {
    // Read after the turn above, so the walk follows the new heading in the same frame. The body's
    // own y speed is kept, which lets it go on falling.
    const ng::Vec3 along = transform().forward() * signedSpeed;
    rb->setVelocity({along.x, rb->velocity().y, along.z});
  }
  // Receives a negative value when walking backward, and is driven even when no body is set.
  if (ng::Animator* a = Animation.get()) a->setFloat("Speed", signedSpeed);
}

// ---- RagdollTest

void RagdollTest::onFrame() {
  // Each limb is paired with its target, and a pair missing either end is skipped. The hips come
  // first: where limbs are children of the hips, moving the hips later would carry them off their
  // targets.
  const std::pair<ng::Handle<ng::Transform>*, ng::Handle<ng::Transform>*> limbs[] = {
      {&hips, &hipsPos}, {&rightHand, &rightHandPos}, {&rightFoot, &rightFootPos},
      {&leftHand, &leftHandPos}, {&leftFoot, &leftFootPos}};
  for (auto [limb, target] : limbs)
    if (ng::Transform* l = limb->get())
      if (ng::Transform* t = target->get()) l->setPosition(t->position());
}

// ---- TouchpadVertical

void TouchpadVertical::onDrag(const ng::PointerEvent& e) {
  // Several moves can arrive between two frames: the value is the whole movement since the last frame.
  const float dy = e.delta.y * speed;
  // The first drag of a frame replaces the old value and later ones add to it: moves of 3 and 2 at
  // speed 1 give 5.
  verticalValue = isDragged ? verticalValue + dy : dy;
  isDragged = true;
}

void TouchpadVertical::onPointerUp(const ng::PointerEvent&) {
  isPressed = false;
  // Cleared at once, so a release does not leave the last movement readable until the next frame.
  verticalValue = 0;
}

void TouchpadVertical::onPointerDown(const ng::PointerEvent&) { isPressed = true; }

void TouchpadVertical::onFrame() {
  // A frame with no drag since the previous one clears the value. Lowering isDragged afterwards
  // makes the next drag start a new sum, while the value just gathered stays readable.
  if (!isDragged) verticalValue = 0;
  isDragged = false;
}
