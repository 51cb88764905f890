#pragma once
// Scenery that moves on its own: swinging lights, jumping dolphins and sharks, rocking boats, bobbing and
// spinning props, sinking trees, fans and aeroplanes. None of them touches the race; each moves, turns or
// scales its own objects (RockLarge turns a camera).
//
//   TweenRotate            swings a rotation or a position between two values with tweens
//   StrobeLightMovement    a light swaying about z to random angles on a timed sequence
//   DolphinJumpAnim        a jump along a quadratic curve when the rider enters, once
//   DolphinRotationJump    half a turn of the dolphin, then a quarter turn back of its parent (woken by
//                          LoopWaypointTrigger)
//   SharkLoopAnimation     poses the shark, then rolls its own object for `speed` seconds
//   BoatIdleAnimation      rocks the boat from side to side
//   UpDown                 up and down by 2 units every frame, 0.8 s a phase
//   HorrorTreeEffect       sinks a tree to `yRange` (woken by TriggerChecker)
//   TriggerChecker         the "HorrorTree" trigger that wakes the trees
//   TweenEffect            moves to an offset with a tween
//   LookAtScript           scales by the rider's lane and faces the camera once the game has started
//   LightFollow            keeps up with the runner rider along z
//   RockLarge              turns the camera toward a point
//   SetRotationScript      tilts an object when an "Eagle" flies in, and removes the eagle later
//   PeacockFeathersEffect  fans the feathers out once
//   FanRotate, RotationScript, AxisRotationScript, AeroplaneRotate, RotateAround, Floater: rotators
#include <memory>
#include <vector>

#include "content/PhaseClock.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/render/camera.h"

// Kept out of this header: the clip types clash with the renderer's texture types in one file.
namespace ng {
class Animator;
class AnimatorController;
}  // namespace ng
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

class TweenRotate : public ng::Component {
 public:
  enum class TweenType { rotateTo, MoveTo };
  ng::Vec3 targetValue{};
  float _time = 1.0f;
  ng::EaseType effect = ng::EaseType::easeInQuad;
  ng::Vec3 initValue{};
  TweenType tweenType = TweenType::rotateTo;
  ng::Vec3 toValue{};
  ng::Vec3 returnValue{};
  bool pingPongEffect = true;

  void onFirstFrame() override;
  void RotateForward();
  void RotateBackward();
  void MoveForward();
  void MoveBackward();

 private:
  void leg(bool move, ng::Vec3 to, const char* next);
};

class StrobeLightMovement : public ng::Component {
 public:
  float zAngle = 0.0f;

  void onFirstFrame() override;
  void onAfterFrame() override;

 private:
  ng::Routine changeAngle();
};

class DolphinJumpAnim : public ng::Component {
 public:
  ng::Handle<ng::SceneObject> dolphin;
  ng::Vec3 startPoint{}, highPoint{}, landingPoint{};
  bool jumpFlag = false;
  bool jumpNow = false;
  float countT = 0.0f;
  float jumpHeight = 140.0f;
  float jumpDist = 80.0f;
  bool clockWiseDirection = false;
  bool antiClockWiseDirection = false;

  void onFirstFrame() override;
  void onFrame() override;
  void onTriggerEnter(ng::Collider& other) override;

 private:
  ng::Routine delayJump(float delay);
  ng::Routine delayJumpClockWise(float delay);
  void curveStep(float yaw);
  content::MissingReferences missing_;
};

class DolphinRotationJump : public ng::Component {
 public:
  ng::Handle<ng::SceneObject> target;
  float speed = 150.0f;
  float delay = 0.4f;
  ng::LoopType loopType = ng::LoopType::none;
  ng::EaseType EaseType = ng::EaseType::easeInOutBack;
  ng::Handle<ng::SceneObject> parentTarget;
  float parentSpeed = 150.0f;
  float parentDelay = 0.4f;
  std::shared_ptr<ng::AnimatorController> sharkJumpAnimator;
  ng::Handle<ng::Animator> sharkAnim;

  void onFirstFrame() override;
  void ResetRotation();

 private:
  content::MissingReferences missing_;
};

class SharkLoopAnimation : public ng::Component {
 public:
  ng::Handle<ng::SceneObject> dolphin;
  float speed = 0.0f;
  bool clockWiseDirection = false;
  bool antiClockWiseDirection = false;

  void onFirstFrame() override;

 private:
  ng::Routine loop();
  content::MissingReferences missing_;
};

class BoatIdleAnimation : public ng::Component {
 public:
  ng::Handle<ng::SceneObject> vehicle;
  float oneSideRot = 0.0f;
  float otherSideRot = 0.0f;
  float speed = 2.0f;
  float time = 2.0f;
  float XRot = 0.0f;
  float YRot = 0.0f;

  void onFirstFrame() override;

 private:
  ng::Routine rock();
  content::MissingReferences missing_;
};

class UpDown : public ng::Component {
 public:
  bool up = false;
  bool down = false;

  void onFirstFrame() override;
  void onFrame() override;

 private:
  // When the current phase had its first frame.
  double phaseStart_ = 0;
};

class HorrorTreeEffect : public ng::Component {
 public:
  float yRange = -999.0f;
  float endTime = 1.0f;

  void onFirstFrame() override;
  void onFrame() override;

 private:
  double t0_ = 0;
  ng::Vec3 goal_{};
  bool sinking_ = false;
};

class TriggerChecker : public ng::Component {
 public:
  std::vector<ng::Handle<ng::Transform>> horrorTrees;
  bool horrorTreeFlag = false;

  void onTriggerEnter(ng::Collider& other) override;
};

class TweenEffect : public ng::Component {
 public:
  ng::Vec3 targetPos{};
  float _time = 1.0f;
  ng::EaseType effect = ng::EaseType::easeInQuad;
  bool pingPongEffect = true;

  void onFirstFrame() override;
};

class LookAtScript : public ng::Component {
 public:
  ng::Handle<ng::SceneObject> mainCamera;
  ng::Handle<ng::SceneObject> Player;
  bool turnScaling = false;
  bool OnlyLookAt = false;

  void onFirstFrame() override;
  void onFrame() override;

 private:
  content::MissingReferences missing_;
};

class LightFollow : public ng::Component {
 public:
  ng::Handle<ng::SceneObject> player;

  void onFirstFrame() override;
  void onAfterFrame() override;
};

class RockLarge : public ng::Component {
 public:
  ng::Handle<ng::Camera> mainCamera;
  ng::Handle<ng::SceneObject> particle;
  ng::Handle<ng::SceneObject> rock_Large;

  void onFrame() override;

 private:
  content::MissingReferences missing_;
};

class SetRotationScript : public ng::Component {
 public:
  ng::Handle<ng::SceneObject> objToRotate;
  float angle = -20.0f;

  void onTriggerEnter(ng::Collider& other) override;

 private:
  content::MissingReferences missing_;
};

class PeacockFeathersEffect : public ng::Component {
 public:
  float RotationSpeed = 2.0f;
  std::vector<ng::Handle<ng::SceneObject>> cardObjects;
  bool leftToRight = false;
  bool rightToLeft = false;
  std::vector<float> cardObjectsRot;
  std::vector<ng::Quat> toRotations;
  float rotZ1 = 90.0f;
  float rotZ2 = 65.0f;
  float rotZ3 = 40.0f;

  void onFirstFrame() override;

 private:
  content::MissingReferences missing_;
};

class FanRotate : public ng::Component {
 public:
  float wheelSpeed = 100.0f;
  void onFrame() override;
};

class RotationScript : public ng::Component {
 public:
  float rotateSpeed = 3.0f;
  bool clockWiseDirection = false;
  bool antiClockWiseDirection = false;
  float clockWiseRotation = 0.0f;
  float antiClockWiseRotation = 0.0f;

  void onFirstFrame() override;
  void onFrame() override;
};

class AxisRotationScript : public ng::Component {
 public:
  float rotateSpeed = 3.0f;
  float rotateAngle = 90.0f;
  bool clockWiseDirection = false;
  bool antiClockWiseDirection = false;
  bool rotateInX = false;
  bool rotateInY = false;
  bool rotateInZ = false;
  float clockWiseRotation = 0.0f;
  float antiClockWiseRotation = 0.0f;

  void onFirstFrame() override;
  void onFrame() override;
};

class AeroplaneRotate : public ng::Component {
 public:
  ng::Handle<ng::SceneObject> point;
  float speed = 0.0f;

  void onFrame() override;

 private:
  content::MissingReferences missing_;
};

class RotateAround : public ng::Component {
 public:
  static inline ng::Handle<RotateAround> instance;
  ng::Handle<ng::SceneObject> target;
  float speed = 10.0f;

  void onWake() override;
  void onFrame() override;
};

class Floater : public ng::Component {
 public:
  float degreesPerSecond = 15.0f;
  float amplitude = 0.5f;
  float frequency = 1.0f;
  ng::Vec3 posOffset{};
  ng::Vec3 temPos{};

  void onFirstFrame() override;
  void onFrame() override;
};
