#pragma once
// Early rider and input prototypes kept from the game's first experiments. Nothing in the game refers to
// them; they act only where a scene (the "RiderPrototypes" lab) puts them.
//   PlayerMovement    height launcher under an orthographic camera: gravity grows with height
//   BikeMovement      thrust in speed bands while "Jump" is held on the ground, pulled down in the air
//   PlayerController  pushes its body by the "Horizontal" and "Vertical" axes
//   StickManController  keyboard walker that drives an animator's "Speed"
//   RagdollTest       pins each limb to its target every frame
//   TouchpadVertical  the vertical twin of the runner's drag pad
#include <string>

#include "platform/core/object.h"
#include "platform/math/quat.h"
#include "platform/ui/pointer.h"

namespace ng {
class Animator;
class Camera;
class CharacterController;
class Rigidbody;
}  // namespace ng

class PlayerMovement : public ng::Component {
 public:
  float speed = 12;
  float jumpSpeed = 8;
  float gravity = 20;
  ng::Handle<ng::Camera> playerCamera;
  int heightFlag = 0;
  int isTouched = 0;
  ng::Quat targetRotaion = ng::Quat::identity();
  int gameOver = 0;
  float angle = 0;
  float degrees = 0;

  // The orthographic size the camera takes at height y.
  static float cameraSizeAt(float y);
  // The walking variant on a character controller; kept from the prototype, nothing calls it.
  void walkWithController(ng::CharacterController& controller);

  void onWake() override;
  void onFrame() override;
  void onCollisionEnter(const ng::Collision& c) override;
  void onCollisionStay(const ng::Collision& c) override;

 private:
  ng::Rigidbody* body();
  bool warnedNoBody_ = false;
  ng::Vec3 walkDirection_{};
};

class BikeMovement : public ng::Component {
 public:
  float accelleration = 0;
  int topSpeed = 0;
  float brakeStartPoint = 0;
  bool isGrounded = false;

  // The thrust multiplier at forward speed vz for this top speed (0: no thrust).
  static int thrustFactor(float vz, int top);

  void onFirstFrame() override;
  void onFrame() override;
  void onCollisionEnter(const ng::Collision& c) override;
  void onCollisionStay(const ng::Collision& c) override;
  void onCollisionExit(const ng::Collision& c) override;

 private:
  ng::Routine thrust();
  ng::Rigidbody* body();
  bool warnedNoBody_ = false;
};

class PlayerController : public ng::Component {
 public:
  float speed = 0;
  ng::Handle<ng::Rigidbody> rb;

  void onFirstFrame() override;
  void onPhysicsStep() override;
};

class StickManController : public ng::Component {
 public:
  std::string Forward = "Up";
  std::string Backward = "Down";
  std::string Left = "Left";
  std::string Right = "Right";
  std::string Slow = "RightShift";
  float TurnSpeed = 360;
  float MoveSpeed = 10;
  ng::Handle<ng::Rigidbody> Physic;
  ng::Handle<ng::Animator> Animation;

  void onFirstFrame() override;
  void onFrame() override;
};

class RagdollTest : public ng::Component {
 public:
  ng::Handle<ng::Transform> hips, rightHand, rightFoot, leftHand, leftFoot;
  ng::Handle<ng::Transform> hipsPos, rightHandPos, rightFootPos, leftHandPos, leftFootPos;

  void onFrame() override;
};

class TouchpadVertical : public ng::Component, public ng::PointerHandler {
 public:
  float speed = 1;
  bool isPressed = false;
  float verticalValue = 0;
  bool isDragged = false;

  float VerticalValue() const { return verticalValue; }
  bool IsPressed() const { return isPressed; }

  uint32_t pointerEvents() const override { return ng::kDrag | ng::kPointerUp | ng::kPointerDown; }
  void onDrag(const ng::PointerEvent& e) override;
  void onPointerUp(const ng::PointerEvent& e) override;
  void onPointerDown(const ng::PointerEvent& e) override;
  void onFrame() override;
};
